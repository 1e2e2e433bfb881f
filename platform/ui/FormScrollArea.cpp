#include "platform/ui/FormScrollArea.h"
#include "platform/ui/WindowFit.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>

FormScrollArea::FormScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void FormScrollArea::setVisibleHeight(int height)
{
    m_visibleHeight = height;
    updateGeometry();
}

QSize FormScrollArea::around(QSize form) const
{
    const int frame = 2 * frameWidth();
    return QSize(form.width() + verticalScrollBar()->sizeHint().width() + frame, form.height() + frame);
}

QSize FormScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    widget()->ensurePolished();   // measured with the fonts and style it is shown with
    const QSize full = around(widget()->sizeHint().expandedTo(widget()->minimumSizeHint()));
    return QSize(full.width(), qMin(full.height(), m_visibleHeight));
}

QSize FormScrollArea::minimumSizeHint() const
{
    if (!widget())
        return QScrollArea::minimumSizeHint();
    widget()->ensurePolished();
    // As wide as the form's narrowest layout, as tall as the part shown.
    const QSize least = around(widget()->minimumSizeHint());
    return QSize(least.width(), qMin(least.height(), m_visibleHeight));
}

bool FormScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The form's own layout changed (boxes filled, shown or hidden): the
    // window's layout asks this area's size again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        fitWindow();
    }
    return QScrollArea::eventFilter(watched, event);
}

void FormScrollArea::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    fitWindow();
}

void FormScrollArea::fitWindow()
{
    growWindow(window());
}
