#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class Window;

// A window that a search window opens for a chosen row (the patient search's
// package, examination and out-patient windows; later the company searches'
// client windows). The search writes the row's values into it in a fixed
// order and then shows it modally; nothing comes back.
//
// Later subsystems register their windows here when the program starts, so
// that the search windows never name them. Tests register fake targets that
// record what was written, in order.
class RowTarget {
public:
    virtual ~RowTarget() = default;

    // A public property of the window (e.g. "IDNum"); set before any box.
    virtual void setProperty(const QString& name, const QString& value) = 0;
    // The text of a box (QLineEdit, QPlainTextEdit, QLabel, QComboBox edit text).
    virtual void setText(const QString& box, const QString& value) = 0;
    // Chooses element `index` of an option-button array ("optStatus" chooses
    // the button named "optStatus(<index>)"); -1 leaves the choice as it is.
    virtual void selectOption(const QString& group, int index) = 0;
    // A date picker's date and time.
    virtual void setDateTime(const QString& box, const QDateTime& value) = 0;
    // Shows the window modally and returns when it has closed.
    virtual int show() = 0;
};

// A RowTarget over a real window: it loads the window at the first write (so
// its own load runs before the values arrive), finds boxes by objectName and
// properties by Qt property name, and shows it through the modal host. It
// owns the window and deletes it after it has closed.
class WindowRowTarget : public RowTarget {
public:
    explicit WindowRowTarget(Window* window);
    ~WindowRowTarget() override;

    void setProperty(const QString& name, const QString& value) override;
    void setText(const QString& box, const QString& value) override;
    void selectOption(const QString& group, int index) override;
    void setDateTime(const QString& box, const QDateTime& value) override;
    int show() override;

    Window* window() const { return m_window; }

private:
    Window* m_window;
};

namespace RowTargets {

using Factory = std::function<std::unique_ptr<RowTarget>()>;

// Registers the window of `name` (its class name: "frmPERegister",
// "frmPERegisterEditing", "frmPhysicalExamination", "frmPETaiwan",
// "frmOutRequest", "frmOutConsultation", ...). A later registration replaces
// an earlier one.
void add(const QString& name, Factory factory);
// Convenience: registers a window class with a default constructor.
template <class W>
void addWindow(const QString& name)
{
    add(name, [] { return std::make_unique<WindowRowTarget>(new W); });
}
void remove(const QString& name);
bool has(const QString& name);
// A new target for `name`, or nullptr when no window is registered under it.
std::unique_ptr<RowTarget> create(const QString& name);

} // namespace RowTargets
