/*
 * Builds a viewer widget from a tool bar, a group tree and a QPrintPreviewWidget, and drives all
 * three from one shared Report. setReport sets the preview printer's paper from the document,
 * refills the group tree and asks the preview to redraw, which reaches paintPreview through
 * paintRequested to record the pages a few at a time under a progress window. Paging, zoom and
 * group choices end in setCurrentPage, applyZoom or showTopOfPage, and updatePageControls keeps
 * the spin box, label and actions in step with the page count. Printing and PDF export reuse the
 * stepped painting, and the end of a PDF is written on a worker thread that the window polls
 * through a mutex-guarded struct.
 */
#include "platform/report/ReportViewer.h"
#include "platform/ui/Failure.h"
#include "platform/db/WorkerReading.h"
#include "platform/report/Report.h"
#include "platform/report/ReportProgress.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitCursor.h"
#include <QAction>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QEvent>
#include <QTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QStandardPaths>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One entry of the zoom box; the combo item's index is the index into kZooms, so the two lists
// must stay in the same order.
struct ZoomChoice {
    const char* text;
    double factor;   // 0: fit the width, -1: the whole page
};

const ZoomChoice kZooms[] = {
    {"Page Width", 0}, {"Whole Page", -1}, {"50%", 0.5},   {"75%", 0.75},
    {"100%", 1.0},     {"125%", 1.25},     {"150%", 1.5}, {"200%", 2.0},
};

} // namespace

// The preview printer is high resolution and full page, so page coordinates are not shifted by
// device margins and match the document's paperLayout.
ReportViewer::ReportViewer(QWidget* parent)
    : QWidget(parent), m_previewPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_previewPrinter->setFullPage(true);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbrViewer"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_print = m_toolBar->addAction(QStringLiteral("&Print..."), this, guarded([this] { printReport(); }));
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_export = m_toolBar->addAction(QStringLiteral("&Export to PDF..."), this, guarded([this] { exportPdf(); }));
    m_export->setObjectName(QStringLiteral("cmdExport"));
    m_toolBar->addSeparator();
    // The paging actions may pass 0 or a page past the end; setCurrentPage clamps them and does
    // nothing when there are no pages.
    m_first = m_toolBar->addAction(QStringLiteral("|<"), this, [this] { setCurrentPage(1); });
    m_first->setToolTip(QStringLiteral("First page"));
    m_previous = m_toolBar->addAction(QStringLiteral("<"), this, [this] { setCurrentPage(currentPage() - 1); });
    m_previous->setToolTip(QStringLiteral("Previous page"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("txtPage"));
    // Only a starting range; updatePageControls resets it to the report's pages.
    m_pageBox->setRange(1, 1);
    // With keyboard tracking off, valueChanged comes when typing ends (Enter or focus loss), so
    // typing 12 does not jump to page 1 first.
    m_pageBox->setKeyboardTracking(false);
    m_toolBar->addWidget(m_pageBox);
    m_pageCountLabel = new QLabel(QStringLiteral(" of 1 "), this);
    m_pageCountLabel->setObjectName(QStringLiteral("lblPageCount"));
    m_toolBar->addWidget(m_pageCountLabel);
    m_next = m_toolBar->addAction(QStringLiteral(">"), this, [this] { setCurrentPage(currentPage() + 1); });
    m_next->setToolTip(QStringLiteral("Next page"));
    m_last = m_toolBar->addAction(QStringLiteral(">|"), this, [this] { setCurrentPage(pageCount()); });
    m_last->setToolTip(QStringLiteral("Last page"));
    m_toolBar->addSeparator();
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cboZoom"));
    for (const ZoomChoice& z : kZooms)
        m_zoom->addItem(QString::fromLatin1(z.text));
    m_toolBar->addWidget(m_zoom);

    m_groupTree = new QTreeWidget(this);
    m_groupTree->setObjectName(QStringLiteral("tvwGroupTree"));
    m_groupTree->setHeaderHidden(true);
    m_groupTree->setColumnCount(1);
    m_groupTree->setRootIsDecorated(false);
    m_groupTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_groupTree->header()->setStretchLastSection(false);
    m_groupTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_preview = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    m_preview->setObjectName(QStringLiteral("pvwPages"));
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_groupTree);
    m_splitter->addWidget(m_preview);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({220, 800});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_splitter, 1);

    // The preview fits a page to its view by centring it, which would show
    // the middle of a long page: after every fit the top of the page is shown.
    m_pageView = m_preview->findChild<QGraphicsView*>();
    // Without a graphics view found inside the preview there is no filter, and showTopOfPage
    // returns at once.
    if (m_pageView)
        m_pageView->installEventFilter(this);

    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportViewer::paintPreview);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportViewer::updatePageControls);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        // A value equal to the current page does nothing, so setting the box to the page already
        // shown does not move the preview again.
        if (page != currentPage())
            setCurrentPage(page);
    });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &ReportViewer::applyZoom);
    // Choosing a group shows its page: moving to it, and also clicking or
    // activating the group already chosen after paging away from it.
    const auto chooseGroup = [this](QTreeWidgetItem* item) {
        // A hidden tree is also disabled, so choices from it are ignored; filling the tree blocks
        // its signals, so no item change pages the preview then.
        if (item && m_groupTree->isEnabled())
            showGroup(item->data(0, Qt::UserRole).toInt());
    };
    connect(m_groupTree, &QTreeWidget::currentItemChanged, this, chooseGroup);
    connect(m_groupTree, &QTreeWidget::itemClicked, this, chooseGroup);
    connect(m_groupTree, &QTreeWidget::itemActivated, this, chooseGroup);

    // The combo box already chose index 0 when its first item was added, before this connection
    // existed, so the first zoom is applied here by hand.
    applyZoom(0);
    setGroupTreeVisible(false);
    updatePageControls();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(std::shared_ptr<Report> report)
{
    // A report without a document counts as none, so every later check of m_report also means a
    // document exists.
    m_report = report && report->document() ? std::move(report) : nullptr;
    m_previewCancelled = false;
    if (m_report)
        m_previewPrinter->setPageLayout(m_report->document()->paperLayout());
    fillGroupTree();
    // The tree is filled first and the page controls updated after the preview, because they read
    // its page count and current page.
    m_preview->updatePreview();
    updatePageControls();
    showTopOfPage();
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event)
{
    // The preview fits the page in its own resize handling, after this filter.
    if (watched == m_pageView && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, &ReportViewer::showTopOfPage);
    return QWidget::eventFilter(watched, event);
}

