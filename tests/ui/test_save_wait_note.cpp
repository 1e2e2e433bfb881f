#include "platform/db/PendingCount.h"
#include "platform/db/SaveWaits.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/SaveWaitNote.h"
#include "tests/support/OtherProgram.h"
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The other program: holds the write lock of `folder` (a row written, not
// yet committed) until the file `flag` exists, then commits.
int holderChild(const QString& folder, const QString& flag)
{
    try {
        SqliteConnection conn(folder);
        conn.beginTrans();
        conn.execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('1', 'OTHER')"));
        KilledChild::tell(QStringLiteral("holding"));
        while (!QFile::exists(flag))
            QThread::msleep(5);
        conn.commitTrans();
        KilledChild::tell(QStringLiteral("committed"));
        return 0;
    } catch (const DbError& e) {
        KilledChild::tell(QStringLiteral("failed: %1").arg(e.message()));
        return 1;
    }
}

// A window that counts its paintings.
class Painted : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

// A save that waits for another program's write lock keeps the window alive:
// it paints, the pointer is the busy one, a note says that another
// workstation is saving, and nothing the person does nor what a worker
// reports is handled before the save has ended.
class TestSaveWaitNote : public QObject {
    Q_OBJECT
private slots:
    void aSaveThatWaitsPaintsAndSaysWhy()
    {
        SaveWaitNote::install();
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("db"));
        const QString flag = dir.filePath(QStringLiteral("release"));
        SqliteConnection conn(folder);
        conn.executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Code VARCHAR(10) PRIMARY KEY, Name VARCHAR(20));"));
        conn.setBusyTimeout(20000);
        OtherProgram other({QStringLiteral("holder"), folder, flag});
        QCOMPARE(other.nextLine(), QStringLiteral("holding"));

        Painted window;
        auto* edit = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A count that has ended: its report is queued before the save.
        auto count = PendingCount::start(conn, QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow"), {});
        QVERIFY(count);
        QVERIFY(count->wait(30000));
        bool reported = false, reportedMidSave = false;
        count->notifyWhenDone(&window, [&] {
            reported = true;
            reportedMidSave = SaveWaits::waitingHere();
        });

        // When the note shows: what the person sees, a key typed; then the
        // other program is let go.
        bool noteShown = false;
        int paintsBeforeNote = -1;
        Qt::CursorShape pointer = Qt::ArrowCursor;
        QString noteText;
        struct Watch : QObject {
            std::function<void()> seen;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::Show && o->objectName() == QLatin1String("saveWaitNote"))
                    seen();
                return false;
            }
        } watch;
        const int paintsAtStart = window.paints;
        watch.seen = [&] {
            noteShown = true;
            paintsBeforeNote = window.paints - paintsAtStart;
            if (const QCursor* c = QGuiApplication::overrideCursor())
                pointer = c->shape();
            if (QWidget* note = SaveWaitNote::shown())
                noteText = note->accessibleName();
            QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
            QFile(flag).open(QIODevice::WriteOnly);
        };
        qApp->installEventFilter(&watch);
        window.update();

        QString failure;
        try {
            conn.execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('2', 'HERE')"));
        } catch (const DbError& e) {
            failure = e.message();
        }
        qApp->removeEventFilter(&watch);
        QFile(flag).open(QIODevice::WriteOnly);   // the child ends in any case

        QCOMPARE(failure, QString());
        QVERIFY(noteShown);
        QCOMPARE(noteText, SaveWaitNote::text());
        QCOMPARE(pointer, Qt::WaitCursor);
        QVERIFY2(paintsBeforeNote > 0, "the window did not paint while the save waited");
        // All is as before once the save has ended.
        QCOMPARE(SaveWaitNote::shown(), nullptr);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(edit->text(), QString());
        QVERIFY(!reportedMidSave);
        QTRY_VERIFY(reported);
        QCOMPARE(other.nextLine(), QStringLiteral("committed"));
        QCOMPARE(other.finish(), 0);
        QCOMPARE(conn.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0).toInt(), 2);
    }
};

int main(int argc, char** argv)
{
    if (KilledChild::isChild(argc, argv) && argc == 5 && QByteArray(argv[2]) == "holder")
        return holderChild(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    QApplication app(argc, argv);
    TestSaveWaitNote test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_save_wait_note.moc"
