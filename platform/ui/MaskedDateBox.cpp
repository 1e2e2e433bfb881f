#include "platform/ui/MaskedDateBox.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>

namespace {

constexpr int kLength = 10;   // "mm/dd/yyyy"

bool isSlashPosition(int i) { return i == 2 || i == 5; }

// The first digit position at or after `from`, or kLength when none is left.
int digitPositionFrom(int from)
{
    int i = qMax(0, from);
    while (i < kLength && isSlashPosition(i))
        ++i;
    return i;
}

// The part a position belongs to: 0 month, 1 day, 2 year.
int partOf(int i) { return i < 3 ? 0 : (i < 6 ? 1 : 2); }
int partStart(int part) { return part * 3; }

} // namespace

MaskedDateBox::MaskedDateBox(QWidget* parent)
    : QLineEdit(parent)
{
    // '0': a digit, which may be left blank; the blank is a space.
    setInputMask(QStringLiteral("00/00/0000; "));
}

QString MaskedDateBox::Text() const
{
    return displayText();
}

void MaskedDateBox::setText(const QString& text)
{
    m_run.clear();
    const QString t = text.trimmed();
    if (t.isEmpty() || t == kEmptyDateMask.trimmed()) {
        QLineEdit::clear();
        return;
    }
    QLineEdit::setText(text);
}

bool MaskedDateBox::isBlank() const
{
    return Text() == kEmptyDateMask;
}

QDate MaskedDateBox::date() const
{
    return QDate::fromString(Text(), QStringLiteral("MM/dd/yyyy"));
}

bool MaskedDateBox::midRun() const
{
    qsizetype digits = 0;
    for (QChar c : m_run)
        digits += c.isDigit() ? 1 : 0;
    return !m_run.isEmpty() && digits < 8;
}

void MaskedDateBox::putAt(int position, QChar c)
{
    QString t = Text();
    t[position] = c;
    QLineEdit::setText(t);
}

bool MaskedDateBox::typeDigit(QChar digit)
{
    const int at = digitPositionFrom(cursorPosition());
    if (at < kLength) {
        m_run += digit;   // first, so that the change shows the run as it is
        putAt(at, digit);
        setCursorPosition(digitPositionFrom(at + 1));
        return true;
    }
    // No room after the cursor: what was typed since the last click or move
    // is taken as a new date from the start, unless it is a whole date already.
    qsizetype digits = 0;
    for (QChar c : m_run)
        digits += c.isDigit() ? 1 : 0;
    if (digits >= 8)
        return false;
    const QString run = m_run + digit;
    QLineEdit::clear();
    setCursorPosition(0);
    m_run.clear();
    for (QChar c : run)
        typeKey(c);
    return true;
}

void MaskedDateBox::typeSlash()
{
    const int pos = cursorPosition();
    m_run += QLatin1Char('/');
    if (pos > 0 && isSlashPosition(pos - 1))
        return;   // the slash after two digits: the cursor is past it already
    if (pos >= 6)
        return;   // in the year, a slash has nowhere to go
    const int part = partOf(pos);
    const int first = partStart(part);
    QString t = Text();
    // One digit typed in the month or day: it is that number with a leading zero.
    if (pos == first + 1 && t[first].isDigit()) {
        t[first + 1] = t[first];
        t[first] = QLatin1Char('0');
        QLineEdit::setText(t);
    }
    setCursorPosition(first + 3);
}

bool MaskedDateBox::typeKey(QChar key)
{
    if (key.isDigit() && hasSelectedText()) {
        // Typing over a selection (all of it after coming in) starts a new
        // date there: the selected digits are blanked, so that the box shows
        // only what is typed and a few digits never make a date out of the
        // rest of the one shown.
        const int start = selectionStart(), end = start + int(selectedText().size());
        QString t = Text();
        for (int i = start; i < end && i < kLength; ++i)
            if (!isSlashPosition(i))
                t[i] = QLatin1Char(' ');
        QLineEdit::setText(t);
        setCursorPosition(start);
        m_run.clear();
    }
    if (key.isDigit() && key.unicode() < 128)
        return typeDigit(key);
    if (key == QLatin1Char('/')) {
        if (hasSelectedText())
            return false;
        typeSlash();
        return true;
    }
    return false;
}

void MaskedDateBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !isReadOnly() && typed.size() == 1
        && ((typed[0].isDigit() && typed[0].unicode() < 128) || typed[0] == QLatin1Char('/'))) {
        const QString before = Text();
        if (!typeKey(typed[0]))
            QApplication::beep();
        else if (Text() != before)
            emit textEdited(Text());
        event->accept();
        return;
    }
    // Any other key (moving, deleting, Tab) ends the typing run.
    if (!typed.isEmpty() && typed[0].isPrint() && plain) {
        // Letters and other characters have no place in a date.
        event->accept();
        return;
    }
    m_run.clear();
    QLineEdit::keyPressEvent(event);
}

void MaskedDateBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_run.clear();
    if (event->reason() == Qt::MouseFocusReason)
        m_selectOnRelease = true;   // the press that follows would place the cursor
    else if (event->reason() != Qt::PopupFocusReason)
        selectAll();   // Tab, a shortcut, or the window opening with the focus here
}

void MaskedDateBox::mousePressEvent(QMouseEvent* event)
{
    m_run.clear();
    QLineEdit::mousePressEvent(event);
}

void MaskedDateBox::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_selectOnRelease) {
        m_selectOnRelease = false;
        if (!hasSelectedText())   // a drag chose a part; a plain click takes the whole date
            selectAll();
    }
}
