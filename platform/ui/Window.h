#pragma once
#include <QDialog>

// Base of every window but the main one. The events of a window are methods:
// onLoad runs once before the window is first shown (or when an opener calls
// ensureLoaded before writing into it), onActivate each time it becomes the
// active window (when shown, and again when a modal window it opened closes),
// and onUnload when it closes, which may refuse by setting cancel.
// A window closes itself with unloadMe(); the close box goes the same way.
class Window : public QDialog {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);

    void ensureLoaded();
    bool isLoaded() const { return m_loaded; }
    // Runs onUnload; unless refused, closes the window and returns true.
    bool unloadMe(int result = QDialog::Rejected);
    // Called by the modal host.
    void activate();

protected:
    virtual void onLoad() {}
    virtual void onActivate() {}
    virtual void onUnload(bool& cancel) { Q_UNUSED(cancel); }

    void closeEvent(QCloseEvent* event) override;
    void reject() override;   // Esc and the close box go through onUnload

private:
    bool m_loaded = false;
    bool m_unloading = false;
};
