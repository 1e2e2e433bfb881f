// The report template format and the engine without a database: what a
// template may say, how its queries reach the connection (tables re-pointed,
// values bound, never spliced), parameter values, value formats and groups.
#include "tests/report/RecordingConnection.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportTemplate.h"
#include <QTextDocument>
#include <QtTest>

namespace {

// Every template in these tests gets the title "T"; readsPageAndParts checks that it is read back.
QByteArray wrap(const QString& inner)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<report title=\"T\">\n%1\n</report>\n").arg(inner).toUtf8();
}

// Queries write {tbLines}, and the engine replaces it with this location when it sends the
// statement.
const char* kLinesTables = R"(<tables><table name="tbLines" location="Bravik.dbo.tbRptLines"/></tables>)";

// ReportTemplate::parse throws ReportError for a faulty template, and the name "Test" is the one
// its messages give.
std::unique_ptr<Report> reportFrom(const QString& inner)
{
    return std::make_unique<Report>(ReportTemplate::parse(wrap(inner), QStringLiteral("Test")));
}

// document() is null after a failed run, so call this only after run has succeeded.
QString bodyText(const Report& r)
{
    return r.document()->body().toPlainText();
}

} // namespace

class TestTemplate : public QObject {
    Q_OBJECT
private slots:
    void refusesFaultyTemplates_data();
    void refusesFaultyTemplates();
    void readsPageAndParts();
    void partsMayComeInAnyOrder();
    void queriesBindValuesAndUseLocations();
    void procedureQueryCallsTheLocatedProcedure();
    void pointAt_data();
    void pointAt();
    void pointAtRefusalKeepsEveryLocation();
    void parameterValues_data();
    void parameterValues();
    void valuesAreFormattedAndEscaped();
    void groupsGatherRowsByValue();
    void failedQueryCarriesDatabaseMessage();
};

