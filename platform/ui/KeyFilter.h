#pragma once
#include <QObject>
#include <functional>

class QWidget;

// A key routine takes the single-byte (Windows-1252) code of a typed key and
// gives back the code to use in its place; 0 drops the key.
using KeyRoutine = std::function<int(int)>;

// Runs `routine` on every key typed into `box` (a QLineEdit, or any box):
// - a typed character goes as its code (0..255); a character outside the
//   code page is dropped without calling the routine. The result 0 drops it,
//   the same code lets it through, another code types that character instead
//   (so a routine can upper-case), through the box's own handling (max length,
//   mask, selection);
// - Backspace, Tab, Enter and Esc go as 8, 9, 13 and 27, other control
//   characters (Ctrl+V is 22) as their codes; 0 swallows the key, any other
//   result lets the box handle the key as usual;
// - keys without a character (arrows, Delete, Home, F keys) pass untouched.
// Text committed by an input method (composed letters) goes through the
// routine character by character as well. Installing again replaces the routine.
void installKeyFilter(QWidget* box, KeyRoutine routine);

// Enter in `box` moves to the next field, as Tab does (and Enter is not
// passed on to the window's default button). With a key routine on the same
// box, the routine sees Enter first and may swallow it.
void installEnterMovesNext(QWidget* box);

// The per-box filter behind both calls.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    static KeyFilter* of(QWidget* box);   // the box's filter, made when missing

    void setRoutine(KeyRoutine routine) { m_routine = std::move(routine); }
    void setEnterMovesNext(bool on) { m_enterMovesNext = on; }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    explicit KeyFilter(QWidget* box);
    bool keyPress(QWidget* box, class QKeyEvent* event);
    bool inputMethod(QWidget* box, class QInputMethodEvent* event);
    void moveNext(QWidget* box);

    KeyRoutine m_routine;
    bool m_enterMovesNext = false;
    bool m_resending = false;
};
