#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/ModalHost.h"
#include "platform/user/CurrentUser.h"
#include "tests/support/DemoLogin.h"
#include "tests/support/KilledChild.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <QtTest>
#include <future>
#include <sqlite3.h>

// A database made by an earlier version of the schema (its indexes missing,
// its schema version another) is brought up to date at its first start under
// this one: it gets every index, keeps its rows, and the start says what it
// is doing while it builds them. The upgrade is one transaction: a start
// killed in the middle of it leaves the database as it was and usable, and
// the next start does it again.

namespace {

// The named indexes of every database, as "Database.index".
QStringList indexes(SqliteConnection& conn)
{
    QStringList names;
    for (const QString& db : SqliteConnection::databaseNames()) {
        Recordset rs = conn.execute(
            QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'index' AND sql IS NOT NULL").arg(db));
        for (; !rs.eof(); rs.moveNext())
            names << db + QLatin1Char('.') + rs.text(0);
    }
    names.sort();
    return names;
}

QStringList versions(SqliteConnection& conn)
{
    QStringList v;
    for (const QString& db : SqliteConnection::databaseNames())
        v << conn.execute(QStringLiteral("PRAGMA %1.user_version").arg(db)).text(0);
    return v;
}

// Turns the database of `folder` into one of an earlier schema version:
// each file's version another and, unless `keepIndexes`, every index gone
// (kept, the upgrade builds the text indexes again).
void makeEarlierVersion(const QString& folder, bool keepIndexes = false)
{
    SqliteConnection conn(folder);
    for (const QString& name : keepIndexes ? QStringList() : indexes(conn))
        conn.executeScript(QStringLiteral("DROP INDEX %1;").arg(name));
    for (const QString& db : SqliteConnection::databaseNames())
        conn.executeScript(QStringLiteral("PRAGMA %1.user_version = 1;").arg(db));
}

// Patients enough for the index builds to take many steps.
void addPatients(SqliteConnection& conn, int count)
{
    conn.execute(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                     "INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, AccountNum) "
                     "SELECT printf('9%07d', i), printf('NAME%05d', i % 9973), printf('FIRST%d', i % 311), 'M', "
                     "printf('A%d', i % 97) FROM n"),
                 {count});
}

// The program's preparer (the application's start wires the same).
void startPreparer(SqliteConnection& conn, bool created, const std::function<QString(const QString&)>& encipher)
{
    hisdb::ensureSchema(conn, &CurrentUser::announceSchemaUpgrade);
    if (created)
        hisdb::createDemoData(conn, encipher);
}

// One start of the current-user component, the demo supervisor logging in.
bool startOnce()
{
    ScriptedHost host;
    answerLoginAsSupervisor(host);
    MsgQueue msgs;
    CurrentUser user;
    user.ShowMain();
    return user.Connected();
}

// ---- the child: an upgrade that stops after a chosen number of steps ----

bool g_armed = false;
int g_steps = 0;
int g_stopAt = 0;
SqliteConnection* g_conn = nullptr;

int onProgress(void*)
{
    if (g_armed && ++g_steps == g_stopAt) {
        KilledChild::tell(g_conn->inTransaction() ? QStringLiteral("in transaction") : QStringLiteral("outside"));
        KilledChild::stopHere();
    }
    return 0;
}

// Brings the database of `folder` up to date counting the steps of the
// upgrade (every hundred virtual machine instructions); stops at `stopAt`
// (0: runs to the end and tells the count).
int upgradeChild(const QString& folder, int stopAt)
{
    hisdb::registerProcedures();
    SqliteConnection conn(folder);
    g_conn = &conn;
    g_stopAt = stopAt;
    sqlite3_progress_handler(conn.handle(), 100, onProgress, nullptr);
    hisdb::ensureSchema(conn, [] { g_armed = true; });
    KilledChild::tell(QString::number(g_steps));
    return 0;
}

// The text of the start's note while it shows ("" while none does).
QString noteShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("schemaUpgradeNote") && w->isVisible())
            return w->findChild<QLabel*>()->text();
    return {};
}

// Runs `start`, collecting every distinct note shown meanwhile; `onNote` is
// called at each look that finds one.
bool startNotingNotes(const std::function<bool()>& start, QStringList& notes, const std::function<void()>& onNote)
{
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString note = noteShown();
        if (note.isEmpty())
            return;
        if (!notes.contains(note))
            notes << note;
        onNote();
    });
    watch.start(5);
    const bool started = start();
    watch.stop();
    return started;
}

} // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT

    QStringList m_allIndexes;   // those of a new database
    QStringList m_versions;

