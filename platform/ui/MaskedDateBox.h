#pragma once
#include <QLineEdit>

// What a masked date box reads when nothing is typed: two blanks, a slash,
// two blanks, a slash, four blanks.
inline const QString kEmptyDateMask = QStringLiteral("  /  /    ");

// The program's date box: a date typed as "mm/dd/yyyy" through the mask
// "##/##/####". Only digits go in, the slashes stay in place, and positions
// not typed read as blanks. Text() (and text() on this class) gives the whole
// masked text: "  /  /    " when empty, "12/3 /    " half typed, "12/31/1990" full.
// (QLineEdit::text() through a QLineEdit pointer drops the blanks: use Text().)
//
// Typing a whole date works from wherever the click lands:
// - coming into the box (Tab, a click, a shortcut) selects all of it, so the
//   first digit starts a new date from the month on;
// - digits typed over a selection (all of it after coming in) blank what is
//   selected and start a new date there: the box shows only what is typed,
//   and a few digits never make a date out of the rest of the one shown (a
//   box left half typed holds no date, and its date check refuses it: the
//   window's own check for a birth date, the picker's for a date picker);
// - with no selection, digits fill the next digit position from the cursor,
//   over what was there (a click into the day, then "25", mends the day);
// - a digit typed with no room left after the cursor takes the digits typed
//   since the person last clicked or moved as a new date from the start (a
//   click into the middle of a full box, then "11202026", gives 11/20/2026);
//   only a ninth digit after a whole date typed in one go is refused, with a beep;
// - a slash ends the month or the day: "1/5/2026" gives 01/05/2026, and the
//   slash after two digits just steps over the one that is there;
// - Tab leaves the box, as in every box.
class MaskedDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedDateBox(QWidget* parent = nullptr);

    QString Text() const;
    QString text() const { return Text(); }
    // Takes "mm/dd/yyyy", the empty mask "  /  /    " or "" (both empty it).
    void setText(const QString& text);
    // True when no digit is typed.
    bool isBlank() const;
    // The date typed, or an invalid date when the box does not hold a whole,
    // real date.
    QDate date() const;
    // True while the person is typing a date over the one shown and has not
    // typed all eight digits of it yet (until the box is clicked, a cursor key
    // pressed or the box entered again).
    bool midRun() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Types one digit or slash; false when it cannot go in.
    bool typeKey(QChar key);
    bool typeDigit(QChar digit);
    void typeSlash();
    void putAt(int position, QChar c);

    QString m_run;              // digits and slashes typed since the last click or move
    bool m_selectOnRelease = false;
};
