// The searches of the front desk and of posting on the embedded database:
// each finds its rows through an index, lists exactly the rows (in the same
// order) that the plain LIKE and OR statements of the earlier program gave,
// letter case, Ñ and accents, trailing blanks and the LIKE wildcards
// included, and a search with nothing typed lists nothing.
#include "hisdb/ListLimit.h"
#include "hisdb/Procedures.h"
#include "platform/db/ProcedureRegistry.h"
#include "tests/support/QueryChecks.h"
#include "tests/support/TapConnection.h"
#include "tests/support/TestDb.h"

#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

namespace {


// The rows of a result as texts, one line per row.
QStringList lines(const Recordset& rs)
{
    QStringList out;
    for (const QVariantList& row : rs.rows()) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : Recordset::toText(v));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QVariantList values(const QStringList& texts)
{
    QVariantList out;
    for (const QString& t : texts)
        out << t;
    return out;
}

// Patients whose names differ only in case, accents, trailing blanks, or
// hold the LIKE wildcards; two of them are namesakes.
struct Patient {
    const char* hosp;
    const char* last;
    const char* first;
    const char* middle;
};
const Patient kPatients[] = {
    {"H01", "PEÑA", "JUAN", "CRUZ"},   {"H02", "peña", "ANA", ""},     {"H03", "Peña ", "JOSE", "M"},
    {"H04", "PEÑAFLOR", "LIZA", ""},   {"H05", "PENA", "MARK", ""},    {"H06", "ÉCIJA", "RITA", ""},
    {"H07", "ecija", "ROSA", ""},      {"H08", "ECIJA", "NOEL", ""},   {"H09", "O'NEIL", "SEAN", ""},
    {"H10", "DE_LA CRUZ", "PEDRO", ""}, {"H11", "DEXLA", "TOMAS", ""}, {"H12", "100% CRUZ", "LITO", ""},
    {"H13", "SANTOS", "MARIA", ""},    {"H14", "santos ", "MARIA", ""}, {"H15", "PEÑA", "JUAN", "CRUZ"},
};

void seed(TestDb& db)
{
    db.exec("INSERT INTO Build_file..tbCoPackage (PackageID, Description, Sex, Status) VALUES ('PE01', 'PRE-EMPLOYMENT', '', 'A')");
    db.exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) VALUES "
            "('ACME', 'ACME MINING', 'C2', '', 'A'), ('M9', 'KELVADON', 'M9', '', 'A')");
    // H01's registration had a package posted before, since cancelled, with
    // the name typed in other letters then.
    db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, AccountNum, "
            "PackageID, RefNum, TransDate, Status) VALUES "
            "('H01', 'I01B', 'C-00', 'Peña', 'Juan', 'Cruz', 'C2', 'PE01', 'R000', '2026-12-01 07:00:00', 'C')");
    int i = 0;
    for (const Patient& p : kPatients) {
        ++i;
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, AccountNum) VALUES (?, ?, ?, ?, ?, ?)",
                {p.hosp, QString::fromUtf8(p.last), p.first, p.middle, i % 2 ? "M" : "F", i % 3 ? "C2" : ""});
        // Namesakes H01 and H15 were posted at the same moment; H13 and H14 too.
        const int at = i == 15 ? 1 : i == 14 ? 13 : i;
        const QString when = QStringLiteral("2026-12-%1 08:%2:00").arg(10 + at % 4).arg(at, 2, 10, QLatin1Char('0'));
        const QString status = i % 5 == 0 ? QStringLiteral("C") : QString();
        const QVariant stored = i == 7 ? QVariant() : QVariant(status);   // one request keeps a Null status
        const QString account = i % 3 == 0 ? QStringLiteral("") : i % 4 == 0 ? QStringLiteral("M9") : QStringLiteral("C2");
        // The request of H05 carries, as its control number, a text that is also a name.
        const QString control = i == 5 ? QStringLiteral("peña") : QStringLiteral("C-") + n;
        db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, AccountNum, "
                "DoctorID, CaseType, PackageID, Category, RefNum, RequestNum, TransDate, UserID, Status) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, 'D001', ?, 'PE01', 'PE01', ?, ?, ?, 'CLERK1', ?)",
                {p.hosp, QStringLiteral("I%1B").arg(n), control, QString::fromUtf8(p.last), p.first, p.middle, account,
                 i % 6 == 0 ? "O" : "P", QStringLiteral("R0") + n, QStringLiteral("Q0") + n, when, stored});
        for (const auto& [revenue, item, amount] : {std::tuple{"LB", "CBC", 100 + i}, std::tuple{"XR", "CXPA", 1200 + i}})
            db.exec("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RequestNum, RefNum, RevenueID, ItemID, Description, "
                    "Amount, DoctorID, AccountNum, PackageID, UserID, TransDate, Status) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'D001', ?, 'PE01', 'CLERK1', ?, ?)",
                    {p.hosp, QStringLiteral("I%1B").arg(n), QStringLiteral("Q0") + n, QStringLiteral("R0") + n, revenue, item,
                     QStringLiteral("%1 ITEM").arg(item), amount, account, when, status});
        db.exec("INSERT INTO Bravik..tbRequestRecord (HospNum, IDNum, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?, ?)",
                {p.hosp, QStringLiteral("I%1B").arg(n), QString::fromUtf8(p.last), p.first, p.middle});
    }
    // An additional charge of H01's registration, on a charge slip of its own.
    db.exec("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RefNum, RevenueID, ItemID, Description, Amount, TransDate, Status) "
            "VALUES ('H01', 'I01B', 'R900', 'HS', 'ECG', '12-LEAD ECG', 350, '2026-12-20 09:30:00', '')");
    // The examination result of H06's registration is stored.
    db.exec("INSERT INTO Bravik..tbPhysicalExamination (HospNum, IDNum, LastName) VALUES ('H06', 'I06B', 'ÉCIJA')");
}

