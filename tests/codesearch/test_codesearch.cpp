/*
 * Tests CodeSearch::SearchListing. For a numeric kind it either takes a row whose code matches the
 * given text outright or opens frmCodeSearchList, then fills that kind's record member from the
 * chosen row. init seeds a fresh TestDb with addresses, doctors, companies, nationalities,
 * services and exam items for ten revenue centres, then builds a CodeSearch bound to that
 * database's connection; cleanup destroys the CodeSearch before the database. ScriptedHost
 * handlers drive the list window by typing into txtSearch and pressing keys. The helpers below
 * read the grid and the records back, and the tests expect true only when a row is taken.
 */
#include "platform/codesearch/CodeSearch.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// The record member of a kind, field by field in the order callers read them.
QStringList recordOf(const CodeSearch& cs, int kind)
{
    // Each case lists the fields of one record, in the order the expected lists of the data rows
    // use.
    switch (kind) {
    case 0: return {cs.AddressRecord.ResultCode, cs.AddressRecord.Town, cs.AddressRecord.Province};
    case 1: return {cs.DoctorRecord.ResultCode, cs.DoctorRecord.LastName, cs.DoctorRecord.FirstName, cs.DoctorRecord.MiddleName};
    case 3: return {cs.CompanyRecord.ResultCode, cs.CompanyRecord.AccountNumber, cs.CompanyRecord.CompanyName, cs.CompanyRecord.Class};
    case 7: return {cs.NationalityRecord.ResultCode, cs.NationalityRecord.Nationality};
    case 9: return {cs.ServiceRecord.ResultCode, cs.ServiceRecord.Service};
    case 12: return {cs.AudioExamRecord.ResultCode, cs.AudioExamRecord.AudioExam, cs.AudioExamRecord.RateF};
    case 14: return {cs.CTExamRecord.ResultCode, cs.CTExamRecord.CTExam, cs.CTExamRecord.RateF};
    case 17: return {cs.HSExamRecord.ResultCode, cs.HSExamRecord.HSExam, cs.HSExamRecord.RateF};
    case 18: return {cs.LABExamRecord.ResultCode, cs.LABExamRecord.LabExam, cs.LABExamRecord.RateF};
    case 20: return {cs.NuclearExamRecord.ResultCode, cs.NuclearExamRecord.NuclearExam, cs.NuclearExamRecord.RateF};
    case 21: return {cs.OtherRevenueRecord.ResultCode, cs.OtherRevenueRecord.OtherRevenue, cs.OtherRevenueRecord.RateF};
    case 23: return {cs.PTExamRecord.ResultCode, cs.PTExamRecord.PTExam, cs.PTExamRecord.RateF};
    case 25: return {cs.RTSExamRecord.ResultCode, cs.RTSExamRecord.RTSExam, cs.RTSExamRecord.RateF};
    case 27: return {cs.UltraSoundRecord.ResultCode, cs.UltraSoundRecord.UltraExam, cs.UltraSoundRecord.RateF};
    case 29: return {cs.XRayExamRecord.ResultCode, cs.XRayExamRecord.XrayExam, cs.XRayExamRecord.RateF};
    }
    // Any other kind gives an empty list, so the untouched-record loop in eachKindFillsItsRecord
    // checks nothing for it.
    return {};
}

// The codes the list shows now, top to bottom (column 1: column 0 is the grid's fixed column).
QStringList shownCodes(frmCodeSearchList* w)
{
    QStringList codes;
    // Reading starts at row 1, so row 0 is never taken as a code.
    for (int r = 1; r < w->grdList->Rows(); ++r)
        codes << w->grdList->TextMatrix(r, 1);
    return codes;
}

QString currentCode(frmCodeSearchList* w)
{
    const int row = w->grdList->Row();
    // A current row of 0 or less gives an empty string, which matches codes.value(0) when the list
    // is empty.
    return row > 0 ? w->grdList->TextMatrix(row, 1) : QString();
}

