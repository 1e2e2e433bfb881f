/*
 * Checks that a WaitCursor puts the wait shape on the application's override cursor for its own
 * scope and clears it on leaving, and that restoring an inner one early, even twice, leaves an
 * outer one in place.
 */
#include "platform/ui/WaitCursor.h"

#include <QGuiApplication>
#include <QtTest>

class TestWaitCursor : public QObject {
    Q_OBJECT
private slots:
    void hourglassForTheScope();
    void nestedAndEarlyRestore();
};

void TestWaitCursor::hourglassForTheScope()
{
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    {
        WaitCursor wait;
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestWaitCursor::nestedAndEarlyRestore()
{
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            inner.restore();
            inner.restore();   // a second restore must not pop the outer one
            QVERIFY(QGuiApplication::overrideCursor());
        }
        QVERIFY(QGuiApplication::overrideCursor());
    }
    // Only when the outer scope ends is there no override cursor left.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestWaitCursor)
#include "test_waitcursor.moc"
