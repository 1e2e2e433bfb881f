// The result searches find their rows through indexes: each must still list
// exactly the rows, in the order, that the searches written with LIKE and
// with the conditions inside the subqueries listed. The reference queries
// below are those earlier searches, word for word; both run on one fixture
// whose names mix Ñ and ñ, accents, case, trailing blanks, the LIKE
// wildcards and the escape character, and whose patients have several
// results and requests of the same date.
#include "platform/db/ProcedureRegistry.h"
#include "tests/support/QueryChecks.h"
#include "tests/support/TestDb.h"
#include <QRegularExpression>
#include <QtTest>

namespace {

// The earlier searches' LIKE pattern for "begins with": the text without
// its blanks, taken literally.
QString beginsWithPattern(const QString& text)
{
    QString t = text;
    while (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return t + QLatin1Char('%');
}

// The result inquiry's patients: `where` on r (requests) and m (master).
// Of a patient's requests made at the same moment, the first made gives
// the control number (whatever index the requests are read through).
QString inquiryReference(const QString& where)
{
    return QStringLiteral("SELECT m.LastName, m.FirstName, m.MiddleName,"
                          " (SELECT r2.ControlNum FROM Bravik..tbBravikRequest r2 WHERE r2.HospNum = m.HospNum"
                          // of two on the same date, the first made (not whichever an index gives first)
                          "  AND COALESCE(r2.Status, '') <> 'C' ORDER BY r2.TransDate DESC, r2.RequestID LIMIT 1) AS ControlNum,"
                          " m.HospNum "
                          "FROM Patient_Data..tbMaster m "
                          "WHERE EXISTS (SELECT 1 FROM Bravik..tbBravikRequest r WHERE r.HospNum = m.HospNum"
                          "  AND COALESCE(r.Status, '') <> 'C' AND (%1)) "
                          "ORDER BY m.LastName, m.FirstName, m.MiddleName, m.HospNum")
        .arg(where);
}

// A client's patients with stored results, from their newest result.
QString newestReference(const QString& table, bool byCompany)
{
    return QStringLiteral("SELECT p.LastName, p.FirstName, p.MiddleName, p.ControlNum, p.HospNum "
                          "FROM %1 p "
                          "WHERE %2p.LastName LIKE ? ESCAPE '\\' "
                          "AND p.IDNum = (SELECT q.IDNum FROM %1 q WHERE q.HospNum = p.HospNum%3"
                          " ORDER BY q.Transdate DESC, q.IDNum DESC LIMIT 1) "
                          "ORDER BY p.LastName, p.FirstName, p.MiddleName, p.HospNum")
        .arg(table, byCompany ? QStringLiteral("p.CompanyCode = ? AND ") : QString(),
             byCompany ? QStringLiteral(" AND q.CompanyCode = p.CompanyCode") : QString());
}

const QString kOtherCountryReference = QStringLiteral(
    "SELECT m.LastName, m.FirstName, m.MiddleName, "
    "(SELECT q.ControlNum FROM Bravik..tbBravikOtherCountryResult q "
    " WHERE q.HospNum = m.HospNum ORDER BY q.SavedAt DESC, q.IDNum DESC LIMIT 1) "
    "AS ControlNum, m.HospNum "
    "FROM Patient_Data..tbMaster m "
    "WHERE m.LastName LIKE ? ESCAPE '\\' AND EXISTS (SELECT 1 FROM "
    "Bravik..tbBravikOtherCountryResult o WHERE o.HospNum = m.HospNum) "
    "ORDER BY m.LastName, m.FirstName, m.MiddleName, m.HospNum");

// The last names of the fixture, the hard cases of the collation.
const char* const kNames[] = {
    "PEÑA", "peña", "Peña ", "PEÑAFLOR", "PENA", "ÉCIJA", "ecija", "Écija  ", "50%OFF", "50XOFF",
    "A_B", "AXB", "DE LA PEÑA", "A\\B", nullptr, "PEÑA", "pEñA", "PEÑA", "peña", "ÑOÑO",
};

} // namespace

class TestResultSearchRows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;

    void seed();

private slots:
    void initTestCase() { seed(); }
    void cleanupTestCase() { db.reset(); }

    void sameRowsAsBefore_data();
    void sameRowsAsBefore();
    void nothingTypedListsNothing_data();
    void nothingTypedListsNothing();
};