// Each row pairs a template with a piece its error message must contain. Taken together, the rows
// show that table names are written as {name} with no blank inside. Values are bound only through
// named :parameters, never "?". Every {{value}} is escaped, so triple braces and "&" are refused.
// if-present must name a listed table. "param" is reserved for reading parameters as {{param.P}}.
// Parameter names clash regardless of case, as "a" and "A" show.
void TestTemplate::refusesFaultyTemplates_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("fragment");

    const QString body = QStringLiteral("<body><![CDATA[<p>x</p>]]></body>");
    QTest::newRow("not well-formed") << QByteArray("<?xml version=\"1.0\"?><report><body>") << "(line";
    QTest::newRow("empty file") << QByteArray() << "the file is empty";
    QTest::newRow("other document element") << QByteArray("<reports/>") << "not <report>";
    QTest::newRow("unknown element") << wrap(body + "<bodyy/>") << "unknown element <bodyy>";
    QTest::newRow("misspelt attribute")
        << wrap(R"(<tables><table name="a" locaton="Bravik.dbo.a"/></tables>)" + body) << "no attribute \"locaton\"";
    QTest::newRow("table without location") << wrap(R"(<tables><table name="a"/></tables>)" + body) << "has no location";
    QTest::newRow("no body") << wrap(kLinesTables) << "has no <body>";
    QTest::newRow("layout written as elements") << wrap("<body><p>x</p></body>") << "CDATA";
    QTest::newRow("unknown table in query")
        << wrap(QString(kLinesTables) + "<query name=\"q\"><sql>SELECT 1 FROM {tbNope}</sql></query>" + body) << "{tbNope}";
    QTest::newRow("brace that is no table")
        << wrap(QString(kLinesTables) + "<query name=\"q\"><sql>SELECT 1 FROM {tb Lines}</sql></query>" + body) << "not a table reference";
    QTest::newRow("unknown parameter in query")
        << wrap(QString(kLinesTables) + "<query name=\"q\"><sql>SELECT 1 FROM {tbLines} WHERE a = :Nope</sql></query>" + body)
        << ":Nope";
    QTest::newRow("positional placeholder")
        << wrap(QString(kLinesTables) + "<query name=\"q\"><sql>SELECT 1 FROM {tbLines} WHERE a = ?</sql></query>" + body)
        << "\"?\"";
    QTest::newRow("query without sql") << wrap(QString(kLinesTables) + "<query name=\"q\"/>" + body) << "has no <sql>";
    QTest::newRow("procedure that is no table")
        << wrap(QString(kLinesTables) + "<query name=\"q\" procedure=\"spNope\"/>" + body) << "calls spNope";
    QTest::newRow("runs if an unlisted table is present")
        << wrap(QString(kLinesTables) + "<query name=\"q\" if-present=\"tbNope\"><sql>SELECT 1 FROM {tbLines}</sql></query>" + body)
        << "runs if tbNope is present";
    QTest::newRow("totals of a query that may not run")
        << wrap(QString(kLinesTables) + "<query name=\"q\" if-present=\"tbLines\"><sql>SELECT a FROM {tbLines}</sql>"
                "<sum column=\"a\"/></query>" + body)
        << "a query that may not run cannot give";
    QTest::newRow("unescaped value") << wrap("<body><![CDATA[<p>{{{Name}}}</p>]]></body>") << "without escaping";
    QTest::newRow("ampersand value") << wrap("<body><![CDATA[<p>{{& Name}}</p>]]></body>") << "without escaping";
    QTest::newRow("unclosed section") << wrap("<body><![CDATA[{{#lines}}<p>x</p>]]></body>") << "tag error";
    QTest::newRow("group of unknown query")
        << wrap("<group name=\"g\" query=\"nope\" by=\"Company\"/>" + body) << "groups the query \"nope\"";
    QTest::newRow("two groups")
        << wrap(QString(kLinesTables) + "<query name=\"q\"><sql>SELECT 1 FROM {tbLines}</sql></query>"
                + "<group name=\"g\" query=\"q\" by=\"a\"/><group name=\"h\" query=\"q\" by=\"b\"/>" + body)
        << "one <group> at most";
    QTest::newRow("unknown parameter type")
        << wrap("<parameters><parameter name=\"a\" type=\"money\"/></parameters>" + body) << "unknown type \"money\"";
    QTest::newRow("parameter twice")
        << wrap("<parameters><parameter name=\"a\"/><parameter name=\"A\"/></parameters>" + body) << "listed twice";
    QTest::newRow("bad default")
        << wrap("<parameters><parameter name=\"d\" type=\"date\" default=\"soon\"/></parameters>" + body) << "default of d";
    QTest::newRow("unknown paper") << wrap("<page size=\"Tabloid\"/>" + body) << "unknown paper size";
    QTest::newRow("query with a reserved name")
        << wrap(QString(kLinesTables) + "<query name=\"param\"><sql>SELECT 1 FROM {tbLines}</sql></query>" + body)
        << "used twice";
    QTest::newRow("procedure argument not a parameter")
        << wrap(R"(<tables><table name="sp" location="Bravik.dbo.sp"/></tables><query name="q" procedure="sp"><arg param="Nope"/></query>)" + body)
        << "passes the parameter Nope";
    QTest::newRow("name not an identifier")
        << wrap(R"(<tables><table name="tb-Lines" location="Bravik.dbo.a"/></tables>)" + body) << "needs a name";
}

// Every message names the file as the template name followed by ".rpt": "Faulty" gives
// "Faulty.rpt".
void TestTemplate::refusesFaultyTemplates()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, fragment);
    try {
        Report report(ReportTemplate::parse(xml, QStringLiteral("Faulty")));
        QFAIL("the template was accepted");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(QLatin1String("\"Faulty.rpt\"")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(fragment), qPrintable(e.message()));
    }
}

// The margins attribute lists top, right, bottom and left, while QMarginsF takes left, top, right
// and bottom; so "10 20 30 40" becomes (40, 10, 20, 30). The Folio height, rounded to tenths of an
// inch, is 130, which is 13 in. A parameter with no type is not a date, and only C has a default.
void TestTemplate::readsPageAndParts()
{
    const ReportTemplate t = ReportTemplate::parse(
        wrap(R"(<page size="Folio" orientation="landscape" margins="10 20 30 40" font="DejaVu Serif" font-size="11"/>)"
             R"(<parameters><parameter name="A"/><parameter name="B" type="date"/><parameter name="C" type="number" default="5"/></parameters>)"
             "<body><![CDATA[<p>x</p>]]></body>"),
        QStringLiteral("Parts"));
    QCOMPARE(t.page.orientation, QPageLayout::Landscape);
    QCOMPARE(t.page.marginsMm, QMarginsF(40, 10, 20, 30));
    QCOMPARE(qRound(t.page.pageSize.size(QPageSize::Inch).height() * 10), 130);
    QCOMPARE(t.page.fontFamily, QStringLiteral("DejaVu Serif"));
    QCOMPARE(t.parameters.size(), 3);
    QCOMPARE(t.parameters[1].type, ReportParamType::Date);
    QVERIFY(t.parameters[2].hasDefault);
    QCOMPARE(t.title, QStringLiteral("T"));
}

