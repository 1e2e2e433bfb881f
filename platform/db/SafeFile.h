#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>

// A file that takes its name only when every byte of it is on the disk.
// It is written beside its place under a name of its own; commit() writes
// out what is left, checks every write, has the system put the file on the
// disk (fsync), gives it its name and makes the name durable too. On any
// failure there is no file under the name (an older file of that name stays
// as it was), no file is left aside, and errorString() gives the system's
// reason ("No space left on device", "Permission denied"). (Should the
// folder fail to keep the new name, the file has it but is not called saved.)
//
// The file written aside is named so that a person recognises it:
// ".NAME.velmora-unfinished-XXXXXX" (hidden, six random hex digits). One
// left by a program that was killed mid-write is removed by the next save
// into that folder. The rule: while its unfinished file exists, a save holds
// a shared lock (flock) on the folder; the clean-up runs only under the
// folder's exclusive lock, taken without waiting, so only while no save of
// any running Velmora is under way there. The system lets go of a killed
// program's lock, so what it left is then stale. Only names of that pattern
// are removed, never another program's files; where the folder's file
// system takes no locks nothing is removed.
class SafeFile : public QIODevice {
public:
    enum class Access {
        Usual,       // a new file gets the person's usual mode; a replaced one keeps its mode
        OwnerOnly,   // readable and writable by its owner alone
    };

    explicit SafeFile(const QString& path, Access access = Access::Usual);
    ~SafeFile() override;   // a file not committed is dropped

    // Opens the file for writing (only WriteOnly is taken); false with the
    // reason in errorString().
    bool open(OpenMode mode) override;
    // Gives the written file its name; false with the reason in errorString().
    bool commit();
    // Drops what was written; the name keeps what it had.
    void cancel();
    // True once a write failed: nothing more is written, and commit() fails.
    bool failed() const { return m_error != 0; }

    QString fileName() const { return m_path; }
    // Writes `data` as the whole file at `path`; false with the reason in `error`.
    static bool writeWhole(const QString& path, const QByteArray& data, Access access, QString* error);

    // The name of the unfinished file that a save of `path` writes aside,
    // with the six hex digits `tag` (a name too long for the folder is
    // shortened).
    static QString unfinishedName(const QString& path, const QString& tag);

    // Tests only: every file's writes fail with `error` once it holds
    // `afterBytes` bytes (a full disk); a negative count ends that.
    static void failWritesForTests(qint64 afterBytes, int error);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int error);
    bool writeOut();
    void dropAside();
    bool lockFolder();
    void unlockFolder();

    QString m_path;      // the name the file takes (a link's target)
    QString m_aside;     // where it is written until then
    Access m_access;
    int m_fd = -1;
    int m_folderFd = -1;   // holds the folder's shared lock while the file is aside
    int m_error = 0;
    qint64 m_written = 0;
    QByteArray m_buffer;
};
