#include "platform/report/ReportProgress.h"
#include "platform/report/Report.h"
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <memory>

namespace {

constexpr int kDefaultDelayMs = 500;
int progressDelay = kDefaultDelayMs;

std::function<void(QProgressDialog*)>& progressObserver()
{
    static std::function<void(QProgressDialog*)> observer;
    return observer;
}

// The arrow with the hourglass while the progress window is up, so that its
// Cancel button looks clickable; the cursor beneath comes back afterwards.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

std::unique_ptr<QProgressDialog> makeProgressWindow(const Report& report, QWidget* parent)
{
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setObjectName(QStringLiteral("dlgReportProgress"));
    const QString title = report.title().isEmpty() ? report.name() : report.title();
    dialog->setWindowTitle(title);
    dialog->setCancelButtonText(QStringLiteral("&Cancel"));
    dialog->setRange(0, 100);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumWidth(qMax(360, dialog->fontMetrics().horizontalAdvance(title) + 160));
    return dialog;
}

} // namespace

void setReportProgressDelay(int ms)
{
    progressDelay = ms < 0 ? kDefaultDelayMs : ms;
}

void setReportProgressObserver(std::function<void(QProgressDialog*)> observer)
{
    progressObserver() = std::move(observer);
}

bool runReportShowingProgress(Report& report, Connection& conn, QWidget* parent)
{
    const std::unique_ptr<ReportRun> run = report.startRun(conn);
    const bool withGui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (!withGui) {
        while (run->step()) {
        }
        return true;
    }

    // The long reading of the pages runs on a worker thread and their layout
    // in parts, so the progress window keeps answering meanwhile.
    run->setLayoutInBackground(true);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProgressDialog> dialog;
    std::unique_ptr<BusyCursor> cursor;
    while (run->step()) {
        if (!dialog && clock.elapsed() >= progressDelay) {
            dialog = makeProgressWindow(report, parent ? parent : QApplication::activeWindow());
            cursor = std::make_unique<BusyCursor>();
            dialog->show();
        }
        if (!dialog) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            continue;
        }
        dialog->setLabelText(run->activity());
        dialog->setValue(run->percent());
        QCoreApplication::processEvents();
        if (const auto& observer = progressObserver())
            observer(dialog.get());
        if (dialog->wasCanceled()) {
            // The run is dropped: the report keeps no document.
            return false;
        }
    }
    return true;
}