// The body comes first and the tables last, yet the template parses. Both queries run against the
// one recorded answer, so each section prints "CRUZ". The procedure gets IDNum as its argument,
// and the statement gets it bound in place of :IDNum.
void TestTemplate::partsMayComeInAnyOrder()
{
    auto report = reportFrom(R"(<body><![CDATA[{{#r}}<p>{{Name}}</p>{{/r}}{{#s}}<p>{{Name}}</p>{{/s}}]]></body>
        <query name="r" procedure="spView"><arg param="IDNum"/></query>
        <query name="s"><sql>SELECT Name FROM {tbLines} WHERE ID = :IDNum</sql></query>
        <parameters><parameter name="IDNum"/></parameters>
        <tables><table name="spView" location="Bravik.dbo.spView"/><table name="tbLines" location="Bravik.dbo.tbLines"/></tables>)");
    report->setParameterValue(0, QStringLiteral("7"));
    RecordingConnection conn;
    conn.answer = Recordset({QStringLiteral("Name")}, {{QStringLiteral("CRUZ")}});
    report->run(conn);
    QCOMPARE(conn.procedures, QStringList{QStringLiteral("Bravik.dbo.spView")});
    QCOMPARE(conn.statements, QStringList{QStringLiteral("SELECT Name FROM Bravik.dbo.tbLines WHERE ID = ?")});
    QCOMPARE(conn.arguments, (QList<QVariantList>{{QStringLiteral("7")}, {QStringLiteral("7")}}));
    QCOMPARE(bodyText(*report), QStringLiteral("CRUZ\nCRUZ"));
}

