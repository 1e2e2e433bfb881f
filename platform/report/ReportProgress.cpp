#include "platform/report/ReportProgress.h"
#include "platform/report/Report.h"
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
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

std::unique_ptr<QProgressDialog> makeProgressWindow(const QString& title, QWidget* parent)
{
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setObjectName(QStringLiteral("dlgReportProgress"));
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

// Past the point where the task can be stopped: Cancel, Esc and the close
// box no longer cancel, and the window stays up until the task ends.
class CloseRefused : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

void holdOpen(QProgressDialog& dialog)
{
    if (dialog.findChild<QObject*>(QStringLiteral("closeRefused"), Qt::FindDirectChildrenOnly))
        return;
    QObject::disconnect(&dialog, SIGNAL(canceled()), &dialog, SLOT(cancel()));
    if (auto* cancel = dialog.findChild<QPushButton*>())
        cancel->setEnabled(false);
    auto* refused = new CloseRefused(&dialog);
    refused->setObjectName(QStringLiteral("closeRefused"));
    dialog.installEventFilter(refused);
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

bool runStepsShowingProgress(const ProgressSteps& steps, QWidget* parent)
{
    const bool withGui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (!withGui) {
        while (steps.step()) {
        }
        return true;
    }

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProgressDialog> dialog;
    std::unique_ptr<BusyCursor> cursor;
    bool held = false;
    while (steps.step()) {
        if (!dialog && clock.elapsed() >= progressDelay) {
            dialog = makeProgressWindow(steps.title, parent ? parent : QApplication::activeWindow());
            cursor = std::make_unique<BusyCursor>();
            dialog->show();
        }
        if (!held && steps.finishing && steps.finishing())
            held = true;
        if (!dialog) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            continue;
        }
        if (held)
            holdOpen(*dialog);
        dialog->setLabelText(steps.activity());
        dialog->setValue(steps.percent());
        QCoreApplication::processEvents();
        if (const auto& observer = progressObserver())
            observer(dialog.get());
        if (!held && dialog->wasCanceled())
            return false;
    }
    return true;
}

bool runReportShowingProgress(Report& report, Connection& conn, QWidget* parent)
{
    std::unique_ptr<ReportRun> run = report.startRun(conn);
    // The report's queries and the long reading of the pages run on worker
    // threads and the layout goes in parts, so the progress window keeps
    // answering meanwhile. A run dropped before its last step (cancelled)
    // leaves the report no document.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        run->setQueriesInBackground(true);
        run->setLayoutInBackground(true);
    }
    const QString title = report.title().isEmpty() ? report.name() : report.title();
    const bool finished = runStepsShowingProgress(ProgressSteps{title, [&] { return run->step(); }, [&] { return run->percent(); },
                                                                [&] { return run->activity(); }, {}},
                                                  parent);
    if (!finished) {
        // What the cancelled run had read and laid out goes back to the
        // system, as a closed viewer's does (its workers give back theirs
        // when they end), beside the window: freeing a long run takes a
        // while.
        ReportRun::dropBeside(std::move(run));
    }
    return finished;
}