// Texts typed into a search box: names in every spelling, beginnings,
// wildcards inside the text or before it, and numbers of each kind.
// Each with the rows the earlier statements find in the fixture: requests
// to cancel, examinations to cancel, additional charges, receivables, and
// request records.
struct TextFinds {
    const char* text;
    int packages, exams, charges, receivables, records;
};
const TextFinds kTexts[] = {
    {"PEÑA", 7, 13, 4, 3, 5},
    {"peña", 7, 13, 4, 3, 5},
    {"Peña", 7, 13, 4, 3, 5},
    {"pe", 7, 13, 4, 3, 6},
    {"P", 7, 13, 4, 3, 6},
    {"ÉCIJA", 1, 2, 1, 0, 1},
    {"écija", 1, 2, 1, 0, 1},
    {"ecija", 2, 4, 2, 2, 2},
    {"E", 2, 4, 2, 2, 2},
    {"O'N", 1, 2, 1, 0, 1},
    {"DE_", 2, 4, 1, 1, 2},
    {"DE_L", 2, 4, 1, 1, 2},
    {"DEX", 1, 2, 1, 1, 1},
    {"D_X", 1, 2, 1, 1, 1},
    {"100%", 1, 2, 1, 0, 1},
    {"100", 1, 2, 1, 0, 1},
    {"SANTOS", 2, 4, 2, 2, 2},
    {"santos ", 2, 4, 2, 2, 1},
    {"  Santos", 2, 4, 2, 2, 0},
    {"ZZZ", 0, 0, 0, 0, 0},
    {"I05B", 1, 2, 0, 0, 0},
    {"i05b", 1, 2, 0, 0, 0},
    {"H07", 1, 2, 0, 0, 0},
    {"C-09", 1, 2, 0, 0, 0},
    {"c-09", 1, 2, 0, 0, 0},
    {"R010", 1, 2, 0, 0, 0},
    {"R900", 0, 0, 0, 0, 0},
    {"Peña%Z", 0, 0, 0, 0, 0},
    {"%EÑA", 6, 11, 4, 3, 5},
    {"_EÑA", 6, 11, 4, 3, 5},
    {"%CRUZ", 2, 4, 1, 0, 2},
    {"%cruz ", 2, 4, 1, 0, 0},
};

// The statements of the earlier program, kept word for word as the reference.
const char* const kOldCancellation =
    "SELECT r.IDNum, r.LastName, r.FirstName, r.MiddleName, r.PackageID, p.Description, r.RefNum, "
    " COALESCE((SELECT SUM(c.Amount) FROM Bravik..tbBravikCharges c WHERE c.RefNum = r.RefNum AND c.IDNum = r.IDNum"
    "   AND COALESCE(c.Status, '') = COALESCE(r.Status, '')), 0), COALESCE(r.Status, ''), r.TransDate "
    "FROM Bravik..tbBravikRequest r LEFT JOIN Build_file..tbCoPackage p ON p.PackageID = r.PackageID "
    "WHERE (? = '' OR r.LastName LIKE ? || '%' OR r.IDNum = ? OR r.HospNum = ? OR r.ControlNum = ? OR r.RefNum = ?) "
    "ORDER BY r.TransDate DESC, r.RequestID DESC";
