#include "hisdb/HisDb.h"
#include "platform/db/PendingCount.h"
#include "platform/db/SafeFile.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/ModalHost.h"
#include "platform/user/CurrentUser.h"
#include "tests/support/DemoLogin.h"
#include "tests/support/KilledChild.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TempHome.h"
#include "tests/support/Unprivileged.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <cerrno>
#include <future>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

// Starting on the embedded database as a new user would, with the program
// killed during its first start and with settings or files lost: a new
// database is made completely or not at all, lost settings never lock
// everyone out, and a partial set of files stops the start with the names.
// A start takes only the database's own files: an empty or foreign file, a
// lost data folder and settings open to others stop it, and two first starts
// at once make one database and one key.

namespace {

void realPreparer(SqliteConnection& conn, bool created, const std::function<QString(const QString&)>& encipher)
{
    hisdb::prepare(conn, created, encipher);
}

struct Start {
    bool connected = false;
    QStringList windows;    // opened during the start
    QStringList messages;   // message boxes shown
};

// One start of the current-user component; the demo supervisor logs in when the login window opens.
Start startOnce()
{
    CurrentUser::setEmbeddedPreparer(realPreparer);
    ScriptedHost host;
    answerLoginAsSupervisor(host);
    MsgQueue msgs;
    CurrentUser user;
    user.ShowMain();
    Start s;
    s.connected = user.Connected();
    s.windows = host.opened();
    s.messages = msgs.texts();
    CurrentUser::setEmbeddedPreparer(nullptr);
    return s;
}

QString scalar(const QString& folder, const QString& sql)
{
    SqliteConnection c(folder);
    const Recordset rs = c.execute(sql);
    return rs.isEmpty() ? QString() : rs.text(0);
}

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Every file and folder under `root`, with each file's size and time of change.
QStringList treeOf(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        entries << QDir(root).relativeFilePath(f.filePath())
                + (f.isDir() ? QString("/") : QString(" %1 %2").arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch()));
    }
    entries.sort();
    return entries;
}

