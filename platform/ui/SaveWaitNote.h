#pragma once
#include "platform/db/SaveWaits.h"
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// What the program does while a statement of its connection waits for a
// lock (SaveWaits), on the window's thread: the windows keep painting, the
// pointer is the busy one, and after 0.3 s a small note over the active
// window says that the program waits for another workstation. Timers are
// held back (they come again), and the workers' reports come after the save
// (SaveWaits): no other database work begins mid-save.
// Nothing the person does during the wait is handled, then or later: keys
// typed, clicks, Esc and closing a window are thrown away, so that a second
// press of Save cannot save twice. So is the input the window system queued
// for the program before or during the wait that would otherwise arrive
// after it: input posted to the program's objects goes as the wait ends, and
// on X the program then sends itself a mark through the X server; what the
// server sent before the mark (input up to its time, and as many closings)
// is thrown away as it arrives. Input after the mark is handled as always.
// Installed once for the program (install()); waits on other threads only
// wait.
class SaveWaitNote : public QObject, public SaveWaits::Handler, public QAbstractNativeEventFilter {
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
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    SaveWaitNote();
    ~SaveWaitNote() override;
    // The input of the wait that has ended has all come (and gone).
    void cleared(quint32 mark);
    bool thrownAwayInWait(QObject* watched, QEvent* event);
    bool thrownAwayAfterWait(QEvent* event);

    // A statement waits just now.
    bool m_active = false;
    // The wait has ended; the person's input the X server sent before its
    // end is still on its way, up to the mark `m_mark`.
    bool m_clearing = false;
    quint32 m_mark = 0;
    // The mark has come: before it, input up to the server's time
    // `m_inputBefore` and `m_closesBefore` closings of windows.
    bool m_markSeen = false;
    std::optional<quint32> m_inputBefore;
    int m_closesBefore = 0;
    // The marks through the X server (null off X), looked for at the first wait.
    struct XMarks;
    std::unique_ptr<XMarks> m_x;
    bool m_xLooked = false;
    std::unique_ptr<QWidget> m_note;
};
