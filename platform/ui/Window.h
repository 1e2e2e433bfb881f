#pragma once
#include <QDialog>

// Base of every window but the main one. The events of a window are methods:
// onLoad runs once before the window is first shown (or when an opener calls
// ensureLoaded before writing into it), onActivate each time it becomes the
// active window (when shown, and again when a modal window it opened closes),
// and onUnload when it closes, which may refuse by setting cancel.
// A window closes itself with unloadMe(); the close box goes the same way.
//
// onLoad runs once per opening: ensureLoaded loads a window that is not
// loaded, and an unload marks it unloaded, so a shared window that is shown
// again after it closed is loaded again (its controls keep their values; the
// load sets what it must). A window that
// unloads itself inside onLoad (no rights, nothing to show) is not shown at
// all by showModal.
//
// Enter follows the keys of the old forms, not Qt's dialog rules: on a
// focused push button it clicks that button; elsewhere it clicks the
// window's default button only when the window's code made one with
// setDefault(true). Qt would otherwise make the first push button the
// default, and Enter in any box would click it.
//
// Escape does nothing unless the window says what it does: a window where
// a person types work keeps it. A window that only shows or picks closes on
// it (setEscapeCloses), and a window whose cancel button answers Escape
// names that button (setEscapeButton); the close box always unloads.
class Window : public QDialog {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);

    void ensureLoaded();
    bool isLoaded() const { return m_loaded; }
    // Runs onUnload; unless refused, closes the window and returns true.
    // Calls made while an unload is already running are ignored (false).
    bool unloadMe(int result = QDialog::Rejected);
    // Called by the modal host.
    void activate();

    // True once when the window was unloaded before it was shown (used by
    // showModal, which then does not show it); reading it clears it.
    bool takeUnloadedBeforeShown();

    void setVisible(bool visible) override;

    // Moves the focus to the next (or previous) field of the window, as Tab does.
    void focusNextField(bool next) { focusNextPrevChild(next); }

    enum class EscapeKey { Nothing, Closes, PressesButton };
    EscapeKey escapeKey() const { return m_escape; }

protected:
    // Escape unloads the window, as the close box does.
    void setEscapeCloses();
    // Escape clicks `button` when it is enabled (and does nothing otherwise).
    void setEscapeButton(class QAbstractButton* button);

    virtual void onLoad() {}
    virtual void onActivate() {}
    virtual void onUnload(bool& cancel) { Q_UNUSED(cancel); }

    void closeEvent(QCloseEvent* event) override;
    // Cancels the window: presses its Escape button when it has one, otherwise
    // unloads through onUnload, as the close box does.
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_unloadedBeforeShown = false;
    EscapeKey m_escape = EscapeKey::Nothing;
    class QAbstractButton* m_escapeButton = nullptr;
};
