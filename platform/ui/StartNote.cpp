#include "platform/ui/StartNote.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

namespace {

std::atomic<StartNote::Reason>& saidReason()
{
    static std::atomic<StartNote::Reason> reason{StartNote::Reason::None};
    return reason;
}

// Shows the note of the wait going on with the reason said (the program's
// thread only; null when no wait goes on).
std::function<void()>*& showNote()
{
    static std::function<void()>* show = nullptr;
    return show;
}

std::unique_ptr<QWidget> makeNote()
{
    auto note = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    note->setObjectName(QStringLiteral("schemaUpgradeNote"));
    note->setWindowTitle(QStringLiteral("Velmora"));
    note->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(note.get());
    layout->addWidget(new QLabel(note.get()));
    auto* bar = new QProgressBar(note.get());
    bar->setRange(0, 0);   // moves without a known end
    layout->addWidget(bar);
    return note;
}

} // namespace

QString StartNote::text(Reason reason)
{
    switch (reason) {
    case Reason::Updating:
        return QStringLiteral("Updating the database's indexes…");
    case Reason::OtherStartUpdating:
        return QStringLiteral("The database is being updated by another start of Velmora. "
                              "This start waits until it is done…");
    case Reason::None:
        break;
    }
    return {};
}

void StartNote::say(Reason reason)
{
    saidReason() = reason;
    // The program's thread shows it as soon as it runs its events.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] {
            if (std::function<void()>* show = showNote())
                (*show)();
        }, Qt::QueuedConnection);
}

void StartNote::waitFor(QFutureWatcherBase& watcher, const std::function<bool()>& finished)
{
    if (finished())
        return;
    // Made when a reason is said: a start that opens its database at once
    // shows nothing.
    std::unique_ptr<QWidget> note;
    std::function<void()> show = [&] {
        const QString said = text(saidReason());
        if (said.isEmpty())
            return;
        if (!note)
            note = makeNote();
        note->findChild<QLabel*>()->setText(said);
        note->show();
    };
    show();
    showNote() = &show;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    if (!finished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    showNote() = nullptr;
}
