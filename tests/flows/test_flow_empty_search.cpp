// A search that finds nobody, in the windows where the patients listed by
// the search before stay listed: opened from the menu on the demo database,
// a name typed and searched by keys, then a name that nobody has. The list
// and its count stay as they were; the out-patient index also disables the
// list and says so.
#include "abroad_exams/AbroadWindows.h"
#include "client_exams/CompanyWindows.h"
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "general_results/GeneralResultsWindows.h"
#include "hisdb/HisDb.h"
#include "platform/db/MenuCatalogue.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "posting/PostingWindows.h"
#include "registration/OutPatientWindows.h"
#include "tests/support/DemoDb.h"
#include "tests/support/KeysDone.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// One window whose search keeps its list when it finds nobody.
struct KeepingSearch {
    const char* name;
    MenuId menu;
    const char* window;
    const char* box;        // the last-name box
    Qt::Key altKey;         // the search's access key; Qt::Key_unknown: Enter in the box
    const char* count;      // the label of the number listed; nullptr: none
    const char* procedure;  // what the window calls, to find a name that lists patients
    QStringList before;     // its values before the last name
    QStringList after;      // and after it
    QStringList nobodyMessages;
};

const KeepingSearch kSearches[] = {
    {"out-patient index", MenuId::OutPatientRegister, "frmOutPatientIndex", "txtName(0)", Qt::Key_S, nullptr,
     "Patient_Data..sp_AOPD_MasterPatientSearch", {}, {"", ""}, {"No Patients Found."}},
    {"additional charges", MenuId::PostCharge, "frmPostCharge", "txtPatname", Qt::Key_unknown, "lblNumber",
     "Bravik..spBravik_ListofCharges", {}, {"0"}, {}},
    {"Taiwan result inquiry", MenuId::TaiwanResult, "frmSearchResult", "txtLastName", Qt::Key_unknown, "lblNumber",
     "Bravik..spBrv_SearchResult", {"2"}, {"", "", "", ""}, {}},
    {"company results", MenuId::PyrondResult, "frmSearchCompanyResult", "txtLastName", Qt::Key_unknown, "lblNumber",
     "Bravik..spBrv_SearchCompanyResult", {"0", "P19"}, {""}, {}},
};

// Every cell of the list, row by row.
QStringList cells(const FlexGrid* grid)
{
    QStringList out;
    for (int r = 0; r < grid->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->Cols(); ++c)
            row << grid->TextMatrix(r, c);
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Types `text` into the box by keys and searches by keys.
void search(QDialog* w, QLineEdit* box, const KeepingSearch& s, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    if (s.altKey == Qt::Key_unknown) {
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        QTest::keyClick(w, s.altKey, Qt::AltModifier);
        QVERIFY(keysDone(w));   // the button is clicked a moment later
    }
}

} // namespace

class TestFlowEmptySearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerOutPatientWindows();
        registerPostingWindows();
        registerGeneralResultsWindows();
        registerClientExamsWindows();
        registerAbroadExamsWindows();
    }

    void searchFindingNobodyKeepsTheList_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kSearches)); ++i)
            QTest::newRow(kSearches[i].name) << i;
    }

    void searchFindingNobodyKeepsTheList()
    {
        QFETCH(int, index);
        const KeepingSearch& s = kSearches[index];
        TestDb db;
        hisdb::createDemoData(db.conn(), &encipherDemo);
        db.loginAs(QStringLiteral("ADMIN"));
        ScriptedHost host;
        MsgQueue msgs;

        // A demo last name that the window's search lists.
        QString found;
        const Recordset names = db.exec(QStringLiteral("SELECT DISTINCT LastName FROM Patient_Data..tbMaster ORDER BY LastName"));
        for (const QVariantList& row : names.rows()) {
            QVariantList values;
            for (const QString& v : s.before)
                values << v;
            values << row.value(0).toString();
            for (const QString& v : s.after)
                values << v;
            if (!db.conn().call(QString::fromLatin1(s.procedure), values).isEmpty()) {
                found = row.value(0).toString();
                break;
            }
        }
        QVERIFY2(!found.isEmpty(), "the demo has a patient for this search");

        bool ran = false;
        host.once(QString::fromLatin1(s.window), [&](QDialog* w) {
            ran = true;
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(s.box));
            auto* grid = w->findChild<FlexGrid*>(QStringLiteral("grdPatient"));
            QVERIFY(box && grid);
            const QLabel* count = s.count ? w->findChild<QLabel*>(QString::fromLatin1(s.count)) : nullptr;

            search(w, box, s, found);
            const QStringList listed = cells(grid);
            QVERIFY2(listed.size() > 1, qPrintable(listed.join('\n')));
            QVERIFY2(listed.join('\n').contains(found), qPrintable(listed.join('\n')));
            const QString counted = count ? count->text() : QString();
            if (count)
                QCOMPARE(counted, QString::number(listed.size() - 1));
            QVERIFY(grid->isEnabled());
            QVERIFY(msgs.texts().isEmpty());

            for (const QString& answer : s.nobodyMessages) {
                Q_UNUSED(answer);
                msgs.answer(MsgResult::OK);
            }
            search(w, box, s, QStringLiteral("ZZQXNOBODY"));
            QCOMPARE(msgs.texts(), s.nobodyMessages);
            QCOMPARE(cells(grid), listed);
            if (count)
                QCOMPARE(count->text(), counted);
            // Where the window says nobody was found, the list is also disabled.
            QCOMPARE(grid->isEnabled(), s.nobodyMessages.isEmpty());
            w->close();
        });
        MenuCommands::run(s.menu);
        QVERIFY(ran);
    }
};

QTEST_MAIN(TestFlowEmptySearch)
#include "test_flow_empty_search.moc"