// Patients H01..H20 (name i of kNames; H16 has H01's three names); their
// requests, client results and other-country results.
void TestResultSearchRows::seed()
{
    db = std::make_unique<TestDb>();
    const char* const first[] = {"JUAN", "maría", "JOSÉ ", "ANA", "LUIS", "ÉLAN", "elena", "ÑORA", "KIM", "KIM",
                                 "LEE", "LEE", "RAMÓN", "BACK", "NONAME", "JUAN", "Ñ", "CANCELLED", "ANA", "É"};
    for (int i = 0; i < int(std::size(kNames)); ++i) {
        const QString hosp = QStringLiteral("H%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        db->exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, AccountNum) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {hosp, kNames[i] ? QVariant(QString::fromUtf8(kNames[i])) : QVariant(),
                  QString::fromUtf8(first[i]), QStringLiteral("M%1").arg(i == 15 ? 0 : i), i % 3 ? "P19" : "C2"});
    }
    // Requests: H17 has none; H18 only a cancelled one; H01 three of one
    // date (the first made is its latest) and a later cancelled one.
    struct Request {
        const char* hosp;
        const char* control;
        const char* account;
        const char* date;
        const char* status;
    };
    const Request requests[] = {
        {"H01", "24-00011", "P19", "2024-03-01 09:00:00", ""},
        {"H01", "24-00012", "P19", "2024-03-01 09:00:00", ""},
        {"H01", "24-00013", "C2", "2024-03-01 09:00:00", nullptr},
        {"H01", "24-00014", "P19", "2024-04-01 09:00:00", "C"},
        {"h02", "24-00020", "p19", "2024-02-01 00:00:00", ""},
        {"H03", "24-00030", "P19 ", "2024-02-02 00:00:00", ""},
        {"H04", "24-00040", "C2", "2024-02-03 00:00:00", ""},
        {"H05", "24-00050", "C2", "2024-02-04 00:00:00", ""},
        {"H06", "c-0060", "P19", "2024-02-05 00:00:00", ""},
        {"H07", "C-0060", "P19", "2024-02-05 00:00:00", ""},
        {"H08", "24-00080", "P19", nullptr, ""},
        {"H09", "24-00090", "ACC_1", "2024-02-06 00:00:00", ""},
        {"H10", "24-00100", "ACCX1", "2024-02-06 00:00:00", ""},
        {"H11", "24-00110", "P19", "2024-02-07 00:00:00", ""},
        {"H12", "24-00120", "P19", "2024-02-07 00:00:00", ""},
        {"H13", "24-00130", "P19", "2024-02-08 00:00:00", ""},
        {"H14", "24-00140", "P19", "2024-02-08 00:00:00", ""},
        {"H15", "24-00150", "P19", "2024-02-09 00:00:00", ""},
        {"H16", "24-00160", "P19", "2024-02-09 00:00:00", ""},
        {"H16", "24-00161", "P19", "2024-02-10 00:00:00", ""},
        {"H18", "24-00180", "P19", "2024-02-11 00:00:00", "C"},
        {"H19", "24-00190", "C2", "2024-02-12 00:00:00", ""},
        {"H20", "24-00200", "C2", "2024-02-12 00:00:00", ""},
    };
    for (const Request& r : requests)
        db->exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, TransDate, Status) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {QString::fromLatin1(r.hosp), QStringLiteral("%1B").arg(QString::fromLatin1(r.control)),
                  QString::fromLatin1(r.control), QString::fromLatin1(r.account),
                  r.date ? QVariant(QString::fromLatin1(r.date)) : QVariant(),
                  r.status ? QVariant(QString::fromLatin1(r.status)) : QVariant()});

    // Client results, the same in each client's table under its code. A
    // result's names are those of its save: H05's newest no longer begins
    // with PEÑA, H04's does; H01 has a newer result under another code; H02
    // two of one date; H07 one without a date.
    struct Result {
        const char* id;
        const char* hosp;
        const char* last;
        const char* first;
        const char* code;   // nullptr: the client's own code
        const char* date;
    };
    const Result results[] = {
        {"R01", "H01", "PEÑA", "JUAN", nullptr, "2024-03-01 00:00:00"},
        {"R02", "H01", "PEÑA", "JUAN", nullptr, "2024-01-01 00:00:00"},
        {"R03", "H01", "PEÑA", "JUAN (OTHER)", "XX", "2024-05-01 00:00:00"},
        {"R04", "H02", "peña", "MARÍA A", nullptr, "2024-02-01 00:00:00"},
        {"R05", "H02", "peña", "MARÍA B", nullptr, "2024-02-01 00:00:00"},
        {"R06", "H03", "Peña ", "JOSÉ", nullptr, "2024-02-02 00:00:00"},
        {"R07", "H04", "PEÑA", "ANA", nullptr, "2023-02-03 00:00:00"},
        {"R08", "H04", "PEÑAFLOR", "ANA", nullptr, "2024-02-03 00:00:00"},
        {"R09", "H05", "PEÑA", "LUIS", nullptr, "2023-02-04 00:00:00"},
        {"R10", "H05", "PENA", "LUIS", nullptr, "2024-02-04 00:00:00"},
        {"R11", "H06", "ÉCIJA", "ÉLAN", nullptr, "2024-02-05 00:00:00"},
        {"R12", "H07", "ecija", "elena", nullptr, nullptr},
        {"R13", "H08", "Écija  ", "ÑORA", nullptr, "2024-02-05 00:00:00"},
        {"R14", "H09", "50%OFF", "KIM", nullptr, "2024-02-06 00:00:00"},
        {"R15", "H10", "50XOFF", "KIM", nullptr, "2024-02-06 00:00:00"},
        {"R16", "H11", "A_B", "LEE", nullptr, "2024-02-07 00:00:00"},
        {"R17", "H12", "AXB", "LEE", nullptr, "2024-02-07 00:00:00"},
        {"R18", "H13", "DE LA PEÑA", "RAMÓN", nullptr, "2024-02-08 00:00:00"},
        {"R19", "H14", "A\\B", "BACK", nullptr, "2024-02-08 00:00:00"},
        {"R20", "H15", nullptr, "NONAME", nullptr, "2024-02-09 00:00:00"},
        {"R21", "H16", "PEÑA", "JUAN", nullptr, "2024-02-09 00:00:00"},
        {"R22", "h16", "PEÑA", "JUAN", nullptr, "2024-02-09 00:00:00"},
        {"R23", "H20", "ÑOÑO", "É", "XX", "2024-02-12 00:00:00"},
    };
    const std::pair<const char*, const char*> clients[] = {
        {"Bravik..tbPEPyrond", "P19"}, {"Bravik..tbPEDastrel", "C2"}, {"Bravik..tbPEKelvadon", "M9"},
        {"Bravik..tbPELisoma", "LISO"}};
    for (const auto& [table, code] : clients)
        for (const Result& r : results)
            db->exec(QStringLiteral("INSERT INTO %1 (IDNum, HospNum, ControlNum, LastName, FirstName, MiddleName, "
                                    "CompanyCode, Transdate) VALUES (?, ?, ?, ?, ?, 'M', ?, ?)")
                         .arg(QString::fromLatin1(table)),
                     {QString::fromLatin1(r.id), QString::fromLatin1(r.hosp), QStringLiteral("CN-%1").arg(QString::fromLatin1(r.id)),
                      r.last ? QVariant(QString::fromUtf8(r.last)) : QVariant(), QString::fromUtf8(r.first),
                      QString::fromLatin1(r.code ? r.code : code),
                      r.date ? QVariant(QString::fromLatin1(r.date)) : QVariant()});
    // Other-country results carry no names: the master's are listed.
    for (const Result& r : results)
        db->exec("INSERT INTO Bravik..tbBravikOtherCountryResult (IDNum, HospNum, ControlNum, SavedAt) VALUES (?, ?, ?, ?)",
                 {QString::fromLatin1(r.id), QString::fromLatin1(r.hosp), QStringLiteral("OC-%1").arg(QString::fromLatin1(r.id)),
                  r.date ? QVariant(QString::fromLatin1(r.date)) : QVariant()});
}

