#include "platform/db/BesideCall.h"
#include "platform/db/DbError.h"
#include "platform/db/ReaderSource.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include "platform/ui/FreedMemory.h"
#include "tests/support/ScratchDb.h"
#include "tests/support/WorkerGate.h"
#include "tests/support/WorkersEnded.h"
#include <QTemporaryDir>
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

    // The next work takes the reader the last one gave back, and sees what
    // was saved in between.
    void aKeptReaderReadsWhatWasSavedSince()
    {
        const QString sql = QStringLiteral("SELECT Name FROM Bravik..tbRow ORDER BY Code");
        QCOMPARE(readBeside(sql).recordCount(), 2);
        c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('3', 'REYES')"));
        c->execute(QStringLiteral("UPDATE Bravik..tbRow SET Name = 'DELA CRUZ' WHERE Code = '2'"));
        const Recordset rows = readBeside(sql);
        QCOMPARE(rows.recordCount(), 3);
        QCOMPARE(rows.cell(1, 0).toString(), QStringLiteral("DELA CRUZ"));
        QCOMPARE(m_opened.load(), 1);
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
            {
                sqlite3* db = nullptr;
                QCOMPARE(sqlite3_open(QFile::encodeName(copy).constData(), &db), SQLITE_OK);
                sqlite3_create_collation(db, "MSSQL", SQLITE_UTF8, nullptr,
                                         [](void*, int n1, const void* a, int n2, const void* b) {
                                             const int c = std::memcmp(a, b, size_t(std::min(n1, n2)));
                                             return c != 0 ? c : n1 - n2;
                                         });
                QCOMPARE(sqlite3_exec(db, "INSERT INTO tbRow VALUES ('9', 'FROM THE COPY')", nullptr, nullptr, nullptr), SQLITE_OK);
                sqlite3_close(db);
            }
            QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(bravik).constData()) == 0);
        }
        const auto call = BesideCall::start(*c, select(sql));
        QVERIFY(call->wait(30000));
        if (!fails) {
            QCOMPARE(call->failure(), QString());
            QStringList names;
            const Recordset rows = call->rows();
            for (int r = 0; r < rows.recordCount(); ++r)
                names << rows.cell(r, 0).toString();
            QCOMPARE(names.join(QLatin1Char(',')), expected);
        } else if (expected.startsWith(QLatin1String("The database folder"))) {
            QCOMPARE(call->failure(), expected);
        } else {
            QVERIFY2(call->failure().contains(expected), qPrintable(call->failure()));
        }
        // A reader opened anew for a changed folder; none where it fails.
        QCOMPARE(m_opened.load(), change == QLatin1String("replace") ? 2 : 1);
    }

    // Kept readers hold their files open until their connection closes, or
    // until a window with a long list closes (beside the window); a reader
    // given back after its connection closed is closed at once.
    void keptReadersCloseWithTheirConnectionAndWithALongListsWindow()
    {
        if (!QFileInfo(QStringLiteral("/proc/self/fd")).isDir())
            QSKIP("no /proc/self/fd here");
        const int alone = openFilesInFolder();
        readBeside(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow"));
        QVERIFY(workersEnded());
        QVERIFY(openFilesInFolder() > alone);
        {
            // Closed beside the window: the window's thread is back at once.
            WorkerGate gate;
            giveBackWindowsMemory();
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
