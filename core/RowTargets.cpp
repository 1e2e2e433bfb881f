/*
 * Holds the named factories that search windows use to get a row target, and WindowRowTarget,
 * which writes values into a real window's widgets found by objectName and then runs the window
 * modally. Each widget write first makes sure the window is loaded. A box, option or property that
 * the window lacks throws std::logic_error naming the window's class. The target owns the window
 * and deletes it when the target goes.
 */
#include "core/RowTargets.h"

#include "platform/ui/DatePicker.h"
#include "platform/ui/StoredText.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <stdexcept>

namespace {

QHash<QString, RowTargets::Factory>& registry()
{
    // A function-local static is built at its first use, so registrations made while the program
    // starts do not depend on the order in which static objects are set up.
    static QHash<QString, RowTargets::Factory> targets;
    return targets;
}

[[noreturn]] void missing(const Window* window, const QString& what)
{
    // E.g. "frmPERegister has no text box txtName".
    throw std::logic_error(QStringLiteral("%1 has no %2")
                               .arg(window->metaObject()->className(), what)
                               .toStdString());
}

} // namespace

WindowRowTarget::WindowRowTarget(Window* window)
    : m_window(window)
{
}

WindowRowTarget::~WindowRowTarget()
{
    delete m_window;
}

void WindowRowTarget::setProperty(const QString& name, const QString& value)
{
    // A property is set before the window loads: its load reads it.
    if (!m_window->setProperty(name.toLatin1().constData(), value)
        && m_window->metaObject()->indexOfProperty(name.toLatin1().constData()) < 0)
        missing(m_window, QStringLiteral("property ") + name);
}

void WindowRowTarget::setText(const QString& box, const QString& value)
{
    m_window->ensureLoaded();
    QWidget* w = m_window->findChild<QWidget*>(box);
    // A box that does not exist gives null, fails every cast and reaches the throw at the end.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        showStoredText(edit, value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(value);
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->setPlainText(value);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(value);
    else
        missing(m_window, QStringLiteral("text box ") + box);
}

void WindowRowTarget::selectOption(const QString& group, int index)
{
    m_window->ensureLoaded();
    if (index < 0)
        return;
    // E.g. group "optStatus" with index 2 looks for the button "optStatus(2)".
    auto* button = m_window->findChild<QAbstractButton*>(QStringLiteral("%1(%2)").arg(group).arg(index));
    if (!button)
        missing(m_window, QStringLiteral("option %1(%2)").arg(group).arg(index));
    button->setChecked(true);
}

void WindowRowTarget::setDateTime(const QString& box, const QDateTime& value)
{
    m_window->ensureLoaded();
    if (auto* picker = m_window->findChild<DatePicker*>(box))
        picker->setDateTime(value);
    else if (auto* edit = m_window->findChild<QDateTimeEdit*>(box))
        edit->setDateTime(value);
    else
        missing(m_window, QStringLiteral("date picker ") + box);
}

int WindowRowTarget::show()
{
    return showModal(m_window);
}

namespace RowTargets {

void add(const QString& name, Factory factory)
{
    registry().insert(name, std::move(factory));
}

void remove(const QString& name)
{
    registry().remove(name);
}

bool has(const QString& name)
{
    return registry().contains(name);
}

std::unique_ptr<RowTarget> create(const QString& name)
{
    const auto it = registry().constFind(name);
    if (it == registry().constEnd())
        return nullptr;
    // Each call builds a new target from the factory.
    return (*it)();
}

} // namespace RowTargets
