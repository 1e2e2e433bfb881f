#include "core/Globals.h"
#include "core/frmVelmora.h"
#include "hisdb/HisDb.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/ModalHost.h"
#include "platform/user/CurrentUser.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TempHome.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Globals;

// A normal run on the embedded database, from the start-up to the exit
// command: the main window owns the current-user and code-search
// components, and when it goes every file of the database is closed, so
// that the .db files alone hold what the run saved.

namespace {

// The files this process holds open inside `folder`.
QStringList openFilesIn(const QString& folder)
{
    const QString prefix = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (target.startsWith(prefix))
            open << QFileInfo(target).fileName();
    }
    return open;
}

} // namespace

class TestCloseAtExit : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        CurrentUser::setEmbeddedPreparer(nullptr);
        Globals::reset();
    }

    void savedRowsAreInTheDbFilesAfterExit()
    {
        if (!QFileInfo(QStringLiteral("/proc/self/fd")).isDir())
            QSKIP("the open files of the process cannot be listed here");
        TempHome home;
        Globals::reset();
        CurrentUser::setEmbeddedPreparer([](SqliteConnection& conn, bool created, const std::function<QString(const QString&)>& encipher) {
            hisdb::prepare(conn, created, encipher);
        });
        ScriptedHost host;
        host.on("frmLogin", [](QDialog* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>("txtEmployeeCode"), "ADMIN");
            QTest::keyClicks(d->findChild<QLineEdit*>("txtPassword"), "admin");
            d->findChild<QPushButton*>("cmdOK")->click();
        });
        MsgQueue msgs;
        const QString folder = home.embeddedFolder();

        auto w = std::make_unique<frmVelmora>();
        QVERIFY(w->Form_Load());
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join('\n')));
        QVERIFY(objCurrentUser);
        QVERIFY(objCodeSearch);
        QCOMPARE(objCodeSearch->connection(), &objCurrentUser->sqlconnection());

        // A save that writes two databases.
        Connection& conn = objCurrentUser->sqlconnection();
        inTransaction(conn, [&] {
            conn.execute("INSERT INTO Password..tbPasswordMaster (EmployeeID, LastName, FirstName) VALUES ('EXIT1', 'DIAZ', 'ROSA')");
            conn.execute("INSERT INTO Bravik..tbUserSettings (EmployeeID, MenuID, Status) VALUES ('EXIT1', '2', 1)");
        });
        QVERIFY(openFilesIn(folder).contains("Bravik.db"));

        // The exit command, then the end of main().
        msgs.answer(MsgResult::Yes);
        QVERIFY(w->mnuExitApp_Click());
        QVERIFY(w->endRequested());
        w.reset();
        QVERIFY(!objCurrentUser);
        QVERIFY(!objCodeSearch);
        QCOMPARE(openFilesIn(folder), QStringList());
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.endsWith("-wal") && !name.endsWith("-journal"), qPrintable(name));

        // A copy of the .db files alone has the saved rows.
        const QString copy = home.path("copy");
        QDir().mkpath(copy);
        for (const QString& db : SqliteConnection::databaseNames())
            QVERIFY(QFile::copy(QDir(folder).filePath(db + ".db"), QDir(copy).filePath(db + ".db")));
        SqliteConnection c(copy);
        QCOMPARE(c.execute("SELECT FirstName FROM Password..tbPasswordMaster WHERE EmployeeID = 'EXIT1'").text(0), QString("ROSA"));
        QCOMPARE(c.execute("SELECT MenuID FROM Bravik..tbUserSettings WHERE EmployeeID = 'EXIT1'").text(0), QString("2"));
    }

    // A start-up that ends at the login leaves nothing open either.
    void abandonedLoginClosesTheDatabase()
    {
        TempHome home;
        Globals::reset();
        CurrentUser::setEmbeddedPreparer([](SqliteConnection& conn, bool created, const std::function<QString(const QString&)>& encipher) {
            hisdb::prepare(conn, created, encipher);
        });
        ScriptedHost host;
        host.on("frmLogin", [](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
        MsgQueue msgs;
        {
            frmVelmora w;
            QVERIFY(!w.Form_Load());
            QVERIFY(!openFilesIn(home.embeddedFolder()).isEmpty());
        }
        QVERIFY(!objCurrentUser);
        QCOMPARE(openFilesIn(home.embeddedFolder()), QStringList());
    }
};

QTEST_MAIN(TestCloseAtExit)
#include "test_closeatexit.moc"
