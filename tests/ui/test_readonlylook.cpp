#include "platform/ui/ReadOnlyLook.h"
#include "platform/ui/Window.h"
#include "tests/support/DrawnColour.h"
#include "tests/support/Skips.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A box of each kind that can be locked.
QWidget* makeBox(const QString& kind, QWidget* parent)
{
    if (kind == QLatin1String("line"))
        return new QLineEdit(QStringLiteral("SANTOS"), parent);
    if (kind == QLatin1String("plain"))
        return new QPlainTextEdit(QStringLiteral("FIT TO WORK"), parent);
    if (kind == QLatin1String("rich"))
        return new QTextEdit(QStringLiteral("FIT TO WORK"), parent);
    return new QDateEdit(QDate(2025, 2, 11), parent);
}

void lock(QWidget* box, bool locked)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setReadOnly(locked);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setReadOnly(locked);
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->setReadOnly(locked);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->setReadOnly(locked);
}

// A window with an editable box to compare with and the box under test.
struct BoxWindow {
    Window window;
    QLineEdit* editable = nullptr;
    QWidget* box = nullptr;

    explicit BoxWindow(const QString& kind)
    {
        auto* layout = new QVBoxLayout(&window);
        editable = new QLineEdit(QStringLiteral("SANTOS"), &window);
        box = makeBox(kind, &window);
        layout->addWidget(editable);
        layout->addWidget(box);
        window.resize(300, 200);
    }
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QColor face() const { return window.palette().color(QPalette::Active, QPalette::Window); }
};

} // namespace

class TestReadOnlyLook : public QObject {
    Q_OBJECT

private slots:
    // Locked in the form, locked or unlocked once shown: a box that takes
    // no typing is drawn in the window's face colour, one that does as an
    // editable box is, for each kind of box.
    void drawnByItsState_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("lockedInForm");
        QTest::addColumn<int>("lockedLater");   // -1 untouched, 0 unlocked, 1 locked once shown
        QTest::addColumn<bool>("drawnLocked");
        for (const char* kind : {"line", "plain", "rich", "date"}) {
            const QByteArray k(kind);
            QTest::newRow(k + " editable") << QString::fromLatin1(kind) << false << -1 << false;
            QTest::newRow(k + " locked in the form") << QString::fromLatin1(kind) << true << -1 << true;
            QTest::newRow(k + " locked once shown") << QString::fromLatin1(kind) << false << 1 << true;
            QTest::newRow(k + " unlocked once shown") << QString::fromLatin1(kind) << true << 0 << false;
        }
    }

    void drawnByItsState()
    {
        QFETCH(QString, kind);
        QFETCH(bool, lockedInForm);
        QFETCH(int, lockedLater);
        QFETCH(bool, drawnLocked);
        BoxWindow w(kind);
        lock(w.box, lockedInForm);
        w.show();
        if (lockedLater >= 0)
            lock(w.box, lockedLater == 1);
        QCoreApplication::processEvents();
        const QColor editable = drawnBackground(w.editable);
        QVERIFY(editable != w.face());   // the two looks differ at all
        QCOMPARE(drawnBackground(w.box), drawnLocked ? w.face() : editable);
        QCOMPARE(takesNoTyping(w.box), drawnLocked);
        // The text of a locked box keeps its colour: readable, not greyed out.
        QCOMPARE(w.box->palette().color(QPalette::Active, QPalette::Text),
                 w.editable->palette().color(QPalette::Active, QPalette::Text));
    }

    // A box with a colour of its own shows it again once unlocked.
    void ownColourComesBack()
    {
        BoxWindow w(QStringLiteral("line"));
        QPalette own = w.box->palette();
        own.setColor(QPalette::Base, QColor(255, 255, 192));
        w.box->setPalette(own);
        w.show();
        lock(w.box, true);
        QCOMPARE(drawnBackground(w.box), w.face());
        lock(w.box, false);
        QCOMPARE(drawnBackground(w.box), QColor(255, 255, 192));
    }

    // A palette the program gives a locked box is not lost: the box stays
    // drawn as locked and shows the palette once it is unlocked, whether
    // the new palette colours the background or only the text.
    void paletteSetWhileLockedShowsOnceUnlocked_data()
    {
        QTest::addColumn<bool>("throughBoxBackground");
        QTest::addColumn<bool>("background");
        QTest::newRow("background, by a palette") << false << true;
        QTest::newRow("background, as a box colour") << true << true;
        QTest::newRow("text colour only") << false << false;
    }
    void paletteSetWhileLockedShowsOnceUnlocked()
    {
        QFETCH(bool, throughBoxBackground);
        QFETCH(bool, background);
        BoxWindow w(QStringLiteral("line"));
        w.show();
        const QColor editable = drawnBackground(w.editable);
        lock(w.box, true);
        const QColor yellow(255, 255, 192), red(200, 0, 0);
        if (throughBoxBackground) {
            setBoxBackground(w.box, yellow);
        } else {
            QPalette p = w.box->palette();
            if (background)
                p.setColor(QPalette::Base, yellow);
            else
                p.setColor(QPalette::Text, red);
            w.box->setPalette(p);
        }
        QCoreApplication::processEvents();
        QCOMPARE(drawnBackground(w.box), w.face());
        lock(w.box, false);
        QCoreApplication::processEvents();
        QCOMPARE(drawnBackground(w.box), background ? yellow : editable);
        if (!background)
            QCOMPARE(w.box->palette().color(QPalette::Active, QPalette::Text), red);
        // Locked again, the box takes the look over its new palette.
        lock(w.box, true);
        QCOMPARE(drawnBackground(w.box), w.face());
    }

    // A box coloured by the program before it is locked shows the locked
    // look while locked, its colour when unlocked.
    void boxColourGivesWayToTheLockedLook()
    {
        BoxWindow w(QStringLiteral("line"));
        setBoxBackground(w.box, QColor(255, 255, 192));
        lock(w.box, true);
        w.show();
        QCOMPARE(drawnBackground(w.box), w.face());
        lock(w.box, false);
        QCOMPARE(drawnBackground(w.box), QColor(255, 255, 192));
    }

    // The box inside a date or spin box is drawn by its owner; a locked
    // owner is the box that takes no typing.
    void ownerCarriesTheLook()
    {
        BoxWindow w(QStringLiteral("date"));
        auto* date = static_cast<QDateEdit*>(w.box);
        date->setReadOnly(true);
        w.show();
        QVERIFY(takesNoTyping(date));
        QVERIFY(!takesNoTyping(date->findChild<QLineEdit*>()));
    }

    // A window shown again takes in the boxes made since.
    void boxesMadeLaterFollowOnNextShow()
    {
        BoxWindow w(QStringLiteral("line"));
        w.show();
        w.window.hide();
        auto* later = new QLineEdit(QStringLiteral("SANTOS"), &w.window);
        w.window.layout()->addWidget(later);
        later->setReadOnly(true);
        w.show();
        QCOMPARE(drawnBackground(later), w.face());
    }
};

VELMORA_TEST_MAIN(TestReadOnlyLook)
#include "test_readonlylook.moc"
