// The failure helper: the text a failure shows (secrets masked) and the
// guarded handlers that show it and abandon the action.
#include "platform/db/DbError.h"
#include "platform/ui/Failure.h"
#include "platform/ui/Window.h"
#include "tests/support/MsgQueue.h"
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {

// An application error of a layer above the platform.
class HigherLayerError : public DescribedError {
public:
    HigherLayerError() : DescribedError(QStringLiteral("An unknown error has occurred!")) {}
};

// Returns a callable that throws one kind of failure picked by kind 0 to 4, and returns normally
// for any other kind. The data rows of failuresInHandlersAreToldAndSurvived pass these same
// numbers.
std::function<void()> thrower(int kind)
{
    return [kind] {
        switch (kind) {
        case 0: throw DbError("no such table: tbMaster");
        case 1: throw HigherLayerError();
        case 2: throw std::out_of_range("out of range");
        // The value after PWD= is what the data row expects to see replaced by five asterisks,
        // whatever its length.
        case 3: throw DbError("Login failed; connection DSN=clinic;UID=sa;PWD=S3cret;");
        // An int derives from no exception class, so only a catch-all can take it; the expected
        // text is then the generic one.
        case 4: throw 42;
        default: break;
        }
    };
}

// A window whose unload fails until told otherwise.
class FailingUnload : public Window {
public:
    // Lets Esc close the window, so the test can start an unload from the keyboard.
    FailingUnload() { setEscapeCloses(); }
    // Public so the test can stop the failure and then see the window close.
    bool fail = true;

protected:
    // Throwing here stands for an unload that cannot finish; the bool argument is unused.
    void onUnload(bool&) override
    {
        if (fail)
            throw DbError("database is locked");
    }
};

} // namespace

class TestFailure : public QObject {
    Q_OBJECT
private slots:
    // Clears the process-wide connection string that secretsAreMasked sets, so masking from one
    // row cannot reach the next test.
    void cleanup() { setSecretConnectionString(QString()); }

    void failuresInHandlersAreToldAndSurvived_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("database") << 0 << "no such table: tbMaster";
        QTest::newRow("application") << 1 << "An unknown error has occurred!";
        QTest::newRow("standard") << 2 << "out of range";
        QTest::newRow("password in the message") << 3 << "Login failed; connection DSN=clinic;UID=sa;PWD=*****;";
        QTest::newRow("not a standard exception") << 4 << "An unknown error has occurred!";
    }
    void failuresInHandlersAreToldAndSurvived()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        MsgQueue queue;
        QPushButton button("Save");
        int clicks = 0, finished = 0;
        const auto fail = thrower(kind);
        // The button is also the receiver, so the connection ends when the button goes out of
        // scope.
        connect(&button, &QPushButton::clicked, &button, guarded([&] {
            ++clicks;
            fail();
            ++finished;   // abandoned: never reached
        }));
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QCOMPARE(finished, 0);
        // One click gives exactly one message, with the critical icon and the fixed title.
        QCOMPARE(queue.texts(), QStringList{text});
        QCOMPARE(queue.last().icon, MsgIcon::Critical);
        QCOMPARE(queue.last().title, QStringLiteral("Velmora"));
        // the button still works
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
    }

    // The signal's arguments reach a handler that takes them.
    void guardedPassesArguments()
    {
        MsgQueue queue;
        QPushButton box("Tick");
        box.setCheckable(true);
        QList<bool> seen;
        // guarded forwards the bool of toggled to a lambda that takes it.
        connect(&box, &QPushButton::toggled, &box, guarded([&](bool on) { seen << on; }));
        box.toggle();
        box.toggle();
        QCOMPARE(seen, (QList<bool>{true, false}));
        QCOMPARE(queue.count(), 0);
    }

    void runGuardedReportsWhetherTheActionFinished()
    {
        MsgQueue queue;
        QVERIFY(runGuarded([] {}));
        // With errorMessageStyle the text gets an "ERROR : " prefix and the title becomes
        // "Message", as the checks below show.
        QVERIFY(!runGuarded(thrower(0), errorMessageStyle()));
        QCOMPARE(queue.count(), 1);
        QCOMPARE(queue.last().text, QStringLiteral("ERROR : no such table: tbMaster"));
        QCOMPARE(queue.last().title, QStringLiteral("Message"));
    }

    // A failing unload (Esc, the close box) is told and the window stays open.
    void failingUnloadKeepsTheWindowOpen()
    {
        MsgQueue queue;
        FailingUnload w;
        w.show();
        // Esc and close() both run onUnload; since it throws, each adds one message and the window
        // stays visible.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(queue.texts(), (QStringList{"database is locked", "database is locked"}));
        w.fail = false;
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    void secretsAreMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("expected");
        QTest::newRow("PWD item") << "DSN=x;PWD=abc;UID=sa" << "" << "DSN=x;PWD=*****;UID=sa";
        QTest::newRow("Password item, any case") << "password = top secret" << "" << "password = *****";
        QTest::newRow("password of the connection quoted on its own")
            << "Login failed for 'hunter2'" << "DSN=x;Pwd=hunter2" << "Login failed for '*****'";
        QTest::newRow("braced password holding ;")
            << "bad value a;b}c" << "DSN=x;PWD={a;b}}c}" << "bad value *****";
        QTest::newRow("nothing secret") << "no such table: tbMenu" << "DSN=x;PWD=zz" << "no such table: tbMenu";
    }
    void secretsAreMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, connectionString);
        QFETCH(QString, expected);
        QCOMPARE(maskSecrets(text, connectionString), expected);
        // The connection string made known once is masked in every failure shown.
        setSecretConnectionString(connectionString);
        QCOMPARE(failureText(DbError(text)), expected);
        MsgQueue queue;
        // A std::runtime_error goes through the same masking as a DbError.
        runGuarded([&] { throw std::runtime_error(text.toStdString()); });
        QCOMPARE(queue.lastText(), expected);
    }
};

// Builds the application object that the buttons and windows need before any slot runs.
QTEST_MAIN(TestFailure)
#include "test_failure.moc"
