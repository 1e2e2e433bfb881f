#pragma once
#include "platform/db/SafeFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Unprivileged.h"
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

// What keeps a file from being written, for the tests of the program's
// writes. A situation is one of:
//   ""                   the disk is full after `failAfter` bytes ("No space left on device")
//   "size limit"         the system refuses to make the file larger than `sizeLimit` bytes ("File too large")
//   "missing folder"     the file's folder is not there
//   "folder in the way"  a folder has the file's name
//   "read-only folder"   the folder cannot be written (the test runs as "nobody" when run as root)
//
//   const QString path = WriteTrouble::pathFor(situation, folder, "census.pdf");   // before the write
//   { WriteTrouble trouble(situation, root, folder, failAfter, sizeLimit); ... write ... }
class WriteTrouble {
public:
    // The file to write for the situation, with the folder set up for it.
    static QString pathFor(const QString& situation, const QString& folder, const QString& name)
    {
        if (situation == QLatin1String("missing folder"))
            return QDir(folder).filePath(QStringLiteral("gone/") + name);
        if (situation == QLatin1String("folder in the way"))
            QDir(folder).mkdir(name);
        return QDir(folder).filePath(name);
    }

    // The trouble, in force while this lives; `root` holds `folder`.
    WriteTrouble(const QString& situation, const QString& root, const QString& folder, qint64 failAfter, qint64 sizeLimit)
        : m_folder(folder)
    {
        if (situation == QLatin1String("read-only folder")) {
            m_nobody = std::make_unique<Unprivileged>(root);
            if (!m_nobody->ok()) {
                m_skipped = true;
                return;
            }
            ::chmod(QFile::encodeName(folder).constData(), 0555);
        }
        if (situation == QLatin1String("size limit"))
            m_limit = std::make_unique<FileSizeLimit>(rlim_t(sizeLimit));
        SafeFile::failWritesForTests(failAfter, ENOSPC);
    }
    ~WriteTrouble()
    {
        SafeFile::failWritesForTests(-1, 0);
        m_limit.reset();
        if (m_nobody) {
            ::chmod(QFile::encodeName(m_folder).constData(), 0755);
            m_nobody.reset();
        }
    }
    WriteTrouble(const WriteTrouble&) = delete;
    WriteTrouble& operator=(const WriteTrouble&) = delete;

    // True when the folder's permissions do not bind this user (the case cannot be shown).
    bool skipped() const { return m_skipped; }

private:
    QString m_folder;
    std::unique_ptr<Unprivileged> m_nobody;
    std::unique_ptr<FileSizeLimit> m_limit;
    bool m_skipped = false;
};
