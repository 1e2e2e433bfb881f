/*
 * Free helpers that each insert one row with bound parameters. Columns a search may show but a
 * test does not vary get fixed values, so each test passes only what it compares. Patient holds
 * defaults for everything but the hospital number, the names and the account. masters adds the
 * companies, the doctor D001 and the package PE01 that request defaults to. No helper checks that
 * a visit or request refers to a seeded patient; the caller keeps them matched.
 */
#pragma once
// Rows that the patient search finds: patients, their visits, package
// requests, companies, a doctor and a package. Each test seeds what it needs.
#include "tests/support/TestDb.h"
#include <QDate>

namespace SearchSeed {

inline void company(TestDb& db, const QString& code, const QString& name, const QString& account,
                    const QString& status = QStringLiteral("A"))
{
    // Class is always 'C'; Status defaults to 'A'.
    db.exec(QStringLiteral("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) VALUES (?, ?, ?, 'C', ?)"),
            {code, name, account, status});
}

// account is empty unless set; the other fields after the names have defaults.
struct Patient {
    QString hospNum, last, first, middle;
    QString sex = QStringLiteral("M");
    QString civil = QStringLiteral("1");
    QDate birth = QDate(1990, 3, 5);
    QString account;
    QString work = QStringLiteral("WELDER");
    QString sss = QStringLiteral("33-1234567-8");
    QString street = QStringLiteral("12 MABINI ST");
    QString barangay = QStringLiteral("BGY 1");
    QString town = QStringLiteral("CALAMBA CITY");
};

inline void patient(TestDb& db, const Patient& p)
{
    // An invalid birth date is stored as NULL. Age is fixed at '34' whatever the birth date, and
    // Province and TelNum are fixed too.
    db.exec(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, CivilStatus, "
                           "BirthDate, Age, AccountNum, WorkStatus, SSSNum, HouseStreet, Barangay, Town, Province, TelNum) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, '34', ?, ?, ?, ?, ?, ?, 'LAGUNA', '555-0101')"),
            {p.hospNum, p.last, p.first, p.middle, p.sex, p.civil,
             p.birth.isValid() ? QVariant(QDateTime(p.birth, QTime(0, 0))) : QVariant(), p.account, p.work, p.sss,
             p.street, p.barangay, p.town});
}

// A visit; `plan` "P", "C" or "I" is stored as the registration stores it ("" leaves it Null).
inline void visit(TestDb& db, const QString& idNum, const QString& hospNum, const QString& account,
                  const QString& status = QString(), const QDateTime& when = QDateTime(QDate(2026, 1, 5), QTime(9, 0)),
                  const QString& plan = QString())
{
    // An empty plan binds a null QVariant, so HospPlan is stored as NULL, not an empty string.
    db.exec(QStringLiteral("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, OPDStatus, HospPlan) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {idNum, hospNum, when, account, status, plan.isEmpty() ? QVariant() : QVariant(plan)});
}

inline void request(TestDb& db, const QString& idNum, const QString& hospNum, const QString& control,
                    const QString& account, const QString& package = QStringLiteral("PE01"),
                    const QString& doctor = QStringLiteral("D001"), const QString& refNum = QStringLiteral("0000008001"),
                    const QString& status = QString())
{
    // Category takes the package code as well, and RequestNum is fixed. TransDate falls half an
    // hour after visit's default admission time on the same day.
    db.exec(QStringLiteral("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, DoctorID, CaseType, "
                           "PackageID, Category, RefNum, RequestNum, TransDate, Status) VALUES (?, ?, ?, ?, ?, 'P', ?, ?, ?, '0000005001', ?, ?)"),
            {hospNum, idNum, control, account, doctor, package, package, refNum,
             QDateTime(QDate(2026, 1, 5), QTime(9, 30)), status});
}

inline void masters(TestDb& db)
{
    company(db, QStringLiteral("C2"), QStringLiteral("DASTREL ELECTRONICS CORPORATION"), QStringLiteral("C2"));
    // BVFC's account number differs from its code.
    company(db, QStringLiteral("BVFC"), QStringLiteral("BAYVIEW FOODS CORPORATION"), QStringLiteral("ACCT-BV"));
    company(db, QStringLiteral("BLUE"), QStringLiteral("BLUEWATER SHIPPING"), QStringLiteral("BLUE"));
    // This company's code and name are in lower case.
    company(db, QStringLiteral("low"), QStringLiteral("zeta traders (lower case)"), QStringLiteral("low"));
    // GRNC is the one company with Status 'I'.
    company(db, QStringLiteral("GRNC"), QStringLiteral("GREENFIELD CEMENT CO."), QStringLiteral("GRNC"), QStringLiteral("I"));
    db.exec(QStringLiteral("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Status) "
                           "VALUES ('D001', 'VILLANUEVA', 'RAMON', 'SANTOS', 'A')"));
    db.exec(QStringLiteral("INSERT INTO Build_file..tbCoPackage (PackageID, Description, Sex, Status) "
                           "VALUES ('PE01', 'PRE-EMPLOYMENT BASIC PACKAGE', '', 'A')"));
}

} // namespace SearchSeed
