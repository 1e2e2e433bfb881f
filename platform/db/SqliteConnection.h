#pragma once
#include "platform/db/Connection.h"
#include "platform/db/ReaderSource.h"
#include "platform/db/SaveWaits.h"
#include <QByteArray>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_file;
struct Procedure;

// The embedded back end: one SQLite file per hospital database, attached under
// the database's name (Patient_Data, Bravik, billing, Password, Build_file,
// STATION). Bare object names resolve in Bravik first. Text columns use the
// MSSQL collation (case-insensitive, trailing blanks ignored) so that keys
// compare as they do on the hospital's server; statements written for the
// server pass through the dialect step first.
//
// Crash safety: the six files use SQLite's rollback journal with full syncs,
// and the connection's main database is a real (empty) file in the same
// folder, Velmora.main. With both, SQLite commits a transaction that writes
// several of the files through a super-journal beside Velmora.main, so that
// after a crash either every file holds the transaction or none does. (In WAL
// mode each file would commit on its own.) Files are the owner's alone.
//
// Each file carries in its header which of the six it is; a file that is
// empty, belongs to another program or is another of the six is refused with
// its name, so that nothing is ever written into a file that is not the
// database's own.
class SqliteConnection : public Connection {
public:
    static const QStringList& databaseNames();
    // "Bravik.db"
    static QString fileName(const QString& database);
    // The connection's main database file in `folder`, beside the six.
    static QString mainFile(const QString& folder);
    // The databases whose files are not in `folder` (all six for a new folder).
    static QStringList missingDatabases(const QString& folder);
    // Deletes the six files of `folder` with their journals and the main file:
    // only for a new database whose making failed or was interrupted.
    static void removeFiles(const QString& folder);

    // Opens the six files in `folder`. When none of them exists a new, empty
    // database is made (the folder too); when only some exist, nothing is
    // made and DbError names the missing files. A damaged, read-only, empty or
    // foreign file, one that is another of the six, one open to other users
    // that cannot be made private, or a folder that cannot be written, is
    // named in the DbError at once. Files left in WAL mode by earlier versions
    // are checkpointed and switched to the rollback journal; journals and
    // super-journals that no save needs any more (left by a crash) are removed.
    explicit SqliteConnection(const QString& folder);
    ~SqliteConnection() override;

    // The database folder as the start names it to the person: the folder,
    // where it was named, and what to do besides restoring it. Copied from
    // the program's connection on its own thread, it lets a worker open a
    // reader beside that connection.
    using Place = ReaderSource::Place;
    // Set by the start on the program's connection.
    void setFolderNaming(const QString& named, const QString& correction);
    Place place() const { return m_place; }

    // What keeps the folder of `place` from being a database folder (missing,
    // a file, a link to nothing), in the start's words; "" when it is a folder.
    static QString missingFolder(const Place& place);
    // The same when the folder holds none of the six files; "" otherwise.
    static QString emptyFolder(const Place& place);

    // A connection that only reads beside the program's (a worker's): it
    // opens the six files as they are and never creates anything, no folder
    // and no file. A folder that is gone or holds none of the files fails
    // with the start's words for it; a partial set as the program's
    // connection fails. Nothing is changed in the files: no journal mode,
    // no identity mark, no leftover journal removed.
    static std::unique_ptr<SqliteConnection> openReader(const Place& place);
    bool isReader() const { return m_reader; }

    // A reader reads beside the program's saves: its files are read as they
    // were when its statement (or its procedure's transaction) began, across
    // the six files, while the program's connection commits as if nobody
    // read (FileLayer). A read begun while the program commits starts once
    // the commit has ended.
    //
    // A reader steps aside for another program's save: a commit that waits
    // for readers holds SQLite's pending lock on the file, which the reader
    // looks for (at most every millisecond of its reading) on the files it
    // holds; it stops its statement, and the stopped read (a whole execute
    // or a whole callProc) is run again from its start, its read locks
    // taken once that save has ended. A read that has stepped aside
    // kReadAgainAtMost times keeps its place from then on: it reads to its
    // end, and the other program's save waits for it, so that a read ends
    // however often saves come.
    static constexpr int kReadAgainAtMost = 3;
    //
    // On a reader: its statements stop for good, not to run again, once
    // `*dropped` is true (read at its next thousand steps, and by a read
    // waiting for a save; `interrupt` stops one under way). Null: never.
    void stopWhen(const std::atomic<bool>* dropped) { m_dropped = dropped; }
    void interrupt();

    // Runs `setup` on this connection now and on every reader later opened
    // beside it (readerBeside): the program's SQL functions and cache sizes.
    void addSetup(ReaderSource::Setup setup);
    // Null inside a transaction that has written: a worker would not see
    // its rows.
    std::shared_ptr<const ReaderSource> readerBeside() const override;

