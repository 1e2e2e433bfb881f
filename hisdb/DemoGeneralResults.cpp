// Demo rows of the general examination results: stored examinations of the
// older pre-employment and annual requests (every classification, and one
// pre-employment examination saved without a class), their laboratory
// values, and a few rows for the physical examination search. The newest
// requests are left without results, ready for entry.
#include "hisdb/HisDb.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteConnection.h"
#include <QDate>

namespace hisdb {

namespace {

// One result template. The request rows cycle through the table below.
struct Finding {
    int cls;   // -1: no class chosen
    const char* complaints;
    const char* past;
    const char* ht;
    const char* wt;
    const char* bp;
    // When false, the chest text is used as the film finding and in the report line.
    bool chestNormal;
    const char* chest;
    // When false, cbc holds the abnormal blood count text.
    bool cbcNormal;
    const char* cbc;
    const char* impression;
    const char* plan;
};

// Classes 0 to 7 in order, then one classless entry. Pre-employment rows cycle through all nine.
// Annual rows use (annual * 3) % 8, giving 0, 3, 6, 1, 4, 7, 2, 5, so they cover the eight classes
// and never reach the classless entry.
const Finding kFindings[] = {
    {0, "NONE", "NO SIGNIFICANT PAST ILLNESS", "165 CM", "62", "110/70", true, "", true, "",
     "PHYSICALLY FIT", "FIT TO WORK"},
    {1, "OCCASIONAL HEADACHE", "CHILDHOOD ASTHMA", "158 CM", "55", "120/80", true, "", true, "",
     "FIT, MINOR CONDITIONS", "ANNUAL FOLLOW-UP"},
    {2, "TOOTHACHE", "NONE", "170 CM", "70", "130/90", true, "", false, "LOW HEMOGLOBIN",
     "DENTAL CARIES, MILD ANEMIA", "DENTAL CONSULT; IRON SUPPLEMENT"},
    {3, "DRY SKIN", "NONE", "162 CM", "58", "110/80", true, "", true, "", "XEROSIS", "MOISTURISER"},
    {4, "NONE", "APPENDECTOMY 2015", "175 CM", "78", "120/80", true, "", true, "", "HEALED SCAR", "NONE"},
    {5, "BACK PAIN", "LUMBAR STRAIN 2019", "168 CM", "85", "140/90", false, "MINIMAL SCOLIOSIS", true, "",
     "HYPERTENSION STAGE 1, SCOLIOSIS", "FOR MEDICAL CLEARANCE"},
    {6, "COUGH FOR 2 WEEKS", "NONE", "160 CM", "50", "110/70", false, "HAZY DENSITIES RIGHT UPPER LOBE", true, "",
     "TO CONSIDER PTB", "SPUTUM AFB X 3; REPEAT X-RAY"},
    {7, "CHEST PAIN ON EXERTION", "RHEUMATIC HEART DISEASE", "172 CM", "90", "160/100", false, "CARDIOMEGALY",
     true, "", "RHEUMATIC HEART DISEASE", "REFER TO CARDIOLOGY"},
    {-1, "NONE", "NONE", "155 CM", "48", "100/70", true, "", true, "", "", ""},
};

QString flag(bool on)
{
    // Converts a bool to the "1"/"0" text that the procedures store.
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void createGeneralResultsDemoData(SqliteConnection& conn)
{
    // The older requests (not cancelled) of pre-employment and annual examinations.
    Recordset requests = conn.execute(QStringLiteral(
        "SELECT r.HospNum, r.IDNum, r.ControlNum, r.LastName, r.FirstName, r.MiddleName, r.CaseType, r.TransDate, m.Sex "
        "FROM Bravik..tbBravikRequest r LEFT JOIN Patient_Data..tbMaster m ON m.HospNum = r.HospNum "
        "WHERE COALESCE(r.Status, '') <> 'C' AND r.CaseType IN ('P', 'A') ORDER BY r.TransDate"));
    const int total = requests.recordCount();
    // qMax keeps stored at zero when there are six or fewer requests, so nothing is saved.
    const int stored = qMax(0, total - 6);   // the newest six wait for their results
    int preEmployment = 0, annual = 0;
    for (int i = 0; i < stored; ++i) {
        requests.move(i);
        auto t = [&](const char* c) { return requests.text(QString::fromLatin1(c)); };
        const bool pe = t("CaseType") == QLatin1String("P");
        // Separate counters per case type, so each type's cycle starts at entry 0.
        const Finding& f = pe ? kFindings[preEmployment++ % std::size(kFindings)] : kFindings[(annual++ * 3) % 8];
        // Through the LEFT JOIN, Sex can be empty, and such rows are handled as not female.
        const bool female = t("Sex") == QLatin1String("F");
        const QDateTime when = requests.value(QStringLiteral("TransDate")).toDateTime();
        // Female rows get a date 12 days before TransDate and G1P1; for other rows both fields
        // stay empty.
        QVariantList v{t("HospNum"), t("IDNum"), t("ControlNum"), t("LastName"), t("FirstName"), t("MiddleName"),
                       QString::fromLatin1(f.complaints), QString::fromLatin1(f.past),
                       QStringLiteral("HYPERTENSION (FATHER)"), QStringLiteral("NON-SMOKER, OCCASIONAL DRINKER"),
                       female ? when.date().addDays(-12).toString(QStringLiteral("MM/dd/yyyy")) : QString(),
                       female ? QStringLiteral("G1P1") : QString(), QString(), QString::fromLatin1(f.ht),
                       QString::fromLatin1(f.wt), QString::fromLatin1(f.bp), QStringLiteral("36.5"), QStringLiteral("78"),
                       QStringLiteral("20/20"), QStringLiteral("20/25"), QString(), QString(), QString(), QString(),
                       QStringLiteral("INTACT TM"), QStringLiteral("INTACT TM"),
                       flag(f.chestNormal), QString::fromLatin1(f.chest), flag(f.cbcNormal), QString::fromLatin1(f.cbc),
                       QStringLiteral("1"), QString(), QStringLiteral("1"), QString(), QStringLiteral("1"),
                       QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QString(), QString()};
        // Class and its check marks and texts (a pre-employment examination only).
        v << (pe && f.cls >= 0 ? QString::number(f.cls) : QString());
        // Eight marks, of which only marks 1 and 2 are set, and only for a class 2 pre-employment
        // examination.
        for (int k = 0; k < 8; ++k)
            v << flag(pe && f.cls == 2 && (k == 1 || k == 2));
        v << (pe && f.cls == 3 ? QStringLiteral("XEROSIS") : QString())
          << (pe && f.cls == 4 ? QStringLiteral("HEALED APPENDECTOMY SCAR") : QString())
          << (pe && f.cls == 5 ? QStringLiteral("HYPERTENSION AND SCOLIOSIS") : QString());
        // Five marks, of which only the first is set, for class 6.
        for (int k = 0; k < 5; ++k)
            v << flag(pe && f.cls == 6 && k == 0);
        // The impression and plan go into the pre-employment pair or the annual pair, and the
        // other pair stays empty. The last value reads "PA VIEW: " plus the chest text and a
        // period when the chest is abnormal.
        v << (pe && f.cls == 6 ? QStringLiteral("SPUTUM AFB") : QString())
          << (pe && f.cls == 7 ? QStringLiteral("RHEUMATIC HEART DISEASE") : QString())
          << (pe ? QString::fromLatin1(f.impression) : QString()) << (pe ? QString::fromLatin1(f.plan) : QString())
          << (pe ? QString() : QString::fromLatin1(f.impression)) << (pe ? QString() : QString::fromLatin1(f.plan))
          << QStringLiteral("D001") << when.date().toString(QStringLiteral("MM/dd/yyyy"))
          << (pe ? QStringLiteral("P") : QStringLiteral("A"))
          << (f.chestNormal ? QStringLiteral("ESSENTIALLY NORMAL CHEST.")
                            : QStringLiteral("PA VIEW: ") + QString::fromLatin1(f.chest) + QLatin1Char('.'));
        conn.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), v);

        // Laboratory rows are keyed by IDNum alone. The blood type alternates by the parity of i
        // across both case types.
        QVariantList lab{t("IDNum"), female ? QStringLiteral("128") : QStringLiteral("150"),
                         female ? QStringLiteral("0.40") : QStringLiteral("0.45"), QStringLiteral("7.2"),
                         QStringLiteral("4.4"), QStringLiteral("250"), QStringLiteral("0.60"), QStringLiteral("0.30"),
                         QStringLiteral("0.03"), QStringLiteral("0.04"), QStringLiteral("NON-REACTIVE"),
                         i % 2 ? QStringLiteral("O+") : QStringLiteral("A+"), QStringLiteral("YELLOW"),
                         QStringLiteral("CLEAR"), QStringLiteral("6.0"), QStringLiteral("1.015"), QStringLiteral("NEGATIVE"),
                         QStringLiteral("NEGATIVE"), QStringLiteral("0-2/HPF"), QStringLiteral("0-1/HPF"),
                         QStringLiteral("FEW"), QStringLiteral("FEW"), QStringLiteral("FEW"), QStringLiteral("NONE"),
                         QStringLiteral("NONE"), QStringLiteral("BROWN"), QStringLiteral("FORMED"), QStringLiteral("NONE"),
                         QStringLiteral("NONE"), QStringLiteral("NONE"), QStringLiteral("NONE"), QStringLiteral("NONE"),
                         QStringLiteral("0-1/HPF"), QStringLiteral("0/HPF"), QStringLiteral("FEW"), QStringLiteral("NONE"),
                         QString()};
        conn.call(QStringLiteral("Bravik..SavePELabResults"), lab);

        // The first few examinations are also on the search record's table.
        if (i < 3) {
            // The cutoff uses i, the row index over both case types. Row 1 gets Dental 0 with
            // caries. Transdate is stored as midnight of the examination day.
            conn.execute(
                QStringLiteral(
                    "INSERT INTO Bravik..tbPhyExam (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, Height, "
                    "Weight, BP, Pulse, Respirate, U_FarOD, U_FarOS, U_CAdeq, C_CDef, U_HearAD, C_HearAS, Skin, Face, Eyes, "
                    "Ears, Nose, Mouth, Neck, Chest, Lungs, Heart, Abdomen, Liver, Spleen, Back, Anus, GU, Inguinals, "
                    "Extreme, Dental, DentalFind, NXray, NCBC, Remarks, Recommend, Transdate, Examiner, DocName, CompName) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '78', '18', '20/20', '20/25', 'True', 'False', 'NORMAL', 'NORMAL', "
                    "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, ?, ?, 'NORMAL', 'NORMAL', ?, ?, ?, 'D001', "
                    "'VILLANUEVA, RAMON SANTOS', '')"),
                {t("HospNum"), t("IDNum"), t("ControlNum"), t("LastName"), t("FirstName"), t("MiddleName"),
                 QString::fromLatin1(f.ht), QString::fromLatin1(f.wt), QString::fromLatin1(f.bp), i == 1 ? 0 : 1,
                 i == 1 ? QStringLiteral("DENTAL CARIES") : QString(), QString::fromLatin1(f.impression),
                 QString::fromLatin1(f.plan), QDateTime(when.date(), QTime(0, 0))});
        }
    }
}

} // namespace hisdb
