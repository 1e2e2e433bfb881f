#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <unistd.h>

// Permission checks apply to root only in part: a test of read-only files
// run as root does its work as the unprivileged "nobody", who is made the
// owner of the folder for the purpose.
class Unprivileged {
public:
    explicit Unprivileged(const QString& root)
    {
        if (::geteuid() != 0)
            return;
        chownTree(root);
        m_switched = ::seteuid(65534) == 0;
    }
    ~Unprivileged()
    {
        if (m_switched)
            (void)::seteuid(0);
    }
    bool ok() const { return ::geteuid() != 0; }

private:
    static void chownTree(const QString& path)
    {
        (void)::chown(QFile::encodeName(path).constData(), 65534, 65534);
        if (QFileInfo(path).isDir())
            for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                chownTree(QDir(path).filePath(name));
    }
    bool m_switched = false;
};
