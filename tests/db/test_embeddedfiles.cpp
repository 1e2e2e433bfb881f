#include "platform/db/SqliteConnection.h"
#include "tests/support/Unprivileged.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

// The files of the embedded database: a partial set, a damaged or read-only
// file, an empty or foreign file, a folder that cannot be written, files left
// in WAL mode, another program's transaction, and the files' modes and owners.

namespace {

const QStringList kAll{"Bravik", "Patient_Data", "billing", "Password", "Build_file", "STATION"};

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void setMode(const QString& path, int mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

// The message of the DbError that `fn` raises ("" when none).
template <typename Fn>
QString errorOf(Fn&& fn)
{
    try {
        fn();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

// A database file written by SQLite alone, as another program (or an earlier
// version) would leave it.
void writeBareDatabase(const QString& file, const char* sql)
{
    sqlite3* raw = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &raw), SQLITE_OK);
    QCOMPARE(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
}

} // namespace

class TestEmbeddedFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int m_folders = 0;

    // A complete database with a row in Bravik and one in billing.
    QString makeDatabase(const QString& parent = QString())
    {
        const QString folder = QDir(parent.isEmpty() ? dir.path() : parent).filePath(QString("db%1").arg(++m_folders));
        SqliteConnection c(folder);
        c.executeScript("CREATE TABLE Bravik.tbKept (Code TEXT); INSERT INTO Bravik.tbKept VALUES ('B1');"
                        "CREATE TABLE billing.tbKept (Code TEXT); INSERT INTO billing.tbKept VALUES ('C1');");
        return folder;
    }

private slots:
    // Some of the six files missing: nothing is made over the others, and
    // the message names what is missing.
    void partialSetIsRefused_data()
    {
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QString>("named");
        QTest::newRow("Bravik") << QStringList{"Bravik"} << "Bravik.db is missing";
        QTest::newRow("Bravik and billing") << QStringList{"Bravik", "billing"} << "Bravik.db and billing.db are missing";
        QTest::newRow("all but one") << QStringList{"Bravik", "Patient_Data", "billing", "Password", "Build_file"}
                                     << "Bravik.db, Patient_Data.db, billing.db, Password.db and Build_file.db are missing";
    }
    void partialSetIsRefused()
    {
        QFETCH(QStringList, removed);
        QFETCH(QString, named);
        const QString folder = makeDatabase();
        for (const QString& db : removed)
            QVERIFY(QFile::remove(QDir(folder).filePath(db + ".db")));
        QCOMPARE(SqliteConnection::missingDatabases(folder), removed);

        const QString message = errorOf([&] { SqliteConnection c(folder); });
        QVERIFY2(message.contains(named), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(folder)), qPrintable(message));
        QVERIFY(message.contains("backup"));
        // Nothing was made in their place, and the others are untouched.
        QCOMPARE(SqliteConnection::missingDatabases(folder), removed);
    }

    // None of the six: a new database is made.
    void noFileMakesANewDatabase()
    {
        const QString folder = dir.filePath("fresh/velmora");
        QCOMPARE(SqliteConnection::missingDatabases(folder), kAll);
        SqliteConnection c(folder);
        QVERIFY(SqliteConnection::missingDatabases(folder).isEmpty());
    }

    // A database of an earlier version, whose files did not carry which of
    // the six they are, is known by its tables (all those of the first
    // schema) and opens.
    void earlierVersionFileOpens()
    {
        const QString folder = makeDatabase();
        const QString file = QDir(folder).filePath("Password.db");
        QVERIFY(QFile::remove(file));
        writeBareDatabase(file, "CREATE TABLE tbPasswordMaster (EmployeeID TEXT); "
                                "CREATE TABLE tbpasswordmain (EmployeeID TEXT); INSERT INTO tbpasswordmain VALUES ('E1');");
        for (int start = 0; start < 2; ++start) {
            SqliteConnection c(folder);
            QCOMPARE(c.execute("SELECT EmployeeID FROM Password..tbpasswordmain").text(0), QString("E1"));
        }
    }

