#pragma once
#include "platform/ui/Failure.h"
#include <QString>

// A report that cannot be opened, read or filled: a missing or malformed
// template, a table location that cannot be re-pointed, a parameter value the
// template refuses, or a query that failed. The message is meant for the
// person who asked for the printout.
class ReportError : public DescribedError {
public:
    explicit ReportError(const QString& message)
        : DescribedError(message) {}
    QString message() const { return description(); }
};
