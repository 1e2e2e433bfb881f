// The bare start that bench_start compares the program's start against: a
// program that links Qt Widgets and nothing else and shows one dialog of
// about the login window's size. At the dialog's first paint it prints the
// milliseconds since main() began ("phase ..." lines, as the program's start
// does) and "shown", and ends.
#include "StartPhases.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

int main(int argc, char** argv)
{
    sinceMain().start();
    QApplication app(argc, argv);
    phase("application");
    QDialog d;
    d.setObjectName(QStringLiteral("bareDialog"));
    d.setWindowTitle(QStringLiteral("Login"));
    auto* form = new QFormLayout(&d);
    form->addRow(QStringLiteral("Employee code"), new QLineEdit);
    form->addRow(QStringLiteral("Password"), new QLineEdit);
    form->addRow(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    FirstPaint watch("bareDialog");
    app.installEventFilter(&watch);
    d.show();
    return app.exec();
}