void setChildHome(const QString& root)
{
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// ---- the child: a first start that stops at a chosen moment ----

int commitHookStop(void*)
{
    KilledChild::stopHere();
}

int firstStartChild(const QString& root, const QString& where)
{
    setChildHome(root);
    int argc = 1;
    char name[] = "child";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ScriptedHost host;   // a login window would mean the start did not stop
    host.on("frmLogin", [](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
    MsgQueue msgs;
    int enciphered = 0;
    CurrentUser::setEmbeddedPreparer([&](SqliteConnection& conn, bool created, const std::function<QString(const QString&)>& encipher) {
        if (where == "schema")   // as the schema's transaction commits
            sqlite3_commit_hook(conn.handle(), commitHookStop, nullptr);
        hisdb::prepare(conn, created, [&](const QString& plain) {
            if (where == "demo" && ++enciphered == 2)   // demo employees half written
                KilledChild::stopHere();
            return encipher(plain);
        });
        if (where == "prepared")   // all written, the start not finished
            KilledChild::stopHere();
    });
    CurrentUser user;
    user.ShowMain();
    KilledChild::tell("ended: " + msgs.texts().join(" | "));
    return 0;
}

// ---- the child: a whole start at a given moment, told as "connected" or
// "refused" with the messages; or a start whose login is cancelled, which
// tells the process's core-dump settings afterwards ----

int startChild(const QString& root, qint64 startAt)
{
    setChildHome(root);
    int argc = 1;
    char name[] = "child";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    while (QDateTime::currentMSecsSinceEpoch() < startAt)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const Start s = startOnce();
    KilledChild::tell(s.connected ? QString("connected") : "refused: " + s.messages.join(" | "));
    return 0;
}

int coreDumpChild(const QString& root)
{
    setChildHome(root);
    int argc = 1;
    char name[] = "child";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ScriptedHost host;
    host.on("frmLogin", [](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
    MsgQueue msgs;
    CurrentUser::setEmbeddedPreparer(realPreparer);
    CurrentUser user;
    user.ShowMain();
    rlimit core {};
    ::getrlimit(RLIMIT_CORE, &core);
    KilledChild::tell(QString("core %1 %2 dumpable %3").arg(core.rlim_cur).arg(core.rlim_max).arg(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0)));
    return 0;
}

} // namespace

class TestEmbeddedStart : public QObject {
    Q_OBJECT

private slots:
    // Killed while the new database is made: the next start makes it again,
    // whole, and the demo login works.
    void interruptedFirstStart_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("while the schema commits") << "schema";
        QTest::newRow("while the demo data is written") << "demo";
        QTest::newRow("after the demo data, before the start ends") << "prepared";
    }
    void interruptedFirstStart()
    {
        QFETCH(QString, where);
        TempHome home;
        const KilledChild::Outcome out = KilledChild::run({"firststart", home.root(), where});
        QVERIFY2(out.stopped, qPrintable(out.lines.join('\n') + out.errors));
        QVERIFY(QFile::exists(home.ini()));
        QVERIFY(QFile::exists(QDir(home.embeddedFolder()).filePath("Velmora.creating")));

        const Start s = startOnce();
        QVERIFY2(s.messages.isEmpty(), qPrintable(s.messages.join('\n')));
        QCOMPARE(s.windows, QStringList{"frmLogin"});
        QVERIFY(s.connected);
        const QString folder = home.embeddedFolder();
        QCOMPARE(scalar(folder, "SELECT COUNT(*) FROM Bravik..tbMenu"), QString("32"));
        QCOMPARE(scalar(folder, "SELECT COUNT(*) FROM Password..tbpasswordmain"), QString("4"));
        QCOMPARE(scalar(folder, "SELECT COUNT(*) FROM Patient_Data..tbHospitalInfo"), QString("1"));
        QVERIFY(!QFile::exists(QDir(folder).filePath("Velmora.creating")));
        // and again, as any later day
        QVERIFY(startOnce().connected);
    }

    // The settings file lost while the database is kept: no new key is made
    // (it would refuse every password); the person is told what to restore,
    // and with the file restored everyone logs in again.
    void settingsLostDatabaseKept()
    {
        TempHome home;
        QVERIFY(startOnce().connected);
        QFile ini(home.ini());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray saved = ini.readAll();
        ini.close();
        QVERIFY(QFile::remove(home.ini()));

        const Start s = startOnce();
        QVERIFY(!s.connected);
        QVERIFY(s.windows.isEmpty());
        QCOMPARE(s.messages.size(), 1);
        const QString m = s.messages.first();
        QVERIFY2(m.startsWith(QString("The settings file %1 is missing, but a Velmora database is in %2.")
                                  .arg(QDir::toNativeSeparators(home.ini()), QDir::toNativeSeparators(home.embeddedFolder()))),
                 qPrintable(m));
        QVERIFY2(m.contains("Restore the velmora.ini file") && m.contains("[Cipher]"), qPrintable(m));
        QVERIFY(!QFile::exists(home.ini()));   // no new key written

        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(saved);
        ini.close();
        QVERIFY(startOnce().connected);
    }

    // Settings that belong to another database (another key or starting
    // byte): said plainly, instead of refusing every password.
    void settingsOfAnotherDatabase_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("startByte");
        QTest::newRow("another key") << "ZZZZZZZZZZZZZ" << "";
        QTest::newRow("another starting byte") << "" << "17";
    }
    void settingsOfAnotherDatabase()
    {
        QFETCH(QString, key);
        QFETCH(QString, startByte);
        TempHome home;
        QVERIFY(startOnce().connected);
        QString oldKey, oldStart;
        {
            QSettings ini(home.ini(), QSettings::IniFormat);
            oldKey = ini.value("Cipher/Key").toString();
            oldStart = ini.value("Cipher/StartByte").toString();
            if (!key.isEmpty())
                ini.setValue("Cipher/Key", key);
            if (!startByte.isEmpty())
                ini.setValue("Cipher/StartByte", startByte == oldStart ? QString("18") : startByte);
        }
        // The database keeps a one-way check value, never the key.
        const QString check = scalar(home.embeddedFolder(), "SELECT CheckValue FROM Password..tbCipherCheck");
        QVERIFY2(QRegularExpression("^[0-9a-f]{64}$").match(check).hasMatch(), qPrintable(check));
        QVERIFY(!check.contains(oldKey, Qt::CaseInsensitive));

        const Start s = startOnce();
        QVERIFY(!s.connected);
        QVERIFY(s.windows.isEmpty());
        QCOMPARE(s.messages.size(), 1);
        const QString m = s.messages.first();
        QVERIFY2(m.startsWith(QString("The settings in %1 do not belong to the database in %2")
                                  .arg(QDir::toNativeSeparators(home.ini()), QDir::toNativeSeparators(home.embeddedFolder()))),
                 qPrintable(m));
        QVERIFY2(m.contains("[Cipher]"), qPrintable(m));
        QVERIFY(!m.contains("Invalid employee code or password."));
        QVERIFY(!m.contains(oldKey));

        {
            QSettings ini(home.ini(), QSettings::IniFormat);
            ini.setValue("Cipher/Key", oldKey);
            ini.setValue("Cipher/StartByte", oldStart);
        }
        QVERIFY(startOnce().connected);
    }

    // A database of an earlier version, without a check value, gets one.
    void databaseWithoutCheckValueGetsOne()
    {
        TempHome home;
        QVERIFY(startOnce().connected);
        {
            SqliteConnection c(home.embeddedFolder());
            c.execute("DROP TABLE Password.tbCipherCheck");
        }
        QVERIFY(startOnce().connected);
        QCOMPARE(scalar(home.embeddedFolder(), "SELECT COUNT(*) FROM Password..tbCipherCheck"), QString("1"));
    }

    // Some of the six files lost: the start stops and names them; nothing
    // is made in their place.
    void missingFilesStopTheStart()
    {
        TempHome home;
        QVERIFY(startOnce().connected);
        const QDir folder(home.embeddedFolder());
        QVERIFY(QFile::remove(folder.filePath("Bravik.db")));
        QVERIFY(QFile::remove(folder.filePath("billing.db")));
        const QStringList before = filesIn(folder.path());

        const Start s = startOnce();
        QVERIFY(!s.connected);
        QVERIFY(s.windows.isEmpty());
        QCOMPARE(s.messages.size(), 1);
        QVERIFY2(s.messages.first().startsWith(QString("The database cannot be opened:\nThe database in %1 is incomplete: "
                                                       "Bravik.db and billing.db are missing.")
                                                   .arg(QDir::toNativeSeparators(folder.path()))),
                 qPrintable(s.messages.first()));
        QCOMPARE(filesIn(folder.path()), before);
    }

    // The settings file is the owner's alone from the first moment, whatever
    // the umask; one opened to others by hand is closed again.
    void settingsFileIsPrivate()
    {
        TempHome home;
        const mode_t oldMask = ::umask(0);
        const Start first = startOnce();
        ::umask(oldMask);
        QVERIFY(first.connected);
        QCOMPARE(modeOf(home.ini()), 0600);
        QCOMPARE(filesIn(home.config()), QStringList{"velmora.ini"});
        QCOMPARE(modeOf(QDir(home.embeddedFolder()).filePath("Password.db")), 0600);

        QVERIFY(::chmod(QFile::encodeName(home.ini()).constData(), 0644) == 0);
        QVERIFY(startOnce().connected);
        QCOMPARE(modeOf(home.ini()), 0600);
    }

    // Settings that cannot be written whole (a full disk) are never left
    // cut under their name, where a cut key would lock everyone out of the
    // new database: the start stops with the system's reason, and a later
    // start finds the disk freed and makes them.
    void settingsOnAFullDisk_data()
    {
        QTest::addColumn<qint64>("room");   // bytes the settings file may take
        QTest::newRow("no room at all") << qint64(0);
        QTest::newRow("room for part of the key") << qint64(20);
    }
    void settingsOnAFullDisk()
    {
        QFETCH(qint64, room);
        TempHome home;
        SafeFile::failWritesForTests(room, ENOSPC);
        const Start full = startOnce();
        SafeFile::failWritesForTests(-1, 0);
        QVERIFY(!full.connected);
        QCOMPARE(full.messages, QStringList{QString("The settings file %1 cannot be written: No space left on device.")
                                                .arg(QDir::toNativeSeparators(home.ini()))});
        QCOMPARE(filesIn(home.config()), QStringList());

        const Start freed = startOnce();
        QVERIFY2(freed.connected, qPrintable(freed.messages.join('\n')));
        QCOMPARE(filesIn(home.config()), QStringList{"velmora.ini"});
    }

    // What is not this database's own stops the start with its name, and
    // nothing is made or changed: an emptied or foreign file would
    // otherwise be given fresh, empty tables and take new saves, and a
    // lost data folder a new demo database with the published passwords.
    void startTakesOnlyItsOwnFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        const QString cannot = "The database cannot be opened:\n";
        for (const QString& db : {"Bravik", "Patient_Data", "Password"})
            QTest::addRow("%s.db emptied", qPrintable(db)) << "empty " + db << cannot + db + ".db is empty";
        QTest::newRow("billing.db copied over Bravik.db") << "copy billing Bravik" << cannot + "Bravik.db is a copy of billing.db";
        QTest::newRow("another program's file as STATION.db") << "foreign STATION" << cannot + "STATION.db is not one of Velmora's database files";
        QTest::newRow("a folder as billing.db") << "dir billing" << cannot + "billing.db is a folder, where Velmora keeps";
        // The user's data folder, which the settings of a first start do not name.
        const QString dataFolder = "The database folder %1 (the user's data folder: %2 names no Folder)";
        QTest::newRow("data folder gone") << "no folder" << dataFolder + " is missing.";
        QTest::newRow("the six files gone") << "no files" << dataFolder + " holds none of Velmora's database files.";
        QTest::newRow("a plain file where the folder was") << "file folder" << dataFolder + " is a file, not a folder.";
        // A folder that the settings name.
        QTest::newRow("named data folder gone") << "named no folder" << "The database folder %1, named in %2, is missing.";
        QTest::newRow("named folder without the six files") << "named no files"
                                                             << "The database folder %1, named in %2, holds none of Velmora's database files.";
        QTest::newRow("a plain file where the named folder was") << "named file folder"
                                                                 << "The database folder %1, named in %2, is a file, not a folder.";
    }
    void startTakesOnlyItsOwnFiles()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        TempHome home;
        QVERIFY(startOnce().connected);
        const QDir folder(home.embeddedFolder());
        QStringList words = damage.split(' ');
        if (words[0] == "named") {
            QSettings ini(home.ini(), QSettings::IniFormat);
            ini.setValue("Database/Folder", folder.path());
            words.removeFirst();
        }
        if (words[0] == "dir") {
            QVERIFY(QFile::remove(folder.filePath(words[1] + ".db")));
            QVERIFY(folder.mkdir(words[1] + ".db"));
        } else if (words[0] == "empty") {
            QFile f(folder.filePath(words[1] + ".db"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else if (words[0] == "copy") {
            QVERIFY(QFile::remove(folder.filePath(words[2] + ".db")));
            QVERIFY(QFile::copy(folder.filePath(words[1] + ".db"), folder.filePath(words[2] + ".db")));
        } else if (words[0] == "foreign") {
            QVERIFY(QFile::remove(folder.filePath(words[1] + ".db")));
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(folder.filePath(words[1] + ".db")).constData(), &raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('x');", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        } else if (words[0] == "no") {
            for (const QString& name : filesIn(folder.path()))
                if (words[1] == "folder" || name.endsWith(".db"))
                    QVERIFY(QFile::remove(folder.filePath(name)));
            if (words[1] == "folder")
                QVERIFY(QDir().rmdir(folder.path()));
        } else if (words[0] == "file") {
            for (const QString& name : filesIn(folder.path()))
                QVERIFY(QFile::remove(folder.filePath(name)));
            QVERIFY(QDir().rmdir(folder.path()));
            QFile plain(folder.path());
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write("notes\n");
        }
        const QStringList before = treeOf(home.root());

        const Start s = startOnce();
        QVERIFY(!s.connected);
        QVERIFY(s.windows.isEmpty());
        QCOMPARE(s.messages.size(), 1);
        const QString expected = message.contains("%1")
            ? message.arg(QDir::toNativeSeparators(folder.path()), QDir::toNativeSeparators(home.ini()))
            : message;
        QVERIFY2(s.messages.first().startsWith(expected), qPrintable(s.messages.first()));
        QCOMPARE(treeOf(home.root()), before);
    }

    // A count made apart from a list, after the data folder was moved away
    // or emptied while the program runs, says what the next start says of
    // that folder, and makes nothing there.
    void countOfAGoneFolderSaysWhatTheStartSays_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("moved away") << "move";
        QTest::newRow("emptied") << "empty";
    }
    void countOfAGoneFolderSaysWhatTheStartSays()
    {
        QFETCH(QString, damage);
        TempHome home;
        const QDir folder(home.embeddedFolder());
        QString failure;
        {
            CurrentUser::setEmbeddedPreparer(realPreparer);
            ScriptedHost host;
            answerLoginAsSupervisor(host);
            MsgQueue msgs;
            CurrentUser user;
            user.ShowMain();
            CurrentUser::setEmbeddedPreparer(nullptr);
            QVERIFY(user.Connected());
            auto* conn = dynamic_cast<SqliteConnection*>(&user.sqlconnection());
            QVERIFY(conn);
            if (damage == "move") {
                QVERIFY(QDir().rename(folder.path(), folder.path() + "-moved"));
            } else {
                for (const QString& name : filesIn(folder.path()))
                    QVERIFY(QFile::remove(folder.filePath(name)));
            }
            const auto count = PendingCount::start(*conn, "SELECT COUNT(*) FROM Patient_Data..tbMaster", {});
            QVERIFY(count->wait(30000));
            failure = count->failure();
        }
        const QStringList before = treeOf(home.root());
        const Start s = startOnce();
        QVERIFY(!s.connected);
        QCOMPARE(s.messages.size(), 1);
        QVERIFY2(s.messages.first().contains(failure) && failure.startsWith("The database folder "),
                 qPrintable(failure + " | " + s.messages.first()));
        QCOMPARE(treeOf(home.root()), before);
    }

    // The settings of a first start name no folder: a copy of the home
    // starts on its own files, whatever became of the first home's, and a
    // start with another data folder looks in that folder only. Settings
    // that name a folder keep it.
    void copiedHomeUsesItsOwnFiles_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");   // %1: the folder of the copy
        QTest::newRow("the first home's files gone") << "first gone" << true << "";
        QTest::newRow("the copy's files gone") << "copy gone" << false
            << "The database folder %1 (the user's data folder: %2 names no Folder) holds none of Velmora's database files.";
        QTest::newRow("another data folder, empty") << "other data" << false
            << "The database folder %1 (the user's data folder: %2 names no Folder) is missing.";
        // The copy's settings name the first home's folder, whose files are gone.
        QTest::newRow("settings that name the first home's folder") << "named" << false
            << "The database folder %1, named in %2, holds none of Velmora's database files.";
    }
    void copiedHomeUsesItsOwnFiles()
    {
        QFETCH(QString, then);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        TempHome home;
        QVERIFY(startOnce().connected);
        if (then == "named")
            QSettings(home.ini(), QSettings::IniFormat).setValue("Database/Folder", home.embeddedFolder());
        QTemporaryDir copy;
        QDirIterator it(home.root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            const QString to = QDir(copy.path()).filePath(QDir(home.root()).relativeFilePath(f.filePath()));
            QVERIFY(f.isDir() ? QDir().mkpath(to) : QFile::copy(f.filePath(), to));
        }
        const QString copyFolder = QDir(copy.path()).filePath("data/velmora");
        const QString firstFolder = home.embeddedFolder();
        if (then == "first gone" || then == "named")
            for (const QString& name : filesIn(firstFolder))
                if (name.endsWith(".db"))
                    QVERIFY(QFile::remove(QDir(firstFolder).filePath(name)));
        if (then == "copy gone")
            for (const QString& name : filesIn(copyFolder))
                if (name.endsWith(".db"))
                    QVERIFY(QFile::remove(QDir(copyFolder).filePath(name)));
        setChildHome(copy.path());
        if (then == "other data")
            qputenv("XDG_DATA_HOME", QDir(copy.path()).filePath("other").toUtf8());
        const QString usedFolder = UserComponentSettings::defaultDataFolder();
        const QString copyIni = UserComponentSettings::iniPath();
        const Start s = startOnce();
        setChildHome(home.root());
        QCOMPARE(s.connected, connected);
        if (connected) {
            QVERIFY2(s.messages.isEmpty(), qPrintable(s.messages.join('\n')));
        } else {
            const QString shown = then == "named" ? firstFolder : usedFolder;
            const QString expected = message.arg(QDir::toNativeSeparators(shown), QDir::toNativeSeparators(copyIni));
            QVERIFY2(s.messages.value(0).startsWith(expected), qPrintable(s.messages.value(0)));
        }
        // The first start's settings named no folder.
        QCOMPARE(QSettings(home.ini(), QSettings::IniFormat).contains("Database/Folder"), then == "named");
    }

    // A relative folder would put the database wherever the program was
    // started: refused, and nothing is made.
    void relativeFolderIsRefused()
    {
        TempHome home;
        const QString relative = "velmora-relative-" + QFileInfo(home.root()).fileName();
        home.writeIni("embedded", relative, "", "ABCDEFGHIJKLM", "20");
        const Start s = startOnce();
        QVERIFY(!s.connected);
        QVERIFY(s.windows.isEmpty());
        QCOMPARE(s.messages, QStringList{QString("The database folder \"%1\" in %2 is not a full path. Give the whole "
                                                 "path of the folder, from the root folder (/).")
                                             .arg(relative, QDir::toNativeSeparators(home.ini()))});
        QVERIFY(!QFileInfo::exists(relative));
        QVERIFY(!QFileInfo::exists(home.embeddedFolder()));
    }

    // Two first starts at the same moment: one makes the settings and the
    // database while the other waits, then uses them; both log in, and so
    // does every later start. Three rounds, since the moment may slip.
    void twoFirstStartsAtOnce()
    {
        for (int round = 0; round < 3; ++round) {
            TempHome home;
            const QString at = QString::number(QDateTime::currentMSecsSinceEpoch() + 2500);
            auto first = std::async(std::launch::async, [&] { return KilledChild::run({"start", home.root(), at}, 120000); });
            auto second = std::async(std::launch::async, [&] { return KilledChild::run({"start", home.root(), at}, 120000); });
            for (const KilledChild::Outcome& out : {first.get(), second.get()})
                QVERIFY2(out.lines == QStringList{"connected"}, qPrintable(out.lines.join('\n') + out.errors));
            const Start later = startOnce();
            QVERIFY2(later.connected, qPrintable(later.messages.join('\n')));
            const QString folder = home.embeddedFolder();
            QCOMPARE(scalar(folder, "SELECT COUNT(*) FROM Password..tbpasswordmain"), QString("4"));
            QCOMPARE(scalar(folder, "SELECT COUNT(*) FROM Password..tbCipherCheck"), QString("1"));
            QCOMPARE(filesIn(home.config()), QStringList{"velmora.ini"});
            QVERIFY(!QFile::exists(QDir(folder).filePath("Velmora.creating")));
        }
    }

    // A settings file of another user, open to everyone: closed when this
    // user may, otherwise the start stops and names it.
    void settingsFileOfAnotherUser()
    {
        TempHome home;
        QVERIFY(startOnce().connected);
        Unprivileged nobody(home.root());
        if (!nobody.ok())
            QSKIP("cannot leave the administrator's rights, for whom every file can be made private");
        QVERIFY(::seteuid(0) == 0);
        QVERIFY(::chown(QFile::encodeName(home.ini()).constData(), 0, 0) == 0);
        QVERIFY(::chmod(QFile::encodeName(home.ini()).constData(), 0644) == 0);
        QVERIFY(::seteuid(65534) == 0);

        const Start s = startOnce();
        QVERIFY(!s.connected);
        QVERIFY(s.windows.isEmpty());
        QCOMPARE(s.messages.size(), 1);
        QVERIFY2(s.messages.first().startsWith(QString("The settings file %1 can be read by other users of this computer")
                                                   .arg(QDir::toNativeSeparators(home.ini()))),
                 qPrintable(s.messages.first()));
        QCOMPARE(modeOf(home.ini()), 0644);
    }

    // A data folder of another user, open to everyone: the database opens
    // (it is opened beside the login window being built), the person is
    // told once, and the login follows.
    void folderOfAnotherUserIsToldAndTheLoginFollows()
    {
        TempHome home;
        QVERIFY(startOnce().connected);
        Unprivileged nobody(home.root());
        if (!nobody.ok())
            QSKIP("cannot leave the administrator's rights, for whom every folder can be made private");
        const QByteArray folder = QFile::encodeName(home.embeddedFolder());
        QVERIFY(::seteuid(0) == 0);
        QVERIFY(::chown(folder.constData(), 0, 0) == 0);
        QVERIFY(::chmod(folder.constData(), 0777) == 0);
        QVERIFY(::seteuid(65534) == 0);

        const Start s = startOnce();
        QVERIFY(s.connected);
        QCOMPARE(s.windows, QStringList{"frmLogin"});
        QCOMPARE(s.messages.size(), 1);
        QVERIFY2(s.messages.first().startsWith(QString("The database folder %1 can be opened by other users")
                                                   .arg(QDir::toNativeSeparators(home.embeddedFolder()))),
                 qPrintable(s.messages.first()));
    }

    // A start that tells the person why it stops lets go of the data
    // folder's lock first: a second start meanwhile goes on at once and
    // says what is really the matter, not that another start is making a
    // new database.
    void secondStartDuringAMessage_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("settings lost beside a kept database") << "settings lost" << "The settings file %1 is missing";
        QTest::newRow("settings cannot be written") << "settings unwritable"
                                                   << "The settings file %1 cannot be written: Not a directory.";
    }
    void secondStartDuringAMessage()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        TempHome home;
        if (situation == "settings lost") {
            QVERIFY(startOnce().connected);
            QVERIFY(QFile::remove(home.ini()));
        } else {
            QFile inTheWay(home.config());   // a file where the settings' folder goes
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        }
        const QString expected = message.arg(QDir::toNativeSeparators(home.ini()));

        QStringList shown, lockFree, secondStarts;
        CurrentUser::setEmbeddedPreparer(realPreparer);
        const MsgBoxHandler previous = setMsgBoxHandler([&](const MsgBoxCall& call) {
            shown << call.text;
            {
                QLockFile lock(QDir(home.embeddedFolder()).filePath("Velmora.lock"));
                lockFree << (lock.tryLock(0) ? "free" : "held");
            }
            const KilledChild::Outcome out = KilledChild::run({"start", home.root(), "0"}, 30000);
            secondStarts << out.lines.join(QChar(10)) + (out.lines.isEmpty() ? out.errors : QString());
            return MsgResult::OK;
        });
        CurrentUser user;
        user.ShowMain();
        setMsgBoxHandler(previous);
        CurrentUser::setEmbeddedPreparer(nullptr);

        QVERIFY(!user.Connected());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(expected), qPrintable(shown.first()));
        QCOMPARE(lockFree, QStringList{"free"});
        // The second start meets the same trouble and says so.
        QCOMPARE(secondStarts, QStringList{"refused: " + shown.first()});
    }

    // The settings file and the data folder's files are their owner's
    // alone; the person's umask is left as it is, so that a file the person
    // saves elsewhere (a PDF from the report viewer) gets the usual mode.
    void startKeepsThePersonsUmask()
    {
        TempHome home;
        const mode_t oldMask = ::umask(022);
        const Start first = startOnce();
        {
            // A save that writes two files, through a super-journal.
            SqliteConnection c(home.embeddedFolder());
            c.executeScript("CREATE TABLE Bravik.tbKept (Code TEXT); CREATE TABLE billing.tbKept (Code TEXT);");
            inTransaction(c, [&] {
                c.execute("INSERT INTO Bravik..tbKept VALUES ('B')");
                c.execute("INSERT INTO billing..tbKept VALUES ('C')");
            });
        }
        QFile exported(home.path("Daily Transaction Report.pdf"));
        const bool made = exported.open(QIODevice::WriteOnly);
        exported.close();
        const mode_t maskAfter = ::umask(oldMask);
        QVERIFY2(first.connected, qPrintable(first.messages.join('\n')));
        QVERIFY(made);
        QCOMPARE(int(maskAfter), 022);
        QCOMPARE(modeOf(exported.fileName()), 0644);
        QCOMPARE(modeOf(home.ini()), 0600);
        QCOMPARE(modeOf(home.embeddedFolder()), 0700);
        const QStringList files = filesIn(home.embeddedFolder());
        QVERIFY(files.contains("Velmora.main") && files.contains("Bravik.db"));
        for (const QString& name : files)
            QVERIFY2(modeOf(QDir(home.embeddedFolder()).filePath(name)) == 0600, qPrintable(name));
    }

    // A core dump would hold the cipher key: the start turns them off.
    void noCoreDumps()
    {
        TempHome home;
        const KilledChild::Outcome out = KilledChild::run({"coredump", home.root()});
        QCOMPARE(out.exitCode, 0);
        QCOMPARE(out.lines, QStringList{"core 0 0 dumpable 0"});
    }
};

int main(int argc, char** argv)
{
    if (KilledChild::isChild(argc, argv)) {
        // --child firststart <home root> <where>
        if (argc == 5 && QByteArray(argv[2]) == "firststart")
            return firstStartChild(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
        // --child start <home root> <when, ms since the epoch>
        if (argc == 5 && QByteArray(argv[2]) == "start")
            return startChild(QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toLongLong());
        // --child coredump <home root>
        if (argc == 4 && QByteArray(argv[2]) == "coredump")
            return coreDumpChild(QString::fromLocal8Bit(argv[3]));
        return 2;
    }
    QApplication app(argc, argv);
    TestEmbeddedStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_embeddedstart.moc"