void ReportViewer::showTopOfPage()
{
    if (!m_pageView || !m_pageView->scene() || pageCount() == 0)
        return;
    // Top-level scene items are taken as the pages; sorted by top, then left, they come in reading
    // order, so index currentPage - 1 picks the page shown.
    QList<QGraphicsItem*> pages;
    for (QGraphicsItem* item : m_pageView->scene()->items())
        if (!item->parentItem())
            pages << item;
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        const QRectF ra = a->sceneBoundingRect(), rb = b->sceneBoundingRect();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    const int index = currentPage() - 1;
    if (index < 0 || index >= pages.size())
        return;
    const QPoint top = m_pageView->mapFromScene(pages[index]->sceneBoundingRect().topLeft());
    QScrollBar* bar = m_pageView->verticalScrollBar();
    // Scrolls by the page top's offset in the viewport less 10 pixels, leaving a small gap: a top
    // at y = 250 with the bar at 0 gives a value of 240.
    bar->setValue(bar->value() + top.y() - 10);
}

void ReportViewer::setGroupTreeVisible(bool on)
{
    m_groupTree->setVisible(on);
    // isGroupTreeVisible checks isHidden, not isVisible, so it reports the setting even before the
    // viewer itself is on screen.
    m_groupTree->setEnabled(on);
}

bool ReportViewer::isGroupTreeVisible() const
{
    return !m_groupTree->isHidden() && m_groupTree->isEnabled();
}

int ReportViewer::pageCount() const
{
    return m_report ? m_report->document()->pageCount() : 0;
}

int ReportViewer::currentPage() const
{
    return m_preview->currentPage();
}

void ReportViewer::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    // Clamped to the document: page 0 becomes 1, and page 9 of a 7-page report becomes 7.
    m_preview->setCurrentPage(qBound(1, page, pageCount()));
    updatePageControls();
}

void ReportViewer::showGroup(int index)
{
    if (!m_report)
        return;
    const auto& groups = m_report->document()->groups();
    if (index >= 0 && index < groups.size())
        setCurrentPage(groups[index].page + 1);
}

