#include "platform/db/DbError.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <atomic>
#include <thread>
#include <vector>

// How the embedded back end runs a procedure: one that only reads takes no
// write lock, whatever it is; one that writes holds the write lock from its
// start (it is run again from the start when it turns out to write), so it
// neither fails on a busy read lock nor leaves anything behind when it fails;
// and a call with the wrong number of values does nothing.
class TestProcedureReaders : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int folders = 0;

    // A new database folder with the test table tbRead (Code) and tbCounter (one row, N = 0).
    QString newFolder()
    {
        const QString folder = dir.filePath(QString::number(++folders));
        SqliteConnection c(folder);
        c.executeScript(QStringLiteral("CREATE TABLE Bravik.tbRead (Code VARCHAR(10) COLLATE MSSQL);"
                                       "CREATE TABLE Bravik.tbCounter (N INTEGER); INSERT INTO Bravik.tbCounter VALUES (0);"));
        return folder;
    }

    static int count(Connection& c, const QString& table)
    {
        return c.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..%1").arg(table)).value(0).toInt();
    }

private slots:
    void initTestCase()
    {
        auto& reg = ProcedureRegistry::instance();
        reg.add(QStringLiteral("Bravik..Test_Read"), ProcArgs::exactly(0), [](Connection& c, const QVariantList&) {
            ProcResult r;
            r.sets << c.execute(QStringLiteral("SELECT Code FROM Bravik..tbRead ORDER BY Code"));
            return r;
        });
        reg.add(QStringLiteral("Bravik..Test_Write"), ProcArgs::exactly(1), [](Connection& c, const QVariantList& a) {
            c.execute(QStringLiteral("INSERT INTO Bravik..tbRead (Code) VALUES (?)"), a);
            return ProcResult{};
        });
        // Reads, writes, then fails: nothing of it may stay.
        reg.add(QStringLiteral("Bravik..Test_WriteThenFail"), ProcArgs::exactly(0), [](Connection& c, const QVariantList&) -> ProcResult {
            c.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRead"));
            c.execute(QStringLiteral("INSERT INTO Bravik..tbRead (Code) VALUES ('Z')"));
            throw DbError(QStringLiteral("failed half-way"));
        });
        // Reads the counter, then writes it one higher: a read-modify-write.
        reg.add(QStringLiteral("Bravik..Test_CountUp"), ProcArgs::exactly(0), [](Connection& c, const QVariantList&) {
            const int n = c.execute(QStringLiteral("SELECT N FROM Bravik..tbCounter")).value(0).toInt();
            c.execute(QStringLiteral("INSERT INTO Bravik..tbRead (Code) VALUES (?)"), {QString::number(n)});
            c.execute(QStringLiteral("UPDATE Bravik..tbCounter SET N = ?"), {n + 1});
            return ProcResult{};
        });
        // Reads, then calls a procedure that writes.
        reg.add(QStringLiteral("Bravik..Test_ReadThenCall"), ProcArgs::between(1, 2), [](Connection& c, const QVariantList& a) {
            c.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRead"));
            c.callProc(QStringLiteral("Bravik..Test_Write"), {a.value(0)});
            return ProcResult{};
        });
    }

    void readsWhileAnotherHoldsTheWriteLock()
    {
        const QString folder = newFolder();
        SqliteConnection first(folder);
        first.callProc(QStringLiteral("Bravik..Test_Write"), {QStringLiteral("A")});
        SqliteConnection second(folder);
        second.setBusyTimeout(50);

        first.beginTrans();   // another workstation is saving
        first.execute(QStringLiteral("INSERT INTO Bravik..tbRead (Code) VALUES ('B')"));
        const Recordset rs = second.call(QStringLiteral("Bravik..Test_Read"));
        QCOMPARE(rs.recordCount(), 1);   // the last committed state
        QVERIFY(!second.inTransaction());
        try {
            second.callProc(QStringLiteral("Bravik..Test_Write"), {QStringLiteral("C")});
            QFAIL("a write went through another workstation's write lock");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Another workstation is saving")), qPrintable(e.message()));
        }
        first.commitTrans();
        QCOMPARE(second.call(QStringLiteral("Bravik..Test_Read")).recordCount(), 2);
    }

    // A procedure that is found to write half-way is run again from its
    // start: its writes happen once, and its failures undo everything.
    void aWriterRunsOnceAndWhole()
    {
        SqliteConnection c(newFolder());
        c.callProc(QStringLiteral("Bravik..Test_CountUp"));
        c.callProc(QStringLiteral("Bravik..Test_ReadThenCall"), {QStringLiteral("X")});
        QCOMPARE(c.execute(QStringLiteral("SELECT N FROM Bravik..tbCounter")).value(0).toInt(), 1);
        QCOMPARE(count(c, QStringLiteral("tbRead")), 2);

        QVERIFY_THROWS_EXCEPTION(DbError, c.callProc(QStringLiteral("Bravik..Test_WriteThenFail")));
        QCOMPARE(count(c, QStringLiteral("tbRead")), 2);
        QVERIFY(!c.inTransaction());

        // Inside the caller's own transaction the same holds for its part.
        c.beginTrans();
        c.callProc(QStringLiteral("Bravik..Test_CountUp"));
        QVERIFY_THROWS_EXCEPTION(DbError, c.callProc(QStringLiteral("Bravik..Test_WriteThenFail")));
        c.commitTrans();
        QCOMPARE(c.execute(QStringLiteral("SELECT N FROM Bravik..tbCounter")).value(0).toInt(), 2);
        QCOMPARE(count(c, QStringLiteral("tbRead")), 3);

        // A caller's own read transaction that comes to write is no procedure's attempt.
        c.execute(QStringLiteral("BEGIN"));
        c.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRead"));
        c.execute(QStringLiteral("INSERT INTO Bravik..tbRead (Code) VALUES ('OWN')"));
        c.execute(QStringLiteral("COMMIT"));
        QCOMPARE(count(c, QStringLiteral("tbRead")), 4);
    }

    // Several workstations save at once, each reading before it writes, from
    // the very first call: none fails, none loses another's count.
    void writersUnderContentionNeverFail()
    {
        const QString folder = newFolder();
        auto& reg = ProcedureRegistry::instance();
        reg.add(QStringLiteral("Bravik..Test_CountUpFresh"), ProcArgs::exactly(0),
                *reg.find(QStringLiteral("Bravik..Test_CountUp")));
        constexpr int kWorkstations = 4, kSaves = 8;
        std::atomic<int> ready{0};
        std::vector<QString> failures(kWorkstations);
        std::vector<std::thread> threads;
        for (int w = 0; w < kWorkstations; ++w) {
            threads.emplace_back([&, w] {
                try {
                    SqliteConnection c(folder);
                    ++ready;
                    while (ready.load() < kWorkstations)
                        std::this_thread::yield();
                    for (int i = 0; i < kSaves; ++i)
                        c.callProc(QStringLiteral("Bravik..Test_CountUpFresh"));
                } catch (const DbError& e) {
                    failures[w] = e.message();
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (const QString& f : failures)
            QVERIFY2(f.isEmpty(), qPrintable(f));
        SqliteConnection c(folder);
        QCOMPARE(c.execute(QStringLiteral("SELECT N FROM Bravik..tbCounter")).value(0).toInt(), kWorkstations * kSaves);
        QCOMPARE(c.execute(QStringLiteral("SELECT COUNT(DISTINCT Code) FROM Bravik..tbRead")).value(0).toInt(),
                 kWorkstations * kSaves);
    }

    // A reader that reads a later file (Build_file) before an earlier one
    // (Bravik) while a commit that writes both is under way: the commit
    // waits for the reader's lock; the reader must not wait for the
    // commit's. Both finish, neither with "Another workstation is saving".
    void aReaderNeverWaitsOnACommitThatWaitsOnIt()
    {
        const QString folder = newFolder();
        {
            SqliteConnection c(folder);
            c.executeScript(QStringLiteral("CREATE TABLE Build_file.tbLater (Code VARCHAR(10));"));
        }
        // The reader stops between its two reads until the commit waits for it.
        static std::atomic<bool> readerHolds{false}, commitWaits{false};
        readerHolds = false;
        commitWaits = false;
        ProcedureRegistry::instance().add(
            QStringLiteral("Bravik..Test_LaterFileFirst"), ProcArgs::exactly(0), [](Connection& c, const QVariantList&) {
                ProcResult r;
                r.sets << c.execute(QStringLiteral("SELECT COUNT(*) FROM Build_file..tbLater"));
                readerHolds = true;
                for (int i = 0; i < 20000 && !commitWaits.load(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                r.sets << c.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRead"));
                return r;
            });

        SqliteConnection reader(folder);
        reader.setBusyTimeout(2000);
        QString writerFailure;
        std::thread writer([&] {
            try {
                SqliteConnection w(folder);
                // Waits as long as it must, and says when it first waits.
                sqlite3_busy_handler(w.handle(), [](void*, int tries) {
                    commitWaits = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return tries < 20000 ? 1 : 0;
                }, nullptr);
                while (!readerHolds.load())
                    std::this_thread::yield();
                inTransaction(w, [&] {
                    w.execute(QStringLiteral("INSERT INTO Bravik..tbRead (Code) VALUES ('W')"));
                    w.execute(QStringLiteral("INSERT INTO Build_file..tbLater (Code) VALUES ('W')"));
                });
            } catch (const DbError& e) {
                writerFailure = e.message();
            }
        });
        QString readerFailure;
        ProcResult got;
        try {
            // The writer starts its commit once the reader holds its first lock.
            got = reader.callProc(QStringLiteral("Bravik..Test_LaterFileFirst"));
        } catch (const DbError& e) {
            readerFailure = e.message();
        }
        readerHolds = true;
        commitWaits = true;
        writer.join();
        QVERIFY2(readerFailure.isEmpty(), qPrintable(readerFailure));
        QVERIFY2(writerFailure.isEmpty(), qPrintable(writerFailure));
        // The reader saw the state before the commit, in both files.
        QCOMPARE(got.sets.size(), 2);
        QCOMPARE(got.sets[0].value(0).toInt(), 0);
        QCOMPARE(got.sets[1].value(0).toInt(), 0);
        QCOMPARE(count(reader, QStringLiteral("tbRead")), 1);
    }

    void wrongCountDoesNothing_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("values");
        QTest::addColumn<QString>("message");
        QTest::newRow("none for one") << "Bravik..Test_Write" << 0
                                      << "The procedure Bravik..Test_Write takes 1 value but was called with 0 values; nothing was done.";
        QTest::newRow("two for one") << "bravik.dbo.test_write" << 2
                                     << "The procedure bravik.dbo.test_write takes 1 value but was called with 2 values; nothing was done.";
        QTest::newRow("one past a range") << "Bravik..Test_ReadThenCall" << 3
                                          << "The procedure Bravik..Test_ReadThenCall takes 1 or 2 values but was called with 3 values; nothing was done.";
    }
    void wrongCountDoesNothing()
    {
        QFETCH(QString, procedure);
        QFETCH(int, values);
        QFETCH(QString, message);
        SqliteConnection c(newFolder());
        QVariantList args;
        for (int i = 0; i < values; ++i)
            args << QStringLiteral("V");
        try {
            c.callProc(procedure, args);
            QFAIL("the call was taken");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(count(c, QStringLiteral("tbRead")), 0);
        QVERIFY(!c.inTransaction());
    }

    // A stand-in of a test replaces a procedure's body, not its count.
    void replacingTheBodyKeepsTheCount()
    {
        auto& reg = ProcedureRegistry::instance();
        reg.add(QStringLiteral("Bravik..Test_Replaced"), ProcArgs::exactly(2), [](Connection&, const QVariantList&) { return ProcResult{}; });
        reg.add(QStringLiteral("BRAVIK..test_replaced"), [](Connection&, const QVariantList&) { return ProcResult{}; });
        QVERIFY_THROWS_EXCEPTION(DbError, reg.resolve(QStringLiteral("Bravik..Test_Replaced"), 1));
        reg.resolve(QStringLiteral("Bravik..Test_Replaced"), 2);
    }
};

QTEST_MAIN(TestProcedureReaders)
#include "test_procedure_readers.moc"
