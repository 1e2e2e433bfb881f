// Out-patient examination requests: the section catalogues and their tabs,
// checking and unchecking examinations (each one requested at most once),
// taking a request back with a double-click, and the log-book save; the
// twin window logs its opener's examiner.
#include "core/RowTargets.h"
#include "posting/frmOtherRequest.h"
#include "posting/frmOutRequest.h"
#include "tests/posting/PostingFixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>

namespace {

// Two X-ray exams and three laboratory exams. ELEC's description is longer than the log book
// keeps.
void seedCatalogues(TestDb& db)
{
    db.exec("INSERT INTO STATION..XrayExams (Code, Description) VALUES ('SKUL', 'SKULL SERIES'), ('CXPA', 'CHEST X-RAY PA VIEW')");
    db.exec("INSERT INTO STATION..LaboratoryExams (Code, Description) VALUES ('FBS', 'FASTING BLOOD SUGAR'), "
            "('CBC', 'COMPLETE BLOOD COUNT'), ('ELEC', 'SERUM ELECTROLYTES SODIUM POTASSIUM CHLORIDE PANEL')");
}

// Opens the request window through the patient-search targets and runs `script` on it. `ran` fails
// the test if the window never opened.
void openRequest(const std::function<void(frmOutRequest*)>& script)
{
    ScriptedHost host;
    bool ran = false;
    host.once("frmOutRequest", [&](QDialog* d) {
        ran = true;
        script(qobject_cast<frmOutRequest*>(d));
    });
    auto t = RowTargets::create("frmOutRequest");
    QVERIFY(t);
    t->setText("txtSname", "DELA CRUZ");
    t->setText("txtFname", "JUAN");
    t->setText("txtMname", "REYES");
    // Blanks around the hospital number are dropped: the log book holds '00024001'.
    t->setText("txtHospNo", " 00024001 ");
    t->show();
    QVERIFY(ran);
}

// Finds a catalogue entry by the code in its last four characters; trimming lets three-letter
// codes match too, so ' CBC' becomes 'CBC'. Returns nullptr when the section has no such code.
QListWidgetItem* entry(ExamRequestWindow* w, int section, const QString& code)
{
    for (int i = 0; i < w->lstExams[section]->count(); ++i)
        if (w->lstExams[section]->item(i)->text().right(4).trimmed() == code)
            return w->lstExams[section]->item(i);
    return nullptr;
}

QStringList picks(const ExamRequestWindow* w)
{
    QStringList out;
    for (int i = 0; i < w->lstAddExams->count(); ++i)
        out << w->lstAddExams->item(i)->text().right(10);
    return out;
}

// Gives one string per log-book row in LogID order: hospital number, exam code, description,
// section code, doctor ID and user, joined by '|'.
QStringList logBook(TestDb& db)
{
    Recordset rs = db.exec("SELECT HospNum, ExamCode, Description, SectionCode, DoctorID, UserID FROM Bravik..tbLogBook ORDER BY LogID");
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << QStringList{rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5)}.join('|');
    return out;
}

} // namespace

class ExamRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheXRaySection()
    {
        PostingFixture f;
        seedCatalogues(f.db);
        openRequest([&](frmOutRequest* w) {
            QCOMPARE(w->windowTitle(), QString("Out-Patient Request Entry"));
            QCOMPARE(w->lblHeading->text(), QString(" X-Ray Section"));
            QVERIFY(w->lstExams[0]->isVisible());
            QVERIFY(!w->lstExams[1]->isVisible());
            // The shown section's tab and a hidden tab get different backgrounds; after a click,
            // the clicked tab's text colour changes.
            QCOMPARE(w->lblExam[0]->palette().color(QPalette::Window), QColor(0, 128, 128));
            QCOMPARE(w->lblExam[1]->palette().color(QPalette::Window), QColor(Qt::black));
            // Sorted by description; the code at the end of the entry.
            QCOMPARE(w->lstExams[0]->item(0)->text(), QString("CHEST X-RAY PA VIEW") + QString(150, ' ') + "CXPA");
            // All three laboratory entries are already loaded even though that section is hidden.
            QCOMPARE(w->lstExams[1]->count(), 3);
            QTest::mouseClick(w->lblExam[1], Qt::LeftButton);
            QCOMPARE(w->shownSection(), 1);
            QCOMPARE(w->lblHeading->text(), QString(" Laboratory Section"));
            QVERIFY(w->lstExams[1]->isVisible());
            QVERIFY(!w->lstExams[0]->isVisible());
            QCOMPARE(w->lblExam[1]->palette().color(QPalette::WindowText), QColor(255, 255, 192));
        });
    }

    // Each step: "+SECTION:CODE" checks, "-SECTION:CODE" unchecks, "xN" double-clicks pick N.
    void checkSequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("logged");
        // Each exam appears at most once among the picks, and the log book keeps the order in
        // which exams were checked.
        QTest::newRow("check, uncheck, check") << QStringList{"+0:CXPA", "-0:CXPA", "+0:CXPA"} << QStringList{"CXPA"};
        QTest::newRow("uncheck takes back") << QStringList{"+0:CXPA", "+1:CBC", "-0:CXPA"} << QStringList{"CBC"};
        QTest::newRow("double-click takes back") << QStringList{"+0:SKUL", "+1:FBS", "x0"} << QStringList{"FBS"};
        QTest::newRow("double-click then check again") << QStringList{"+1:FBS", "x0", "+1:FBS"} << QStringList{"FBS"};
        QTest::newRow("in the order checked") << QStringList{"+1:FBS", "+0:SKUL", "+1:CBC"}
                                              << QStringList{"FBS", "SKUL", "CBC"};
    }
    void checkSequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, logged);
        PostingFixture f;
        seedCatalogues(f.db);
        openRequest([&](frmOutRequest* w) {
            for (const QString& step : steps) {
                if (step.startsWith('x')) {
                    // 'xN' makes pick N current, then clicks and double-clicks it at x = 10,
                    // halfway down its row, so the double-click lands on that item.
                    QListWidgetItem* pick = w->lstAddExams->item(step.mid(1).toInt());
                    w->lstAddExams->setCurrentItem(pick);
                    const QPoint at(10, w->lstAddExams->visualItemRect(pick).center().y());
                    QTest::mouseClick(w->lstAddExams->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(w->lstAddExams->viewport(), Qt::LeftButton, {}, at);
                    continue;
                }
                // For '+1:FBS', the section comes from the character at index 1 and the code 'FBS'
                // from index 3 on.
                const int section = step.mid(1, 1).toInt();
                QListWidgetItem* e = entry(w, section, step.mid(3));
                QVERIFY(e);
                e->setCheckState(step.startsWith('+') ? Qt::Checked : Qt::Unchecked);
            }
            // The pick list must already match the expected log before the save; for example,
            // check, uncheck, check of CXPA leaves one pick.
            QCOMPARE(w->lstAddExams->count(), logged.size());
            w->cmdSave->click();
            QVERIFY(!w->isVisible());
        });
        QStringList codes;
        for (const QString& row : logBook(f.db))
            codes << row.section('|', 1, 1);
        QCOMPARE(codes, logged);
    }

    void aDoubleClickUnchecksInAHiddenSection()
    {
        PostingFixture f;
        seedCatalogues(f.db);
        openRequest([&](frmOutRequest* w) {
            // SKUL is checked in the X-ray section and then the laboratory tab is shown, so the
            // pick's section is hidden when it is taken back.
            entry(w, 0, "SKUL")->setCheckState(Qt::Checked);
            QTest::mouseClick(w->lblExam[1], Qt::LeftButton);
            QListWidgetItem* pick = w->lstAddExams->item(0);
            // A pick's last ten characters start with its code and end with its section code,
            // 'XR'.
            QCOMPARE(pick->text().right(10), QString("SKUL1   XR"));
            w->lstAddExams->setCurrentItem(pick);
            // The slot is called directly; it unchecks SKUL in section 0 and leaves section 1
            // shown.
            w->lstAddExams_DblClick();
            QCOMPARE(w->lstAddExams->count(), 0);
            QCOMPARE(entry(w, 0, "SKUL")->checkState(), Qt::Unchecked);
            QCOMPARE(w->shownSection(), 1);
        });
    }

    void savesTheLogBookValues()
    {
        PostingFixture f;
        seedCatalogues(f.db);
        MsgQueue msgs;
        openRequest([&](frmOutRequest* w) {
            // ELEC is checked before CXPA, and the log book keeps that order rather than the order
            // of the sections.
            entry(w, 1, "ELEC")->setCheckState(Qt::Checked);
            entry(w, 0, "CXPA")->setCheckState(Qt::Checked);
            w->cmdSave->click();
        });
        QCOMPARE(msgs.count(), 0);
        // The 50-character description is cut to its first 35 characters. The doctor ID is empty
        // for this window, and the user is the logged-in clerk.
        QCOMPARE(logBook(f.db), (QStringList{"00024001|ELEC|SERUM ELECTROLYTES SODIUM POTASSIUM|LB||CLERK1",
                                             "00024001|CXPA|CHEST X-RAY PA VIEW|XR||CLERK1"}));
    }

    void emptyListsAndDoubleClicksChangeNothing()
    {
        PostingFixture f;
        seedCatalogues(f.db);
        openRequest([&](frmOutRequest* w) {
            // A double-click on an empty list has no pick to take back. A save with no picks still
            // closes the window and writes nothing.
            QTest::mouseDClick(w->lstAddExams->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(w->lstAddExams->count(), 0);
            w->cmdSave->click();
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(logBook(f.db), QStringList{});
    }

    void theTwinLogsItsOpenersExaminer()
    {
        PostingFixture f;
        seedCatalogues(f.db);
        ScriptedHost host;
        host.once("frmOtherRequest", [&](QDialog* d) {
            auto* w = qobject_cast<frmOtherRequest*>(d);
            QCOMPARE(w->windowTitle(), QString("Other Request"));
            QCOMPARE(w->txtControlNo->text(), QString("26-00001"));
            entry(w, 0, "CXPA")->setCheckState(Qt::Checked);
            w->cmdSave->click();
        });
        // The twin is built directly rather than through the patient search, and ensureLoaded must
        // run before its boxes are written.
        frmOtherRequest other;
        other.ensureLoaded();
        other.txtHospNo->setText("00024001");
        other.txtControlNo->setText("26-00001");
        // RequestingDoctor becomes the DoctorID of every log-book row the twin writes, D001 here.
        other.RequestingDoctor = "D001";
        // showModal opens the window; the host handler checks the carried control number, checks
        // CXPA and saves.
        showModal(&other);
        QCOMPARE(logBook(f.db), QStringList{"00024001|CXPA|CHEST X-RAY PA VIEW|XR|D001|CLERK1"});
    }
};

QTEST_MAIN(ExamRequestsTest)
#include "test_exam_requests.moc"
