/*
 * Registers frmOutPatientIndex with RowTargets as a target that works on the instance
 * frmOutPatientIndex::instance returns: named properties are written onto that window and show
 * opens it modally. Box text is refused by throwing, and options and date-times are ignored.
 */
#include "registration/OutPatientWindows.h"
#include "core/RowTargets.h"
#include "platform/ui/ModalHost.h"
#include "registration/frmOutPatientIndex.h"

#include <stdexcept>

namespace {

// The shared index window: properties written by name, shown modally, kept
// for the next opening.
class SharedIndexTarget : public RowTarget {
public:
    void setProperty(const QString& name, const QString& value) override
    {
        frmOutPatientIndex* w = frmOutPatientIndex::instance();
        // QObject::setProperty returns false for a name that is not a declared property, so such a
        // name throws.
        if (!w->setProperty(name.toLatin1().constData(), value))
            throw std::logic_error("frmOutPatientIndex has no property " + name.toStdString());
    }
    void setText(const QString& box, const QString& value) override
    {
        throw std::logic_error("frmOutPatientIndex takes no box text " + box.toStdString() + value.toStdString());
    }
    void selectOption(const QString&, int) override {}
    void setDateTime(const QString&, const QDateTime&) override {}
    int show() override { return showModal(frmOutPatientIndex::instance()); }
};

} // namespace

void registerOutPatientWindows()
{
    RowTargets::add(QStringLiteral("frmOutPatientIndex"), [] { return std::make_unique<SharedIndexTarget>(); });
}