// Braces, parameters and "?" inside the string literal and the comments must be sent untouched.
// ":EndDate+1" becomes a single "?" bound to the next day: "03/31/2024" binds as 2024-04-01. Kind
// (index 2) is never given a value, so its default "O" binds. The quote-laden Name binds as a
// value and never enters the statement.
void TestTemplate::queriesBindValuesAndUseLocations()
{
    auto report = reportFrom(QString(kLinesTables) + R"(
        <parameters>
          <parameter name="BeginDate" type="date"/><parameter name="EndDate" type="date"/>
          <parameter name="Kind" default="O"/><parameter name="Name"/>
        </parameters>
        <query name="lines"><sql><![CDATA[
          SELECT Patient FROM {tbLines} -- {not a table} :NotAParam
          WHERE TransDate >= :BeginDate AND TransDate < :EndDate+1 AND Kind = :Kind
            AND Patient = :Name AND Note <> 'it''s :Kind {tbLines} ?' /* :Name ? */
        ]]></sql></query>
        <body><![CDATA[{{#lines}}<p>{{Patient}}</p>{{/lines}}]]></body>)");
    // The database part of the location changes from Bravik to Patient_Data; owner and table stay.
    report->pointAt(QStringLiteral("Patient_Data"));
    report->setParameterValue(0, QStringLiteral("03/01/2024"));
    report->setParameterValue(1, QStringLiteral("03/31/2024"));
    const QString hostile = QStringLiteral("X' OR '1'='1");
    report->setParameterValue(3, hostile);   // Kind keeps no value: its default binds

    RecordingConnection conn;
    conn.answer = Recordset({QStringLiteral("Patient")}, {{QStringLiteral("DELA CRUZ")}});
    report->run(conn);

    QCOMPARE(conn.statements.size(), 1);
    const QString sql = conn.statements.first();
    QVERIFY2(sql.contains(QLatin1String("FROM Patient_Data.dbo.tbRptLines")), qPrintable(sql));
    QVERIFY(!sql.contains(hostile));
    QCOMPARE(sql.count(QLatin1Char('?')), 4 + 2);   // four bound values, two inside the literal and the comment
    QVERIFY(sql.contains(QLatin1String("'it''s :Kind {tbLines} ?'")));
    QVERIFY(sql.contains(QLatin1String("-- {not a table} :NotAParam")));
    QVERIFY(sql.contains(QLatin1String("/* :Name ? */")));
    const QVariantList expected{QDate(2024, 3, 1), QDate(2024, 4, 1), QStringLiteral("O"), hostile};
    QCOMPARE(conn.arguments.first(), expected);
    QCOMPARE(bodyText(*report), QStringLiteral("DELA CRUZ"));
}

// The arguments follow the order of the <arg> elements, IDNum then FormType, not the order of the
// parameters: "A-100", then "3".
void TestTemplate::procedureQueryCallsTheLocatedProcedure()
{
    auto report = reportFrom(R"(<tables><table name="spView" location="Bravik.dbo.spBrv_ViewResult"/></tables>
        <parameters><parameter name="FormType"/><parameter name="IDNum"/></parameters>
        <query name="result" procedure="spView"><arg param="IDNum"/><arg param="FormType"/></query>
        <body><![CDATA[{{#result}}<p>{{Name}}</p>{{/result}}]]></body>)");
    report->pointAt(QStringLiteral("Bravik"));
    report->setParameterValue(0, QStringLiteral("3"));
    report->setParameterValue(1, QStringLiteral("A-100"));
    RecordingConnection conn;
    conn.answer = Recordset({QStringLiteral("Name")}, {{QStringLiteral("REYES")}});
    report->run(conn);
    QCOMPARE(conn.procedures, QStringList{QStringLiteral("Bravik.dbo.spBrv_ViewResult")});
    QCOMPARE(conn.arguments.first(), (QVariantList{QStringLiteral("A-100"), QStringLiteral("3")}));
    QCOMPARE(bodyText(*report), QStringLiteral("REYES"));
}

// Re-pointing replaces the part before the first period with the database name;
// "Bravik..tbCharges" keeps its empty owner and becomes "billing..tbCharges". A location without a
// period or ending in a period, or a location or database holding a statement, or an empty
// database, is refused.
void TestTemplate::pointAt_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("expected");   // empty: refused

    QTest::newRow("owner and table") << "Bravik.dbo.tbCharges" << "Patient_Data" << "Patient_Data.dbo.tbCharges";
    QTest::newRow("two dots") << "Bravik..tbCharges" << "billing" << "billing..tbCharges";
    QTest::newRow("same database") << "Bravik.dbo.tbCharges" << "Bravik" << "Bravik.dbo.tbCharges";
    QTest::newRow("other database first") << "STATION.dbo.tbExam" << "Bravik" << "Bravik.dbo.tbExam";
    QTest::newRow("no period") << "tbCharges" << "Bravik" << "";
    QTest::newRow("statement in location") << "Bravik.dbo.tbCharges; DROP TABLE tbMenu" << "Bravik" << "";
    QTest::newRow("ends with a period") << "Bravik.dbo." << "Bravik" << "";
    QTest::newRow("statement in database") << "Bravik.dbo.tbCharges" << "Bravik; DROP TABLE tbMenu" << "";
    QTest::newRow("empty database") << "Bravik.dbo.tbCharges" << "" << "";
}

void TestTemplate::pointAt()
{
    QFETCH(QString, location);
    QFETCH(QString, database);
    QFETCH(QString, expected);
    auto report = reportFrom(QStringLiteral("<tables><table name=\"t\" location=\"%1\"/></tables>"
                                            "<body><![CDATA[<p>x</p>]]></body>").arg(location.toHtmlEscaped()));
    // A refused location stays exactly as the template gave it.
    if (expected.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(ReportError, report->pointAt(database));
        QCOMPARE(report->tableLocation(0), location);
    } else {
        report->pointAt(database);
        QCOMPARE(report->tableLocation(0), expected);
    }
}

// Table a could be re-pointed, but b has no period, so the whole call is refused and a keeps its
// Bravik location: every location is checked before any is changed. The message quotes the
// location it refused.
void TestTemplate::pointAtRefusalKeepsEveryLocation()
{
    auto report = reportFrom(R"(<tables><table name="a" location="Bravik.dbo.tbA"/><table name="b" location="tbB"/></tables>
        <body><![CDATA[<p>x</p>]]></body>)");
    try {
        report->pointAt(QStringLiteral("Patient_Data"));
        QFAIL("a location without a period was re-pointed");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(QLatin1String("\"tbB\"")), qPrintable(e.message()));
    }
    QCOMPARE(report->tableLocation(0), QStringLiteral("Bravik.dbo.tbA"));
}

// Dates are month first, with or without leading zeros, or in the database's "yyyy-MM-dd hh:mm:ss"
// form. "15/03/2024" fails because there is no month 15, and "02/30/2024" because there is no such
// day. An empty date is accepted and binds null; a number binds as a double, and text binds as
// given, blanks included.
void TestTemplate::parameterValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("bound");

    QTest::newRow("date mm/dd/yyyy") << "date" << QVariant("03/15/2024") << true << QVariant(QDate(2024, 3, 15));
    QTest::newRow("date one digit") << "date" << QVariant("3/5/2024") << true << QVariant(QDate(2024, 3, 5));
    QTest::newRow("date from database") << "date" << QVariant("2024-03-15 00:00:00") << true << QVariant(QDate(2024, 3, 15));
    QTest::newRow("date value") << "date" << QVariant(QDate(2024, 2, 29)) << true << QVariant(QDate(2024, 2, 29));
    QTest::newRow("no such day") << "date" << QVariant("02/30/2024") << false << QVariant();
    QTest::newRow("day first") << "date" << QVariant("15/03/2024") << false << QVariant();
    QTest::newRow("empty date") << "date" << QVariant("") << true << QVariant();
    QTest::newRow("number") << "number" << QVariant("12.5") << true << QVariant(12.5);
    QTest::newRow("not a number") << "number" << QVariant("12,5x") << false << QVariant();
    QTest::newRow("text as given") << "text" << QVariant("  B 12 ") << true << QVariant("  B 12 ");
    QTest::newRow("null") << "text" << QVariant() << true << QVariant();
}

void TestTemplate::parameterValues()
{
    QFETCH(QString, type);
    QFETCH(QVariant, given);
    QFETCH(bool, accepted);
    QFETCH(QVariant, bound);
    auto report = reportFrom(QString(kLinesTables)
                             + QStringLiteral("<parameters><parameter name=\"P\" type=\"%1\"/></parameters>"
                                              "<query name=\"q\"><sql>SELECT 1 FROM {tbLines} WHERE x = :P</sql></query>"
                                              "<body><![CDATA[<p>[{{param.P}}]</p>]]></body>").arg(type));
    // A refused value must leave the parameter with no value at all.
    if (!accepted) {
        try {
            report->setParameterValue(0, given);
            QFAIL("the value was accepted");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().contains(QLatin1String("cannot take")), qPrintable(e.message()));
        }
        QVERIFY(!report->hasValue(0));
        return;
    }
    report->setParameterValue(0, given);
    QVERIFY(report->hasValue(0));
    RecordingConnection conn;
    report->run(conn);
    // The query has one :P, so its single argument is the bound value.
    const QVariant actual = conn.arguments.first().first();
    QCOMPARE(actual.isNull(), bound.isNull());
    if (!bound.isNull())
        QCOMPARE(actual, bound);
    // printed as given (HTML folds runs of blanks)
    QCOMPARE(bodyText(*report), QStringLiteral("[%1]").arg(given.toString()).simplified());
}

// Columns with no format still print by their value's kind: When prints the date and the time, but
// at midnight (second row) only the date. Day drops the time; money gives two decimals with
// separators; integer rounds 1234.4 to "1,234". At is null in the second row and prints nothing.
// The text "100" prints as money "100.00", and Name prints escaped as plain text, its newline
// breaking the paragraph. The totals are 1234.5 + 100 = "1,334.50", 1234.4 + 2 = 1236.4, printed
// "1,236", and a count of 2.
void TestTemplate::valuesAreFormattedAndEscaped()
{
    auto report = reportFrom(QString(kLinesTables) + R"(
        <query name="q"><sql>SELECT * FROM {tbLines}</sql>
          <column name="Day" format="date"/><column name="Fee" format="money"/><column name="Qty" format="integer"/>
          <column name="At" format="time"/>
          <sum column="Fee"/><sum column="Qty"/>
        </query>
        <body><![CDATA[{{#q}}<p>{{When}}|{{Day}}|{{At}}|{{Fee}}|{{Qty}}|{{Rate}}|{{Name}}|{{Gone}}.</p>{{/q}}
          <p>total {{q_total.Fee}} / {{q_total.Qty}} / {{q_count}}</p>]]></body>)");
    RecordingConnection conn;
    const QStringList columns{"When", "Day", "At", "Fee", "Qty", "Rate", "Name", "Gone"};
    conn.answer = Recordset(columns, {
        {QDateTime(QDate(2024, 3, 15), QTime(14, 5)), QDateTime(QDate(2024, 3, 15), QTime(9, 0)),
         QDateTime(QDate(2024, 3, 15), QTime(14, 5)), 1234.5, 1234.4, 12.5,
         QStringLiteral("O'Brien & <Sons>\nsecond line"), QVariant()},
        {QDateTime(QDate(2024, 3, 16), QTime(0, 0)), QStringLiteral("2024-03-16 08:00:00"), QVariant(),
         QStringLiteral("100"), 2, QStringLiteral("7.50"), QStringLiteral("A"), QVariant()},
    });
    report->run(conn);
    // Lines are trimmed because the indentation in the template body carries into the text.
    QStringList lines = bodyText(*report).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    QCOMPARE(lines.value(0), QStringLiteral("03/15/2024 02:05 PM|03/15/2024|02:05 PM|1,234.50|1,234|12.5|O'Brien & <Sons>"));
    QCOMPARE(lines.value(1), QStringLiteral("second line|."));
    QCOMPARE(lines.value(2), QStringLiteral("03/16/2024|03/16/2024||100.00|2|7.50|A|."));
    QCOMPARE(lines.value(3), QStringLiteral("total 1,334.50 / 1,236 / 2"));
}

// Rows gather under each Company value in the order it first appears: KELVADON gets A and C, with
// 10 + 5.25 = 15.25, then DASTREL gets B. The empty company still forms a group, and its empty key
// prints nothing before "1 1.00: D". The document keeps the three groups, each with page 0.
void TestTemplate::groupsGatherRowsByValue()
{
    auto report = reportFrom(QString(kLinesTables) + R"(
        <query name="q"><sql>SELECT * FROM {tbLines}</sql><column name="Fee" format="money"/></query>
        <group name="companies" query="q" by="Company"><sum column="Fee"/></group>
        <body><![CDATA[{{#companies}}<p><a name="{{anchor}}">{{key}}</a> {{count}} {{total.Fee}}:{{#rows}} {{Patient}}{{/rows}}</p>{{/companies}}]]></body>)");
    RecordingConnection conn;
    conn.answer = Recordset({"Company", "Patient", "Fee"}, {
        {"KELVADON", "A", 10.0}, {"DASTREL", "B", 20.0}, {"KELVADON", "C", 5.25}, {"", "D", 1.0},
    });
    report->run(conn);
    QCOMPARE(bodyText(*report), QStringLiteral("KELVADON 2 15.25: A C\nDASTREL 1 20.00: B\n1 1.00: D"));
    const auto& groups = report->document()->groups();
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups[0].key, QStringLiteral("KELVADON"));
    QCOMPARE(groups[1].key, QStringLiteral("DASTREL"));
    QCOMPARE(groups[2].key, QString());
    for (const auto& g : groups)
        QCOMPARE(g.page, 0);
}

// The error must carry the connection's own message, and the failed run must leave the report with
// no document.
void TestTemplate::failedQueryCarriesDatabaseMessage()
{
    auto report = reportFrom(QString(kLinesTables)
                             + "<query name=\"q\"><sql>SELECT * FROM {tbLines}</sql></query><body><![CDATA[<p>x</p>]]></body>");
    RecordingConnection conn;
    conn.failure = QStringLiteral("no such column: NoSuchColumn");
    try {
        report->run(conn);
        QFAIL("a failed query gave a report");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(conn.failure), qPrintable(e.message()));
    }
    QVERIFY(!report->document());
}

QTEST_MAIN(TestTemplate)
#include "test_template.moc"
