#include "platform/db/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

// The test hook's full disk: bytes a file may hold, and the failure after.
qint64 g_failAfter = -1;
int g_failError = 0;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Has the system put the folder's entries (a file's new name) on the disk.
int syncFolderOf(const QString& path)
{
    const int fd = ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // A file system that cannot sync a folder (EINVAL) keeps its names as it can.
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

const QString kUnfinished = QStringLiteral(".velmora-unfinished-");

// Removes the unfinished files of saves that were killed mid-write from
// `folder` (its exclusive lock held: no save is under way there). Only
// regular files named as SafeFile names them.
void removeStaleUnfinished(const QString& folder)
{
    static const QRegularExpression unfinished(QStringLiteral("^\\..*") + QRegularExpression::escape(kUnfinished)
                                                   + QStringLiteral("[0-9a-f]{6}$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".*") + kUnfinished + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!unfinished.match(name).hasMatch())
            continue;
        const QByteArray path = encoded(dir.filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.constData());
    }
}

} // namespace

QString SafeFile::unfinishedName(const QString& path, const QString& tag)
{
    const QFileInfo info(path);
    const QString suffix = kUnfinished + tag;
    QString name = info.fileName();
    // A name holds at most 255 bytes: a long one is shortened, whole characters.
    while (!name.isEmpty() && encoded(QLatin1Char('.') + name + suffix).size() > 255)
        name.chop(name.back().isLowSurrogate() && name.size() > 1 ? 2 : 1);
    return QDir(info.path()).filePath(QLatin1Char('.') + name + suffix);
}

// Takes the folder's shared lock for the file about to be written aside,
// after removing, where the folder's exclusive lock can be had at once,
// what killed saves left there. False where the folder takes no lock (the
// file is written all the same).
bool SafeFile::lockFolder()
{
    m_folderFd = ::open(encoded(QFileInfo(m_path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        return false;
    if (::flock(m_folderFd, LOCK_EX | LOCK_NB) == 0)
        removeStaleUnfinished(QFileInfo(m_path).absolutePath());
    while (::flock(m_folderFd, LOCK_SH) != 0) {
        if (errno != EINTR) {
            unlockFolder();
            return false;
        }
    }
    return true;
}

void SafeFile::unlockFolder()
{
    if (m_folderFd >= 0) {
        ::close(m_folderFd);   // lets go of the lock
        m_folderFd = -1;
    }
}

SafeFile::SafeFile(const QString& path, Access access) : m_path(path), m_access(access)
{
    // A link keeps pointing where it did: its target is written.
    const QFileInfo info(path);
    if (info.isSymLink())
        m_path = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
}

SafeFile::~SafeFile()
{
    cancel();
}

bool SafeFile::fail(int error)
{
    if (!m_error) {
        m_error = error ? error : EIO;
        setErrorString(qt_error_string(m_error));
    }
    return false;
}

bool SafeFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        setErrorString(QStringLiteral("the file can only be written whole"));
        return false;
    }
    m_error = 0;
    m_written = 0;
    m_buffer.clear();
    struct stat older {};
    const bool replaces = ::stat(encoded(m_path).constData(), &older) == 0;
    if (replaces && S_ISDIR(older.st_mode))
        return fail(EISDIR);
    const mode_t wanted = m_access == Access::OwnerOnly ? 0600 : 0666;
    lockFolder();
    for (int tries = 0; m_fd < 0; ++tries) {
        m_aside = unfinishedName(m_path, QStringLiteral("%1").arg(QRandomGenerator::system()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0')));
        m_fd = ::open(encoded(m_aside).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, wanted);
        if (m_fd < 0 && (errno != EEXIST || tries > 100)) {
            const int error = errno;
            m_aside.clear();
            unlockFolder();
            return fail(error);
        }
    }
    // The mode the file will have: its owner's alone, or the older file's.
    if (m_access == Access::OwnerOnly ? ::fchmod(m_fd, 0600) != 0
                                      : replaces && S_ISREG(older.st_mode) && ::fchmod(m_fd, older.st_mode & 07777) != 0) {
        const int error = errno;
        dropAside();
        return fail(error);
    }
    m_buffer.reserve(kBufferSize);
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 SafeFile::readData(char*, qint64)
{
    return -1;
}

qint64 SafeFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_error)
        return -1;
    m_buffer.append(data, size);
    if (m_buffer.size() >= kBufferSize && !writeOut())
        return -1;
    return size;
}

// Writes the buffer to the file, all of it or the reason why not.
bool SafeFile::writeOut()
{
    const char* data = m_buffer.constData();
    qint64 left = m_buffer.size();
    while (left > 0) {
        qint64 chunk = left;
        if (g_failAfter >= 0) {
            if (m_written >= g_failAfter)
                return fail(g_failError);
            chunk = qMin(chunk, g_failAfter - m_written);
        }
        const ssize_t n = ::write(m_fd, data, size_t(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(EIO);
        data += n;
        left -= n;
        m_written += n;
    }
    m_buffer.clear();
    return true;
}

bool SafeFile::commit()
{
    if (m_fd < 0) {
        if (!m_error)
            setErrorString(QStringLiteral("the file is not open"));
        QIODevice::close();
        return false;
    }
    bool ok = !m_error && writeOut();
    if (ok && ::fsync(m_fd) != 0)
        ok = fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && ok)
        ok = fail(errno);
    if (ok && ::rename(encoded(m_aside).constData(), encoded(m_path).constData()) != 0)
        ok = fail(errno);
    if (!ok)
        ::unlink(encoded(m_aside).constData());
    m_aside.clear();
    unlockFolder();
    QIODevice::close();
    if (!ok)
        return false;
    // The name itself reaches the disk before the file is called saved.
    if (const int error = syncFolderOf(m_path))
        return fail(error);
    return true;
}

void SafeFile::dropAside()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_aside.isEmpty()) {
        ::unlink(encoded(m_aside).constData());
        m_aside.clear();
    }
    unlockFolder();
}

void SafeFile::cancel()
{
    dropAside();
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

bool SafeFile::writeWhole(const QString& path, const QByteArray& data, Access access, QString* error)
{
    SafeFile file(path, access);
    const bool ok = file.open(WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

void SafeFile::failWritesForTests(qint64 afterBytes, int error)
{
    g_failAfter = afterBytes;
    g_failError = error;
}
