#include "platform/ui/Window.h"
#include "platform/ui/CommandKeys.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ListNames.h"
#include "platform/ui/ListRoom.h"
#include "platform/ui/ReadOnlyLook.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>

namespace {

// The button Enter presses, as Qt's dialogs find it.
QPushButton* defaultButtonOf(const QDialog* window)
{
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        if (button->isDefault() && button->isVisible() && button->window() == window)
            return button;
    return nullptr;
}

} // namespace

Window::Window(QWidget* parent)
    : QDialog(parent)
{
    // A command given from the keyboard leaves the box being typed in first.
    installCommandKeys();
}

void Window::ensureLoaded()
{
    if (m_loaded)
        return;
    // Marked first so that a load which touches the window's own members
    // through public routines does not load it again.
    m_loaded = true;
    // The window sizes itself to the room its lists ask for as it loads.
    giveListsTheirRoom(this);
    onLoad();
}

bool Window::unloadMe(int result)
{
    if (m_unloading)
        return false;
    m_unloading = true;
    QPointer<Window> guard(this);
    const bool wasShown = isVisible();
    bool cancel = false;
    // A failure in the unload is shown and the close abandoned: the window
    // stays open with what the person typed.
    if (!runGuarded([&] { onUnload(cancel); }))
        cancel = true;
    if (!guard)
        return true;
    if (cancel) {
        m_unloading = false;
        return false;
    }
    if (!wasShown)
        m_unloadedBeforeShown = true;
    // Unloaded: the next opening of this (shared) window loads it again.
    m_loaded = false;
    done(result);
    if (guard)
        m_unloading = false;
    return true;
}

void Window::activate()
{
    // Activation runs from the event loop once the window shows: a failure
    // is shown here and the window stays open, rather than ending the program.
    runGuarded([this] { onActivate(); });
}

bool Window::takeUnloadedBeforeShown()
{
    const bool was = m_unloadedBeforeShown;
    m_unloadedBeforeShown = false;
    return was;
}

void Window::closeEvent(QCloseEvent* event)
{
    // A close that unloadMe itself started, or of a hidden window, just goes through.
    if (m_unloading || !isVisible()) {
        event->accept();
        return;
    }
    if (unloadMe(QDialog::Rejected))
        event->accept();
    else
        event->ignore();
}

void Window::reject()
{
    // A window whose cancel button answers Escape is cancelled through that
    // button, pressed as from the keyboard (its question included); any
    // other window unloads.
    if (m_escape == EscapeKey::PressesButton) {
        pressFromKeyboard(m_escapeButton);
        return;
    }
    unloadMe(QDialog::Rejected);
}

void Window::setEscapeCloses()
{
    m_escape = EscapeKey::Closes;
    m_escapeButton = nullptr;
}

void Window::setEscapeButton(QAbstractButton* button)
{
    m_escape = EscapeKey::PressesButton;
    m_escapeButton = button;
}

void Window::setVisible(bool visible)
{
    // No button becomes the default by taking the focus or by coming first.
    if (visible) {
        const QList<QPushButton*> buttons = findChildren<QPushButton*>();
        for (QPushButton* button : buttons)
            if (button->window() == this)
                button->setAutoDefault(false);
        installBoxRules(this);
        showReadOnlyLook(this);
        giveListsTheirRoom(this);
        nameLists(this);
    }
    QDialog::setVisible(visible);
}

void Window::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        // Qt's dialogs close on Escape; here the window decides, and a
        // window that answers it cancels as reject() does.
        if (m_escape != EscapeKey::Nothing)
            reject();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && button->window() == this && !button->isDefault()) {
            pressFromKeyboard(button);
            return;
        }
        // The default button, pressed as a click would press it: the box
        // being typed in is left (and checked) first.
        if (QPushButton* def = defaultButtonOf(this)) {
            pressFromKeyboard(def);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
