#pragma once
#include <QString>

class QLineEdit;

// Puts a name found by a look-up or a search (a company, a package, a
// doctor) into a box so that the box shows the name's start, as it is read,
// also when the name is longer than the box.
void setLookedUpText(QLineEdit* box, const QString& text);
