#include "platform/db/BesideCall.h"
#include "platform/db/DbError.h"
#include "platform/db/ReaderSource.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FreedMemory.h"
#include "tests/support/ScratchDb.h"
#include "tests/support/WorkerGate.h"
#include "tests/support/WorkersEnded.h"
#include <QDialog>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace {

// Holds each read in its statement (fn_Hold) until `count` are reading.
struct Hold {
    std::mutex m;
    std::condition_variable changed;
    int inside = 0;
    bool release = false;
    void add(SqliteConnection& conn)
    {
        conn.addSetup([this](SqliteConnection& on) {
            on.createFunction(QStringLiteral("fn_Hold"), 0, [this](const QVariantList&) {
                std::unique_lock<std::mutex> lock(m);
                ++inside;
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
                return QVariant(1);
            });
        });
    }
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> lock(m);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return inside >= count; });
    }
    void letGo()
    {
        const std::lock_guard<std::mutex> lock(m);
        release = true;
        changed.notify_all();
    }
    void again()
    {
        const std::lock_guard<std::mutex> lock(m);
        inside = 0;
        release = false;
    }
};

} // namespace

// Readers kept between the works beside one connection: a search repeated in
// a window starts with the pages the last one read. A kept reader must read
// exactly what a new one would: the rows saved since, the files the folder
// holds now (a folder moved or a file replaced fails or reads as a new reader
// would), and nothing of the work before it (a dropped or failed read).
class TestReaderPool : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;
    std::atomic<int> m_opened{0};   // readers opened so far (setups run on a new one only)

    // Runs `sql` beside the connection, as a window's search runs.
    BesideCall::Read select(const QString& sql)
    {
        return [sql](Connection& reader) { return reader.execute(sql); };
    }
    Recordset readBeside(const QString& sql)
    {
        const auto call = BesideCall::start(*c, select(sql));
        if (!call->wait(30000))
            throw DbError(QStringLiteral("the read did not end"));
        return call->rows();
    }
    // Runs `sql` on the database file `path` as another program does.
    static bool writeAsAnotherProgram(const QString& path, const char* sql)
    {
        sqlite3* db = nullptr;
        bool done = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
        sqlite3_create_collation(db, "MSSQL", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
            const int c = std::memcmp(a, b, size_t(std::min(n1, n2)));
            return c != 0 ? c : n1 - n2;
        });
        done = done && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return done;
    }
    QStringList names(const Recordset& rows)
    {
        QStringList found;
        for (int r = 0; r < rows.recordCount(); ++r)
            found << rows.cell(r, 0).toString();
        return found;
    }
    // The files of this process open in the connection's folder.
    int openFilesInFolder() const
    {
        const QString prefix = QFileInfo(c->folder()).canonicalFilePath() + QLatin1Char('/');
        int open = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (QFileInfo(fds.filePath(fd)).symLinkTarget().startsWith(prefix))
                ++open;
        return open;
    }

