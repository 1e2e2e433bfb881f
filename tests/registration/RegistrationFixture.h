/*
 * Builds, in its constructor, the state a registration window needs before it opens: a hospital
 * and the clerk CLERK1, logged in, with the hospital's name and address copied into Globals. It
 * also binds a code search to the test database, publishes it through Globals::objCodeSearch, and
 * adds one master row per code that the helpers write. addPatient and addVisit then insert rows
 * that refer to those masters by code. The destructor takes the published pointer back, since
 * codeSearch is a member and dies with the fixture.
 */
#pragma once
// What the registration tests share: a fresh database with a site, a clerk,
// the masters the registration looks up (an address, two companies, a
// service, a doctor, a package) and the program-wide state the windows use.
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"
#include <QDateTime>
#include <QFileInfo>
#include <QtTest>
#include <memory>

struct RegistrationFixture {
    TestDb db;
    ScriptedHost host;
    MsgQueue msgs;
    CodeSearch codeSearch;

    RegistrationFixture()
    {
        db.addHospital(QStringLiteral("VELMORA TEST HOSPITAL"), QStringLiteral("1 CLINIC ROAD"));
        db.addEmployee(QStringLiteral("CLERK1"), QStringLiteral("REYES"), QStringLiteral("ANA"), QStringLiteral("pw"));
        db.loginAs(QStringLiteral("CLERK1"));
        Globals::strHospitalName = QStringLiteral("VELMORA TEST HOSPITAL");
        Globals::strHospitalAddress = QStringLiteral("1 CLINIC ROAD");
        // codeSearch reads through the test database's connection. The global pointer is how
        // windows reach this instance.
        codeSearch.setConnection(&db.conn());
        Globals::objCodeSearch = &codeSearch;
        // The zip code, town and province here are the ones addPatient writes.
        db.exec("INSERT INTO Build_file..tbCoAddress (ZipCode, Town, Province) VALUES ('4000', 'SAN PABLO CITY', 'LAGUNA')");
        // C2's name is the Employer that addPatient writes, and its code is the AccountNum that
        // addVisit writes.
        db.exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) "
                "VALUES ('C2', 'DASTREL ELECTRONICS', 'C2', 'C', 'A')");
        db.exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) "
                "VALUES ('VGHS', 'HOSPITAL STAFF', 'VGHS', 'S', 'A')");
        db.exec("INSERT INTO Build_file..tbCoService (ServiceID, Service) VALUES ('1', 'GENERAL MEDICINE')");
        // Service '6' is the ServiceID1 of every addVisit row.
        db.exec("INSERT INTO Build_file..tbCoService (ServiceID, Service) VALUES ('6', 'OCCUPATIONAL MEDICINE')");
        // D001 is the doctor of every addVisit row.
        db.exec("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Status) "
                "VALUES ('D001', 'VILLANUEVA', 'RAMON', 'SANTOS', 'A')");
        db.exec("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Status) "
                "VALUES ('D002', 'CRUZ', 'ELENA', '', 'A')");
        // PE01 is the PackageID of every addVisit row.
        db.exec("INSERT INTO Build_file..tbCoPackage (PackageID, Description, Sex, Status) "
                "VALUES ('PE01', 'PRE-EMPLOYMENT BASIC', '', 'A')");
        // Sets the program folder to the directory that holds reports/DataSheet.rpt, which
        // QFINDTESTDATA finds relative to the test.
        ModFunc::setProgramFolderForTests(QFileInfo(QFINDTESTDATA("../../reports/DataSheet.rpt")).absolutePath());
    }

    ~RegistrationFixture()
    {
        // Cleared before codeSearch is destroyed with the fixture, so no later window reads a
        // dangling pointer.
        Globals::objCodeSearch = nullptr;
    }

    // A patient of the master.
    void addPatient(const QString& hospNum, const QString& last, const QString& first, const QString& middle = QString(),
                    const QString& sex = QStringLiteral("M"), const QDate& birth = QDate(1990, 5, 17))
    {
        // The birth date is stored as midnight of that day, Age is left empty and CivilStatus is
        // '2'.
        db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, HouseStreet, Barangay, "
                "ZipCode, Town, Province, Sex, BirthDate, Age, CivilStatus, TelNum, Employer) "
                "VALUES (?, ?, ?, ?, '12 MABINI ST', 'POBLACION', '4000', 'SAN PABLO CITY', 'LAGUNA', ?, ?, '', '2', "
                "'0917-111-2222', 'DASTREL ELECTRONICS')",
                {hospNum, last, first, middle, sex, QDateTime(birth, QTime(0, 0))});
    }

    // A visit of a patient; `status` "R" for a revoked one.
    void addVisit(const QString& idNum, const QString& hospNum, const QDateTime& admitted,
                  const QString& status = QString(), const QString& patientType = QStringLiteral("O"))
    {
        // status goes to OPDStatus; the plan is always 'C' and the remarks are fixed.
        db.exec("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, Remarks, ServiceID1, "
                "DoctorID1, HospPlan, ConsultationType, PatientType, PackageID, OPDStatus, UserID, "
                "GuarantorName, GuarantorEmployer, GuarantorTelNum) "
                "VALUES (?, ?, ?, 'C2', 'ANNUAL P.E.', '6', 'D001', 'C', '', ?, 'PE01', ?, 'CLERK1', "
                "'ACME', 'ACME EMPLOYER', '555-0101')",
                {idNum, hospNum, admitted, patientType, status});
    }

    // Shorthand for db.scalar.
    QString scalar(const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params); }
};
