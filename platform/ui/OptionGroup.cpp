/*
 * Wraps an exclusive QButtonGroup whose button ids are array indices. Clicks arrive through
 * idToggled, and setValue and clear act on the buttons directly; every change funnels into
 * noteChange. noteChange emits valueChanged only when the checked id differs from m_last, the
 * value last reported. m_quiet hides the intermediate toggles made by clear.
 */
#include "platform/ui/OptionGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>

OptionGroup::OptionGroup(QObject* parent)
    : QObject(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    // A toggle that leaves the checked id equal to m_last emits nothing, so each switch reports
    // its new value only once.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool) { noteChange(); });
}

void OptionGroup::add(QRadioButton* button, int index)
{
    // Each button goes in this group only, not in the automatic one of its parent.
    button->setAutoExclusive(false);
    m_group->addButton(button, index);
    // A button added already checked can change the value.
    noteChange();
}

QRadioButton* OptionGroup::create(const QString& base, int index, const QString& caption, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(arrayName(base, index));
    add(button, index);
    return button;
}

QRadioButton* OptionGroup::button(int index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

int OptionGroup::value() const
{
    return m_group->checkedId();
}

void OptionGroup::setValue(int index)
{
    QAbstractButton* b = m_group->button(index);
    // A negative index clears even when some button carries that id.
    if (!b || index < 0) {
        clear();
        return;
    }
    b->setChecked(true);
}

void OptionGroup::clear()
{
    // Nothing is checked: no change and no signal.
    if (!m_group->checkedButton())
        return;
    m_quiet = true;
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop.
    m_group->setExclusive(false);
    const QList<QAbstractButton*> buttons = m_group->buttons();
    for (QAbstractButton* b : buttons)
        b->setChecked(false);
    m_group->setExclusive(true);
    m_quiet = false;
    noteChange();
}

QString OptionGroup::arrayName(const QString& base, int index)
{
    // ("optReco", 1) gives "optReco(1)".
    return QStringLiteral("%1(%2)").arg(base).arg(index);
}

void OptionGroup::noteChange()
{
    if (m_quiet)
        return;
    const int now = value();
    // Clearing twice reads -1 both times, so only the first emits.
    if (now == m_last)
        return;
    m_last = now;
    emit valueChanged(now);
}
