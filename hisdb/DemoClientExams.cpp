// Demo rows of the client-company annual examinations: stored Pyrond results
// for the older Pyrond requests (the newest are left pending for entry), and
// the medical histories of those patients.
#include "hisdb/HisDb.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteConnection.h"
#include <QDate>

namespace hisdb {

void createClientExamsDemoData(SqliteConnection& conn)
{
    // Only account P19 is selected, skipping status C and empty IDNum. Sorting by date and then
    // IDNum keeps the stored/pending split stable when several requests share a date.
    const Recordset requests = conn.execute(QStringLiteral(
        "SELECT HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, TransDate FROM Bravik..tbBravikRequest "
        "WHERE AccountNum = 'P19' AND COALESCE(Status, '') <> 'C' AND COALESCE(IDNum, '') <> '' "
        "ORDER BY TransDate, IDNum"));
    // With fewer than two requests, stored is zero or negative and the loop below saves nothing.
    const int stored = requests.recordCount() - 2;   // the two newest stay pending
    static const char* const positions[] = {"PRODUCTION OPERATOR", "QUALITY TECHNICIAN", "PROCESS ENGINEER",
                                            "WAREHOUSE HELPER"};
    // Paired with rh by n % 5. For example, n = 2 gives B with Rh-, and n = 3 gives an empty group
    // and an empty Rh.
    static const char* const bloodGroups[] = {"O", "A", "B", "AB", ""};
    static const char* const rh[] = {"Rh+", "Rh+", "Rh-", "", "Rh+"};
    int n = 0;
    // n is the zero-based row number, and every variation below is derived from it.
    for (Recordset rs = requests; !rs.eof() && n < stored; rs.moveNext(), ++n) {
        QVariantList v{rs.text(QStringLiteral("HospNum")), rs.text(QStringLiteral("IDNum")),
                       rs.text(QStringLiteral("ControlNum")), rs.text(QStringLiteral("LastName")),
                       rs.text(QStringLiteral("FirstName")), rs.text(QStringLiteral("MiddleName")),
                       QStringLiteral("P19"), QString::fromLatin1(positions[n % 4])};
        // Every third examinee starting at n = 1 (1, 4, 7, …) is a smoker and gets the 10 and 5
        // values; for everyone else those fields stay empty.
        const bool smoker = n % 3 == 1;
        v << QStringLiteral("Y") << (smoker ? QStringLiteral("Y") : QStringLiteral("N"))
          << (smoker ? QStringLiteral("10") : QString()) << (smoker ? QStringLiteral("5") : QString())
          << (n % 2 ? QStringLiteral("Y") : QStringLiteral("N")) << (n % 4 == 2 ? QStringLiteral("AMLODIPINE 5MG") : QString())
          << QStringLiteral("BASKETBALL") << QString();
        // Fifteen systems, each a Y/N flag plus a remark, where N marks a finding. System 0 has
        // one when n % 3 == 0, and system 4 when n % 4 == 2. For example, n = 6 gets the
        // refraction remark and n = 2 the murmur.
        for (int s = 0; s < 15; ++s) {
            const bool finding = (s == 4 && n % 4 == 2) || (s == 0 && n % 3 == 0);
            v << (finding ? QStringLiteral("N") : QStringLiteral("Y"))
              << (finding ? QString::fromLatin1(s == 4 ? "SYSTOLIC MURMUR" : "ERROR OF REFRACTION") : QString());
        }
        v << QStringLiteral("165 CM") << QStringLiteral("68") << QStringLiteral("120/80") << QStringLiteral("18")
          << QStringLiteral("76") << QStringLiteral("NORMAL") << QStringLiteral("NORMAL");
        for (int e = 0; e < 8; ++e)
            v << QStringLiteral("20/20");
        v << (n % 5 == 3 ? QStringLiteral("A") : QStringLiteral("N")) << QString::fromLatin1(bloodGroups[n % 5])
          << QString::fromLatin1(rh[n % 5]);
        // Eleven items, where item 9 always has an empty flag. Item 5 reads low hemoglobin when n
        // % 3 == 2, the same rows that get class C and the iron supplement below.
        for (int e = 0; e < 11; ++e) {
            const bool abnormal = e == 5 && n % 3 == 2;
            v << (e == 9 ? QString() : abnormal ? QStringLiteral("N") : QStringLiteral("Y"))
              << (abnormal ? QStringLiteral("LOW HEMOGLOBIN") : QString());
        }
        v << QStringLiteral("90 MG/DL") << QStringLiteral("190 MG/DL") << QStringLiteral("12") << QStringLiteral("0.9")
          << QStringLiteral("80") << QStringLiteral("25") << QStringLiteral("28") << QStringLiteral("NORMAL");
        // The class letter cycles A, B, C by n % 3.
        v << QString(QChar(u'A' + n % 3)) << QStringLiteral("D001") << QStringLiteral("D002")
          << (n % 3 == 2 ? QStringLiteral("IRON SUPPLEMENT FOR 3 MONTHS") : QString());
        v << rs.value(QStringLiteral("TransDate")).toDate().toString(QStringLiteral("MM/dd/yyyy"));
        conn.call(QStringLiteral("Bravik..spBrv_SavePEPyrond"), v);

        // Positions 0 and 3 to 5 of the examination list are HospNum, LastName, FirstName and
        // MiddleName, reused so the history matches the saved examination.
        QVariantList h{v[0], v[3], v[4], v[5]};
        // Ten flags followed by ten remarks. Item 3 reads N with HYPERTENSION when n % 4 == 2, the
        // same rows that list amlodipine.
        for (int i = 0; i < 10; ++i)
            h << ((i == 3 && n % 4 == 2) ? QStringLiteral("N") : QStringLiteral("Y"));
        for (int i = 0; i < 10; ++i)
            h << ((i == 3 && n % 4 == 2) ? QStringLiteral("HYPERTENSION") : QString());
        conn.call(QStringLiteral("Bravik..spBrv_SaveMedHistPyrond"), h);
    }
}

} // namespace hisdb
