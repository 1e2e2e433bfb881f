#include "platform/db/FreedHeap.h"
#include <QProcess>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

namespace {

const char* const kChild = "VELMORA_FREED_HEAP_CHILD";

// A new process's first trims: sixteen workers give memory back at the same
// moment and end.
int trimOnWorkersThatEnd()
{
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 16; ++i)
        workers.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            giveBackFreedMemory();
        });
    go = true;
    for (std::thread& worker : workers)
        worker.join();
    return 0;
}

} // namespace

// Memory goes back to the system from workers, which end right after. The
// first trims of a process are where the C library's allocator can be set
// up by two workers at once; one of them then aborts the program as it
// ends (seen under AddressSanitizer, whose allocator serves the program's
// own allocations). Each round is a new process.
class TestFreedHeap : public QObject {
    Q_OBJECT
private slots:
    void trimsOnWorkersThatEndAtOnce()
    {
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QLatin1String(kChild), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForFinished(60000));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromLocal8Bit(child.readAllStandardError()))));
        }
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChild))
        return trimOnWorkersThatEnd();
    QCoreApplication app(argc, argv);
    TestFreedHeap test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_freed_heap.moc"
