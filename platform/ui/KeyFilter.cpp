#include "platform/ui/KeyFilter.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/StoredText.h"

#include "platform/ui/DatePicker.h"
#include "platform/ui/Window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QWidget>

void installKeyFilter(QWidget* box, KeyRoutine routine)
{
    KeyFilter::of(box)->setRoutine(std::move(routine));
}

void installEnterMovesNext(QWidget* box)
{
    KeyFilter::of(box)->setEnterMovesNext(true);
}

bool isLookUpButton(const QWidget* widget)
{
    const auto* button = qobject_cast<const QPushButton*>(widget);
    return button && button->text() == QLatin1String("...");
}

void installEnterWalksForm(QWidget* window, EnterWalk walk)
{
    QList<QWidget*> fields;
    for (QAbstractButton* option : window->findChildren<QAbstractButton*>())
        if (qobject_cast<QRadioButton*>(option) || qobject_cast<QCheckBox*>(option))
            fields << option;
    if (walk == EnterWalk::BoxesAndOptions) {
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            QWidget* owner = box->parentWidget();
            const bool ownKeys = qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner)
                || qobject_cast<DatePicker*>(owner);
            if (!ownKeys)
                fields << box;
        }
    }
    for (QWidget* field : fields)
        installEnterMovesNext(field);
}

void enterToNextField(QWidget* box)
{
    QWidget* from = box;
    // Bounded: a form whose every other stop is a look-up button ends its round.
    for (int i = 0; i < 64 && from; ++i) {
        auto* window = qobject_cast<Window*>(from->window());
        if (qobject_cast<QAbstractSpinBox*>(from) && window) {
            // A time box takes Tab for its next part: the window moves on.
            window->focusNextField(true);
        } else {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            KeyFilter::sendPast(from, &tab);
        }
        QWidget* now = QApplication::focusWidget();
        if (!now || now == from || now == box || !isLookUpButton(now))
            return;
        from = now;
    }
}

void installBoxRules(QWidget* window)
{
    const QList<QLineEdit*> boxes = window->findChildren<QLineEdit*>();
    for (QLineEdit* box : boxes)
        KeyFilter::of(box);
    const QList<QPlainTextEdit*> multiLine = window->findChildren<QPlainTextEdit*>();
    for (QPlainTextEdit* box : multiLine)
        KeyFilter::of(box);
}

QString pasteTooLongMessage(int pasted, int room)
{
    return QStringLiteral("The text pasted has %1 characters; this box has room for %2. "
                          "Nothing was pasted.")
        .arg(pasted)
        .arg(room);
}

KeyFilter* KeyFilter::of(QWidget* box)
{
    if (auto* existing = box->findChild<KeyFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new KeyFilter(box);
}

KeyFilter::KeyFilter(QWidget* box)
    : QObject(box)
{
    box->installEventFilter(this);
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        m_editablePolicy = edit->focusPolicy();
        followReadOnly(edit);
    }
    // A multi-line box gets its menu and drops on its viewport.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->viewport()->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject* obj, QEvent* event)
{
    if (m_resending || !obj->isWidgetType())
        return false;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(parent()); plain && obj == plain->viewport()) {
        if (event->type() == QEvent::ContextMenu && !plain->isReadOnly()
            && plain->contextMenuPolicy() == Qt::DefaultContextMenu)
            return contextMenu(plain, static_cast<QContextMenuEvent*>(event));
        if (event->type() == QEvent::Drop && !plain->isReadOnly()
            && static_cast<QDropEvent*>(event)->mimeData()->hasText())
            return drop(plain, static_cast<QDropEvent*>(event));
        return false;
    }
    auto* box = static_cast<QWidget*>(obj);
    if (event->type() == QEvent::ReadOnlyChange) {
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            followReadOnly(edit);
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return keyPress(box, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::ContextMenu) {
        auto* edit = qobject_cast<QLineEdit*>(box);
        if (edit && pastesByRules(edit) && edit->contextMenuPolicy() == Qt::DefaultContextMenu)
            return contextMenu(edit, static_cast<QContextMenuEvent*>(event));
        return false;
    }
    if (event->type() == QEvent::Drop) {
        auto* edit = qobject_cast<QLineEdit*>(box);
        auto* dropped = static_cast<QDropEvent*>(event);
        if (edit && pastesByRules(edit) && dropped->mimeData()->hasText())
            return drop(edit, dropped);
        return false;
    }
    if (event->type() == QEvent::InputMethod)
        return inputMethod(box, static_cast<QInputMethodEvent*>(event));
    return false;
}

namespace {

// The code a key press gives to a key routine, or -1 for a key without one.
int controlCode(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: return -1;
    }
}

} // namespace

