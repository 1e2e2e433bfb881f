/*
 * Checks that an exception escaping a button handler during event delivery is shown once as a
 * critical message, and that the program keeps handling events afterwards. Each data row picks one
 * of three failures thrown from the same handler. MsgQueue collects what would be shown, and a
 * second click proves the handler still runs.
 */
#include "core/VelmoraApplication.h"
#include "core/modErrorHandling.h"
#include "platform/db/DbError.h"
#include "tests/support/MsgQueue.h"
#include <QPushButton>
#include <QtTest>

// A failure thrown by a handler that has no handling of its own is told to
// the person and the program goes on.
class TestApplication : public QObject {
    Q_OBJECT
private slots:
    // Column kind selects what the handler throws (0 a database error, 1 a raised application
    // error, 2 a standard library error). Column text is the single message expected for that
    // kind.
    void failuresInHandlersAreToldAndSurvived_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("database") << 0 << "no such table: tbMaster";
        QTest::newRow("application") << 1 << "An unknown error has occurred!";
        QTest::newRow("other") << 2 << "out of range";
    }
    void failuresInHandlersAreToldAndSurvived()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        MsgQueue queue;
        QPushButton button("Save");
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            if (kind == 0)
                throw DbError("no such table: tbMaster");
            if (kind == 1)
                modErrorHandling::RaiseError(9999, "clsTest:Save Method");
            throw std::out_of_range("out of range");
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        // Exactly one message is shown. For the raised application error it is the fixed text of
        // row 1, not the source string passed to RaiseError.
        QCOMPARE(queue.texts(), QStringList{text});
        QCOMPARE(queue.last().icon, MsgIcon::Critical);
        // the button still works
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
    }
};

int main(int argc, char** argv)
{
    // The application object must exist before qExec runs the slots, because the clicks are
    // delivered through it.
    VelmoraApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_application.moc"
