#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

// Drops the files of `folder` from the system's cache, as on a clinic's first
// search of the morning (written pages are flushed first: only clean pages
// can be dropped). Returns the path of a file that could not be dropped, ""
// when every one was.
inline QString dropFromCache(const QString& folder)
{
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        const int fd = ::open(QFile::encodeName(file.absoluteFilePath()).constData(), O_RDONLY);
        if (fd < 0)
            return file.absoluteFilePath();
        ::fdatasync(fd);
        const bool dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        ::close(fd);
        if (!dropped)
            return file.absoluteFilePath();
    }
    return QString();
}
