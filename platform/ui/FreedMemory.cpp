#include "platform/ui/FreedMemory.h"
#include "platform/db/ReaderSource.h"
#include "platform/db/WorkerReading.h"
#include <QFile>
#include <QtGlobal>
#include <unistd.h>

void giveBackWindowsMemory(Recordset rows)
{
    // Beside the window: freeing a long list's values, closing the readers
    // and going through the heap take tens of milliseconds, more on a busy
    // machine.
    startCountedWorker([rows = std::move(rows)]() mutable {
        rows = Recordset();
        ReaderSource::closeIdle();
        giveBackFreedMemory();
    });
}

qint64 residentMemory()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}
