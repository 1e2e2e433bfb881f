#pragma once
#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

// A key routine takes the single-byte (Windows-1252) code of a typed key and
// gives back the code to use in its place; 0 drops the key.
using KeyRoutine = std::function<int(int)>;

// Runs `routine` on every key typed into `box` (a QLineEdit, or any box):
// - a typed character goes as its code (0..255); a character outside the
//   code page is dropped without calling the routine (in every box that has
//   a filter, with a routine or without: such a character cannot be stored). The result 0 drops it,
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

// Paste (Ctrl+V, Shift+Insert) into a line edit with a key routine sends each
// pasted character through the routine as if typed (control codes aside:
// line breaks and tabs inside the text become blanks, one for each, "\r\n"
// counting as one line break; at its ends they are dropped), so that pasted
// text follows the box's own rules. Characters that cannot be stored (outside
// the code page) are left out, and a message names them. A paste longer
// than the room left in any line edit is refused with a message, never cut;
// the room is counted against the box's own limit, also while a longer
// stored text is shown (showStoredText), unless the paste edits within it.
// The context menu's Paste takes the same way as the keys (the menu is
// otherwise Qt's own), and text dropped on the box goes in the same way at the
// drop point: a drop refused, or one whose text the rules changed, leaves a
// moving source its text.
// A read-only line edit takes no Tab stop (a click still gives it the focus),
// following later changes of its read-only state. A masked box pastes as Qt
// does, through its mask; a read-only or masked box keeps Qt's menu and drop.
//
// A multi-line box (QPlainTextEdit) follows the same rule for characters:
// typed or composed ones outside the code page are dropped, and a paste
// (keys, its menu's Paste) or drop leaves them out and names them; its line
// breaks stay, and its own limit (limitTypedText) cuts what goes past it.
//
// installBoxRules gives these rules to every line edit and multi-line box
// of `window` that has no key filter yet; the window base calls it when a
// window is shown.
void installBoxRules(QWidget* window);

// The message of a paste refused for its length.
QString pasteTooLongMessage(int pasted, int room);
// The message of a paste whose characters `leftOut` (each once) cannot be
// stored and were left out, each named as characterName names it.
QString pasteLeftOutMessage(const QStringList& leftOut);
// A character (one, or a surrogate pair) as a message names it: itself where
// it shows, its code ("U+FEFF") where it would show as nothing or as a blank
// (a control or format character, a zero-width one, a blank other than the
// plain space, a line or paragraph separator, a lone half of a pair, a
// private-use or unassigned code, a non-character).
QString characterName(const QString& character);

// Enter in `box` moves to the next field, as Tab does (and Enter is not
// passed on to the window's default button). With a key routine on the same
// box, the routine sees Enter first and may swallow it.
void installEnterMovesNext(QWidget* box);

// Moves the focus on from `box` as Enter does: a Tab keystroke from the box
// (its check on leaving included), except that a time or number box is left
// whole rather than stepped to its next part, and that the "..." look-up
// buttons are passed over (Tab still stops on them, and Enter on one would
// open its list).
void enterToNextField(QWidget* box);

// A push button captioned "...", which opens a look-up for the box beside it.
bool isLookUpButton(const QWidget* widget);

// Enter moves to the next field from every option button and tick box of
// `window` and, with EnterWalk::BoxesAndOptions, from every one-line box
// too (the boxes of date pickers aside, which keep their own keys). Boxes
// whose key routine handles Enter keep doing so.
enum class EnterWalk { BoxesAndOptions, OptionsOnly };
void installEnterWalksForm(QWidget* window, EnterWalk walk = EnterWalk::BoxesAndOptions);

// The per-box filter behind both calls.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    static KeyFilter* of(QWidget* box);   // the box's filter, made when missing
    // Sends `event` to `box` past the box's own filter.
    static void sendPast(QWidget* box, class QEvent* event);

    void setRoutine(KeyRoutine routine) { m_routine = std::move(routine); }
    void setEnterMovesNext(bool on) { m_enterMovesNext = on; }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    explicit KeyFilter(QWidget* box);
    bool keyPress(QWidget* box, class QKeyEvent* event);
    bool inputMethod(QWidget* box, class QInputMethodEvent* event);
    void moveNext(QWidget* box);
    static bool pastesByRules(const class QLineEdit* box);
    bool contextMenu(class QLineEdit* box, class QContextMenuEvent* event);
    bool contextMenu(class QPlainTextEdit* box, class QContextMenuEvent* event);
    bool drop(class QLineEdit* box, class QDropEvent* event);
    bool drop(class QPlainTextEdit* box, class QDropEvent* event);
    void paste(class QLineEdit* box);
    void paste(class QPlainTextEdit* box);
    // The characters of `text` that the box can store, each through the
    // routine (control codes as blanks, line breaks kept where `lineBreaks`);
    // those outside the code page are added to `leftOut`, each once.
    QString storable(const QString& text, bool lineBreaks, QStringList& leftOut) const;
    // Puts pasted or dropped text through the box's rules and in at the
    // cursor over the selection (at < 0) or at position `at`; gives what went
    // in, "" when nothing did (the too-long message shown).
    QString insertPasted(class QLineEdit* box, QString text, int at);
    // The same for a multi-line box, in at the cursor `at` (over its selection).
    QString insertPasted(class QPlainTextEdit* box, QString text, class QTextCursor at);
    void followReadOnly(class QLineEdit* box);

    KeyRoutine m_routine;
    bool m_enterMovesNext = false;
    bool m_resending = false;
    Qt::FocusPolicy m_editablePolicy = Qt::StrongFocus;   // the box's own, while editable
};
