#include "platform/ui/WaitCursor.h"
#include "platform/ui/SaveWaitNote.h"

#include <QCursor>
#include <QGuiApplication>

WaitCursor::WaitCursor()
{
    // Without a GUI application (a console test) there is no cursor to set.
    if (qGuiApp) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_active = true;
    }
}

WaitCursor::~WaitCursor()
{
    restore();
}

void WaitCursor::restore()
{
    if (!m_active)
        return;
    m_active = false;
    if (qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

namespace {
// A program that shows the hourglass also waits for its saves as the window
// layer does (SaveWaitNote): paints, shows the hourglass, says why.
const bool g_saveWaitsShown = [] {
    SaveWaitNote::install();
    return true;
}();
} // namespace
