/*
 * Builds a fresh test database for each posting test, points the global code search at it and logs
 * a clerk in, then seeds the reference tables, one patient's registration and two number counters.
 * A test creates one fixture and drives the windows through a ScriptedHost. It uses pickNext to
 * answer the code-search list that a button opens, and lastNumber to read a counter back after a
 * save. Globals::objCodeSearch holds the address of this fixture's cs, so a fixture must outlive
 * every window opened with it.
 */
#pragma once
// A small clinic for the posting windows: a logged-in clerk, two examiners, a
// client company and a staff account that may not be charged, examination
// items, a package of three lines and the custom package, one patient with a
// registration, and the number counters.
#include "core/Globals.h"
#include "hisdb/Numbering.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/ui/ModalHost.h"
#include "posting/PostingWindows.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QtTest>

class PostingFixture {
public:
    PostingFixture()
    {
        // db is declared before cs, so it is already built when its connection is handed over
        // here, and cs is destroyed before db at the end.
        cs.setConnection(&db.conn());
        Globals::objCodeSearch = &cs;
        Globals::strHospitalName = QStringLiteral("TEST HOSPITAL");
        Globals::strHospitalAddress = QStringLiteral("1 TEST STREET");
        db.addHospital();
        db.addEmployee("CLERK1", "SANTOS", "MARIA");
        db.loginAs("CLERK1");
        registerPostingWindows();

        db.exec("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Status) VALUES "
                "('D001', 'VILLANUEVA', 'RAMON', 'SANTOS', 'A'), ('D002', 'CRUZ', 'ELENA', 'MARQUEZ', 'A')");
        db.exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) VALUES "
                "('C2', 'DASTREL ELECTRONICS', 'C2', 'C', 'A'), ('VGHS', 'HOSPITAL STAFF', 'VGHS', 'S', 'A')");
        db.exec("INSERT INTO Build_file..tbCoRevenueCenter (RevenueID, Description) VALUES "
                "('LB', 'LABORATORY'), ('XR', 'X-RAY'), ('HS', 'HEART STATION'), ('MD', 'PROFESSIONAL FEES'), ('DN', 'DENTAL')");
        db.exec("INSERT INTO Build_file..tbCoExamItem (RevenueID, ItemID, Description, RateE, RateF, Status) VALUES "
                "('LB', 'CBC', 'COMPLETE BLOOD COUNT', 180, 150, 'A'), ('LB', 'URIN', 'URINALYSIS', 96, 80, 'A'),"
                "('LB', 'FECA', 'FECALYSIS', 96, 80, 'A'), ('XR', 'CXPA', 'CHEST X-RAY PA VIEW', 300, 250, 'A'),"
                "('HS', 'ECG', '12-LEAD ECG', 240, 200, 'A'), ('DN', 'DNEX', 'DENTAL EXAMINATION', 240, 200, 'A')");
        // Package '67' gets no detail lines here.
        db.exec("INSERT INTO Build_file..tbCoPackage (PackageID, Description, Sex, Status) VALUES "
                "('PE01', 'PRE-EMPLOYMENT BASIC', '', 'A'), ('67', 'CUSTOM PACKAGE', '', 'A')");
        // PE01's lines sum to 150 + 80 + 1250.5 = 1480.5. Its X-ray line differs from the item's
        // rates (300 and 250), so a total built from the package can be told apart from one built
        // from the rates.
        db.exec("INSERT INTO Build_file..tbCoPackageDetail (PackageID, RevenueID, ItemID, Description, Amount) VALUES "
                "('PE01', 'LB', 'CBC', 'COMPLETE BLOOD COUNT', 150), ('PE01', 'LB', 'FECA', 'FECALYSIS', 80),"
                "('PE01', 'XR', 'CXPA', 'CHEST X-RAY PA VIEW', 1250.5)");
        db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, CivilStatus) VALUES "
                "('00024001', 'DELA CRUZ', 'JUAN', 'REYES', 'M', '1'), ('00024002', 'BAUTISTA', 'ANA', '', 'F', '2')");
        // The registration ties patient 00024001 to account C2, examiner D001 and package PE01;
        // the second patient has no registration.
        db.exec("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, DoctorID1, PackageID) VALUES "
                "('0000150001B', '00024001', '2026-12-14 08:00:00', 'C2', 'D001', 'PE01')");
        // Known starting values let a test compare lastNumber after a save with these starts.
        hisdb::setCounter(db.conn(), QStringLiteral("RequestNum"), 5000);
        hisdb::setCounter(db.conn(), QStringLiteral("RefNum"), 8000);
    }

    // The counters' last numbers.
    QString lastNumber(const char* counter)
    {
        // Reads tbNumbering directly, so it shows what a save wrote rather than what a window
        // displays.
        return db.scalar("SELECT LastNumber FROM Patient_Data..tbNumbering WHERE Counter = ?", {QString::fromLatin1(counter)});
    }

    // The next code-search pick list chooses the one row its filter leaves
    // (`filter` typed), or is closed without a choice when `filter` is null.
    void pickNext(ScriptedHost& host, const QString& filter)
    {
        // The handler fires once, on the next code-search list the host opens. The host must still
        // be alive when the button that opens that list is clicked.
        host.once("frmCodeSearchList", [filter](QDialog* d) {
            auto* w = qobject_cast<frmCodeSearchList*>(d);
            // Only a null QString cancels. An empty but non-null string types nothing, and Return
            // is still pressed.
            if (filter.isNull()) {
                w->cmdCancel_Click();
                return;
            }
            // Selecting first makes the typed filter replace any text the list opened with.
            w->txtSearch->selectAll();
            QTest::keyClicks(w->txtSearch, filter);
            QTest::keyClick(w->txtSearch, Qt::Key_Return);
        });
    }

    TestDb db;
    CodeSearch cs;
};