    // A damaged file is named: one that is no database at all when it is
    // opened, one whose pages are damaged when a statement reads them. So is
    // a file that is not the database's own, and it is left as it is: given
    // fresh tables it would take new saves as if nothing were lost.
    void damagedOrForeignFileIsNamed_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("damage");   // text, zeros, pages, empty, foreign, or the database copied over it
        QTest::addColumn<QString>("message");
        QTest::newRow("text file as Bravik") << "Bravik" << "text" << "Bravik.db is not a database";
        QTest::newRow("zeros as billing") << "billing" << "zeros" << "billing.db is not a database";
        QTest::newRow("damaged pages of billing") << "billing" << "pages" << "billing.db is damaged";
        for (const QString& db : kAll)
            QTest::addRow("%s.db emptied", qPrintable(db)) << db << "empty" << db + ".db is empty";
        QTest::newRow("billing.db copied over Bravik.db") << "Bravik" << "billing" << "Bravik.db is a copy of billing.db";
        QTest::newRow("Password.db copied over Patient_Data.db") << "Patient_Data" << "Password"
                                                                << "Patient_Data.db is a copy of Password.db";
        QTest::newRow("another program's database as Build_file.db") << "Build_file" << "foreign"
                                                                     << "Build_file.db is not one of Velmora's database files";
        // One table of the database's name is not the database.
        QTest::newRow("another program's file with a tbMenu table as Bravik.db") << "Bravik" << "tbMenu"
                                                                                 << "Bravik.db is not one of Velmora's database files";
        QTest::newRow("another program's file with a tbpasswordmain table as Password.db")
            << "Password" << "tbpasswordmain" << "Password.db is not one of Velmora's database files";
    }
    void damagedOrForeignFileIsNamed()
    {
        QFETCH(QString, database);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        const QString folder = makeDatabase();
        const QString file = QDir(folder).filePath(database + ".db");
        if (damage == "pages") {
            // Rows enough for several pages, then every page after the first overwritten.
            {
                SqliteConnection c(folder);
                for (int i = 0; i < 200; ++i)
                    c.execute("INSERT INTO billing..tbKept VALUES (?)", {QString(100, QChar('a' + i % 26))});
            }
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 8192);
            f.seek(4096);
            f.write(QByteArray(int(f.size() - 4096), '\x5a'));
        } else {
            QVERIFY(QFile::remove(file));
            if (damage == "foreign") {
                writeBareDatabase(file, "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('x');");
            } else if (damage.startsWith("tb")) {
                writeBareDatabase(file, qPrintable(QString("CREATE TABLE %1 (x); INSERT INTO %1 VALUES (1);").arg(damage)));
            } else if (kAll.contains(damage)) {
                QVERIFY(QFile::copy(QDir(folder).filePath(damage + ".db"), file));
            } else {
                QFile f(file);
                QVERIFY(f.open(QIODevice::WriteOnly));
                if (damage == "text")
                    f.write(QByteArray("These are not the patient records you are looking for.\n").repeated(100));
                else if (damage == "zeros")
                    f.write(QByteArray(8192, '\0'));
            }
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        f.close();

        const QString got = errorOf([&] {
            SqliteConnection c(folder);
            c.execute("SELECT COUNT(*) FROM billing..tbKept");
        });
        QVERIFY2(got.startsWith(message), qPrintable(got));
        QVERIFY2(got.contains("backup"), qPrintable(got));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    // A read-only file or folder is found when the database is opened, not
    // at the first save.
    void readOnlyFoundAtOpening_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("mainFileGone");
        QTest::addColumn<QString>("message");
        QTest::newRow("read-only file") << "Password.db" << false << "Password.db is read-only";
        QTest::newRow("read-only folder") << "" << false << "The database folder %1 is read-only";
        QTest::newRow("read-only folder without its main file") << "" << true << "The database folder %1 is read-only";
    }
    void readOnlyFoundAtOpening()
    {
        QFETCH(QString, what);
        QFETCH(bool, mainFileGone);
        QFETCH(QString, message);
        QTemporaryDir own;
        const QString folder = makeDatabase(own.path());
        Unprivileged nobody(own.path());
        if (!nobody.ok())
            QSKIP("cannot leave the administrator's rights, for whom nothing is read-only");
        if (mainFileGone)
            QVERIFY(QFile::remove(SqliteConnection::mainFile(folder)));
        const QString target = what.isEmpty() ? folder : QDir(folder).filePath(what);
        setMode(target, what.isEmpty() ? 0500 : 0400);
        const QString got = errorOf([&] { SqliteConnection c(folder); });
        setMode(target, what.isEmpty() ? 0700 : 0600);
        const QString expected = message.contains("%1") ? message.arg(QDir::toNativeSeparators(folder)) : message;
        QVERIFY2(got.startsWith(expected), qPrintable(got));
        // Writable again: it opens and saves.
        SqliteConnection c(folder);
        c.execute("INSERT INTO Bravik..tbKept VALUES ('B2')");
    }

    // What keeps a file from being opened at all is named as it is, with
    // the folder once: a folder in the place of a database file (left as it
    // is), a file whose permissions do not let its owner read it, or one
    // that another user account owns and keeps from this one.
    void unopenableFileIsNamed_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("advice");
        QTest::newRow("a folder as billing.db") << "folder"
            << "billing.db is a folder, where Velmora keeps a database file of that name." << "restore the file from a backup";
        QTest::newRow("billing.db that no one may read") << "mode 000"
            << "billing.db cannot be read: its permissions do not let your user account read it."
            << "permission to read and write the file";
        QTest::newRow("billing.db of another user account") << "other owner"
            << "billing.db cannot be read: it belongs to another user account (root)"
            << "Ask the computer's administrator to give the file to your user account";
    }
    void unopenableFileIsNamed()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        QFETCH(QString, advice);
        QTemporaryDir own;
        const QString folder = makeDatabase(own.path());
        const QString file = QDir(folder).filePath("billing.db");
        std::unique_ptr<Unprivileged> nobody;
        if (what == "folder") {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));
            setMode(file, 0755);
        } else {
            nobody = std::make_unique<Unprivileged>(own.path());
            if (!nobody->ok())
                QSKIP("cannot leave the administrator's rights, who may read any file");
            if (what == "other owner") {
                QVERIFY(::seteuid(0) == 0);
                QVERIFY(::chown(QFile::encodeName(file).constData(), 0, 0) == 0);
                setMode(file, 0600);
                QVERIFY(::seteuid(65534) == 0);
            } else {
                setMode(file, 0);
            }
        }
        const QString got = errorOf([&] { SqliteConnection c(folder); });
        QVERIFY2(got.startsWith(message), qPrintable(got));
        QVERIFY2(got.contains(advice), qPrintable(got));
        QCOMPARE(got.count(QDir::toNativeSeparators(folder)), 1);
        for (const char* wrong : {"read-only", "disk"})
            QVERIFY2(!got.contains(wrong), qPrintable(got));
        if (what == "folder") {
            QCOMPARE(modeOf(file), 0755);
            return;
        }
        // The advice followed: it opens and saves.
        if (what == "other owner") {
            QVERIFY2(!got.contains("Give your user account permission"), qPrintable(got));
            QVERIFY(::seteuid(0) == 0);
            QVERIFY(::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
            QVERIFY(::seteuid(65534) == 0);
        }
        setMode(file, 0600);
        SqliteConnection c(folder);
        c.execute("INSERT INTO billing..tbKept VALUES ('C2')");
    }

    // What stops the files from being opened or saved to is told with the
    // file or folder and the cause, and the database's own words are kept:
    // a text file in place of Velmora.main at opening; the folder made
    // read-only, or moved away, while the program runs.
    void storageFailuresNameTheirPlace_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sqliteWords");
        QTest::newRow("text file as Velmora.main") << "main text"
            << "Velmora.main is not the empty file that Velmora keeps beside its database files (file is not a database)."
            << "file is not a database";
        QTest::newRow("folder made read-only while running") << "folder read-only"
            << "The database folder %1 is read-only (" << "";
        QTest::newRow("folder moved away while running") << "folder gone"
            << "The database folder %1 is missing (" << "";
        // The folder stays, the files are gone: they are not read-only.
        QTest::newRow("every file moved out while running") << "Velmora.main Bravik.db Patient_Data.db billing.db "
                                                               "Password.db Build_file.db STATION.db"
            << "Velmora.main, Bravik.db, Patient_Data.db, billing.db, Password.db, Build_file.db and STATION.db are "
               "missing from the database folder %1 (" << "";
        QTest::newRow("one file moved out while running") << "Bravik.db"
            << "Bravik.db is missing from the database folder %1 (" << "";
    }
    void storageFailuresNameTheirPlace()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        QFETCH(QString, sqliteWords);
        QTemporaryDir own;
        const QString folder = makeDatabase(own.path());
        const QString expected = message.contains("%1") ? message.arg(QDir::toNativeSeparators(folder)) : message;
        QString got;
        if (what == "main text") {
            QFile f(SqliteConnection::mainFile(folder));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("not a database\n").repeated(200));
            f.close();
            got = errorOf([&] { SqliteConnection c(folder); });
            QVERIFY2(got.contains(QDir::toNativeSeparators(folder)), qPrintable(got));
        } else if (what == "folder read-only") {
            Unprivileged nobody(own.path());
            if (!nobody.ok())
                QSKIP("cannot leave the administrator's rights, for whom nothing is read-only");
            SqliteConnection c(folder);
            setMode(folder, 0500);
            got = errorOf([&] { c.execute("INSERT INTO Bravik..tbKept VALUES ('B2')"); });
            const QString second = errorOf([&] {
                inTransaction(c, [&] {
                    c.execute("INSERT INTO Bravik..tbKept VALUES ('B3')");
                    c.execute("INSERT INTO billing..tbKept VALUES ('C3')");
                });
            });
            setMode(folder, 0700);
            QVERIFY2(second.startsWith(expected), qPrintable(second));
            c.execute("INSERT INTO Bravik..tbKept VALUES ('B4')");   // writable again
        } else if (what == "folder gone") {
            SqliteConnection c(folder);
            const QString moved = own.filePath("moved");
            QVERIFY(QDir().rename(folder, moved));
            got = errorOf([&] { c.execute("INSERT INTO Bravik..tbKept VALUES ('B2')"); });
            QVERIFY(QDir().rename(moved, folder));
        } else {
            SqliteConnection c(folder);
            const QStringList files = what.split(' ');
            const QDir moved(own.filePath("moved"));
            QVERIFY(QDir().mkpath(moved.path()));
            for (const QString& f : files)
                QVERIFY(QDir().rename(QDir(folder).filePath(f), moved.filePath(f)));
            got = errorOf([&] { c.execute("INSERT INTO Bravik..tbKept VALUES ('B2')"); });
            for (const char* wrong : {"read-only", "permission"})
                QVERIFY2(!got.contains(wrong), qPrintable(got));
            QVERIFY2(got.contains("moved or removed while Velmora was running"), qPrintable(got));
            for (const QString& f : files)
                QVERIFY(QDir().rename(moved.filePath(f), QDir(folder).filePath(f)));
        }
        QVERIFY2(got.startsWith(expected), qPrintable(got));
        // The database's own words follow the place, in brackets.
        const qsizetype open = got.indexOf('(');
        QVERIFY2(open > 0 && got.indexOf(')', open) > open + 1, qPrintable(got));
        if (!sqliteWords.isEmpty())
            QVERIFY2(got.contains(sqliteWords), qPrintable(got));
    }

    // Another program's transaction held longer than the connection waits:
    // the person reads that another workstation is saving and may try again,
    // and nothing of the refused save is kept.
    void anotherWorkstationSaving()
    {
        const QString folder = makeDatabase();
        SqliteConnection other(folder);
        SqliteConnection mine(folder);
        mine.setBusyTimeout(150);
        other.beginTrans();
        other.execute("INSERT INTO billing..tbKept VALUES ('OTHER')");

        const QString expected = "Another workstation is saving to the database just now. Please try again in a moment.";
        QCOMPARE(errorOf([&] { mine.beginTrans(); }), expected);
        QVERIFY(!mine.inTransaction());
        QCOMPARE(errorOf([&] { mine.execute("INSERT INTO Bravik..tbKept VALUES ('MINE')"); }), expected);
        // Reading goes on meanwhile.
        QCOMPARE(mine.execute("SELECT COUNT(*) FROM billing..tbKept").value(0).toInt(), 1);

        other.commitTrans();
        inTransaction(mine, [&] {
            mine.execute("INSERT INTO Bravik..tbKept VALUES ('MINE')");
            mine.execute("INSERT INTO billing..tbKept VALUES ('MINE')");
        });
        QCOMPARE(mine.execute("SELECT COUNT(*) FROM Bravik..tbKept").value(0).toInt(), 2);
        QCOMPARE(mine.execute("SELECT COUNT(*) FROM billing..tbKept").value(0).toInt(), 3);
    }

    // A file left in WAL mode with rows only in its -wal (an earlier version
    // killed): the rows are kept, the file is switched to the rollback
    // journal, and the .db files alone then hold everything.
    void walFileIsCheckpointedAndSwitched()
    {
        const QString folder = makeDatabase();
        const QString walFolder = dir.filePath("walsource");
        QDir().mkpath(walFolder);
        const QString walFile = QDir(walFolder).filePath("Bravik.db");
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(walFile).constData(), &raw), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE tbMenu (Code TEXT);"
                                   "CREATE TABLE tbUserSettings (Code TEXT); CREATE TABLE tbBravikRequest (Code TEXT);"
                                   "CREATE TABLE tbBravikCharges (Code TEXT);"
                                   "CREATE TABLE tbKept (Code TEXT); INSERT INTO tbKept VALUES ('W1'), ('W2');",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // The copy taken while it is open holds the rows in the -wal only.
        QVERIFY(QFile::exists(walFile + "-wal"));
        QFile::remove(QDir(folder).filePath("Bravik.db"));
        QVERIFY(QFile::copy(walFile, QDir(folder).filePath("Bravik.db")));
        QVERIFY(QFile::copy(walFile + "-wal", QDir(folder).filePath("Bravik.db-wal")));
        sqlite3_close(raw);

        {
            SqliteConnection c(folder);
            QCOMPARE(c.execute("PRAGMA Bravik.journal_mode").text(0), QString("delete"));
            QCOMPARE(c.execute("SELECT COUNT(*) FROM Bravik..tbKept").value(0).toInt(), 2);
            QVERIFY(!QFile::exists(QDir(folder).filePath("Bravik.db-wal")));
        }
        const QString copy = dir.filePath("dbfilesonly");
        QDir().mkpath(copy);
        for (const QString& db : kAll)
            QVERIFY(QFile::copy(QDir(folder).filePath(db + ".db"), QDir(copy).filePath(db + ".db")));
        SqliteConnection c(copy);
        QCOMPARE(c.execute("SELECT COUNT(*) FROM Bravik..tbKept").value(0).toInt(), 2);
    }

    // Made readable by the owner only whatever the umask: the folder, the
    // files and the journal a save writes; an existing folder and files open
    // to others are closed to them.
    void filesAreTheOwnersAlone()
    {
        const mode_t oldMask = ::umask(0);
        const QString folder = dir.filePath("open/velmora");
        {
            SqliteConnection c(folder);
            QCOMPARE(modeOf(folder), 0700);
            for (const QString& db : kAll)
                QCOMPARE(modeOf(QDir(folder).filePath(db + ".db")), 0600);
            QCOMPARE(modeOf(SqliteConnection::mainFile(folder)), 0600);
            c.executeScript("CREATE TABLE billing.tbKept (Code TEXT)");
            c.beginTrans();
            c.execute("INSERT INTO billing..tbKept VALUES ('J')");
            QCOMPARE(modeOf(QDir(folder).filePath("billing.db-journal")), 0600);
            c.commitTrans();
        }
        // Opened up by hand (or by an earlier version), then opened again.
        setMode(folder, 0755);
        setMode(QDir(folder).filePath("billing.db"), 0644);
        setMode(QDir(folder).filePath("Password.db"), 0666);
        {
            SqliteConnection c(folder);
            QVERIFY(c.notices().isEmpty());
        }
        ::umask(oldMask);
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(QDir(folder).filePath("billing.db")), 0600);
        QCOMPARE(modeOf(QDir(folder).filePath("Password.db")), 0600);
    }

    // A file of another user that is open to others: closed when this user
    // may (the administrator), otherwise named and not used.
    void fileOfAnotherUserOpenToOthers()
    {
        QTemporaryDir own;
        const QString folder = makeDatabase(own.path());
        const QString file = QDir(folder).filePath("Password.db");
        {
            // Another user's: this one may not change its mode.
            Unprivileged nobody(own.path());
            if (!nobody.ok())
                QSKIP("cannot leave the administrator's rights, for whom every file can be made private");
            QVERIFY(::seteuid(0) == 0);
            QVERIFY(::chown(QFile::encodeName(file).constData(), 0, 0) == 0);
            setMode(file, 0666);
            QVERIFY(::seteuid(65534) == 0);
            const QString got = errorOf([&] { SqliteConnection c(folder); });
            QVERIFY2(got.startsWith("Password.db can be read by other users of this computer"), qPrintable(got));
            QVERIFY2(got.contains(QDir::toNativeSeparators(folder)), qPrintable(got));
            QCOMPARE(modeOf(file), 0666);
        }
        // The administrator closes it.
        SqliteConnection c(folder);
        QCOMPARE(modeOf(file), 0600);
    }
};

QTEST_GUILESS_MAIN(TestEmbeddedFiles)
#include "test_embeddedfiles.moc"