// The rows each typed text finds in the fixture: by last name, by last and
// first name, by first name (the result inquiry), and the company result
// search of P19, C2, M9, LISO and of the other countries.
struct TextFinds {
    const char* text;
    int last, names, first, p19, c2, m9, liso, other;
};
const TextFinds kTextFinds[] = {
    {"PEÑA", 6, 0, 0, 5, 5, 5, 5, 5},
    {"peña", 6, 0, 0, 5, 5, 5, 5, 5},
    {"Peña ", 6, 0, 0, 5, 5, 5, 5, 5},
    {"  pe", 7, 0, 0, 6, 6, 6, 6, 6},
    {"PEÑA ", 6, 0, 0, 5, 5, 5, 5, 5},
    {"É", 2, 1, 2, 2, 2, 2, 2, 2},
    {"e", 1, 1, 1, 1, 1, 1, 1, 1},
    {"ecija", 1, 0, 0, 1, 1, 1, 1, 1},
    {"ÉCIJA", 2, 0, 0, 2, 2, 2, 2, 2},
    {"50%", 1, 0, 0, 1, 1, 1, 1, 1},
    {"50_", 0, 0, 0, 0, 0, 0, 0, 0},
    {"A_", 1, 0, 0, 1, 1, 1, 1, 1},
    {"a_b", 1, 0, 0, 1, 1, 1, 1, 1},
    {"a\\", 1, 0, 0, 1, 1, 1, 1, 1},
    {"%", 0, 0, 0, 0, 0, 0, 0, 0},
    {"_", 0, 0, 0, 0, 0, 0, 0, 0},
    {"DE LA", 1, 0, 0, 1, 1, 1, 1, 1},
    {"ñ", 1, 0, 1, 0, 0, 1, 1, 1},
    {"Z", 0, 0, 0, 0, 0, 0, 0, 0},
    {"-", 0, 0, 0, 0, 0, 0, 0, 0},
};

