#pragma once
#include <QApplication>

// The program's application object. A failure that no window handles itself
// (a database error in a button's handler, say) is caught where the event
// was delivered: the person is told and the action is abandoned, instead of
// the program ending.
class VelmoraApplication : public QApplication {
    Q_OBJECT
public:
    VelmoraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