private slots:
    void init()
    {
        c = scratchConnection(dir);
        c->executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Code VARCHAR(10) COLLATE MSSQL PRIMARY KEY, Name VARCHAR(20) COLLATE MSSQL);"
                                        "INSERT INTO Bravik.tbRow VALUES ('1', 'SANTOS'), ('2', 'CRUZ');"));
        m_opened = 0;
        // Kept through each case, however slow the machine; the case of the
        // idle time sets its own.
        ReaderSource::setIdleTimeForTests(std::chrono::minutes(10));
        c->addSetup([this](SqliteConnection& conn) {
            if (conn.isReader())
                ++m_opened;
        });
    }
    void cleanup()
    {
        QVERIFY(workersEnded());
        c.reset();
    }

    // The next work takes the reader the last one gave back. A save in
    // between writes the files the reader holds: the next work reads them
    // on a reader of its own, and sees what was saved.
    void aKeptReaderIsTakenUntilASaveWritesItsFiles()
    {
        const QString sql = QStringLiteral("SELECT Name FROM Bravik..tbRow ORDER BY Code");
        QCOMPARE(readBeside(sql).recordCount(), 2);
        QCOMPARE(readBeside(sql).recordCount(), 2);
        QCOMPARE(m_opened.load(), 1);
        c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('3', 'REYES')"));
        c->execute(QStringLiteral("UPDATE Bravik..tbRow SET Name = 'DELA CRUZ' WHERE Code = '2'"));
        QCOMPARE(names(readBeside(sql)), QStringList({"SANTOS", "DELA CRUZ", "REYES"}));
        QCOMPARE(m_opened.load(), 2);
        QCOMPARE(readBeside(sql).recordCount(), 3);
        QCOMPARE(m_opened.load(), 2);
    }

    // A read beside another read gets a reader of its own; both are kept,
    // and no more than two.
    void twoReadersAtOnceAreKeptAndNoMore()
    {
        Hold hold;
        hold.add(*c);
        const auto threeAtOnce = [&] {
            hold.again();
            std::vector<std::shared_ptr<BesideCall>> calls;
            for (int i = 0; i < 3; ++i)
                calls.push_back(BesideCall::start(*c, select(QStringLiteral("SELECT fn_Hold()"))));
            QVERIFY(hold.waitFor(3));
            hold.letGo();
            for (const auto& call : calls) {
                QVERIFY(call->wait(30000));
                QCOMPARE(call->failure(), QString());
            }
            QVERIFY(workersEnded());
        };
        threeAtOnce();
        QCOMPARE(m_opened.load(), 3);
        // Three given back, two kept: three at once again open one anew.
        threeAtOnce();
        QCOMPARE(m_opened.load(), 3 + 3 - ReaderSource::kIdleReaders);
    }

    // A read dropped mid-statement leaves a reader that reads the next work
    // whole; one that failed is closed, not kept.
    void aDroppedReadLeavesNothingButAFailedOneIsClosed()
    {
        std::atomic<bool> started{false};
        c->addSetup([&](SqliteConnection& conn) {
            conn.createFunction(QStringLiteral("fn_Started"), 0, [&](const QVariantList&) {
                started = true;
                return QVariant(1);
            });
        });
        {
            const auto endless = BesideCall::start(
                *c, select(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT fn_Started() UNION ALL SELECT i + 1 FROM n) "
                                          "SELECT COUNT(*) FROM n")));
            QTRY_VERIFY_WITH_TIMEOUT(started.load(), 30000);
        }   // dropped: its statement stops
        QVERIFY(workersEnded());
        QCOMPARE(readBeside(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).cell(0, 0).toInt(), 2);
        QCOMPARE(m_opened.load(), 1);

        // A statement the database refuses: the reader is not kept.
        const auto failed = BesideCall::start(*c, select(QStringLiteral("SELECT * FROM Bravik..tbNoSuchTable")));
        QVERIFY(failed->wait(30000));
        QVERIFY(!failed->failure().isEmpty());
        QVERIFY(workersEnded());
        QCOMPARE(m_opened.load(), 1);   // the failed read had the kept reader
        QCOMPARE(readBeside(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).cell(0, 0).toInt(), 2);
        QCOMPARE(m_opened.load(), 2);
    }

    void aChangedFolderReadsAsANewReaderWould_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("expected");   // the failure, or the rows' names
        QTest::newRow("folder moved away") << "move" << true << QStringLiteral("The database folder FOLDER, named in SETTINGS, is missing. "
                                                                     "Restore the folder from a backup, or correct the Folder setting.");
        QTest::newRow("one file deleted") << "delete" << true << QStringLiteral("is incomplete: Bravik.db is missing.");
        QTest::newRow("one file replaced by a copy with other rows") << "replace" << false << QStringLiteral("SANTOS,CRUZ,FROM THE COPY");
        QTest::newRow("nothing changed") << "" << false << QStringLiteral("SANTOS,CRUZ");
    }

    // A kept reader holds the files it opened: one moved, deleted or
    // replaced since is not read. The next work fails as a new reader
    // fails, or reads the file the folder holds now.
    void aChangedFolderReadsAsANewReaderWould()
    {
        QFETCH(QString, change);
        QFETCH(bool, fails);
        QFETCH(QString, expected);
        c->setFolderNaming(QStringLiteral("FOLDER, named in SETTINGS,"), QStringLiteral("correct the Folder setting"));
        const QString sql = QStringLiteral("SELECT Name FROM Bravik..tbRow ORDER BY Code");
        QCOMPARE(readBeside(sql).recordCount(), 2);
        QVERIFY(workersEnded());
        const QString folder = c->folder();
        const QString bravik = QDir(folder).filePath(QStringLiteral("Bravik.db"));
        if (change == QLatin1String("move")) {
            QVERIFY(QDir().rename(folder, folder + QStringLiteral("-moved")));
        } else if (change == QLatin1String("delete")) {
            QVERIFY(QFile::remove(bravik));
        } else if (change == QLatin1String("replace")) {
            // A copy with one more row takes the file's name (a restore).
            const QString copy = bravik + QStringLiteral(".restored");
            QVERIFY(QFile::copy(bravik, copy));
            QVERIFY(writeAsAnotherProgram(copy, "INSERT INTO tbRow VALUES ('9', 'FROM THE COPY')"));
            QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(bravik).constData()) == 0);
        }
        const auto call = BesideCall::start(*c, select(sql));
        QVERIFY(call->wait(30000));
        if (!fails) {
            QCOMPARE(call->failure(), QString());
            QCOMPARE(names(call->rows()).join(QLatin1Char(',')), expected);
        } else if (expected.startsWith(QLatin1String("The database folder"))) {
            QCOMPARE(call->failure(), expected);
        } else {
            QVERIFY2(call->failure().contains(expected), qPrintable(call->failure()));
        }
        // A reader opened anew for a changed folder; none where it fails.
        QCOMPARE(m_opened.load(), change == QLatin1String("replace") ? 2 : 1);
    }

    void aKeptReaderReadsTheFilesTheFolderNamesNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a backup copied over the file in place, then one save by another program") << "restore";
        QTest::newRow("the folder is a link, pointed at another folder") << "relink";
    }

    // A kept reader serves the pages it read only while its files are what
    // they were when it was given back. A backup copied over a file in
    // place (the same file) and one save by another program put the file's
    // change counter back where the reader left it; a folder named through
    // a link pointed elsewhere names other files. Either way the next work
    // reads the files the folder names now: the patient found by the new
    // name is read with the new name.
    void aKeptReaderReadsTheFilesTheFolderNamesNow()
    {
        QFETCH(QString, change);
        const QString real = c->folder();
        const QString link = dir.filePath(QStringLiteral("named"));
        QFile::remove(link);
        QVERIFY(QFile::link(real, link));
        c = std::make_unique<SqliteConnection>(link);
        const QString bravik = QDir(link).filePath(QStringLiteral("Bravik.db"));
        QByteArray backup;
        {
            QFile file(bravik);
            QVERIFY(file.open(QIODevice::ReadOnly));
            backup = file.readAll();
        }
        c->execute(QStringLiteral("UPDATE Bravik..tbRow SET Name = 'OLD NAME' WHERE Code = '2'"));
        const QString byCode = QStringLiteral("SELECT Name FROM Bravik..tbRow WHERE Code = '2'");
        const QString byName = QStringLiteral("SELECT Code FROM Bravik..tbRow WHERE Name = 'NEW NAME'");
        QCOMPARE(names(readBeside(byCode)), QStringList({"OLD NAME"}));
        QVERIFY(workersEnded());
        if (change == QLatin1String("restore")) {
            QFile file(bravik);
            QVERIFY(file.open(QIODevice::WriteOnly));   // the same file, emptied and written again
            QCOMPARE(file.write(backup), qint64(backup.size()));
            file.close();
            QVERIFY(writeAsAnotherProgram(bravik, "UPDATE tbRow SET Name = 'NEW NAME' WHERE Code = '2'"));
        } else {
            const QString other = real + QStringLiteral("-other");
            QVERIFY(QDir().mkpath(other));
            for (const QFileInfo& file : QDir(real).entryInfoList(QDir::Files))
                QVERIFY(QFile::copy(file.absoluteFilePath(), QDir(other).filePath(file.fileName())));
            QVERIFY(writeAsAnotherProgram(QDir(other).filePath(QStringLiteral("Bravik.db")),
                                          "UPDATE tbRow SET Name = 'NEW NAME' WHERE Code = '2'"));
            QVERIFY(QFile::remove(link));
            QVERIFY(QFile::link(other, link));
        }
        QCOMPARE(names(readBeside(byName)), QStringList({"2"}));
        QCOMPARE(names(readBeside(byCode)), QStringList({"NEW NAME"}));
    }

    // A reader's page cache is the program's up to kReaderCacheKib of each
    // database, and what one work read is there for the next.
    void aReaderHasASmallerCacheKeptForTheNextWork()
    {
        const int programsKib = 4 * ReaderSource::kReaderCacheKib;
        c->addSetup([programsKib](SqliteConnection& conn) {
            conn.execute(QStringLiteral("PRAGMA Bravik.cache_size = -%1").arg(programsKib));
        });
        // Half as much again as a reader's cache holds.
        const int rows = ReaderSource::kReaderCacheKib * 3 / 2 / 4;
        c->execute(QStringLiteral("CREATE TABLE Bravik.tbBig (B BLOB)"));
        c->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO Bravik.tbBig SELECT randomblob(4000) FROM n")
                       .arg(rows));
        std::mutex m;
        QList<qint64> cached;    // bytes of pages each work's reader holds as it starts
        QList<qint64> cacheKib;  // Bravik's page cache size then
        WorkerReading::setReaderOpenedHookForTests([&](SqliteConnection& reader) {
            int used = 0, highest = 0;
            sqlite3_db_status(reader.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
            const qint64 size = reader.execute(QStringLiteral("PRAGMA Bravik.cache_size")).cell(0, 0).toLongLong();
            const std::lock_guard<std::mutex> lock(m);
            cached << used;
            cacheKib << -size;
        });
        const auto unhook = qScopeGuard([] { WorkerReading::setReaderOpenedHookForTests(nullptr); });
        const QString sql = QStringLiteral("SELECT SUM(LENGTH(B)) FROM Bravik..tbBig");
        QCOMPARE(readBeside(sql).cell(0, 0).toLongLong(), qint64(rows) * 4000);
        QCOMPARE(readBeside(sql).cell(0, 0).toLongLong(), qint64(rows) * 4000);
        QCOMPARE(m_opened.load(), 1);
        const std::lock_guard<std::mutex> lock(m);
        QCOMPARE(cacheKib, QList<qint64>({ReaderSource::kReaderCacheKib, ReaderSource::kReaderCacheKib}));
        const qint64 kept = cached.value(1);
        QVERIFY2(kept > ReaderSource::kReaderCacheKib * 1024LL / 2 && kept < ReaderSource::kReaderCacheKib * 1024LL * 5 / 4,
                 qPrintable(QStringLiteral("%1 KiB of pages kept").arg(kept / 1024)));
    }

    // A reader left idle is closed once idle for the idle time, with no
    // window closing; the next work opens a new one.
    void anIdleReaderClosesAfterTheIdleTime()
    {
        if (!QFileInfo(QStringLiteral("/proc/self/fd")).isDir())
            QSKIP("no /proc/self/fd here");
        const int alone = openFilesInFolder();
        ReaderSource::setIdleTimeForTests(std::chrono::milliseconds(200));
        readBeside(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow"));
        QTRY_COMPARE_WITH_TIMEOUT(openFilesInFolder(), alone, 30000);
        QCOMPARE(readBeside(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).cell(0, 0).toInt(), 2);
        QCOMPARE(m_opened.load(), 2);
    }

    // Kept readers hold their files open until their connection closes, or
    // until a window with a list closes, whatever the list's length (beside
    // the window); a reader given back after its connection closed is
    // closed at once.
    void keptReadersCloseWithTheirConnectionAndWithAListsWindow()
    {
        if (!QFileInfo(QStringLiteral("/proc/self/fd")).isDir())
            QSKIP("no /proc/self/fd here");
        const int alone = openFilesInFolder();
        const Recordset listed = readBeside(QStringLiteral("SELECT Code, Name FROM Bravik..tbRow"));
        QVERIFY(workersEnded());
        QVERIFY(openFilesInFolder() > alone);
        {
            // Closed beside the window: the window's thread is back at once.
            WorkerGate gate;
            auto* window = new QDialog;
            auto* grid = new FlexGrid(window);
            (new QVBoxLayout(window))->addWidget(grid);
            grid->bind(listed);
            QVERIFY(grid->Rows() > 2);
            delete window;
            QTRY_COMPARE(gate.started(), 1);
            QVERIFY(openFilesInFolder() > alone);
        }
        QVERIFY(workersEnded());
        QCOMPARE(openFilesInFolder(), alone);

        readBeside(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow"));
        QVERIFY(workersEnded());
        QVERIFY(openFilesInFolder() > alone);
        const QString folder = c->folder();
        c.reset();
        c = std::make_unique<SqliteConnection>(folder);   // counts the files again
        const int reopened = openFilesInFolder();
        c.reset();
        QCOMPARE(reopened, alone);

        // A work still reading when its connection closes.
        c = std::make_unique<SqliteConnection>(folder);
        Hold hold;
        hold.add(*c);
        const auto call = BesideCall::start(*c, select(QStringLiteral("SELECT fn_Hold()")));
        QVERIFY(hold.waitFor(1));
        c.reset();
        hold.letGo();
        QVERIFY(call->wait(30000));
        QVERIFY(workersEnded());
        c = std::make_unique<SqliteConnection>(folder);
        QCOMPARE(openFilesInFolder(), alone);
    }
};

QTEST_MAIN(TestReaderPool)
#include "test_reader_pool.moc"
