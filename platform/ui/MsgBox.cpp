/*
 * Every message box goes through MsgBox. An installed handler answers the call; otherwise a
 * QMessageBox is built over the current modal or active window, run with exec(), and its clicked
 * button is mapped back to a MsgResult. buttonsOf is the single table linking each button set to
 * Qt standard buttons and results. Building the box and reading its answer both use it, so the two
 * always agree. The handler sits in a function-local static slot that setMsgBoxHandler swaps, and
 * beforeAsking() runs before either path.
 */
#include "platform/ui/MsgBox.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/TitleWidth.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// A function-local static, made on first use; an empty function here means the real box is shown.
MsgBoxHandler& handlerSlot()
{
    static MsgBoxHandler handler;
    return handler;
}

QMessageBox::Icon toQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    // None and any value not listed fall through to NoIcon.
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    MsgResult result;
};

// The order of the entries is the order the buttons are added, and the first entry is the default
// when no other is asked for; OK and any unlisted value give a single OK.
QList<ButtonChoice> buttonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OKCancel:
        return {{QMessageBox::Ok, MsgResult::OK}, {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgButtons::YesNo:
        return {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}};
    case MsgButtons::YesNoCancel:
        return {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No},
                {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgButtons::RetryCancel:
        return {{QMessageBox::Retry, MsgResult::Retry}, {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgButtons::OK:
        break;
    }
    return {{QMessageBox::Ok, MsgResult::OK}};
}

// What a box gives when it is closed without a button: Cancel where there is
// one, No for a Yes/No question, OK for a plain notice.
MsgResult closedResult(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::YesNo: return MsgResult::No;
    default: return MsgResult::Cancel;
    }
}

} // namespace

MsgResult MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    // MsgResult(0) matches no entry of buttonsOf, so buildMessageBox keeps the first button as the
    // default.
    return MsgBox(text, icon, buttons, title, MsgResult(0));
}

MsgResult MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title,
                 MsgResult defaultButton)
{
    // The empty title is replaced before the handler runs, so a handler sees the title as it would
    // be shown.
    const MsgBoxCall call{text, icon, buttons, title.isEmpty() ? kAppTitle : title, defaultButton};
    beforeAsking();
    // Copy first: a handler may replace itself while it runs.
    const MsgBoxHandler handler = handlerSlot();
    if (handler)
        return handler(call);
    // A modal dialog comes first so the box stacks over it; with neither a modal nor an active
    // window the box has no parent.
    QWidget* parent = currentModal();
    if (!parent)
        parent = QApplication::activeWindow();
    // Guarded: if the box is destroyed while exec() runs, for instance along with its parent, it
    // reads null afterwards and the closed-box result is given.
    QPointer<QMessageBox> box = buildMessageBox(call, parent);
    // Under a wait cursor the box still shows the arrow, so that it can be answered.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    if (waiting)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    box->exec();
    if (waiting)
        QGuiApplication::restoreOverrideCursor();
    if (!box)
        return closedResult(call.buttons);
    const MsgResult result = messageBoxResult(*box, call.buttons);
    // Made with new and possibly parented, so it is deleted here rather than lingering until its
    // parent goes.
    delete box;
    return result;
}

MsgBoxHandler setMsgBoxHandler(MsgBoxHandler handler)
{
    MsgBoxHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

QMessageBox* buildMessageBox(const MsgBoxCall& call, QWidget* parent)
{
    auto* box = new QMessageBox(toQtIcon(call.icon), call.title.isEmpty() ? kAppTitle : call.title,
                                call.text, QMessageBox::NoButton, parent);
    const QList<ButtonChoice> choices = buttonsOf(call.buttons);
    for (const ButtonChoice& choice : choices)
        box->addButton(choice.button);
    // For YesNo with defaultButton No, chosen starts at Yes and the loop moves it to No; with
    // MsgResult(0) nothing matches and Yes stays.
    QMessageBox::StandardButton chosen = choices.first().button;
    for (const ButtonChoice& choice : choices)
        if (choice.result == call.defaultButton)
            chosen = choice.button;
    box->setDefaultButton(chosen);
    // A short message would make the box narrower than its title: a strut
    // across the box's grid keeps it wide enough to show the title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(widthForTitle(box, box->windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

MsgResult messageBoxResult(const QMessageBox& box, MsgButtons buttons)
{
    // Null when the box was closed without a button.
    QAbstractButton* clicked = box.clickedButton();
    if (clicked) {
        for (const ButtonChoice& choice : buttonsOf(buttons))
            if (clicked == box.button(choice.button))
                return choice.result;
    }
    return closedResult(buttons);
}
