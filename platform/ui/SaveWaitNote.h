#pragma once
#include "platform/db/SaveWaits.h"
#include <QObject>
#include <QString>
#include <memory>

class QWidget;

// What the program does while a statement of its connection waits for a
// lock (SaveWaits), on the window's thread: the windows keep painting, the
// pointer is the busy one, and after 0.3 s a small note over the active
// window says that the program waits for another workstation. Nothing the
// person does is handled meanwhile (keys, clicks and closing wait for the
// save), timers are held back (they come again), and the workers' reports
// come after the save (SaveWaits): no other database work begins mid-save.
// Installed once for the program (install()); waits on other threads only
// wait.
class SaveWaitNote : public QObject, public SaveWaits::Handler {
public:
    // The note's text.
    static QString text();
    // The note while it is shown (tests); null otherwise.
    static QWidget* shown();
    // Makes this the program's handler (again: nothing more).
    static void install();

    void waiting(std::chrono::milliseconds waited) override;
    void ended() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_active = false;
    std::unique_ptr<QWidget> m_note;
};