bool KeyFilter::pastesByRules(const QLineEdit* box)
{
    // A read-only box takes nothing in; a masked box takes text through its mask.
    return !box->isReadOnly() && box->inputMask().isEmpty();
}

bool KeyFilter::keyPress(QWidget* box, QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        auto* edit = qobject_cast<QLineEdit*>(box);
        if (edit && pastesByRules(edit)) {
            paste(edit);
            return true;
        }
        auto* plain = qobject_cast<QPlainTextEdit*>(box);
        if (plain && !plain->isReadOnly()) {
            paste(plain);
            return true;
        }
    }
    const int control = controlCode(event);
    if (control >= 0) {
        if (m_routine && m_routine(control) == 0)
            return true;
        if (control == 13 && m_enterMovesNext) {
            moveNext(box);
            return true;
        }
        return false;
    }
    const QString typed = event->text();
    if (typed.isEmpty())
        return false;   // arrows, Delete, function keys
    // Every box, with a routine or without: a character outside the code
    // page cannot be stored, and is not typed.
    if (typed.size() != 1)
        return true;    // a character beyond the basic plane: not in the code page
    const int code = toCp1252(typed.at(0));
    if (code < 0)
        return true;
    if (!m_routine)
        return false;
    const int result = m_routine(code);
    if (result == 0)
        return true;
    if (result == code)
        return false;
    const QChar replacement = fromCp1252(result);
    if (replacement.isNull())
        return true;
    // Type the replacement through the box's own key handling.
    QKeyEvent replaced(QEvent::KeyPress, event->key(), event->modifiers(), QString(replacement),
                       event->isAutoRepeat(), ushort(event->count()));
    m_resending = true;
    QCoreApplication::sendEvent(box, &replaced);
    m_resending = false;
    return true;
}

bool KeyFilter::inputMethod(QWidget* box, QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty())
        return false;
    QString kept;
    for (QChar ch : commit) {
        const int code = toCp1252(ch);
        if (code < 0)
            continue;
        const int result = m_routine ? m_routine(code) : code;
        const QChar out = result == 0 ? QChar() : fromCp1252(result);
        if (!out.isNull())
            kept.append(out);
    }
    if (kept == commit)
        return false;
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(kept, event->replacementStart(), event->replacementLength());
    m_resending = true;
    QCoreApplication::sendEvent(box, &replaced);
    m_resending = false;
    return true;
}

void KeyFilter::moveNext(QWidget* box)
{
    // A Tab through the box's own handling: the focus moves on as it would
    // for a person pressing Tab, validation of the box included.
    enterToNextField(box);
}

void KeyFilter::sendPast(QWidget* box, QEvent* event)
{
    QPointer<KeyFilter> filter = box->findChild<KeyFilter*>(QString(), Qt::FindDirectChildrenOnly);
    const bool was = filter ? filter->m_resending : false;
    if (filter)
        filter->m_resending = true;
    QCoreApplication::sendEvent(box, event);
    if (filter)
        filter->m_resending = was;
}

bool KeyFilter::contextMenu(QLineEdit* box, QContextMenuEvent* event)
{
    // Qt's own menu, its Paste taking the same way as Ctrl+V.
    QMenu* menu = box->createStandardContextMenu();
    // The Paste entry is the one tied to the box's paste (its caption may be translated).
    for (QAction* action : menu->actions()) {
        if (disconnect(action, SIGNAL(triggered()), box, SLOT(paste()))) {
            connect(action, &QAction::triggered, this, [this, box] { paste(box); });
            break;
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    return true;
}

bool KeyFilter::contextMenu(QPlainTextEdit* box, QContextMenuEvent* event)
{
    // Qt's own menu, its Paste taking the same way as Ctrl+V.
    QMenu* menu = box->createStandardContextMenu(event->pos());
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this, box] { paste(box); });
            break;
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    return true;
}

