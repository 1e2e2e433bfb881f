// Demo rows of the Dastrel, Kelvadon and Lisoma examinations: stored results
// of the companies' older requests, saved through the companies' own
// procedures, and a medical history for each Lisoma examinee. The newest
// request of each company is left without a result, ready for entry.
#include "hisdb/HisDb.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteConnection.h"
#include <QDateTime>

namespace hisdb {

namespace {

// A call of `count` empty values with the request's identity, the company
// code and the examination date filled in.
QVariantList head(const Recordset& r, int count, const QString& company)
{
    // Pre-fills count empty strings so that callers can assign by index. count must be at least 8
    // so that the identity (0 to 5), company (6) and date (count - 1) slots do not overlap.
    QVariantList v;
    for (int n = 0; n < count; ++n)
        v << QString();
    const QStringList identity{QStringLiteral("HospNum"), QStringLiteral("IDNum"), QStringLiteral("ControlNum"),
                               QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MiddleName")};
    for (int i = 0; i < identity.size(); ++i)
        v[i] = r.text(identity[i]).trimmed();
    v[6] = company;
    // The date always takes the last pre-filled slot. A null TransDate gives an invalid QDate,
    // which formats as an empty string.
    v[count - 1] = r.value(QStringLiteral("TransDate")).toDateTime().date().toString(QStringLiteral("MM/dd/yyyy"));
    return v;
}

// Normal teeth with a few marks of the dental chart.
void teeth(QVariantList& v, int first, int k)
{
    // Clears 32 tooth slots starting at first, so the caller must keep first + 31 inside the list.
    // Tooth 5 alternates x/v by the parity of k, and tooth 20 is always f.
    for (int i = 0; i < 32; ++i)
        v[first + i] = QString();
    v[first + 5] = k % 2 ? QStringLiteral("x") : QStringLiteral("v");
    v[first + 20] = QStringLiteral("f");
}

void dastrel(Connection& conn, const Recordset& r, int k)
{
    // 105 slots with the date at 104. The two values appended before the call add positions 105
    // and 106 after it.
    QVariantList v = head(r, 105, QStringLiteral("C2"));
    // These 23 entries fill positions 7 through 29, directly before the teeth at 30 to 61.
    const QStringList main{QStringLiteral("PRODUCTION OPERATOR"), QString::number(k % 3), QStringLiteral("NONE"),
                           k % 2 ? QStringLiteral("TREATED FOR ANXIETY 2020") : QString(), QString(),
                           k % 3 == 1 ? QStringLiteral("APPENDECTOMY 2015") : QStringLiteral("NONE"), QStringLiteral("1998"),
                           QStringLiteral("YES"), QStringLiteral("2010"), QStringLiteral("FACTORY WORKER"),
                           QStringLiteral("WELL NOURISHED"), QStringLiteral("NORMAL"), QStringLiteral("CLEAR"),
                           QStringLiteral("36.6"), QStringLiteral("76"), QStringLiteral("120"), QStringLiteral("80"),
                           QStringLiteral("20"), QStringLiteral("20"), QString(), QString(), QStringLiteral("NO"),
                           QStringLiteral("FULL")};
    for (int i = 0; i < main.size(); ++i)
        v[7 + i] = main[i];
    teeth(v, 30, k);
    v[62] = QStringLiteral("28");
    v[63] = QStringLiteral("2");
    v[64] = QStringLiteral("1");
    v[65] = QStringLiteral("PINK");
    // These 33 entries fill positions 66 through 98, so positions 7 to 103 are all assigned.
    const QStringList sub{QStringLiteral("NORMAL"), QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("R"),
                          QStringLiteral("NORMAL"), QStringLiteral("NORMAL"), QStringLiteral("NOT ENLARGED"),
                          QStringLiteral("NORMAL"), QStringLiteral("NORMAL RATE"), QStringLiteral("CLEAR"),
                          QStringLiteral("36"), QStringLiteral("33"), QStringLiteral("SOFT"), QStringLiteral("NORMAL"),
                          QStringLiteral("NONE"), QStringLiteral("NONE"), QStringLiteral("NORMAL"), QStringLiteral("NONE"),
                          QStringLiteral("NONE"), QStringLiteral("NONE"), QStringLiteral("NONE"), QStringLiteral("NORMAL"),
                          QStringLiteral("NORMAL"), QStringLiteral("NORMAL"), QStringLiteral("+2"), QStringLiteral("REACTIVE"),
                          QStringLiteral("NEGATIVE"), QStringLiteral("NON-REACTIVE"), QStringLiteral("NEGATIVE"),
                          k % 2 ? QStringLiteral("O+") : QStringLiteral("A+"), QStringLiteral("NEGATIVE"),
                          QStringLiteral("13.5"), QStringLiteral("NEGATIVE")};
    for (int i = 0; i < sub.size(); ++i)
        v[66 + i] = sub[i];
    // The letter cycles A to D by k % 4.
    v[99] = QString(QChar(QLatin1Char('A' + k % 4)));
    v[100] = QStringLiteral("D001");
    v[101] = QStringLiteral("D002");
    v[102] = QStringLiteral("165 CM");
    v[103] = QStringLiteral("60");
    v << (k % 2 ? QStringLiteral("YES") : QStringLiteral("NO")) << QStringLiteral("NO");
    conn.call(QStringLiteral("Bravik..spBrv_SavePEDastrel"), v);
}

void kelvadon(Connection& conn, const Recordset& r, int k)
{
    // 92 slots with the date at 91. The 20 main entries fill 7 to 26, the teeth 27 to 58, the 13
    // flag/remark pairs 59 to 84, and single fields 85 to 90.
    QVariantList v = head(r, 92, QStringLiteral("M9"));
    const QStringList main{k % 2 ? QStringLiteral("MOLE ON LEFT CHEEK") : QStringLiteral("NONE"),
                           QStringLiteral("CHICKENPOX AS A CHILD"), QStringLiteral("110/70"), QStringLiteral("72"),
                           QStringLiteral("18"), QStringLiteral("168 CM"), QStringLiteral("64"), QStringLiteral("20"),
                           QString(), QStringLiteral("20"), QString(), QStringLiteral("1"), QString(), QStringLiteral("1"),
                           QString(), QStringLiteral("A"), QStringLiteral("15"), QStringLiteral("15"),
                           k % 2 ? QStringLiteral("N") : QStringLiteral("Y"), k % 2 ? QStringLiteral("CARIES") : QString()};
    for (int i = 0; i < main.size(); ++i)
        v[7 + i] = main[i];
    teeth(v, 27, k);
    for (int i = 0; i < 13; ++i) {
        // Item 0 carries eczema for odd k, and item 9 carries pus cells when k % 3 == 2.
        const bool finding = (i == 0 && k % 2) || (i == 9 && k % 3 == 2);
        v[59 + 2 * i] = finding ? QStringLiteral("N") : QStringLiteral("Y");
        v[60 + 2 * i] = finding ? (i == 0 ? QStringLiteral("ECZEMA ON HANDS") : QStringLiteral("PUS CELLS 5-8/HPF")) : QString();
    }
    // The film number is 2600 + k; for example, k = 3 gives X-2603.
    v[85] = QStringLiteral("X-%1").arg(2600 + k);
    v[86] = QStringLiteral("P");
    // When k % 3 == 2 the film finding and the sputum plan are set together; other rows are fit to
    // work.
    v[87] = k % 3 == 2 ? QStringLiteral("MINIMAL PTB, RIGHT UPPER LOBE") : QString();
    v[88] = k % 3 == 2 ? QStringLiteral("FOR SPUTUM AFB") : QStringLiteral("FIT TO WORK");
    v[89] = QStringLiteral("D001");
    v[90] = QStringLiteral("D002");
    // The M9 rows are saved through spBrv_SavePEVeskar.
    conn.call(QStringLiteral("Bravik..spBrv_SavePEVeskar"), v);
}

void lisoma(Connection& conn, const Recordset& r, int k)
{
    // 113 slots with the date at 112. The 20 main entries fill 7 to 26, the 19 pairs 27 to 64, the
    // teeth 65 to 96, and single fields 97 to 111.
    QVariantList v = head(r, 113, QStringLiteral("LISO"));
    const QStringList main{QStringLiteral("160 CM"), QStringLiteral("55"), QStringLiteral("110/70"), QStringLiteral("74"),
                           QStringLiteral("18"), QStringLiteral("MESO"), QStringLiteral("20"), QString(),
                           QStringLiteral("20"), QString(), QStringLiteral("1"), QString(), QStringLiteral("1"), QString(),
                           QStringLiteral("A"), QStringLiteral("15"), QStringLiteral("15"), QStringLiteral("25"),
                           QStringLiteral("25"), QStringLiteral("A")};
    for (int i = 0; i < main.size(); ++i)
        v[7 + i] = main[i];
    for (int i = 0; i < 19; ++i) {
        // Item 18 carries caries for odd k, and item 0 carries tinea when k % 3 == 1.
        const bool finding = (i == 18 && k % 2) || (i == 0 && k % 3 == 1);
        v[27 + 2 * i] = finding ? QStringLiteral("N") : QStringLiteral("Y");
        v[28 + 2 * i] = finding ? (i == 0 ? QStringLiteral("TINEA VERSICOLOR") : QStringLiteral("DENTAL CARIES")) : QString();
    }
    teeth(v, 65, k);
    v[97] = QStringLiteral("P");
    v[98] = k % 3 == 2 ? QStringLiteral("HILAR DENSITIES") : QString();
    v[99] = QString();
    v[100] = k % 2 ? QStringLiteral("PUS CELLS 6-10/HPF") : QString();
    v[101] = QString();
    v[102] = QStringLiteral("2");
    v[103] = QStringLiteral("0");
    v[104] = QStringLiteral("1");
    v[105] = k % 2 ? QStringLiteral("B+") : QStringLiteral("O+");
    v[106] = QString();
    // When k % 3 == 2 the row gets the sputum plan and P; every other row gets fit to work and F.
    v[107] = k % 3 == 2 ? QStringLiteral("FOR SPUTUM EXAMINATION") : QStringLiteral("FIT TO WORK");
    v[108] = k % 3 == 2 ? QStringLiteral("P") : QStringLiteral("F");
    v[109] = QStringLiteral("D001");
    v[110] = QStringLiteral("D002");
    v[111] = QStringLiteral("Examined with the company nurse present.");
    conn.call(QStringLiteral("Bravik..spBrv_SavePELisoma"), v);

    // The history is the identity taken back from the saved list, then 27 flags. Flag 3 is Y for
    // odd k, and flag 24 is Y when k % 3 == 1.
    QVariantList history{v[0], v[3], v[4], v[5]};
    for (int i = 0; i < 27; ++i)
        history << ((i == 3 && k % 2) || (i == 24 && k % 3 == 1) ? QStringLiteral("Y") : QStringLiteral("N"));
    conn.call(QStringLiteral("Bravik..spBrv_SaveMedHistLisoma"), history);
}

} // namespace

void createClientExamsDKLDemoData(SqliteConnection& conn)
{
    // The account is the AccountNum filter of the query. Each saver passes the same code to head.
    struct Company {
        const char* account;
        void (*save)(Connection&, const Recordset&, int);
    };
    const Company companies[] = {{"C2", dastrel}, {"M9", kelvadon}, {"LISO", lisoma}};
    for (const Company& co : companies) {
        Recordset requests = conn.execute(
            QStringLiteral("SELECT HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, TransDate "
                           "FROM Bravik..tbBravikRequest WHERE AccountNum = ? AND COALESCE(Status, '') <> 'C' "
                           "ORDER BY TransDate"),
            {QString::fromLatin1(co.account)});
        // The newest request of the company waits for its result.
        for (int i = 0; i + 1 < requests.recordCount(); ++i) {
            // Positions the cursor before the saver reads the row through head.
            requests.move(i);
            co.save(conn, requests, i);
        }
    }
}

} // namespace hisdb
