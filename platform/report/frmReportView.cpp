#include "platform/report/frmReportView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/FreedMemory.h"
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

frmReportView::frmReportView(QWidget* parent)
    : Window(parent)
{
    // A window that only shows or picks: Escape closes it.
    setEscapeCloses();
    setObjectName(QStringLiteral("frmReportView"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    CRViewer1 = new ReportViewer(this);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CRViewer1);
    // Cancelling the preview's drawing gives up the report: the window closes.
    connect(CRViewer1, &ReportViewer::previewCancelled, this, [this] { QTimer::singleShot(0, this, [this] { unloadMe(); }); });
}

void frmReportView::onLoad()
{
    CRViewer1->setReport(m_holder ? *m_holder : nullptr);
    CRViewer1->setGroupTreeVisible(ShowGroupTree);

    // Centred at a comfortable size for when it is restored; opens maximised.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(area.width() * 3 / 4, area.height() * 3 / 4);
        move(area.center() - rect().center());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frmReportView::onActivate()
{
    // Activation comes again when the print dialog closes: print only once.
    if (DirectPrint && !m_printed) {
        m_printed = true;
        CRViewer1->printReport();
        unloadMe();
    }
}

void frmReportView::onUnload(bool& cancel)
{
    Q_UNUSED(cancel);
    // The pages, the document and the result go now.
    CRViewer1->setReport(nullptr);
    if (m_holder)
        m_holder->reset();
    giveBackWindowsMemory();
}

frmReportView::~frmReportView()
{
    // The viewer and its preview go before the window, so that the memory
    // they held goes back to the system with the rest.
    delete CRViewer1;
    CRViewer1 = nullptr;
    giveBackWindowsMemory();
}
