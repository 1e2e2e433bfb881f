// Demo rows of the examinations for work abroad: a stored Taiwan result and
// a stored other-country result on two of the demo's pre-employment
// requests, each with its medical history.
#include "hisdb/DemoTime.h"
#include "hisdb/HisDb.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteConnection.h"
#include <QDate>

namespace hisdb {

void createAbroadExamsDemoData(SqliteConnection& conn, const DemoClock& clock)
{
    // The LEFT JOIN keeps a request that has no master row, so civil status, age, employer, phone
    // and account can come back empty. Ordering by TransDate with LIMIT 2 picks the two oldest
    // requests of case type P whose status is not C.
    Recordset requests = conn.execute(QStringLiteral(
        "SELECT r.HospNum, r.IDNum, r.ControlNum, r.LastName, r.FirstName, r.MiddleName, r.TransDate, "
        "m.CivilStatus, m.Age, m.Employer, m.TelNum, m.AccountNum "
        "FROM Bravik..tbBravikRequest r LEFT JOIN Patient_Data..tbMaster m ON m.HospNum = r.HospNum "
        "WHERE COALESCE(r.Status, '') <> 'C' AND r.CaseType = 'P' ORDER BY r.TransDate LIMIT 2"));
    // The examiner field takes the lowest DoctorID and the head field the highest, so a single
    // doctor fills both.
    const QString doctor = conn.execute(QStringLiteral("SELECT MIN(DoctorID) FROM Build_file..tbCoDoctor")).text(0);
    const QString head = conn.execute(QStringLiteral("SELECT MAX(DoctorID) FROM Build_file..tbCoDoctor")).text(0);
    // Reads a column of the cursor's current row, so each block must run only after the cursor has
    // been moved to the row it saves.
    auto t = [&](const char* c) { return requests.text(QString::fromLatin1(c)); };
    // Falls back to the clock's today when TransDate is null or not a date. The result is
    // formatted as MM/dd/yyyy text because the procedures take dates as strings.
    auto day = [&] {
        const QDate d = requests.value(QStringLiteral("TransDate")).toDateTime().date();
        return (d.isValid() ? d : clock.today()).toString(QStringLiteral("MM/dd/yyyy"));
    };

    // With no matching request nothing is saved, not even a history.
    if (requests.eof())
        return;
    {
        // The values are positional and must follow the parameter order of spBrv_SavePETaiwan.
        // Adding or dropping one value shifts every later field.
        QVariantList v;
        v << t("HospNum") << t("IDNum") << t("ControlNum") << t("LastName") << t("FirstName") << t("MiddleName")
          << day() << QStringLiteral("P1234567") << QString() << QStringLiteral("165") << QString()
          << QStringLiteral("62") << QString() << QStringLiteral("110/70") << QString() << QStringLiteral("72")
          << QString();
        // Skin abnormal with a remark; the other areas normal.
        v << QStringLiteral("A") << QStringLiteral("HEALED SCAR, LEFT ARM") << QStringLiteral("20/20")
          << QStringLiteral("20/20") << QString();
        // Eleven more areas, each a status plus an empty remark, which adds 22 values.
        for (int area = 0; area < 11; ++area)
            v << QStringLiteral("N") << QString();
        v << QString() << QString() << QStringLiteral("NONE") << QString();
        v << QStringLiteral("N") << QStringLiteral("EIA") << QString() << QStringLiteral("N") << QStringLiteral("RPR")
          << QStringLiteral("N") << QStringLiteral("EIA") << QStringLiteral("N") << QString() << QStringLiteral("N")
          << QStringLiteral("N") << QStringLiteral("N") << QString() << QStringLiteral("100") << QString()
          << QStringLiteral("120") << QString() << QString() << QStringLiteral("FIT TO WORK IN TAIWAN") << doctor
          << head;
        conn.call(QStringLiteral("Bravik..spBrv_SavePETaiwan"), v);
        QVariantList h{t("HospNum")};
        // The history is HospNum, 16 answers and a closing text, 18 values in all. Answers 9
        // through 12 are left empty and the rest are N; for example, i = 10 gives an empty value.
        for (int i = 0; i < 16; ++i)
            h << (i >= 9 && i <= 12 ? QString() : QStringLiteral("N"));
        h << QStringLiteral("NONE");
        conn.call(QStringLiteral("Bravik..spBrv_SaveMedHistTaiwan"), h);
    }
    // Moves to the second row, which t and day read from here on.
    requests.moveNext();
    if (requests.eof())
        return;
    {
        QVariantList v;
        // Unlike the Taiwan form, this form carries account, employer, phone, civil status and age
        // from the master row.
        v << t("HospNum") << t("IDNum") << t("ControlNum") << t("AccountNum") << t("Employer") << t("TelNum")
          << t("CivilStatus") << t("Age") << QStringLiteral("P7654321") << QStringLiteral("170")
          << QStringLiteral("68") << QStringLiteral("120/80") << QStringLiteral("76") << QStringLiteral("18")
          << QStringLiteral("AVERAGE") << QStringLiteral("NORMAL");
        for (int i = 0; i < 8; ++i)
            v << QStringLiteral("20/20");
        v << QStringLiteral("A") << QString() << QStringLiteral("NORMAL") << QStringLiteral("NORMAL");
        // Twenty-three "1" values, then 23 empty and 32 empty values. These counts must stay in
        // step with the procedure's parameter list.
        for (int i = 0; i < 23; ++i)
            v << QStringLiteral("1");
        for (int i = 0; i < 23; ++i)
            v << QString();
        for (int i = 0; i < 32; ++i)
            v << QString();
        v << QStringLiteral("P") << QStringLiteral("1") << QString() << QStringLiteral("1") << QString()
          << QStringLiteral("1") << QString() << QStringLiteral("1") << QString() << QStringLiteral("O+")
          << QStringLiteral("0") << QString() << QStringLiteral("0") << QStringLiteral("EIA") << QString()
          << QStringLiteral("0") << QStringLiteral("RPR") << QStringLiteral("0") << QStringLiteral("EIA")
          << QStringLiteral("0") << QStringLiteral("A") << QString() << QString()
          << QStringLiteral("FIT TO WORK ABROAD") << doctor << head << day();
        conn.call(QStringLiteral("Bravik..spBrv_SavePEOtherCountry"), v);
        QVariantList h{t("HospNum"), t("LastName"), t("FirstName"), t("MiddleName")};
        // The index starts at 4 because the four identity values already hold positions 0 to 3, so
        // i is the position in the list, ending with 40 values. Positions 34 and 37 get "0",
        // positions 36, 38 and 39 stay empty, and every other position is N.
        for (int i = 4; i < 40; ++i)
            h << (i == 34 || i == 37 ? QStringLiteral("0") : i == 36 || i == 38 || i == 39 ? QString()
                                                                                            : QStringLiteral("N"));
        conn.call(QStringLiteral("Bravik..spBrv_SaveMedHistOtherCountry"), h);
    }
}

} // namespace hisdb
