/*
 * Sets the application's name and icon and catches any std::exception thrown while an event is
 * delivered.
 */
#include "core/VelmoraApplication.h"
#include "core/Failures.h"
#include "core/MainBackground.h"

VelmoraApplication::VelmoraApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Velmora"));
    setWindowIcon(velmoraIcon());   // every window of the program shows it
}

bool VelmoraApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Failures::Show(e);
    }
    // After a caught failure the event counts as not handled.
    return false;
}
