#include "platform/ui/ReadOnlyLook.h"

#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace {

const char* const kFollowed = "readOnlyLookFollowed";

// A line edit inside a spin box or combo box is drawn within its owner's
// frame: the owner carries the look.
bool drawnByOwner(const QWidget* box)
{
    const QWidget* owner = box->parentWidget();
    return qobject_cast<const QLineEdit*>(box)
        && (qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner));
}

// Whether `box` is a kind of box that can be locked, and whether it is.
bool lockable(const QWidget* box, bool* locked)
{
    bool readOnly = false;
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        readOnly = line->isReadOnly();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        readOnly = plain->isReadOnly();
    else if (const auto* rich = qobject_cast<const QTextEdit*>(box))
        readOnly = rich->isReadOnly();
    else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(box))
        readOnly = spin->isReadOnly();
    else
        return false;
    if (locked)
        *locked = readOnly;
    return !drawnByOwner(box);
}

// Keeps one box's background in step with its read-only state.
class ReadOnlyLookFollower : public QObject {
public:
    explicit ReadOnlyLookFollower(QWidget* box)
        : QObject(box)
    {
        box->setProperty(kFollowed, true);
        box->installEventFilter(this);
        follow(box);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* box = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::ReadOnlyChange)
            follow(box);
        else if (event->type() == QEvent::PaletteChange && m_shownLocked && !m_applying)
            takeNewPalette(box);
        return false;
    }

private:
    void follow(QWidget* box)
    {
        bool locked = false;
        lockable(box, &locked);
        if (locked == m_shownLocked)
            return;
        if (locked) {
            // The box's own palette, as it was set or inherited, comes back
            // whole when it is unlocked.
            m_ownPalette = box->palette();
            showLocked(box);
        } else {
            apply(box, m_ownPalette);
        }
        m_shownLocked = locked;
    }

    // The own palette drawn with the face colour behind the text.
    void showLocked(QWidget* box)
    {
        QPalette look = m_ownPalette;
        for (const QPalette::ColorGroup group : kDrawnGroups)
            look.setColor(group, QPalette::Base, look.color(group, QPalette::Window));
        m_lockedBase = look.color(QPalette::Active, QPalette::Base);
        apply(box, look);
    }

    // A palette set on the locked box (by the program, or handed down by its
    // window) becomes its own palette, shown once the box is unlocked; the
    // box stays drawn as locked meanwhile. A background still that of the
    // locked look was not given: the own one is kept.
    void takeNewPalette(QWidget* box)
    {
        QPalette own = box->palette();
        for (const QPalette::ColorGroup group : kDrawnGroups)
            if (own.color(group, QPalette::Base) == m_lockedBase)
                own.setColor(group, QPalette::Base, m_ownPalette.color(group, QPalette::Base));
        m_ownPalette = own;
        showLocked(box);
    }

    void apply(QWidget* box, const QPalette& palette)
    {
        m_applying = true;
        box->setPalette(palette);
        m_applying = false;
    }

    static constexpr QPalette::ColorGroup kDrawnGroups[] = {QPalette::Active, QPalette::Inactive};
    bool m_shownLocked = false;
    bool m_applying = false;
    QPalette m_ownPalette;
    QColor m_lockedBase;
};

} // namespace

void showReadOnlyLook(QWidget* window)
{
    if (!window)
        return;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* box : widgets) {
        if (!lockable(box, nullptr))
            continue;
        if (!box->property(kFollowed).toBool())
            new ReadOnlyLookFollower(box);
    }
}

bool takesNoTyping(const QWidget* box)
{
    bool locked = false;
    return box && lockable(box, &locked) && locked;
}

void setBoxBackground(QWidget* box, const QColor& colour)
{
    QPalette own = box->palette();
    own.setColor(QPalette::Base, colour);
    box->setPalette(own);
}

QColor readOnlyBackground(const QWidget* box)
{
    return box->palette().color(QPalette::Active, QPalette::Window);
}
