// Demo rows of the older examination form set: stored older results for
// three of the demo's examination requests (fit, unfit and pending), and the
// general medical history of those patients, saved through the form's own
// procedures so that they read back exactly as the windows store them.
#include "hisdb/HisDb.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteConnection.h"
#include <QDate>

namespace hisdb {

namespace {

struct OlderResult {
    const char* reco;
    const char* ht;
    const char* wt;
    const char* bp;
    // An index into the 19 regions of the form.
    int abnormalRegion;   // -1: every region normal
    const char* finding;
    // Chooses which of the two color-vision slots holds Y.
    bool defective;
    const char* xrayFinding;
    const char* remarks;
    const char* memo;
};

// Applied in order to the first three requests. With fewer requests, fewer rows are saved.
const OlderResult kResults[] = {
    {"F", "165", "62", "110/70", -1, "", false, "", "ESSENTIALLY NORMAL PHYSICAL EXAMINATION", "FIT TO WORK"},
    {"U", "172", "90", "160/100", 9, "MURMUR", false, "CARDIOMEGALY", "RHEUMATIC HEART DISEASE",
     "REFER TO CARDIOLOGY"},
    {"P", "158", "55", "120/80", 18, "CARIES", true, "", "DENTAL CARIES; COLOR VISION DEFECT",
     "FOR DENTAL CLEARANCE"},
};

} // namespace

void createOlderExamDemoData(SqliteConnection& conn)
{
    Recordset requests = conn.execute(QStringLiteral(
        "SELECT r.HospNum, r.IDNum, r.ControlNum, r.LastName, r.FirstName, r.MiddleName, r.AccountNum, r.TransDate "
        "FROM Bravik..tbBravikRequest r WHERE COALESCE(r.Status, '') <> 'C' AND r.CaseType IN ('P', 'A') "
        "ORDER BY r.TransDate LIMIT 3"));
    const Recordset doctors = conn.execute(QStringLiteral("SELECT DoctorID FROM Build_file..tbCoDoctor ORDER BY DoctorID LIMIT 2"));
    // The examiner is the lowest DoctorID and the head is the second. With one doctor the head
    // repeats the examiner, and with none both are empty.
    const QString examiner = doctors.recordCount() > 0 ? doctors.cell(0, 0).toString() : QString();
    const QString head = doctors.recordCount() > 1 ? doctors.cell(1, 0).toString() : examiner;
    for (int i = 0; i < requests.recordCount() && i < int(std::size(kResults)); ++i) {
        requests.move(i);
        const OlderResult& r = kResults[i];
        auto t = [&](const char* c) { return requests.text(QString::fromLatin1(c)); };
        QVariantList v{t("HospNum"), t("IDNum"), t("ControlNum"), t("LastName"), t("FirstName"), t("MiddleName"),
                       t("AccountNum"), QString::fromLatin1(r.ht), QString::fromLatin1(r.wt), QString::fromLatin1(r.bp),
                       QStringLiteral("78"), QStringLiteral("18")};
        // Eight acuity values in the form's order.
        for (const char* acuity : {"20", "20", "25", "20", "1", "1", "1", "1"})
            v << QString::fromLatin1(acuity);
        v << (r.defective ? QString() : QStringLiteral("Y")) << (r.defective ? QStringLiteral("Y") : QString());
        v << QStringLiteral("15") << QStringLiteral("15");
        // Nineteen regions, each a flag plus a finding. Only the entry's abnormalRegion reads N;
        // region 9 applies to the second request and region 18 to the third.
        for (int region = 0; region < 19; ++region) {
            const bool abnormal = region == r.abnormalRegion;
            v << (abnormal ? QStringLiteral("N") : QStringLiteral("Y"))
              << (abnormal ? QString::fromLatin1(r.finding) : QString());
        }
        v << QString();   // remarks of the form
        // Teeth 5 and 21 are marked only when region 18 is the abnormal one, which is the third
        // entry.
        for (int tooth = 0; tooth < 32; ++tooth)
            v << (r.abnormalRegion == 18 && (tooth == 5 || tooth == 21) ? QStringLiteral("v") : QString());
        v << QString();   // others
        // Six laboratory texts, the last of them empty.
        for (const char* normal : {"NORMAL CHEST", "NORMAL SINUS RHYTHM", "WITHIN NORMAL LIMITS",
                                   "WITHIN NORMAL LIMITS", "NO OVA OR PARASITES", ""})
            v << QString::fromLatin1(normal);
        v << QString::fromLatin1(r.xrayFinding) << QString() << QString() << QString() << QString() << QString();
        v << QString::fromLatin1(r.remarks) << QString::fromLatin1(r.reco) << QString::fromLatin1(r.memo);
        v << examiner << head;
        v << requests.value(QStringLiteral("TransDate")).toDate().toString(QStringLiteral("MM/dd/yyyy"));
        conn.call(QStringLiteral("Bravik..spBrv_SavePEResult"), v);

        QVariantList h{t("HospNum"), t("LastName"), t("FirstName"), t("MiddleName")};
        // Twenty-two answers. The second request answers Y at 3 and 19, and the third at 17. i
        // indexes both the requests and kResults.
        for (int q = 0; q < 22; ++q)
            h << ((i == 1 && (q == 3 || q == 19)) || (i == 2 && q == 17) ? QStringLiteral("Y") : QStringLiteral("N"));
        conn.call(QStringLiteral("Bravik..spBrv_SaveMedHistory"), h);
    }
}

} // namespace hisdb