namespace {

// Answers a drop of `dragged` of which `kept` went in.
bool answerDrop(QDropEvent* event, const QString& dragged, const QString& kept)
{
    if (kept.isEmpty()) {
        // Nothing taken: a source that moves its text keeps it.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return true;
    }
    // Text the rules changed or cut down is copied, so that a source moving
    // its text does not lose what the box refused.
    event->setDropAction(kept == dragged ? event->proposedAction() : Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

bool KeyFilter::drop(QLineEdit* box, QDropEvent* event)
{
    const QString dragged = event->mimeData()->text();
    const int at = box->cursorPositionAt(event->position().toPoint());
    const QString kept = insertPasted(box, dragged, at);
    // The drag has ended here: the box stops showing where the text would go.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(box, &leave);
    return answerDrop(event, dragged, kept);
}

bool KeyFilter::drop(QPlainTextEdit* box, QDropEvent* event)
{
    // Its own text moved within it: already storable, Qt moves it.
    if (event->source() == box || event->source() == box->viewport())
        return false;
    const QString dragged = event->mimeData()->text();
    const QString kept = insertPasted(box, dragged, box->cursorForPosition(event->position().toPoint()));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(box->viewport(), &leave);
    return answerDrop(event, dragged, kept);
}

void KeyFilter::paste(QLineEdit* box)
{
    insertPasted(box, QApplication::clipboard()->text(), -1);
}

void KeyFilter::paste(QPlainTextEdit* box)
{
    QTextCursor at = box->textCursor();
    insertPasted(box, QApplication::clipboard()->text(), at);
    box->ensureCursorVisible();
}

QString characterName(const QString& character)
{
    if (character.isEmpty())
        return character;
    const char32_t code = character.size() == 2 && character.at(0).isHighSurrogate() && character.at(1).isLowSurrogate()
        ? QChar::surrogateToUcs4(character.at(0), character.at(1))
        : character.at(0).unicode();
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:        // zero-width ones, the byte order mark
    case QChar::Other_Surrogate:     // half of a pair, alone
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:   // the non-characters among them
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        break;
    case QChar::Separator_Space:
        if (code == U' ')
            return character;
        break;
    default:
        return character;
    }
    return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}

QString pasteLeftOutMessage(const QStringList& leftOut)
{
    QStringList names;
    for (const QString& character : leftOut)
        names << characterName(character);
    return QStringLiteral("The text pasted holds characters that cannot be stored: %1. They were left out.")
        .arg(names.join(QLatin1Char(' ')));
}

QString KeyFilter::storable(const QString& text, bool lineBreaks, QStringList& leftOut) const
{
    QString kept;
    // Characters outside the code page cannot be stored: left out, and
    // named (each once, in the order given).
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        int code = toCp1252(ch);
        if (code < 0) {
            const bool pair = ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            const QString character = text.mid(i, pair ? 2 : 1);
            if (pair)
                ++i;
            if (!leftOut.contains(character))
                leftOut << character;
            continue;
        }
        if (lineBreaks && code == '\n') {
            kept.append(ch);
            continue;
        }
        if (code < 32)
            code = ' ';
        const int result = m_routine ? m_routine(code) : code;
        const QChar out = result < 32 ? QChar() : fromCp1252(result);
        if (!out.isNull())
            kept.append(out);
    }
    return kept;
}

namespace {

void tellLeftOut(const QStringList& leftOut)
{
    if (!leftOut.isEmpty())
        MsgBox(pasteLeftOutMessage(leftOut), MsgIcon::Exclamation);
}

} // namespace

QString KeyFilter::insertPasted(QLineEdit* box, QString text, int at)
{
    // Line breaks and tabs: none at the ends, one blank for each inside (a
    // Windows line break "\r\n" is one line break).
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() < 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() < 32)
        --last;
    text = text.mid(first, last - first);

    QStringList leftOut;
    const QString kept = storable(text, false, leftOut);
    if (kept.isEmpty()) {
        tellLeftOut(leftOut);
        return kept;
    }
    // A paste replaces the selection; a drop goes in beside it. The box's
    // own limit holds, as for typing: a stored text shown whole past it
    // leaves the raised limit only to edits within that text.
    const int replaced = at < 0 ? int(box->selectedText().size()) : 0;
    const int staying = int(box->text().size()) - replaced;
    const int own = ownMaxLength(box);
    const int room = (staying > own ? box->maxLength() : own) - staying;
    if (kept.size() > room) {
        QApplication::beep();
        MsgBox(pasteTooLongMessage(int(kept.size()), room), MsgIcon::Exclamation);
        return QString();
    }
    if (at >= 0)
        box->setCursorPosition(at);
    box->insert(kept);
    tellLeftOut(leftOut);
    return kept;
}

QString KeyFilter::insertPasted(QPlainTextEdit* box, QString text, QTextCursor at)
{
    // Line breaks stay (a Windows line break "\r\n" is one); the box's
    // own limit cuts what goes past it, as for typing.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList leftOut;
    const QString kept = storable(text, true, leftOut);
    if (!kept.isEmpty()) {
        at.insertText(kept);
        box->setTextCursor(at);
    }
    tellLeftOut(leftOut);
    return kept;
}

void KeyFilter::followReadOnly(QLineEdit* box)
{
    // Keep the box's own policy in reserve, less its Tab stop while read-only.
    if (box->isReadOnly())
        box->setFocusPolicy(Qt::FocusPolicy(m_editablePolicy & ~Qt::TabFocus));
    else
        box->setFocusPolicy(m_editablePolicy);
}
