/*
 * Holds the shared windows' owner in one static pointer for the run.
 */
#include "platform/ui/SharedWindow.h"

namespace {
QPointer<QWidget>& owner()
{
    // A QPointer reads null once the owner is deleted.
    static QPointer<QWidget> w;
    return w;
}
} // namespace

void setSharedWindowOwner(QWidget* w)
{
    owner() = w;
}

QWidget* sharedWindowOwner()
{
    return owner();
}