const char* const kOldCancellationPerExam =
    "SELECT c.IDNum, m.LastName, m.FirstName, m.MiddleName, c.ItemID, c.Description, c.RefNum, c.Amount, "
    " COALESCE(c.Status, ''), c.TransDate "
    "FROM Bravik..tbBravikCharges c "
    "JOIN (SELECT IDNum, MAX(LastName) AS LastName, MAX(FirstName) AS FirstName, MAX(MiddleName) AS MiddleName "
    "      FROM Bravik..tbBravikRequest r "
    "      WHERE (? = '' OR r.LastName LIKE ? || '%' OR r.IDNum = ? OR r.HospNum = ? OR r.ControlNum = ? OR r.RefNum = ?)"
    "      GROUP BY IDNum) m ON m.IDNum = c.IDNum "
    "ORDER BY c.TransDate DESC, c.RefNum DESC, c.LineID";
const char* const kOldListOfCharges =
    "SELECT r.LastName, r.FirstName, r.MiddleName, r.ControlNum, r.HospNum, r.IDNum, "
    " COALESCE(m.Sex, '') AS Sex, COALESCE(co.Company, '') AS Company, r.PackageID AS Package, "
    " strftime('%m/%d/%Y', r.TransDate) AS [Date Posted] "
    "FROM Bravik..tbBravikRequest r "
    "LEFT JOIN Patient_Data..tbMaster m ON m.HospNum = r.HospNum "
    "LEFT JOIN Build_file..tbCoCompany co ON co.Accountnum = r.AccountNum "
    "WHERE COALESCE(r.Status, '') = '' AND r.LastName LIKE ? || '%' "
    " AND (? = '0' OR COALESCE(r.AccountNum, '') <> '') "
    "ORDER BY r.LastName, r.FirstName, r.MiddleName, r.TransDate DESC";
const char* const kOldRequestRecords =
    "SELECT * FROM Bravik..tbRequestRecord WHERE LastName LIKE ? || '%' ORDER BY LastName, FirstName, RecordID";
const char* const kOldLastControlNum =
    "SELECT MAX(ControlNum) FROM Bravik..tbBravikRequest WHERE substr(TransDate, 1, 10) = ?";