void ReportViewer::fillGroupTree()
{
    // Signals are blocked so that clearing and adding items does not reach chooseGroup and page
    // the preview.
    const QSignalBlocker blocker(m_groupTree);
    m_groupTree->clear();
    if (!m_report)
        return;
    const auto& groups = m_report->document()->groups();
    int widest = 0;
    for (int i = 0; i < groups.size(); ++i) {
        auto* item = new QTreeWidgetItem(m_groupTree);
        // A group with an empty key still gets a visible, clickable row.
        const QString text = groups[i].key.isEmpty() ? QStringLiteral("(blank)") : groups[i].key;
        item->setText(0, text);
        item->setToolTip(0, text);
        // The group's index, read back by chooseGroup to find its page.
        item->setData(0, Qt::UserRole, i);
        widest = qMax(widest, m_groupTree->fontMetrics().horizontalAdvance(text));
    }
    // Wide enough for the longest name (up to a limit; beyond it the tree
    // scrolls sideways rather than cutting names short).
    const int wanted = widest + 2 * m_groupTree->frameWidth() + m_groupTree->indentation()
        + m_groupTree->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
    // A name needing 600 pixels gives a tree of 520 that scrolls sideways; a short one still gets
    // 160.
    const int width = qBound(160, wanted, 520);
    // The preview keeps at least 400 pixels even when the splitter is narrower than tree plus
    // preview.
    m_splitter->setSizes({width, qMax(400, m_splitter->width() - width)});
}

bool ReportViewer::paintInSteps(ReportPagePainter& pages, const QString& activity)
{
    return runStepsShowingProgress(
        ProgressSteps{outputTitle(), [&] { return !pages.paintSome(ReportDocument::kPagesPerStep); },
                      [&] { return 100 * pages.pagesPainted() / qMax(1, pages.pageTotal()); },
                      [activity] { return activity; }, {}},
        this);
}

void ReportViewer::paintPreview(QPrinter* printer)
{
    if (!m_report)
        return;
    // The preview records every page when it opens: a few pages at a time,
    // under the progress window once it takes long, so that a long report
    // does not hold the program and the person can give up waiting.
    const std::shared_ptr<Report> report = m_report;
    WaitCursor wait;
    // Pages are counted from 0 here, so this covers every page of the document.
    ReportPagePainter pages(*report->document(), *printer, 0, report->document()->pageCount() - 1);
    // If the painter cannot start, the preview is left without pages and nothing is reported.
    if (!pages.begin())
        return;
    const bool finished = paintInSteps(pages, QStringLiteral("Preparing the preview..."));
    // The painter is ended whether or not the painting finished.
    pages.end();
    if (!finished) {
        // A preview of only some of the pages would show a report that is not
        // there: the window that shows it is told to close.
        m_previewCancelled = true;
        emit previewCancelled();
    }
}

void ReportViewer::updatePageControls()
{
    const int pages = pageCount();
    // With no pages the shown page is 0, which makes every paging action disabled below.
    const int page = pages ? qBound(1, currentPage(), pages) : 0;
    {
        const QSignalBlocker blocker(m_pageBox);
        // With no pages the range is 0 to 1 so that the value 0 fits; with 7 pages it is 1 to 7.
        m_pageBox->setRange(pages ? 1 : 0, qMax(pages, 1));
        m_pageBox->setValue(page);
    }
    m_pageCountLabel->setText(QStringLiteral(" of %1 ").arg(pages));
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < pages);
    m_last->setEnabled(page < pages);
    m_print->setEnabled(pages > 0);
    m_export->setEnabled(pages > 0);
}

void ReportViewer::applyZoom(int index)
{
    // An index of -1 (a cleared box) or beyond the table is ignored.
    if (index < 0 || index >= int(std::size(kZooms)))
        return;
    const double factor = kZooms[index].factor;
    if (factor == 0) {
        m_preview->fitToWidth();
    } else if (factor < 0) {
        m_preview->fitInView();
    } else {
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->setZoomFactor(factor);
    }
    // Every zoom change re-fits the page by centring it, so the top of the current page is brought
    // back into view.
    showTopOfPage();
}

