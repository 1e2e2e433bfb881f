// A new user's keyboard habits on the demo database: a name pasted into the
// patient search (by keys or the right-click menu) follows the box's rules
// and finds the patients whose names carry Ñ; Tab never stops in a read-only
// box; a stray digit typed over the Taiwan form's examination date is
// refused and changes no date.
#include "abroad_exams/AbroadWindows.h"
#include "core/Globals.h"
#include "core/RowTargets.h"
#include "hisdb/HisDb.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/SharedWindow.h"
#include "posting/PostingWindows.h"
#include "registration/frmSearcher.h"
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {

// Opens a window as the patient search does, with one row of the demo.
void openFromRow(WindowFixture& f, const QString& name, const QStringList& texts,
                 const std::function<void(QDialog*)>& script)
{
    // Builds the window by name as the patient search does; a null result fails the test before
    // anything is shown.
    std::unique_ptr<RowTarget> t = RowTargets::create(name);
    QVERIFY(t);
    // texts alternates box names and their texts. The i + 1 < size test skips a trailing name that
    // has no text.
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
        t->setText(texts.at(i), texts.at(i + 1));
    // Only the Taiwan form gets a fixed exam date and time, which
    // strayDigitInTheExamDateChangesNoDate expects to survive a refused edit.
    if (name == QLatin1String("frmPETaiwan"))
        t->setDateTime(QStringLiteral("dtExamDate"), QDateTime(QDate(2026, 11, 24), QTime(9, 0)));
    // ran proves the handler was reached while show() ran, since the QVERIFY after show() needs it
    // true.
    bool ran = false;
    f.host.once(name, [&](QDialog* d) {
        ran = true;
        d->activateWindow();
        // Waiting for activation makes the simulated keys reach this window and not another.
        QVERIFY(QTest::qWaitForWindowActive(d));
        script(d);
    });
    t->show();
    QVERIFY(ran);
}

// The boxes Tab visits from the first focused control until it comes round again.
QList<QWidget*> tabRound(QDialog* w)
{
    // Stops at the first widget seen twice or when nothing has focus. The 400 presses bound a
    // focus chain that never comes round.
    QList<QWidget*> visited;
    for (int i = 0; i < 400; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (!at || visited.contains(at))
            break;
        visited << at;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    Q_UNUSED(w);
    return visited;
}

} // namespace

class TestFlowKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowFixture> f;

private slots:
    // The posting and abroad-exam windows are registered once for the whole case, so RowTargets
    // can create them by name.
    void initTestCase()
    {
        registerPostingWindows();
        registerAbroadExamsWindows();
    }
    void init()
    {
        f = std::make_unique<WindowFixture>();
        // The demo in place of the fixture's site row (the demo writes its own).
        f->db.exec(QStringLiteral("DELETE FROM Patient_Data..tbHospitalInfo"));
        // The lambda passes each text through unchanged.
        hisdb::createDemoData(f->db.conn(), [](const QString& plain) { return plain; });
    }
    void cleanup() { f.reset(); }

    void pastedNameIsUpperCasedAndFindsNTilde_data()
    {
        // A key of 0 makes the test body paste through the right-click menu instead of a key
        // combination.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifier");
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
        QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
        QTest::newRow("context menu's Paste") << 0 << 0;
    }
    void pastedNameIsUpperCasedAndFindsNTilde()
    {
        QFETCH(int, key);
        QFETCH(int, modifier);
        // The demo must hold at least one patient with the Ñ surname, or no search could find one.
        const QString stored = f->scalar(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster WHERE LastName = ?"),
                                         {QStringLiteral("PEÑA")});
        QVERIFY2(stored.toInt() >= 1, qPrintable(stored));
        // Set before the shared searcher runs, so it opens in the out-patient search mode.
        Globals::strMenuMode = QStringLiteral("SearchOutPatient");
        QVERIFY(f->run<frmSearcher>(SharedWindow<frmSearcher>::instance(), [&](frmSearcher* w) {
            w->txtLastName->setFocus();
            // The clipboard holds lower-case letters and a trailing newline. The comparison below
            // needs the box to show them upper cased with no newline.
            QApplication::clipboard()->setText(QStringLiteral("peña\n"));
            if (key) {
                QTest::keyClick(w->txtLastName, Qt::Key(key), Qt::KeyboardModifiers(modifier));
            } else {
                // A right click on the box, then Paste in its menu.
                const QPoint at = w->txtLastName->rect().center();
                // A mouse context-menu event at the box's centre brings up the box's own menu,
                // which becomes the active popup.
                QContextMenuEvent click(QContextMenuEvent::Mouse, at, w->txtLastName->mapToGlobal(at));
                QApplication::sendEvent(w->txtLastName, &click);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QAction* paste = nullptr;
                for (QAction* action : menu->actions())
                    if (action->text().startsWith(QStringLiteral("&Paste")))
                        paste = action;
                QVERIFY(paste);
                // The menu is closed before Paste is triggered, so the paste runs with no popup
                // open.
                menu->close();
                paste->trigger();
            }
            QCOMPARE(w->txtLastName->text(), QStringLiteral("PEÑA"));
            QTest::keyClick(w->txtLastName, Qt::Key_Return);
            QStringList names;
            // Every data cell is searched, since the name's column is not fixed. startsWith also
            // accepts a cell where more follows the surname.
            for (int r = 1; r < w->grdPatient->Rows(); ++r)
                for (int c = 1; c < w->grdPatient->Cols(); ++c)
                    if (w->grdPatient->TextMatrix(r, c).startsWith(QStringLiteral("PEÑA")))
                        names << w->grdPatient->TextMatrix(r, c);
            QVERIFY2(!names.isEmpty(), "nobody found for PEÑA");
        }));
    }

    void tabSkipsReadOnlyBoxes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("firstBox");
        // Box name and text pairs, in the layout openFromRow reads.
        const QStringList patient{"txtSname", "PEÑA", "txtFname", "MARICEL", "txtMname", "SANTOS",
                                  "txtHospNo", "00024012"};
        QTest::newRow("consultation") << "frmOutConsultation" << patient << "txtContNo";
        QTest::newRow("Taiwan form") << "frmPETaiwan"
                                     << patient + QStringList{"txtIDNum", "0000150012B", "txtContNo", "26-00012"}
                                     << "txtPassportNum";
    }
    void tabSkipsReadOnlyBoxes()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, texts);
        QFETCH(QString, firstBox);
        openFromRow(*f, window, texts, [&](QDialog* w) {
            auto* start = w->findChild<QLineEdit*>(firstBox);
            QVERIFY(start);
            start->setFocus();
            const QList<QWidget*> visited = tabRound(w);
            // More than three stops, so a focus chain stuck in one or two boxes fails.
            QVERIFY(visited.size() > 3);
            for (QWidget* at : visited) {
                const auto* box = qobject_cast<QLineEdit*>(at);
                // Widgets other than line edits pass; only a read-only QLineEdit that took a stop
                // fails.
                QVERIFY2(!box || !box->isReadOnly(), qPrintable(at->objectName() + " took a Tab stop"));
            }
        });
    }

    void strayDigitInTheExamDateChangesNoDate()
    {
        const QStringList patient{"txtSname", "PEÑA", "txtFname", "MARICEL", "txtHospNo", "00024012",
                                  "txtIDNum", "0000150012B"};
        openFromRow(*f, QStringLiteral("frmPETaiwan"), patient, [&](QDialog* w) {
            auto* passport = w->findChild<QLineEdit*>(QStringLiteral("txtPassportNum"));
            auto* picker = w->findChild<DatePicker*>(QStringLiteral("dtExamDate"));
            QVERIFY(passport && picker);
            passport->setFocus();
            QTest::keyClicks(passport, QStringLiteral("P1234567"));
            QTest::keyClick(passport, Qt::Key_Backtab);   // the date comes before the passport
            QCOMPARE(QApplication::focusWidget(), picker->lineEdit());
            // One digit fills only the first place of the mask, and the rest stays blank, as the
            // comparison shows.
            QTest::keyClicks(picker->lineEdit(), QStringLiteral("0"));
            QCOMPARE(picker->text(), QStringLiteral("0 /  /    "));
            // Tab with a half-filled date shows only the invalid-date message, keeps the focus in
            // the date, and leaves the date openFromRow set.
            QTest::keyClick(picker->lineEdit(), Qt::Key_Tab);
            QCOMPARE(f->msgs.texts(), QStringList{kInvalidDateMessage});
            QCOMPARE(QApplication::focusWidget(), picker->lineEdit());
            QCOMPARE(picker->date(), QDate(2026, 11, 24));
        });
    }
};

QTEST_MAIN(TestFlowKeyboard)
#include "test_flow_keyboard.moc"