// A cancellation list as the window shows it, from rows of the reference
// statements: "LAST, FIRST MIDDLE", the amount with two decimals, the status
// text and the date and time of the list.
QStringList cancellationLines(TestDb& db, const Recordset& rs)
{
    QLocale money(QLocale::English, QLocale::UnitedStates);
    money.setNumberOptions(QLocale::DefaultNumberOptions);
    QStringList out;
    for (const QVariantList& r : rs.rows()) {
        const QString id = Recordset::toText(r[0]);
        const QString given = (r[2].toString().trimmed() + QLatin1Char(' ') + r[3].toString().trimmed()).trimmed();
        const QString last = r[1].toString().trimmed();
        const QString name = last.isEmpty() ? given : given.isEmpty() ? last : last + QStringLiteral(", ") + given;
        QString status;
        if (r[8].toString().trimmed() == QLatin1String("C"))
            status = QStringLiteral("CANCELLED");
        else if (!db.exec("SELECT 1 FROM Bravik..tbPhysicalExamination WHERE IDNum = ? LIMIT 1", {id}).isEmpty())
            status = QStringLiteral("WITH RESULT");
        const QDateTime when = r[9].toDateTime();
        out << QStringList{id, name, Recordset::toText(r[4]), Recordset::toText(r[5]), Recordset::toText(r[6]),
                           money.toString(r[7].toDouble(), 'f', 2), status,
                           when.isValid() ? QLocale::c().toString(when, QStringLiteral("MM/dd/yyyy hh:mm AP")) : QString()}
                   .join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class FrontDeskSearchesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;

    QStringList call(const QString& procedure, const QStringList& args)
    {
        return lines(db->conn().call(procedure, values(args)));
    }

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDb>();
        seed(*db);
    }
    void cleanupTestCase() { db.reset(); }

    // Each search lists the rows of the earlier statement, in its order, for
    // every spelling of a name and every kind of number.
    void theRowsAreThoseOfTheEarlierStatements_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("planted");
        for (const TextFinds& t : kTexts)
            QTest::newRow(t.text) << QString::fromUtf8(t.text)
                                  << QList<int>{t.packages, t.exams, t.charges, t.receivables, t.records};
    }
    void theRowsAreThoseOfTheEarlierStatements()
    {
        QFETCH(QString, text);
        const QString trimmed = text.trimmed();
        const QVariantList match{trimmed, trimmed, trimmed, trimmed, trimmed, trimmed};

        QFETCH(QList<int>, planted);
        // The earlier statements find what the fixture holds for the text: a
        // fixture that plants nothing cannot pass with both lists empty.
        const QList<int> found{int(db->exec(kOldCancellation, match).recordCount()),
                               int(db->exec(kOldCancellationPerExam, match).recordCount()),
                               int(db->exec(kOldListOfCharges, {trimmed, "0"}).recordCount()),
                               int(db->exec(kOldListOfCharges, {trimmed, "1"}).recordCount()),
                               int(db->exec(kOldRequestRecords, {text}).recordCount())};
        QCOMPARE(found, planted);
        const QStringList packages = cancellationLines(*db, db->exec(kOldCancellation, match));
        QCOMPARE(call("Bravik..spBrv_SearchRequestForCancellation", {text}), packages);
        const QStringList exams = cancellationLines(*db, db->exec(kOldCancellationPerExam, match));
        QCOMPARE(call("Bravik..spBrv_SearchRequestCancellationPerExam", {text}), exams);
        for (const QString receivable : {"0", "1"})
            QCOMPARE(call("Bravik..spBravik_ListofCharges", {text, receivable}),
                     lines(db->exec(kOldListOfCharges, {trimmed, receivable})));
        // The request record's list takes its text as it is sent.
        QCOMPARE(call("Bravik..spBrvRequest", {text}), lines(db->exec(kOldRequestRecords, {text})));
    }

    // A search that finds more rows than a list holds lists the first rows
    // of its whole list, in the same order, and says how many it found and
    // how to narrow the search; one that finds no more than the limit is
    // whole. The limit is lowered to reach it on a small fixture.
    void aListCutAtItsLimitIsTheBeginningOfTheWholeList_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("args");
        const auto add = [](const char* name, const char* procedure, const QStringList& args) {
            QTest::newRow(name) << procedure << args;
        };
        add("cancellation, one letter", "Bravik..spBrv_SearchRequestForCancellation", {"P"});
        add("cancellation, a wildcard", "Bravik..spBrv_SearchRequestForCancellation", {"DE_"});
        add("cancellation per exam, one letter", "Bravik..spBrv_SearchRequestCancellationPerExam", {"P"});
        add("cancellation per exam, by name and by number", "Bravik..spBrv_SearchRequestCancellationPerExam", {"peña"});
        add("additional charges, one letter", "Bravik..spBravik_ListofCharges", {"P", "0"});
        add("receivables, one letter", "Bravik..spBravik_ListofCharges", {"P", "1"});
        add("request records, one letter", "Bravik..spBrvRequest", {"P"});
        add("inquiry, last name", "Bravik..spBrv_SearchResult", {"0", "P", "-", "-", "-", "-"});
        add("inquiry, last and first name", "Bravik..spBrv_SearchResult", {"2", "P", "-", "-", "-", "-"});
        add("inquiry, company", "Bravik..spBrv_SearchResult", {"3", "", "", "", "", "C2"});
    }
    void aListCutAtItsLimitIsTheBeginningOfTheWholeList()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, args);
        const Recordset whole = db->conn().call(procedure, values(args));
        QVERIFY2(whole.recordCount() >= 2, "the fixture gives the search rows to cut");
        QVERIFY(!whole.isCut());
        for (const int limit : {1, int(whole.recordCount()) - 1, int(whole.recordCount())}) {
            const hisdb::ScopedListLimit lowered(limit);
            const Recordset cut = db->conn().call(procedure, values(args));
            QCOMPARE(cut.columns(), whole.columns());
            QCOMPARE(cut.recordCount(), limit);
            QCOMPARE(lines(cut), lines(whole).mid(0, limit));
            QCOMPARE(countedFound(cut), qint64(whole.recordCount()));
            QCOMPARE(cut.isCut(), limit < whole.recordCount());
            if (cut.isCut())
                QVERIFY2(cut.narrowHint().contains(QLatin1String("narrow")), qPrintable(cut.narrowHint()));
        }
    }

    // Request Cancellation, at every limit below what it finds, lists the
    // first rows of the earlier statement's list in its order, and counts
    // them all. The fixture holds lines posted at one moment under several
    // charge slips and by several registrations, lines written out of the
    // list's order, a registration whose requests spell its name in other
    // letters, requests found by their name and by a number at once, and
    // one without a name found by its charge slip.
    void requestCancellationIsTheBeginningOfItsWholeListAtEveryLimit_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        for (const auto& [name, procedure, perExam] : {std::tuple{"per package", "Bravik..spBrv_SearchRequestForCancellation", false},
                                                       std::tuple{"per exam", "Bravik..spBrv_SearchRequestCancellationPerExam", true}}) {
            const auto add = [&](const char* what, const char* text, int packages, int exams) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(what))))
                    << QString::fromLatin1(procedure) << QString::fromLatin1(text) << (perExam ? exams : packages);
            };
            add("one letter, names and numbers", "S", 7, 13);
            add("a name in other letters", "santos", 3, 6);
            add("a name that is also a charge slip", "S5R", 1, 2);
            add("a charge slip without a name", "R6", 1, 3);
        }
    }
    void requestCancellationIsTheBeginningOfItsWholeListAtEveryLimit()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, text);
        QFETCH(int, found);
        TestDb at;
        // I2B's requests spell SANTOS in two ways; I5B's name begins with its
        // own charge slip; I6B's request has no name; SUAREZ's control number
        // and TAN's charge slip are the letter S.
        struct Request {
            const char* id;
            const char* last;
            const char* control;
            const char* ref;
            const char* when;
            const char* status;
        };
        const Request requests[] = {
            {"I1B", "SANTOS", "C1", "R1", "2026-12-01 08:00:00", ""},   {"I2B", "santos", "C2", "R2", "2026-12-01 08:00:00", "C"},
            {"I2B", "SANTOS ", "C3", "R3", "2026-12-02 09:00:00", ""},  {"I3B", "SALAZAR", "C4", "R4", "2026-12-01 08:00:00", ""},
            {"I4B", "SUAREZ", "S", "R5", "2026-12-03 10:00:00", ""},    {"I5B", "S5R REYES", "C6", "S5R", "2026-12-02 09:00:00", ""},
            {"I6B", nullptr, "C7", "R6", "2026-12-03 10:00:00", ""},    {"I7B", "TAN", "C8", "S", "2026-12-04 11:00:00", ""},
        };
        for (const Request& r : requests)
            at.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, PackageID, RefNum, "
                    "TransDate, Status) VALUES ('H1', ?, ?, ?, 'ANA', 'PE01', ?, ?, ?)",
                    {r.id, r.control, r.last ? QVariant(QString::fromLatin1(r.last)) : QVariant(), r.ref, r.when, r.status});
        // Charge lines, later ones written first: at 08:00 three slips of
        // three registrations, and two lines of one slip; I1B's additional
        // charge on a slip of its own at the moment of I2B's second posting.
        struct Line {
            const char* id;
            const char* ref;
            const char* item;
            const char* when;
        };
        const Line charges[] = {
            {"I6B", "R6", "CBC", "2026-12-03 10:00:00"}, {"I4B", "R5", "CBC", "2026-12-03 10:00:00"},
            {"I6B", "R6", "URIN", "2026-12-03 10:00:00"}, {"I5B", "S5R", "CBC", "2026-12-02 09:00:00"},
            {"I2B", "R3", "CBC", "2026-12-02 09:00:00"}, {"I1B", "R9", "ECG", "2026-12-02 09:00:00"},
            {"I3B", "R4", "CBC", "2026-12-01 08:00:00"}, {"I2B", "R2", "URIN", "2026-12-01 08:00:00"},
            {"I2B", "R2", "CBC", "2026-12-01 08:00:00"}, {"I1B", "R1", "CXPA", "2026-12-01 08:00:00"},
            {"I1B", "R1", "CBC", "2026-12-01 08:00:00"}, {"I5B", "S5R", "URIN", "2026-12-02 09:00:00"},
            {"I6B", "R6", "FECA", "2026-12-03 10:00:00"}, {"I3B", "R4", "URIN", "2026-12-01 08:00:00"},
            {"I4B", "R5", "URIN", "2026-12-03 10:00:00"}, {"I7B", "S", "CBC", "2026-12-04 11:00:00"},
        };
        int amount = 100;
        for (const Line& l : charges)
            at.exec("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RefNum, ItemID, Description, Amount, TransDate, Status) "
                    "VALUES ('H1', ?, ?, ?, ?, ?, ?, '')",
                    {l.id, l.ref, l.item, QStringLiteral("%1 ITEM").arg(QLatin1String(l.item)), amount++, l.when});

        const bool perExam = procedure.contains(QLatin1String("PerExam"));
        const QString trimmed = text.trimmed();
        const QStringList whole = cancellationLines(
            at, at.exec(perExam ? kOldCancellationPerExam : kOldCancellation, {trimmed, trimmed, trimmed, trimmed, trimmed, trimmed}));
        QCOMPARE(whole.size(), found);
        QCOMPARE(lines(at.conn().call(procedure, {text})), whole);
        for (int limit = 1; limit < found; ++limit) {
            const hisdb::ScopedListLimit lowered(limit);
            const Recordset cut = at.conn().call(procedure, {text});
            QCOMPARE(lines(cut), whole.mid(0, limit));
            QVERIFY(cut.isCut());
            QCOMPARE(countedFound(cut), qint64(found));
        }
    }

    // A Request Cancellation list cut at its limit comes with its first rows
    // at once and is counted apart, on a worker that sees what is committed;
    // inside a transaction that wrote rows no other connection sees yet, it
    // is counted at once, those rows included.
    void requestCancellationIsCountedApartFromItsRows_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("found");
        QTest::newRow("per package") << "Bravik..spBrv_SearchRequestForCancellation" << 7;
        QTest::newRow("per exam") << "Bravik..spBrv_SearchRequestCancellationPerExam" << 13;
    }
    void requestCancellationIsCountedApartFromItsRows()
    {
        QFETCH(QString, procedure);
        QFETCH(int, found);
        const hisdb::ScopedListLimit lowered(2);
        const Recordset apart = db->conn().call(procedure, {"P"});
        QCOMPARE(apart.recordCount(), 2);
        QVERIFY(apart.isCut());
        QVERIFY2(apart.counting(), "counted apart from the rows");
        QVERIFY(apart.counting()->wait(60000));
        QCOMPARE(apart.counting()->failure(), QString());
        QCOMPARE(apart.foundCount(), qint64(found));

        db->conn().beginTrans();
        db->exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, RefNum, TransDate, Status) "
                 "VALUES ('H01', 'I01B', 'C-50', 'PEÑA', 'R050', '2026-12-21 08:00:00', '')");
        db->exec("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RefNum, ItemID, Amount, TransDate, Status) "
                 "VALUES ('H01', 'I01B', 'R050', 'CBC', 100, '2026-12-21 08:00:00', '')");
        const Recordset inside = db->conn().call(procedure, {"P"});
        db->conn().rollbackTrans();
        QVERIFY(!inside.counting());
        QCOMPARE(inside.foundCount(), qint64(found + 1));
    }

    // Additional Charges lists a request once for each company of its
    // account, and two companies may share an account (spelled in other
    // letters): a list cut at its limit says how many rows it would list,
    // as the earlier statement lists them, not how many requests it found.
    void additionalChargesCountTheRowsTheyWouldList_data()
    {
        QTest::addColumn<QString>("receivable");
        QTest::addColumn<int>("shared");     // SANTOS's requests on the account of two companies
        QTest::addColumn<int>("own");        // on the account of one company
        QTest::addColumn<int>("personal");   // on no account
        QTest::addColumn<qint64>("found");
        QTest::newRow("two rows a request, one request past the limit") << "0" << 5001 << 0 << 0 << qint64(10002);
        QTest::newRow("two rows a request, the limit itself") << "0" << 5000 << 0 << 0 << qint64(10000);
        QTest::newRow("one row for each other request") << "0" << 4999 << 1 << 2 << qint64(10001);
        QTest::newRow("receivables leave out the personal ones") << "1" << 5000 << 1 << 3 << qint64(10001);
        QTest::newRow("receivables within the limit") << "1" << 4999 << 1 << 3 << qint64(9999);
    }
    void additionalChargesCountTheRowsTheyWouldList()
    {
        QFETCH(QString, receivable);
        QFETCH(int, shared);
        QFETCH(int, own);
        QFETCH(int, personal);
        QFETCH(qint64, found);
        QCOMPARE(hisdb::listLimit(), hisdb::kListLimit);
        TestDb at;
        at.exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) VALUES "
                "('DAST', 'DASTREL MINING', 'C2', '', 'A'), ('DASX', 'DASTREL EXPORTS', 'c2', '', 'A'), "
                "('LISO', 'LISOMA FOODS', 'L1', '', 'A')");
        at.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('H1', 'SANTOS', 'ANA', 'F')");
        int from = 0;
        for (const auto& [count, account] : {std::pair{shared, "C2"}, std::pair{own, "L1"}, std::pair{personal, ""}}) {
            if (count == 0)
                continue;
            at.exec("WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, AccountNum, "
                    " PackageID, TransDate, Status) "
                    "SELECT 'H1', 'I' || i || 'B', 'C-' || i, 'SANTOS', 'ANA', ?, 'PE01', "
                    " datetime('2026-01-01', '+' || i || ' minutes'), '' FROM n",
                    {from + 1, from + count, QString::fromLatin1(account)});
            from += count;
        }
        // the earlier statement lists that many rows
        QCOMPARE(qint64(at.exec(kOldListOfCharges, {"SANTOS", receivable}).recordCount()), found);
        const Recordset rs = at.conn().call("Bravik..spBravik_ListofCharges", {"SANTOS", receivable});
        QCOMPARE(rs.recordCount(), qMin<qint64>(found, hisdb::kListLimit));
        QCOMPARE(rs.isCut(), found > hisdb::kListLimit);
        if (rs.isCut())
            QCOMPARE(countedFound(rs), found);
    }

    // The fixture shows what it is meant to: names found in every spelling,
    // wildcards that still act as wildcards, and one row found by two ways.
    void theFixtureHoldsTheCasesThatMatter()
    {
        const auto count = [&](const QString& text) { return call("Bravik..spBrv_SearchRequestForCancellation", {text}).size(); };
        QCOMPARE(count("peña"), 7);   // PEÑA thrice, peña, Peña , PEÑAFLOR, and control number peña
        QCOMPARE(count("PEÑA"), count("peña"));
        QCOMPARE(count("ÉCIJA"), 1);   // ecija and ECIJA are other names
        QCOMPARE(count("D_X"), 1);     // "_" stands for any one letter: DEXLA
        QCOMPARE(count("DE_"), 2);     // DE_LA CRUZ and DEXLA
        QCOMPARE(count("Peña%Z"), 0);
        QCOMPARE(count("100%"), 1);
        QCOMPARE(call("Bravik..spBrvRequest", {"Peña "}).size(), 1);   // only the name stored with its blank
        QCOMPARE(call("Bravik..spBrv_SearchRequestForCancellation", {"I06B"}).value(0).section('|', 6, 6), QString("WITH RESULT"));
    }

    // Nothing typed, or only blanks, or only wildcards: the searches list
    // nothing instead of every request.
    void aSearchWithNothingTypedListsNothing_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("args");
        for (const QString text : {"", "   ", "%", "_"}) {
            const QString t = QStringLiteral(" [%1]").arg(text);
            QTest::newRow(qPrintable("cancellation" + t)) << "Bravik..spBrv_SearchRequestForCancellation" << QStringList{text};
            QTest::newRow(qPrintable("cancellation per exam" + t))
                << "Bravik..spBrv_SearchRequestCancellationPerExam" << QStringList{text};
            QTest::newRow(qPrintable("additional charges" + t)) << "Bravik..spBravik_ListofCharges" << QStringList{text, "0"};
            QTest::newRow(qPrintable("receivables" + t)) << "Bravik..spBravik_ListofCharges" << QStringList{text, "1"};
            QTest::newRow(qPrintable("request records" + t)) << "Bravik..spBrvRequest" << QStringList{text};
        }
        QTest::newRow("out-patient index, no name") << "Patient_Data..sp_AOPD_MasterPatientSearch" << QStringList{"", "", ""};
    }
    void aSearchWithNothingTypedListsNothing()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, args);
        const Recordset rs = db->conn().call(procedure, values(args));
        QCOMPARE(rs.recordCount(), 0);
        QVERIFY2(!rs.columns().isEmpty(), "the empty list keeps its columns");
    }

    // The highest control number of a day's requests, as the earlier
    // statement found it, whatever the time of the postings.
    void theLastControlNumberOfADay()
    {
        TestDb day;
        seed(day);
        day.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, RefNum, TransDate, Status) VALUES "
                 "('H01', 'I90B', 'C-99', 'PEÑA', 'R990', '2026-12-24 23:59:59.999', ''),"
                 "('H01', 'I91B', 'C-98', 'PEÑA', 'R991', '2026-12-25 00:00:00', '')");
        for (const QString date : {"2026-12-10", "2026-12-11", "2026-12-13", "2026-12-24", "2026-12-25", "2026-12-26"}) {
            const QVariant old = day.exec(kOldLastControlNum, {date}).value(0);
            const QDateTime afternoon(QDate::fromString(date, Qt::ISODate), QTime(15, 0));
            const QVariant now = day.exec("SELECT Bravik..fn_GetLastControlNum(?)", {afternoon}).value(0);
            QCOMPARE(now.isNull(), old.isNull());
            QCOMPARE(Recordset::toText(now), Recordset::toText(old));
        }
    }

    // Every statement of every search seeks the growing tables through an
    // index: none walks the master, the visits, the requests, the charges or
    // the results whole.
    void everySearchSeeksThroughAnIndex_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("args");
        const auto add = [](const char* name, const char* procedure, const QStringList& args) {
            QTest::newRow(name) << procedure << args;
        };
        add("cancellation, name", "Bravik..spBrv_SearchRequestForCancellation", {"PEÑA"});
        add("cancellation, wildcard", "Bravik..spBrv_SearchRequestForCancellation", {"DE_L"});
        add("cancellation per exam", "Bravik..spBrv_SearchRequestCancellationPerExam", {"PEÑA"});
        add("additional charges", "Bravik..spBravik_ListofCharges", {"PEÑA", "0"});
        add("receivables", "Bravik..spBravik_ListofCharges", {"SAN", "1"});
        add("request records", "Bravik..spBrvRequest", {"PEÑA"});
        add("request record of a patient", "Bravik..spBrvSearchRecord", {"H01"});
        add("duplicate control number", "Bravik..spBrv_DuplicateControlNo", {"C-01"});
        add("examiner of a registration", "Bravik..spBrv_GetDoctorName", {"I01B"});
        add("package of a registration", "Bravik..spBrv_GetPackage", {"I01B"});
        add("requesting doctor", "Bravik..spBrv_GetRequestingDoctor", {"I01B"});
        add("package lines", "Bravik..spBrv_SearchPackageDetails", {"PE01"});
        add("package total", "Bravik..getTotalPAckageAmount", {"PE01"});
        add("already charged", "Bravik..spBrv_CheckIFCharge", {"I01B"});
        add("package search, last name", "Bravik..spBrv_SearchPatient_New", {"0", "PEÑA", "", "-", "-", "O", "0"});
        add("package search, names", "Bravik..spBrv_SearchPatient_New", {"2", "PE", "JUAN", "-", "-", "O", "1"});
        add("package search, hospital number", "Bravik..spBrv_SearchPatient_New", {"0", "-", "", "H01", "-", "O", "0"});
        add("package search, control number", "Bravik..spBrv_SearchPatient_New", {"1", "-", "", "-", "C-0", "O", "0"});
        add("package search, in-patients", "Bravik..spBrv_SearchPatient_New", {"0", "PEÑA", "", "-", "-", "I", "1"});
        add("package search, company", "Bravik..spBrv_SearchByCompany", {"C2"});
        add("result entry search, name", "Bravik..spBrv_SearchRequestForResult", {"0", "PEÑA", "", "-", "-", ""});
        add("result entry search, control number", "Bravik..spBrv_SearchRequestForResult", {"1", "-", "", "-", "C-0", ""});
        add("result entry search, company", "Bravik..spBrv_SearchRequest", {"3", "", "", "", "", "C2"});
        add("result entry search, company code", "Bravik..spBrv_SearchRequest", {"3", "", "", "", "", "ACME"});
        add("result entry search, company and name", "Bravik..spBrv_SearchRequest", {"4", "SAN", "", "", "", "C2"});
        add("result entry search, work abroad", "Bravik..spBrv_SearchRequest", {"3", "", "", "", "", "Other"});
        add("out-patient search, name", "Bravik..spBrv_SearchOutPatient", {"0", "PEÑA", "", "-", ""});
        add("out-patient search, first name", "Bravik..spBrv_SearchOutPatient", {"2", "", "MARIA", "-", ""});
        add("out-patient search, company", "Bravik..spBrv_SearchOutPatient", {"2", "", "", "", "C2"});
        add("out-patient index, last name", "Patient_Data..sp_AOPD_MasterPatientSearch", {"PEÑA", "", ""});
        add("out-patient index, first name", "Patient_Data..sp_AOPD_MasterPatientSearch", {"", "MARIA", ""});
        add("out-patient index, middle name", "Patient_Data..sp_AOPD_MasterPatientSearch", {"", "", "CRUZ"});
        add("out-patient index, hospital number", "Patient_Data..sp_AOPD_MasterPatientSearch_ByHospNum", {"H01"});
        add("visit of today", "Patient_Data..sp_aopd_Check_if_admitted_today", {"H01", "12/14/2026"});
        add("known last name", "Patient_Data..sp_Adm_ValidateLastName", {"PEÑA"});
        add("hospital bill", "billing..sp_OPD_ComputeHospitalBill", {"I01B"});
    }
    void everySearchSeeksThroughAnIndex()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, args);
        const ProcedureFn* fn = ProcedureRegistry::instance().find(procedure);
        QVERIFY2(fn, qPrintable(procedure));
        TapConnection recorder(db->conn());
        (*fn)(recorder, values(args));
        QVERIFY(!recorder.statements.isEmpty());
        PlanJudge judge(db->conn());
        for (const auto& [sql, params, rows] : recorder.statements) {
            const QString offence = judge.offence(sql, params);
            QVERIFY2(offence.isEmpty(), qPrintable(offence));
        }
    }
};

QTEST_MAIN(FrontDeskSearchesTest)
#include "test_front_desk_searches.moc"