    // How long a statement waits for a lock before it fails (10 s by
    // default), with the "another workstation is saving" message when
    // another program held one, else with one that the program itself is
    // still saving. The program's connection waits in short naps, and while
    // another program holds a lock lets the program's wait handler run
    // between them (SaveWaits): the window paints and says why it waits. A
    // call on the connection from that handler is refused.
    void setBusyTimeout(int milliseconds);
    // What the person should be told after opening (an open folder that could
    // not be made private); empty as a rule.
    QStringList notices() const { return m_notices; }

    Recordset execute(const QString& sql, const QVariantList& params = {}) override;
    ProcResult callProc(const QString& name, const QVariantList& values = {}, int outputCount = 0) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    bool inTransaction() const override { return m_transDepth > 0; }
    QString backend() const override { return QStringLiteral("embedded"); }

    // Runs a script of several statements (schema files); no dialect step, no parameters.
    void executeScript(const QString& script);
    // Whether `database` already holds a table named `table`.
    bool hasTable(const QString& database, const QString& table);

    // A scalar SQL function visible to every statement (nArgs -1: any count).
    using SqlFunction = std::function<QVariant(const QVariantList& args)>;
    void createFunction(const QString& name, int nArgs, SqlFunction fn);

    // Tests: called after each statement is prepared, before its first step.
    void setStatementPreparedHookForTests(std::function<void()> hook) { m_preparedHook = std::move(hook); }

    QString folder() const { return m_folder; }
    sqlite3* handle() const { return m_db; }

private:
    friend class ReaderSource;
    struct Reader {};
    struct IdleReaders;
    // What keeps a reader from being opened in the folder of `place`
    // (gone, empty, a partial set, a file it cannot use), thrown as DbError.
    static void refuseUnreadable(const Place& place);
    // Closes the readers kept idle beside the connection `origin` (ReaderSource).
    static void closeIdleReaders(quint64 origin);
    // On a reader whose work has ended: whether it is as it was opened (no
    // failure, no transaction or statement under way), ready for another
    // work once `reset`.
    bool canBeKept() const;
    void resetForNextWork();
    class WaitScope;
    bool stopped() const { return m_dropped && m_dropped->load(); }
    static int progress(void* reader);
    static int busyWait(void* connection, int count);
    // On a reader: whether another program waits to commit to a file this
    // reader holds a read lock on (looked at most every millisecond unless
    // `now`).
    bool otherProgramCommits(bool now = false);
    void findLockFiles();
    // The open file of an attached database (SQLite's pointer), or null.
    sqlite3_file* databaseFile(const QByteArray& schema) const;
    // Whether another program holds a lock on one of the six files.
    bool anotherProgramLocks() const;
    // The failure of a lock wait, by what held the lock.
    static QString busyText(bool anotherProgram);
    void refuseWhileWaiting() const;
    template <typename Statement>
    void letGoForTheSave(Statement& stmt);
    // On a reader, `call` (a whole execute or callProc) run until it was
    // not overlapped by another program's commit.
    template <typename Call>
    auto readWhole(Call call) -> decltype(call());
    ProcResult runProc(const Procedure& proc, const QVariantList& values, int outputCount);
    SqliteConnection(const Place& place, Reader);
    void open(bool created);
    void attachAll(bool created);
    void checkIdentity(const QString& name, bool created);
    void removeLeftoverJournals();
    Recordset run(const QString& sql, const QVariantList& params);
    void exec(const char* sql);
    // A DbError for a failed SQLite call, in words a person can act on.
    DbError failure(int rc, const QString& message);
    QString damagedDatabase();
    // What stops the folder or its files from being read or written, named,
    // with the database's own `message`.
    QString storageFailure(int rc, const QString& message);

    sqlite3* m_db = nullptr;
    QString m_folder;
    int m_transDepth = 0;
    int m_savepoint = 0;
    QStringList m_notices;
    bool m_checkingDamage = false;
    bool m_reader = false;   // opened by openReader
    // This connection's serial; on a reader, that of the connection it was
    // opened beside, which keeps its idle readers (ReaderSource).
    quint64 m_serial = 0;
    quint64 m_origin = 0;
    bool m_failed = false;   // a call failed (not stopped): never kept idle
    Place m_place;
    QList<ReaderSource::Setup> m_setups;
    std::function<void()> m_preparedHook;
    // A reader's call under way, and what stops it.
    const std::atomic<bool>* m_dropped = nullptr;
    std::atomic<bool> m_stepAside{false};
    bool m_readingNow = false;
    std::atomic<bool> m_keepsPlace{false};
    int m_callDepth = 0;
    // The reader's database files (schema, the descriptor the file layer
    // reads them through), for looking at their pending lock; a descriptor
    // is never closed here.
    std::vector<std::pair<QByteArray, int>> m_lockFiles;
    std::chrono::steady_clock::time_point m_nextLook{};
    // The lock wait of the statement under way.
    int m_busyTimeout = 10000;
    std::chrono::steady_clock::time_point m_busySince{};
    SaveWaits::Wait* m_wait = nullptr;
    bool m_anotherProgramWaited = false;   // another program held a lock during the wait
};