void TestResultSearchRows::sameRowsAsBefore_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reference");   // the earlier search
    QTest::addColumn<QVariantList>("referenceArgs");
    QTest::addColumn<int>("planted");         // the rows the fixture holds for it

    const QString inquiry = QStringLiteral("Bravik..spBrv_SearchResult");
    const QString lastLike = QStringLiteral("m.LastName LIKE ? ESCAPE '\\'");
    const QString firstLike = QStringLiteral("m.FirstName LIKE ? ESCAPE '\\'");
    for (const TextFinds& finds : kTextFinds) {
        const QString t = QString::fromUtf8(finds.text);
        const QByteArray name = t.toUtf8();
        if (t != QLatin1String("-")) {
            QTest::addRow("inquiry by last name \"%s\"", name.constData())
                << inquiry << QStringList{"0", t, "", "-", "-", ""} << inquiryReference(lastLike)
                << QVariantList{beginsWithPattern(t)} << finds.last;
            QTest::addRow("inquiry by last and first name \"%s\", \"%s\"", name.constData(), name.constData())
                << inquiry << QStringList{"2", t, t, "-", "-", ""}
                << inquiryReference(lastLike + QStringLiteral(" AND ") + firstLike)
                << QVariantList{beginsWithPattern(t), beginsWithPattern(t)} << finds.names;
            QTest::addRow("inquiry by first name \"%s\"", name.constData())
                << inquiry << QStringList{"2", "-", t, "-", "-", ""} << inquiryReference(firstLike)
                << QVariantList{beginsWithPattern(t)} << finds.first;
        }
        const std::tuple<const char*, const char*, bool, int> clients[] = {
            {"P19", "Bravik..tbPEPyrond", true, finds.p19}, {"C2", "Bravik..tbPEDastrel", true, finds.c2},
            {"M9", "Bravik..tbPEKelvadon", false, finds.m9}, {"LISO", "Bravik..tbPELisoma", false, finds.liso}};
        for (const auto& [code, table, byCompany, planted] : clients) {
            QVariantList referenceArgs;
            if (byCompany)
                referenceArgs << QString::fromLatin1(code);
            referenceArgs << beginsWithPattern(t);
            QTest::addRow("%s results \"%s\"", code, name.constData())
                << "Bravik..spBrv_SearchCompanyResult" << QStringList{"0", QString::fromLatin1(code), t, ""}
                << newestReference(QString::fromLatin1(table), byCompany) << referenceArgs << planted;
        }
        QTest::addRow("other-country results \"%s\"", name.constData())
            << "Bravik..spBrv_SearchCompanyResult" << QStringList{"0", "OTHE", t, ""} << kOtherCountryReference
            << QVariantList{beginsWithPattern(t)} << finds.other;
    }
    // The hospital number, alone or with a last name.
    for (const auto& [hosp, planted] : {std::pair{"H01", 1}, std::pair{" h16 ", 1}, std::pair{"H17", 0},
                                        std::pair{"H18", 0}})
        QTest::addRow("inquiry by hospital number \"%s\"", hosp)
            << inquiry << QStringList{"0", "-", "", hosp, "-", ""} << inquiryReference("m.HospNum = ?")
            << QVariantList{QString::fromLatin1(hosp).trimmed()} << planted;
    QTest::newRow("inquiry by last name and hospital number")
        << inquiry << QStringList{"0", "pe", "", "H16", "-", ""}
        << inquiryReference(lastLike + QStringLiteral(" AND m.HospNum = ?")) << QVariantList{"pe%", "H16"} << 1;
    QTest::newRow("inquiry by a last name of another patient's hospital number")
        << inquiry << QStringList{"0", "ECIJA", "", "H16", "-", ""}
        << inquiryReference(lastLike + QStringLiteral(" AND m.HospNum = ?")) << QVariantList{"ECIJA%", "H16"} << 0;
    // Control numbers and company accounts, as typed and as stored.
    for (const auto& [control, planted] : {std::pair{"24-00011", 1}, std::pair{"24-00012 ", 1}, std::pair{"C-0060", 2},
                                           std::pair{"24-00014", 0}, std::pair{"24-00180", 0}, std::pair{"24-0001", 0}})
        QTest::addRow("inquiry by control number \"%s\"", control)
            << inquiry << QStringList{"1", "-", "", "-", control, ""} << inquiryReference("r.ControlNum = ?")
            << QVariantList{QString::fromLatin1(control).trimmed()} << planted;
    for (const auto& [account, planted] : {std::pair{"P19", 12}, std::pair{"p19", 12}, std::pair{"C2", 5},
                                           std::pair{"ACC_1", 1}, std::pair{"ACC%1", 0}, std::pair{"NONE", 0}})
        QTest::addRow("inquiry by company account \"%s\"", account)
            << inquiry << QStringList{"3", "", "", "", "", account} << inquiryReference("r.AccountNum = ?")
            << QVariantList{QString::fromLatin1(account)} << planted;
}

