#pragma once
#include <exception>
#include <QString>

class QApplication;

// How a failure without handling of its own reaches the person: the
// database's (or the routine's) own message in a critical message box, with
// any password of the connection hidden; the action is abandoned.
namespace Failures {

QString TextOf(const std::exception& failure);
void Show(const std::exception& failure);

} // namespace Failures