void retype(frmCodeSearchList* w, const QString& text)
{
    // The box is cleared with select-all and Delete as key events, so the list filters as it does
    // for a person. With empty text, the box is only cleared.
    w->txtSearch->selectAll();
    QTest::keyClick(w->txtSearch, Qt::Key_Delete);
    QTest::keyClicks(w->txtSearch, text);
}

// Ten revenue centres. Each gets three exam items in init, and "DN" is the one kind 21 is given in
// eachKindFillsItsRecord.
const char* const kRevenues[] = {"AU", "CT", "HS", "LB", "NU", "PT", "PA", "US", "XR", "DN"};

} // namespace

// The code-search component: every kind fills its record from the row chosen
// in the pick list; the list filters as the person types, moves with the
// arrows while the focus stays in the filter box, chooses with Enter or a
// double-click, and closes without a choice on Esc or Cancel.
class TestCodeSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    // Rebuilt for every test function and every data row by init, so records never carry over
    // between tests.
    std::unique_ptr<CodeSearch> cs;

private slots:
    void init()
    {
        // init runs before each test function and each data row, so inserts made inside a test
        // never reach the next one.
        db = std::make_unique<TestDb>();
        // Some values carry trailing blanks: they come back as stored.
        db->exec("INSERT INTO Build_file..tbCoAddress (ZipCode, Town, Province) VALUES "
                 "('1000', 'MANILA', 'METRO MANILA'), ('4027', 'CALAMBA ', 'LAGUNA'), ('1100', 'QUEZON CITY', 'METRO MANILA')");
        // D01 is stored with a trailing blank, D02 has a NULL middle name that comes back as "",
        // and D03 has status 'I' and is never listed.
        db->exec("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Specialization, Status) VALUES "
                 "('D01 ', 'SANTOS', 'JOSE', 'REYES', 'INTERNAL MEDICINE', 'A'), "
                 "('D02', 'ABAD', 'MARIA', NULL, 'PEDIATRICS', 'A'), "
                 "('D03', 'RETIRED', 'PEDRO', '', 'SURGERY', 'I')");
        // X9 has status 'I' and never appears. S1 is class S but active, and it is listed.
        db->exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Address, Status) VALUES "
                 "('C2', 'DASTREL CORP ', '1001', 'A', 'CALAMBA', 'A'), "
                 "('S1', 'SUSPENDED CO', '2002', 'S', '', 'A'), "
                 "('X9', 'CLOSED INC', '3003', 'A', '', 'I')");
        db->exec("INSERT INTO Build_file..tbCoNationality (NationalityID, Nationality) VALUES ('FIL', 'FILIPINO'), ('JPN', 'JAPANESE')");
        db->exec("INSERT INTO Build_file..tbCoService (ServiceID, Service) VALUES ('1', 'GENERAL MEDICINE'), ('2', 'SURGERY'), "
                 "('3', 'PEDIATRICS'), ('4', 'OB-GYNE')");
        // Every revenue centre: two active items and a withdrawn one, with the same descriptions.
        for (const char* rev : kRevenues) {
            const QString r = QString::fromLatin1(rev);
            // Each centre gets codes r01 and r02 as active items and r03 as inactive. For LB these
            // are "BASIC LB" (RateF 150.5), "FULL LB" (300) and "FULL OLD LB".
            db->exec("INSERT INTO Build_file..tbCoExamItem (RevenueID, ItemID, Description, RateE, RateF, Status) VALUES "
                     "(?, ?, 'BASIC ' || ?, 100, 150.5, 'A'), (?, ?, 'FULL ' || ?, 200, 300, 'A'), (?, ?, 'FULL OLD ' || ?, 1, 2, 'I')",
                     {r, r + "01", r, r, r + "02", r, r, r + "03", r});
        }
        cs = std::make_unique<CodeSearch>();
        // These settings run in this order before the connection is set. The `unprepared` object
        // at 807 skips them all, and its search answers false with a message.
        cs->MTS_Server = QString();
        cs->SearchMode = true;
        cs->Initialize_Classes();
        // The CodeSearch keeps the address of the database's connection, which is why cleanup
        // resets cs before db.
        cs->setConnection(&db->user().sqlconnection());
        cs->CompanyName = "TEST HOSPITAL";
    }
    void cleanup()
    {
        cs.reset();
        db.reset();
    }

    // Each row gives a kind, the text typed into the list, the window title expected for that
    // kind, and the record expected after Return.
    void eachKindFillsItsRecord_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("record");

        QTest::newRow("0 address") << 0 << "calamba" << "Addresses" << QStringList{"4027", "CALAMBA ", "LAGUNA"};
        QTest::newRow("1 doctor") << 1 << "santos" << "Doctors" << QStringList{"D01 ", "SANTOS", "JOSE", "REYES"};
        QTest::newRow("1 doctor without middle name") << 1 << "abad" << "Doctors" << QStringList{"D02", "ABAD", "MARIA", ""};
        QTest::newRow("3 company") << 3 << "dastrel" << "Companies" << QStringList{"C2", "1001", "DASTREL CORP ", "A"};
        QTest::newRow("3 company of class S") << 3 << "suspended" << "Companies" << QStringList{"S1", "2002", "SUSPENDED CO", "S"};
        QTest::newRow("7 nationality") << 7 << "jap" << "Nationalities" << QStringList{"JPN", "JAPANESE"};
        QTest::newRow("9 service") << 9 << "surg" << "Services" << QStringList{"2", "SURGERY"};
        // Each exam kind is paired with its revenue centre. "basic" leaves one row. "full" also
        // matches the inactive "FULL OLD" item, but only the active one is listed.
        const struct { int kind; const char* rev; const char* caption; } exams[] = {
            {12, "AU", "Audiometry Examinations"}, {14, "CT", "CT Scan Examinations"},
            {17, "HS", "Heart Station Examinations"}, {18, "LB", "Laboratory Examinations"},
            {20, "NU", "Nuclear Medicine Examinations"}, {23, "PT", "Physical Therapy Examinations"},
            {25, "PA", "Respiratory Therapy Examinations"}, {27, "US", "Ultrasound Examinations"},
            {29, "XR", "X-Ray Examinations"}};
        for (const auto& e : exams) {
            const QString rev = QString::fromLatin1(e.rev);
            QTest::addRow("%d %s basic", e.kind, e.rev) << e.kind << "basic" << e.caption
                                                         << QStringList{rev + "01", "BASIC " + rev, "150.5"};
            QTest::addRow("%d %s full", e.kind, e.rev) << e.kind << "full" << e.caption
                                                        << QStringList{rev + "02", "FULL " + rev, "300"};
        }
        // The caption carries the centre code, taken from the OtherSectionID set at 538.
        QTest::newRow("21 other revenue centre") << 21 << "full" << "Other Revenue Items - DN"
                                                 << QStringList{"DN02", "FULL DN", "300"};
    }
    void eachKindFillsItsRecord()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        QFETCH(QStringList, record);

        // This is set on every row; only the kind-21 row's caption and items show it.
        cs->OtherSectionID = "DN";
        ScriptedHost host;
        host.once("frmCodeSearchList", [&](QDialog* d) {
            auto* w = qobject_cast<frmCodeSearchList*>(d);
            QCOMPARE(w->windowTitle(), caption);
            QTest::keyClicks(w->txtSearch, typed);
            // Only this kind's active rows: one of them matches.
            QCOMPARE(w->visibleCount(), 1);
            QTest::keyClick(w->txtSearch, Qt::Key_Return);
        });
        // The empty first argument opens the list unfiltered, and the typing in the handler
        // narrows it.
        QVERIFY(cs->SearchListing("", kind));
        QVERIFY(host.leftOpen().isEmpty());
        QCOMPARE(recordOf(*cs, kind), record);
        // No other record was touched.
        for (int other : {0, 1, 3, 7, 9, 12, 14, 17, 18, 20, 21, 23, 25, 27, 29})
            if (other != kind)
                for (const QString& field : recordOf(*cs, other))
                    QVERIFY(field.isEmpty());
    }

    // Kind 21 lists the items of the revenue centre named just before the search.
    void otherSectionIdChoosesTheCentre_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("DN") << "DN" << QStringList{"DN01", "DN02"};
        // The blanks are trimmed: " LB " lists the LB items, and LB03 is left out as inactive.
        QTest::newRow("LB, with blanks") << " LB " << QStringList{"LB01", "LB02"};
        QTest::newRow("no centre") << "" << QStringList{};
        // The quotes match no centre, and the list stays empty.
        QTest::newRow("quote is a value, not SQL") << "' OR ''='" << QStringList{};
    }
    void otherSectionIdChoosesTheCentre()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, codes);
        cs->OtherSectionID = section;
        ScriptedHost host;
        QStringList shown;
        // The handler only records the codes and chooses nothing, so SearchListing answers false.
        host.once("frmCodeSearchList", [&](QDialog* d) { shown = shownCodes(qobject_cast<frmCodeSearchList*>(d)); });
        QVERIFY(!cs->SearchListing("", CodeSearchKind::OtherRevenue));
        QCOMPARE(shown, codes);
    }

    void filtering_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("codes");
        // With no filter the active doctors are listed by last name, ABAD (D02) before SANTOS
        // (D01); D03 is inactive.
        QTest::newRow("empty: all active, by name") << "" << QStringList{"D02", "D01"};
        QTest::newRow("code, any case") << "d01" << QStringList{"D01"};
        QTest::newRow("first name") << "maria" << QStringList{"D02"};
        // The filter also matches the name in its "last, first" form.
        QTest::newRow("name as shown") << "santos, jose" << QStringList{"D01"};
        QTest::newRow("specialisation") << "pedia" << QStringList{"D02"};
        QTest::newRow("blanks around") << "  santos " << QStringList{"D01"};
        // "a" occurs in both active doctors, and the order by name stays.
        QTest::newRow("common letters") << "a" << QStringList{"D02", "D01"};
        QTest::newRow("withdrawn doctor is not listed") << "retired" << QStringList{};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    void filtering()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, codes);
        ScriptedHost host;
        host.once("frmCodeSearchList", [&](QDialog* d) {
            auto* w = qobject_cast<frmCodeSearchList*>(d);
            QTest::keyClicks(w->txtSearch, filter);
            QCOMPARE(shownCodes(w), codes);
            // The first row shown is the current one.
            QCOMPARE(currentCode(w), codes.value(0));
            // Removing the filter brings every row back.
            retype(w, "");
            QCOMPARE(shownCodes(w), (QStringList{"D02", "D01"}));
        });
        QVERIFY(!cs->SearchListing("", CodeSearchKind::Doctor));
    }

    void startsFromTheGivenText()
    {
        ScriptedHost host;
        host.once("frmCodeSearchList", [&](QDialog* d) {
            auto* w = qobject_cast<frmCodeSearchList*>(d);
            // The given text fills the box, the focus is in the box, and the list is already
            // narrowed to S1.
            QCOMPARE(w->txtSearch->text(), QString("Sus"));
            QCOMPARE(w->focusWidget(), w->txtSearch);
            QCOMPARE(shownCodes(w), QStringList{"S1"});
            QTest::keyClick(w->txtSearch, Qt::Key_Enter);
        });
        QVERIFY(cs->SearchListing("Sus", CodeSearchKind::Company));
        QCOMPARE(cs->CompanyRecord.ResultCode, QString("S1"));
        QCOMPARE(cs->CompanyRecord.Class, QString("S"));
    }

    // A code typed whole names its row: it is taken without a list.
    void exactCodeIsTakenWithoutList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("record");
        // The two services are inserted by the test itself. "6" is taken as an exact code although
        // GYNECOLOGY (16) sorts first and contains a 6.
        QTest::newRow("service 6, though 16 comes first by name") << 9 << "6" << QStringList{"6", "OCCUPATIONAL MEDICINE"};
        QTest::newRow("service 16") << 9 << "16" << QStringList{"16", "GYNECOLOGY"};
        // The code is matched after trimming and without regard to case.
        QTest::newRow("blanks around and small letters") << 1 << " d02 " << QStringList{"D02", "ABAD", "MARIA", ""};
        // "D01" matches the stored 'D01 ', and the record keeps the blank.
        QTest::newRow("a code stored with a trailing blank comes back as stored")
            << 1 << "D01" << QStringList{"D01 ", "SANTOS", "JOSE", "REYES"};
        QTest::newRow("company by its code") << 3 << "C2" << QStringList{"C2", "1001", "DASTREL CORP ", "A"};
        // An account number counts as a code for companies.
        QTest::newRow("company by its account number") << 3 << "1001" << QStringList{"C2", "1001", "DASTREL CORP ", "A"};
        QTest::newRow("zip code") << 0 << "1100" << QStringList{"1100", "QUEZON CITY", "METRO MANILA"};
        QTest::newRow("examination item") << 18 << "LB02" << QStringList{"LB02", "FULL LB", "300"};
    }
    void exactCodeIsTakenWithoutList()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, record);
        db->exec("INSERT INTO Build_file..tbCoService (ServiceID, Service) VALUES ('16', 'GYNECOLOGY'), "
                 "('6', 'OCCUPATIONAL MEDICINE')");
        ScriptedHost host;
        // If the list opens, Cancel makes SearchListing answer false, and host.opened() is no
        // longer empty, so the test fails either way.
        host.on("frmCodeSearchList", [](QDialog* d) { qobject_cast<frmCodeSearchList*>(d)->cmdCancel_Click(); });
        QVERIFY(cs->SearchListing(text, kind));
        QVERIFY(host.opened().isEmpty());
        QCOMPARE(recordOf(*cs, kind), record);
    }

    // With no row of exactly that code the list opens on the best match.
    void listOpensOnTheBestMatch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("current");
        // Code 4033 belongs to two addresses, so neither is taken outright. Both are listed, and
        // the first is current.
        QTest::newRow("a code of two rows: the first of them")
            << 0 << "4033" << QStringList{"4033", "4033"} << "4033";
        // "s" lists PEDIATRICS (3) and SURGERY (2) by name. SURGERY begins with "s", so it becomes
        // current.
        QTest::newRow("a name that begins so before one that contains it")
            << 9 << "s" << QStringList{"3", "2"} << "2";
        // "1" lists ANNEX 1 (5) and ZONE MEDICINE (16) by name. Code 16 begins with "1", so row 16
        // becomes current.
        QTest::newRow("a code that begins so before a name that contains it")
            << 9 << "1" << QStringList{"5", "16"} << "16";
        // D03 is inactive, so its code is not taken and the list shows nothing.
        QTest::newRow("an inactive doctor's code is no code") << 1 << "D03" << QStringList{} << "";
    }
    void listOpensOnTheBestMatch()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QFETCH(QString, current);
        db->exec("INSERT INTO Build_file..tbCoAddress (ZipCode, Town, Province) VALUES "
                 "('4033', 'BAY', 'LAGUNA'), ('4033', 'CALAUAN', 'LAGUNA')");
        // Service 1 is removed so that "1" is not an exact code and the list opens.
        db->exec("DELETE FROM Build_file..tbCoService WHERE ServiceID = '1'");
        db->exec("INSERT INTO Build_file..tbCoService (ServiceID, Service) VALUES ('5', 'ANNEX 1'), "
                 "('16', 'ZONE MEDICINE')");
        ScriptedHost host;
        host.once("frmCodeSearchList", [&](QDialog* d) {
            auto* w = qobject_cast<frmCodeSearchList*>(d);
            QCOMPARE(w->txtSearch->text(), text);
            QCOMPARE(shownCodes(w), shown);
            QCOMPARE(currentCode(w), current);
            w->cmdCancel_Click();
        });
        QVERIFY(!cs->SearchListing(text, kind));
        QCOMPARE(host.opened(), QStringList{"frmCodeSearchList"});
    }

    void arrowsMoveWhileTyping()
    {
        ScriptedHost host;
        host.once("frmCodeSearchList", [&](QDialog* d) {
            auto* w = qobject_cast<frmCodeSearchList*>(d);
            // By name: GENERAL MEDICINE 1, OB-GYNE 4, PEDIATRICS 3, SURGERY 2.
            QCOMPARE(shownCodes(w), (QStringList{"1", "4", "3", "2"}));
            QCOMPARE(currentCode(w), QString("1"));
            // From 1, two Downs reach 3 and one Up goes back to 4. Up on the first row stays
            // there, and PageDown stops on the last of the four rows.
            QTest::keyClick(w->txtSearch, Qt::Key_Down);
            QTest::keyClick(w->txtSearch, Qt::Key_Down);
            QCOMPARE(currentCode(w), QString("3"));
            QTest::keyClick(w->txtSearch, Qt::Key_Up);
            QCOMPARE(currentCode(w), QString("4"));
            QTest::keyClick(w->txtSearch, Qt::Key_Up);
            QTest::keyClick(w->txtSearch, Qt::Key_Up);   // stays on the first
            QCOMPARE(currentCode(w), QString("1"));
            QTest::keyClick(w->txtSearch, Qt::Key_PageDown);
            QCOMPARE(currentCode(w), QString("2"));   // the last, not past it
            QCOMPARE(w->focusWidget(), w->txtSearch);
            // Typing goes on in the box; the arrows move in the narrowed list.
            QTest::keyClicks(w->txtSearch, "e");   // a search box upper-cases what is typed
            QCOMPARE(w->txtSearch->text(), QString("E"));
            // "E" occurs in all four services, so nothing is dropped. Adding "r" leaves GENERAL
            // MEDICINE and SURGERY.
            QCOMPARE(shownCodes(w), (QStringList{"1", "4", "3", "2"}));
            QTest::keyClicks(w->txtSearch, "r");   // "er": GENERAL MEDICINE, SURGERY
            QCOMPARE(shownCodes(w), (QStringList{"1", "2"}));
            // Down moves from 1 to 2, and Return chooses SURGERY.
            QTest::keyClick(w->txtSearch, Qt::Key_Down);
            QTest::keyClick(w->txtSearch, Qt::Key_Return);
        });
        QVERIFY(cs->SearchListing("", CodeSearchKind::Service));
        QCOMPARE(recordOf(*cs, 9), (QStringList{"2", "SURGERY"}));
    }

    void doubleClickChooses()
    {
        ScriptedHost host;
        host.once("frmCodeSearchList", [&](QDialog* d) {
            auto* w = qobject_cast<frmCodeSearchList*>(d);
            const QModelIndex second = w->grdList->model()->index(1, 1);
            const QPoint at = w->grdList->visualRect(second).center();
            // A single click comes before the double-click at the same point, and the double-click
            // alone chooses the row.
            QTest::mouseClick(w->grdList->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(w->grdList->viewport(), Qt::LeftButton, {}, at);
        });
        QVERIFY(cs->SearchListing("", CodeSearchKind::Nationality));
        QCOMPARE(recordOf(*cs, 7), (QStringList{"JPN", "JAPANESE"}));
    }

    // Without a choice the answer is false and the record keeps what it held.
    void closingWithoutChoice_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "close";
        QTest::newRow("Enter when nothing matches") << "enter on empty";
    }
    void closingWithoutChoice()
    {
        QFETCH(QString, how);
        // The record is preset so the test can show that closing without a choice leaves it
        // unchanged.
        cs->CompanyRecord = {"OLD", "9", "OLD CO", "A"};
        ScriptedHost host;
        host.once("frmCodeSearchList", [&](QDialog* d) {
            auto* w = qobject_cast<frmCodeSearchList*>(d);
            // A row is made current first, so the list closes without a choice even though one was
            // possible.
            QTest::keyClick(w->txtSearch, Qt::Key_Down);   // a row is current
            if (how == "esc") {
                QTest::keyClick(w->txtSearch, Qt::Key_Escape);
            } else if (how == "cancel") {
                QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
            } else if (how == "close") {
                w->close();
            } else {
                // With no matching rows, Return chooses nothing and the list stays open until Esc.
                QTest::keyClicks(w->txtSearch, "nothing like this");
                QTest::keyClick(w->txtSearch, Qt::Key_Return);
                QVERIFY(w->isVisible());   // nothing to choose: the list stays open
                QTest::keyClick(w->txtSearch, Qt::Key_Escape);
            }
            QVERIFY(!w->isVisible());
        });
        QVERIFY(!cs->SearchListing("", CodeSearchKind::Company));
        QVERIFY(host.leftOpen().isEmpty());
        QCOMPARE(recordOf(*cs, 3), (QStringList{"OLD", "9", "OLD CO", "A"}));
    }

    void unknownKindShowsNothing_data()
    {
        QTest::addColumn<int>("kind");
        // These kinds have no record in recordOf. Each one answers false with no window and no
        // message.
        for (int kind : {-1, 2, 4, 13, 22, 30, 99})
            QTest::addRow("%d", kind) << kind;
    }
    void unknownKindShowsNothing()
    {
        QFETCH(int, kind);
        ScriptedHost host;
        MsgQueue msgs;
        QVERIFY(!cs->SearchListing("x", kind));
        QVERIFY(host.opened().isEmpty());
        QCOMPARE(msgs.count(), 0);
    }

    void unreadableListIsToldAndAnswersFalse()
    {
        // Without the service table the query fails before any window opens.
        db->exec("DROP TABLE Build_file.tbCoService");
        cs->ServiceRecord = {"1", "KEPT"};
        ScriptedHost host;
        MsgQueue msgs;
        QVERIFY(!cs->SearchListing("", CodeSearchKind::Service));
        QVERIFY(host.opened().isEmpty());
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.lastText().startsWith("The list of services cannot be read:\n"), qPrintable(msgs.lastText()));
        QVERIFY(msgs.lastText().contains("tbCoService", Qt::CaseInsensitive));
        // One critical message names the table, and the record keeps "KEPT".
        QCOMPARE(msgs.last().icon, MsgIcon::Critical);
        QCOMPARE(recordOf(*cs, 9), (QStringList{"1", "KEPT"}));

        // A CodeSearch never initialized or connected also answers false and adds one message,
        // with no window.
        CodeSearch unprepared;
        QVERIFY(!unprepared.SearchListing("", CodeSearchKind::Doctor));
        QCOMPARE(msgs.count(), 2);
        QVERIFY(host.opened().isEmpty());
    }

    // A few thousand items: the list opens and narrows to the one typed
    // (its speed is measured by bench/, not here).
    void thousandsOfRowsFilter()
    {
        // The 5000 inserts run in one transaction.
        db->conn().beginTrans();
        for (int i = 0; i < 5000; ++i)
            db->exec("INSERT INTO Build_file..tbCoExamItem (RevenueID, ItemID, Description, RateE, RateF, Status) VALUES ('LB', ?, ?, 1, ?, 'A')",
                     {QString("L%1").arg(i, 5, 10, QChar('0')), QString("TEST ITEM %1").arg(i), i});
        db->conn().commitTrans();
        ScriptedHost host;
        host.once("frmCodeSearchList", [&](QDialog* d) {
            auto* w = qobject_cast<frmCodeSearchList*>(d);
            // 5000 items plus LB01 and LB02 make 5002 rows; LB03 is inactive.
            QCOMPARE(w->visibleCount(), 5002);
            // "item 4999" leaves one row, since no description goes past 4999.
            QTest::keyClicks(w->txtSearch, "item 4999");
            QCOMPARE(shownCodes(w), QStringList{"L04999"});
            QTest::keyClick(w->txtSearch, Qt::Key_Return);
        });
        QVERIFY(cs->SearchListing("", CodeSearchKind::LabExam));
        QCOMPARE(recordOf(*cs, 18), (QStringList{"L04999", "TEST ITEM 4999", "4999"}));
    }
};

// QTEST_MAIN supplies main() for the test class. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestCodeSearch)
#include "test_codesearch.moc"