void TestResultSearchRows::sameRowsAsBefore()
{
    QFETCH(QString, procedure);
    QFETCH(QStringList, args);
    QFETCH(QString, reference);
    QFETCH(QVariantList, referenceArgs);
    QFETCH(int, planted);
    const Recordset expected = db->exec(reference, referenceArgs);
    // The earlier search finds what the fixture holds for the case: a
    // fixture that plants nothing cannot pass with both lists empty.
    QCOMPARE(int(expected.recordCount()), planted);
    Recordset found;
    QStringList statements;
    {
        const StatementLog log(db->conn().handle());
        found = db->conn().call(procedure, QVariantList(args.begin(), args.end()));
        statements = log.queries();
    }
    QCOMPARE(found.columns(), expected.columns());
    QCOMPARE(rowTexts(found), rowTexts(expected));
    // Each statement finds its rows through an index: nothing reads a
    // growing table whole, and a subquery run for each row found goes
    // straight to that row's patient.
    QVERIFY(!statements.isEmpty());
    PlanJudge judge(db->conn());
    for (const QString& sql : statements) {
        const QString offence = judge.offence(sql);
        QVERIFY2(offence.isEmpty(), qPrintable(offence));
        const QStringList perRow = judge.perRowSearches(sql);
        QVERIFY2(perRow.isEmpty(), qPrintable(perRow.join(QStringLiteral("; ")) + QStringLiteral(" in ") + sql));
    }
}

// A search box left empty, blank or at "-" lists nobody (with the list's
// columns), however many patients the search would otherwise read.
void TestResultSearchRows::nothingTypedListsNothing_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QStringList>("args");
    for (const QString& t : {QString(), QStringLiteral("   "), QStringLiteral("-")}) {
        const QByteArray text = t.toUtf8();
        QTest::addRow("inquiry by last name \"%s\"", text.constData())
            << "Bravik..spBrv_SearchResult" << QStringList{"0", t, "", t, "-", ""};
        QTest::addRow("inquiry by names \"%s\"", text.constData())
            << "Bravik..spBrv_SearchResult" << QStringList{"2", t, t, "-", "-", ""};
        QTest::addRow("inquiry by control number \"%s\"", text.constData())
            << "Bravik..spBrv_SearchResult" << QStringList{"1", "-", "", "-", t, ""};
        QTest::addRow("inquiry by company \"%s\"", text.constData())
            << "Bravik..spBrv_SearchResult" << QStringList{"3", "", "", "", "", t};
    }
    for (const char* code : {"P19", "C2", "M9", "LISO", "OTHE"})
        for (const QString& t : {QString(), QStringLiteral("   ")})
            QTest::addRow("%s results \"%s\"", code, qPrintable(t))
                << "Bravik..spBrv_SearchCompanyResult" << QStringList{"0", QString::fromLatin1(code), t, ""};
}

void TestResultSearchRows::nothingTypedListsNothing()
{
    QFETCH(QString, procedure);
    QFETCH(QStringList, args);
    const Recordset found = db->conn().call(procedure, QVariantList(args.begin(), args.end()));
    QCOMPARE(found.recordCount(), 0);
    QCOMPARE(found.columns(), QStringList({"LastName", "FirstName", "MiddleName", "ControlNum", "HospNum"}));
}

QTEST_MAIN(TestResultSearchRows)
#include "test_result_search_rows.moc"
