// The program's start as main() runs it, on a first start's demo database:
// the login window comes before the main window is built, typed in by keys,
// and the main window then owns the logged-in user, whose connection closes
// with it. An abandoned login builds no main window and leaves nothing open.
// The database is opened on a second thread while the login window is
// built; that thread fills no registry of the program (they have no lock).
#include "app/Startup.h"
#include "core/Globals.h"
#include "core/frmVelmora.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/ui/ModalHost.h"
#include "platform/user/CurrentUser.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TempHome.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Globals;

class TestFlowStart : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Globals::reset();
        registerProgram();
    }
    void cleanup()
    {
        CurrentUser::setEmbeddedPreparer(nullptr);
        Globals::reset();
    }

    // First of the tests, so that nothing before it has registered the
    // procedures: they are there once the program is set up, and the start
    // (its opening thread among it) adds none. An abandoned login builds
    // nothing of the main window.
    void abandonedLoginBuildsNoMainWindow()
    {
        const QStringList before = ProcedureRegistry::instance().names();
        QVERIFY(before.contains(ProcedureRegistry::normalise(QStringLiteral("Build_file..Help_SearchExams"))));
        // A procedure registered again is a new entry.
        const auto entry = [] { return ProcedureRegistry::instance().resolve(QStringLiteral("Build_file..Help_SearchExams"), 3).writes.get(); };
        const std::atomic<bool>* registered = entry();
        TempHome home;
        MsgQueue msgs;
        ScriptedHost host;
        host.on("frmLogin", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });

        QVERIFY(!startProgram());
        QCOMPARE(host.opened(), QStringList{"frmLogin"});
        QCOMPARE(ProcedureRegistry::instance().names(), before);
        QCOMPARE(entry(), registered);
        QVERIFY(msgs.texts().isEmpty());
        QVERIFY(!frmVelmora::instance());
        QVERIFY(!objCurrentUser);
        QVERIFY(strHospitalName.isEmpty());
    }

    void loginComesBeforeTheMainWindow()
    {
        TempHome home;
        MsgQueue msgs;
        ScriptedHost host;
        bool mainWindowDuringLogin = true;
        bool userGlobalDuringLogin = true;
        host.on("frmLogin", [&](QDialog* d) {
            mainWindowDuringLogin = frmVelmora::instance() != nullptr;
            userGlobalDuringLogin = objCurrentUser != nullptr;
            auto* code = d->findChild<QLineEdit*>("txtEmployeeCode");
            QTest::keyClicks(code, "ADMIN");
            QTest::keyClick(code, Qt::Key_Return);   // on to the password
            auto* password = d->findChild<QLineEdit*>("txtPassword");
            QTest::keyClicks(password, "admin");
            QTest::keyClick(password, Qt::Key_Return);
        });

        std::unique_ptr<frmVelmora> w = startProgram();
        QVERIFY2(w, qPrintable(msgs.texts().join('\n')));
        QCOMPARE(host.opened(), QStringList{"frmLogin"});
        QVERIFY(!mainWindowDuringLogin);
        QVERIFY(!userGlobalDuringLogin);
        QVERIFY(msgs.texts().isEmpty());

        // The main window carries on with the user the login let in.
        QCOMPARE(frmVelmora::instance(), w.get());
        QVERIFY(objCurrentUser && objCurrentUser->Connected());
        QCOMPARE(w->panelText(2), QString("ADMIN"));
        QVERIFY(!strHospitalName.isEmpty());
        QVERIFY(objCodeSearch);

        // It owns the user: the connection goes with the window.
        w.reset();
        QVERIFY(!objCurrentUser);
        QVERIFY(!objCodeSearch);
    }
};

QTEST_MAIN(TestFlowStart)
#include "test_flow_start.moc"