private slots:
    void initTestCase()
    {
        hisdb::registerProcedures();
        QTemporaryDir dir;
        SqliteConnection conn(dir.filePath("db"));
        hisdb::ensureSchema(conn);
        m_allIndexes = indexes(conn);
        m_versions = versions(conn);
        QVERIFY(m_allIndexes.size() > 10);
    }

    // A database of an earlier version gets every index at its first start,
    // with its rows kept; meanwhile a note says what the start is doing. A
    // start on an up-to-date database shows none.
    void earlierVersionIsUpgradedAtItsStart()
    {
        TempHome home;
        CurrentUser::setEmbeddedPreparer(startPreparer);
        QVERIFY(startOnce());   // the new database, made by this version
        const QString folder = home.embeddedFolder();
        const QString patients = SqliteConnection(folder).execute("SELECT COUNT(*) FROM Patient_Data..tbMaster").text(0);
        QVERIFY(patients.toInt() > 0);
        makeEarlierVersion(folder);
        {
            SqliteConnection conn(folder);
            QVERIFY(indexes(conn).isEmpty());
        }

        // The opening thread holds the upgrade until the note has been seen,
        // so that it is seen however quick the upgrade.
        std::promise<void> seen;
        std::shared_future<void> seenFuture = seen.get_future().share();
        bool seenSet = false;
        QStringList notes;
        CurrentUser::setEmbeddedPreparer([seenFuture](SqliteConnection& conn, bool created, const auto& encipher) {
            hisdb::ensureSchema(conn, [&] {
                CurrentUser::announceSchemaUpgrade();
                seenFuture.wait_for(std::chrono::seconds(30));
            });
            if (created)
                hisdb::createDemoData(conn, encipher);
        });
        QVERIFY(startNotingNotes(startOnce, notes, [&] {
            if (!seenSet) {
                seenSet = true;
                seen.set_value();
            }
        }));
        if (!seenSet)
            seen.set_value();   // lets a start that never showed the note finish
        QCOMPARE(notes, QStringList{QStringLiteral("Updating the database's indexes…")});
        QVERIFY2(noteShown().isEmpty(), "the note stays open");

        SqliteConnection conn(folder);
        QCOMPARE(indexes(conn), m_allIndexes);
        QCOMPARE(versions(conn), m_versions);
        QCOMPARE(conn.execute("SELECT COUNT(*) FROM Patient_Data..tbMaster").text(0), patients);

        // up to date now: the next start announces nothing
        bool announced = false;
        CurrentUser::setEmbeddedPreparer([&announced](SqliteConnection& c, bool, const auto&) {
            hisdb::ensureSchema(c, [&announced] { announced = true; });
        });
        QVERIFY(startOnce());
        QVERIFY(!announced);
        CurrentUser::setEmbeddedPreparer(nullptr);
    }

    // A start that finds the database held by another (which is bringing
    // it up to date) says that it waits for it, and opens it once let go.
    void secondStartSaysItWaits()
    {
        TempHome home;
        CurrentUser::setEmbeddedPreparer(startPreparer);
        QVERIFY(startOnce());
        auto other = std::make_unique<QLockFile>(QDir(home.embeddedFolder()).filePath("Velmora.lock"));
        other->setStaleLockTime(0);
        QVERIFY(other->tryLock(0));

        // The other start lets go once the note has been seen.
        QStringList notes;
        const bool started = startNotingNotes(startOnce, notes, [&] { other.reset(); });
        other.reset();
        CurrentUser::setEmbeddedPreparer(nullptr);
        QVERIFY(started);
        QCOMPARE(notes, QStringList{QStringLiteral("The database is being updated by another start of Velmora. "
                                                   "This start waits until it is done…")});
        QVERIFY2(noteShown().isEmpty(), "the note stays open");
    }

    // A new database is made, not upgraded: nothing is announced.
    void newDatabaseIsNotAnnounced()
    {
        QTemporaryDir dir;
        SqliteConnection conn(dir.filePath("db"));
        bool announced = false;
        hisdb::ensureSchema(conn, [&announced] { announced = true; });
        QVERIFY(!announced);
        QCOMPARE(indexes(conn), m_allIndexes);
    }

    // Indexes that lead a wider one are not kept: a new database never has
    // them, and an earlier one that had them loses them at its upgrade,
    // while the wider index stays.
    void coveredIndexesAreDropped_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("wider");
        QTest::newRow("request account") << "Bravik.ixRequestAccount" << "Bravik.tbBravikRequest (AccountNum)"
                                         << "Bravik.ixRequestAccountPatients";
        QTest::newRow("Pyrond company") << "Bravik.ixPEPyrondCompany" << "Bravik.tbPEPyrond (CompanyCode)"
                                        << "Bravik.ixPEPyrondCompanyName";
        for (const char* client : {"Pyrond", "Dastrel", "Kelvadon", "Lisoma"})
            QTest::addRow("%s hospital number", client)
                << QStringLiteral("Bravik.ixPE%1HospNum").arg(QLatin1String(client))
                << QStringLiteral("Bravik.tbPE%1 (HospNum)").arg(QLatin1String(client))
                << QStringLiteral("Bravik.ixPE%1Newest").arg(QLatin1String(client));
    }
    void coveredIndexesAreDropped()
    {
        QFETCH(QString, index);
        QFETCH(QString, definition);
        QFETCH(QString, wider);
        QVERIFY(!m_allIndexes.contains(index));
        QVERIFY(m_allIndexes.contains(wider));

        QTemporaryDir dir;
        const QString folder = dir.filePath("db");
        {
            SqliteConnection conn(folder);
            hisdb::ensureSchema(conn);
        }
        // An earlier version, with the index it kept then.
        makeEarlierVersion(folder);
        {
            SqliteConnection conn(folder);
            const QString table = definition.section(QLatin1Char('.'), 1);
            conn.executeScript(QStringLiteral("CREATE INDEX %1 ON %2;").arg(index, table));
            QCOMPARE(indexes(conn), QStringList{index});
        }
        SqliteConnection conn(folder);
        bool announced = false;
        hisdb::ensureSchema(conn, [&announced] { announced = true; });
        QVERIFY(announced);
        QCOMPARE(indexes(conn), m_allIndexes);
    }

    // A start killed half-way through the upgrade leaves the database as it
    // was: intact, with its rows, its indexes as they were (none of the new
    // ones) and its earlier version; the next start does the whole upgrade.
    // With the indexes kept, the upgrade is mostly building the text indexes
    // again.
    void killedUpgradeIsDoneAgain_data()
    {
        QTest::addColumn<bool>("keepIndexes");
        QTest::newRow("indexes to build") << false;
        QTest::newRow("text indexes to build again") << true;
    }
    void killedUpgradeIsDoneAgain()
    {
        QFETCH(bool, keepIndexes);
        QTemporaryDir dir;
        const QString folder = dir.filePath("db"), copy = dir.filePath("copy");
        {
            SqliteConnection conn(folder);
            hisdb::ensureSchema(conn);
            addPatients(conn, 20000);
        }
        makeEarlierVersion(folder, keepIndexes);
        QDir().mkpath(copy);
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QVERIFY(QFile::copy(QDir(folder).filePath(f), QDir(copy).filePath(f)));

        // The steps of a whole upgrade, counted on the copy.
        const KilledChild::Outcome counted = KilledChild::run({"upgrade", copy, "0"});
        QVERIFY2(counted.exitCode == 0 && counted.lines.size() == 1, qPrintable(counted.errors));
        const int steps = counted.lines.first().toInt();
        QVERIFY2(steps > 20, qPrintable(counted.lines.first()));

        const KilledChild::Outcome killed = KilledChild::run({"upgrade", folder, QString::number(steps / 2)});
        QVERIFY2(killed.stopped, qPrintable(killed.errors));

        SqliteConnection conn(folder);
        for (const QString& db : SqliteConnection::databaseNames())
            QCOMPARE(conn.execute(QStringLiteral("PRAGMA %1.integrity_check").arg(db)).text(0), QStringLiteral("ok"));
        QCOMPARE(conn.execute("SELECT COUNT(*) FROM Patient_Data..tbMaster").text(0), QStringLiteral("20000"));
        QCOMPARE(indexes(conn), keepIndexes ? m_allIndexes : QStringList());
        QCOMPARE(versions(conn), QStringList(SqliteConnection::databaseNames().size(), QStringLiteral("1")));
        QCOMPARE(killed.lines, QStringList{"in transaction"});   // it was killed inside the upgrade

        bool announced = false;
        hisdb::ensureSchema(conn, [&announced] { announced = true; });
        QVERIFY(announced);
        QCOMPARE(indexes(conn), m_allIndexes);
        QCOMPARE(versions(conn), m_versions);
        QCOMPARE(conn.execute("SELECT COUNT(*) FROM Patient_Data..tbMaster WHERE LastName >= 'NAME00100' AND LastName < 'NAME00101'")
                     .text(0),
                 QStringLiteral("2"));
    }
};

int main(int argc, char** argv)
{
    if (KilledChild::isChild(argc, argv)) {
        // --child upgrade <folder> <stop at step, 0: none>
        try {
            if (argc == 5 && QByteArray(argv[2]) == "upgrade")
                return upgradeChild(QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt());
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
            return 3;
        }
        return 2;
    }
    QApplication app(argc, argv);
    TestSchemaUpgrade test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_schemaupgrade.moc"
