/*
 * Helpers that fill a TestDb for the general results tests. basics adds the hospital and employee
 * E001, logs in as that employee, and then adds four companies and the doctors. patient adds
 * requests whose default account, C2, is one of those companies. examValues builds the argument
 * list of spBrv_SavePhysicalExamination in the order PhysicalExamRecord::examColumns gives, so a
 * test can change one value by looking up its column's index.
 */
#pragma once
// Rows the general examination results tests share: a logged-in clerk, two
// companies, two doctors, and patients with examination requests.
#include "general_results/PhysicalExamRecord.h"
#include "tests/support/TestDb.h"
#include <QDateTime>
#include <QHash>
#include <QStringList>

namespace seed {

inline void basics(TestDb& db)
{
    db.addHospital();
    db.addEmployee(QStringLiteral("E001"), QStringLiteral("SANTOS"), QStringLiteral("JUAN"));
    db.loginAs(QStringLiteral("E001"));
    // GRNC is the only company stored with status 'I'. NPSL is the account that searchResultModes
    // searches by.
    db.exec(QStringLiteral("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Status) VALUES "
                           "('C2', 'DASTREL ELECTRONICS', 'C2', 'A'), ('NPSL', 'NORTHPORT SHIPPING', 'NPSL', 'A'), "
                           "('BVFC', 'BAYVIEW FOODS', 'BVFC', 'A'), ('GRNC', 'GREENFIELD CEMENT', 'GRNC', 'I')"));
    db.addDoctors();
}

// A patient with one examination request under `idNum`.
inline void patient(TestDb& db, const QString& hospNum, const QString& last, const QString& first,
                    const QString& idNum, const QString& control, const QString& account = QStringLiteral("C2"),
                    const QString& status = QString())
{
    // The master row is added only when no row has this hospital number yet, so two requests of
    // one patient share it. scalar returns text, hence the comparison with "0".
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster WHERE HospNum = ?"), {hospNum}) == QLatin1String("0"))
        db.exec(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES (?, ?, ?, 'M')"),
                {hospNum, last, first});
    // A request is always added, with case type 'P' and the fixed date 2024-03-01 09:00. A status
    // of "C" gives the cancelled request that the result search leaves out.
    db.exec(QStringLiteral("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, "
                           "AccountNum, CaseType, TransDate, Status) VALUES (?, ?, ?, ?, ?, 'M', ?, 'P', ?, ?)"),
            {hospNum, idNum, control, last, first, account, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), status});
}

// The 66 values of an examination save (plus the X-ray text) with every text
// "<column>-<tag>", every flag and check mark "1", class 0 and type "P".
inline QVariantList examValues(const QString& hospNum, const QString& idNum, const QString& tag = QStringLiteral("V"))
{
    // These five columns get a one-letter prefix: with tag "V", Height becomes "H-V" rather than
    // "Height-V".
    const QHash<QString, QString> shortBoxes{{QStringLiteral("Height"), QStringLiteral("H")},
                                             {QStringLiteral("Weight"), QStringLiteral("W")},
                                             {QStringLiteral("BP"), QStringLiteral("B")},
                                             {QStringLiteral("Temperature"), QStringLiteral("T")},
                                             {QStringLiteral("PulseRate"), QStringLiteral("P")}};
    QVariantList v;
    for (const QString& c : PhysicalExamRecord::examColumns()) {
        if (c == QLatin1String("HospNum"))
            v << hospNum;
        else if (c == QLatin1String("IDNum"))
            v << idNum;
        else if (c == QLatin1String("Class"))
            v << QStringLiteral("0");
        else if (c == QLatin1String("Examdate"))
            v << QStringLiteral("03/07/2012");
        else if (c == QLatin1String("Type"))
            v << QStringLiteral("P");
        else if (QStringList{"ChestPA", "CBC", "Urine", "Stool", "Pregnancy", "Drug", "HBsAg", "ECG"}.contains(c)
                 || (c.startsWith(QLatin1String("Treatment")) && c.size() == 10)
                 || (c.startsWith(QLatin1String("Pending")) && c.size() == 8))
            v << QStringLiteral("1");
        else if (shortBoxes.contains(c))   // boxes that hold only a few characters
            v << shortBoxes.value(c) + QLatin1Char('-') + tag;
        else
            v << c + QLatin1Char('-') + tag;
    }
    // The X-ray text follows the column values, one past examColumns. aLaterSaveReplacesTheRow
    // removes it to test a save without it.
    v << QStringLiteral("XRAY-") + tag;
    return v;
}

} // namespace seed