bool ReportViewer::printReport()
{
    if (!m_report)
        return false;
    const ReportDocument* doc = m_report->document();
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(doc->paperLayout());
    printer.setDocName(outputTitle());
    QPrintDialog dialog(&printer, this);
    // The dialog offers only the report's own pages, from 1 to the page count.
    dialog.setMinMax(1, doc->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (showModal(&dialog) != QDialog::Accepted)
        return false;
    return printTo(printer);
}

bool ReportViewer::printTo(QPrinter& printer)
{
    if (!m_report)
        return false;
    const ReportDocument* doc = m_report->document();
    printer.setFullPage(true);
    int first = 0, last = 0;
    // pagesToPrint turns the printer's chosen range into document pages; a range wholly outside
    // the report prints nothing and still counts as done.
    if (!doc->pagesToPrint(printer, &first, &last))
        return true;   // nothing of the report in the chosen range
    // Printed to a PDF file: written as an export is, whole or not at all
    // (the printer's own file would take a failed write silently).
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        ReportPdfFile file(*doc, printer);
        return writePdf(file, QStringLiteral("Printing..."), QStringLiteral("The report could not be printed on %1: %2."));
    }
    WaitCursor wait;
    // Only the chosen range, first to last as set by pagesToPrint.
    ReportPagePainter pages(*doc, printer, first, last);
    bool ok = pages.begin();
    if (ok) {
        const bool finished = paintInSteps(pages, QStringLiteral("Printing..."));
        if (!finished) {
            // Cancelled: the pages sent so far are taken back from the printer.
            printer.abort();
            return false;
        }
        // The printer's own result on ending decides success, so a failure at the last step is
        // still reported.
        ok = pages.end();
    }
    if (ok)
        return true;
    // The normal cursor comes back before the message box is shown.
    wait.restore();
    MsgBox(QStringLiteral("The report could not be printed on %1.")
               .arg(printer.printerName().isEmpty() ? QDir::toNativeSeparators(printer.outputFileName()) : printer.printerName()),
           MsgIcon::Exclamation);
    return false;
}

bool ReportViewer::exportPdf()
{
    if (!m_report)
        return false;
    // In the folder of the last export of this run, else the person's
    // documents, else (no documents folder) the home folder.
    QString& folder = lastExportFolder();
    // The remembered folder is dropped if it has since been removed.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QFileDialog dialog(this, QStringLiteral("Export to PDF"), QDir(folder).filePath(m_report->name() + QStringLiteral(".pdf")),
                       QStringLiteral("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString path = dialog.selectedFiles().constFirst();
    // Remembered only once a file was chosen, so cancelling keeps the previous folder.
    folder = QFileInfo(path).absolutePath();
    return exportPdfTo(path);
}

bool ReportViewer::exportPdfTo(const QString& path)
{
    if (!m_report)
        return false;
    ReportPdfFile file(*m_report->document(), path, m_report->title());
    return writePdf(file, QStringLiteral("Exporting to PDF..."), QStringLiteral("The report could not be saved as %1: %2."));
}

bool ReportViewer::writePdf(ReportPdfFile& file, const QString& activity, const QString& failure)
{
    WaitCursor wait;
    bool ok = file.begin();
    if (ok) {
        // The pages are written a few per step; the end of the PDF and the
        // wait for the disk (fsync) run on a worker while the window keeps
        // answering, under the same progress window, which cannot cancel
        // them. The file is called saved only once it is on the disk.
        struct Finish {
            std::mutex mutex;
            std::condition_variable ended;
            bool done = false;
            bool ok = false;
        };
        std::shared_ptr<Finish> finish;
        // While writeSome returns false the step only writes more pages; once it returns true the
        // worker is started, and each later step waits up to 40 ms for it so the window keeps
        // answering.
        const auto step = [&] {
            if (!finish) {
                if (!file.writeSome(ReportDocument::kPagesPerStep))
                    return true;
                finish = std::make_shared<Finish>();
                startCountedWorker([finish, &file] {
                    const bool written = file.finish();
                    // done and ok are set under the lock, so the waiting step sees both together.
                    const std::lock_guard<std::mutex> lock(finish->mutex);
                    finish->ok = written;
                    finish->done = true;
                    finish->ended.notify_all();
                });
                return true;
            }
            std::unique_lock<std::mutex> lock(finish->mutex);
            // wait_for with a predicate returns true once done is set, and the step then returns
            // false.
            return !finish->ended.wait_for(lock, std::chrono::milliseconds(40), [&] { return finish->done; });
        };
        const bool finished = runStepsShowingProgress(
            ProgressSteps{outputTitle(), step, [&] { return finish ? 100 : 100 * file.pagesWritten() / qMax(1, file.pageTotal()); },
                          [activity] { return activity; }, [&] { return finish != nullptr; }},
            this);
        if (!finished)
            return false;   // cancelled: no file is left
        // The worker's result is what decides whether the file counts as saved.
        ok = finish->ok;
    }
    if (ok)
        return true;
    wait.restore();
    // The message gets the file's native path and the file's own error text.
    MsgBox(failure.arg(QDir::toNativeSeparators(file.fileName()), file.errorString()), MsgIcon::Exclamation);
    return false;
}

QString ReportViewer::outputTitle() const
{
    // A report without a title is named by its name in the progress window and the print job.
    return m_report->title().isEmpty() ? m_report->name() : m_report->title();
}

QString& ReportViewer::lastExportFolder()
{
    // Function-local static: one folder shared by every viewer for the program's run, empty at
    // first.
    static QString folder;
    return folder;
}
