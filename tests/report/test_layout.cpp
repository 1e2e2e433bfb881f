// The printed pages: page header and footer on every page, table headings
// repeated on each page a table spans, no row cut at a page edge, page
// numbers, the pages of the groups, and the PDF.
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "tests/report/RecordingConnection.h"
#include <QAbstractTextDocumentLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include "tests/support/PdfText.h"
#include "tests/support/Skips.h"
#include <QtTest>

namespace {

// Printed in the page header; each page's extracted text is searched for it.
const QString kHospital = QStringLiteral("VELMORA GENERAL HOSPITAL");

// Charge lines of `companies` companies, sorted by company; every fourth has a
// three-line remark so that rows differ in height.
Recordset chargeLines(int count, int companies)
{
    static const QStringList names{"DASTREL", "KELVADON", "LISOMA", "PYROND", "OTHERS"};
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        rows << QVariantList{QDateTime(QDate(2024, 3, 1 + i % 28), QTime(9, 0)), names[(i * companies) / count],
                             QStringLiteral("PATIENT %1").arg(i, 4, 10, QLatin1Char('0')), 100.0 + i,
                             i % 4 == 0 ? QStringLiteral("first\nsecond\nthird") : QString()};
    }
    // The column names follow the order of the values in each row.
    return Recordset({"TransDate", "Company", "Patient", "Amount", "Remarks"}, rows);
}

std::shared_ptr<Report> runLines(int count, int companies)
{
    auto report = Report::open(QFINDTESTDATA("templates/RptLines.rpt"));
    report->setHospitalName(kHospital);
    report->pointAt(QStringLiteral("Bravik"));
    report->setParameterValue(0, QStringLiteral("Charges"));
    report->setParameterValue(1, QStringLiteral("03/01/2024"));
    report->setParameterValue(2, QStringLiteral("03/31/2024"));
    // The connection returns the built recordset instead of querying a database, so the report's
    // rows are exactly the generated lines.
    RecordingConnection conn;
    conn.answer = chargeLines(count, companies);
    report->run(conn);
    return report;
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void everyPageHasHeaderHeadingsAndNumber_data();
    void everyPageHasHeaderHeadingsAndNumber();
    void rowsNeverCutAtPageEdge();
    void groupsStartOnTheirPages();
    void headerThatFillsThePageIsRefused();
    void pageBreakStartsNewPage();
    void rowTallerThanPageIsCutBetweenLines();
    void everyLinePrintedOnOnePage_data();
    void everyLinePrintedOnOnePage();
    void rowRuleAndPaddingGoWithTheRow();

private:
    // Holds the PDFs of the whole run. Tests reuse the same file names and overwrite each other's
    // files.
    QTemporaryDir m_out;
};

void TestLayout::everyPageHasHeaderHeadingsAndNumber_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("companies");
    QTest::newRow("one long table") << 180 << 1;
    QTest::newRow("four companies") << 260 << 4;
}

void TestLayout::everyPageHasHeaderHeadingsAndNumber()
{
    QFETCH(int, lines);
    QFETCH(int, companies);
    const auto report = runLines(lines, companies);
    const ReportDocument* doc = report->document();
    // At least four pages, so heading repetition and page numbering are checked across several
    // page breaks.
    QVERIFY(doc->pageCount() >= 4);

    // Qt repeats a table's <thead> rows on every page the table spans.
    int tables = 0;
    // Only top-level frames are scanned; one table per company group is expected, each with one
    // heading row.
    for (QTextFrame* frame : doc->body().rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            ++tables;
            QCOMPARE(table->format().headerRowCount(), 1);
        }
    }
    QCOMPARE(tables, companies);

    const QString pdf = m_out.filePath(QStringLiteral("lines.pdf"));
    QVERIFY(doc->exportPdf(pdf, report->title()));
    // The structural checks above still run when pdftotext is absent.
    if (!havePdfToText())
        QSKIP_MISSING_TOOL("pdftotext");
    const QStringList pages = pdfPageTexts(pdf, true);
    QCOMPARE(pages.size(), doc->pageCount());
    static const QRegularExpression headings(QStringLiteral("Date\\s+Patient\\s+Amount\\s+Remarks"));
    static const QRegularExpression row(QStringLiteral("PATIENT \\d{4}"));
    int listed = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QString& page = pages[i];
        const QString where = QStringLiteral("page %1").arg(i + 1);
        QVERIFY2(page.contains(kHospital), qPrintable(where));
        QVERIFY2(page.contains(QLatin1String("Period 03/01/2024 to 03/31/2024")), qPrintable(where));
        // The total in "Page i of n" must equal the PDF's page count.
        QVERIFY2(page.contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size())), qPrintable(where));
        // A page without charge rows, such as one holding only the grand total, needs no table
        // headings.
        if (page.contains(row)) {
            QVERIFY2(page.contains(headings), qPrintable(where));
            // the heading comes before the first row of the page
            QVERIFY2(page.indexOf(headings) < page.indexOf(row), qPrintable(where));
        }
        // The patient numbers are zero-padded to four digits, so each row matches the pattern
        // once. The total count proves that no row is lost or printed twice.
        listed += int(page.count(row));
    }
    QCOMPARE(listed, lines);   // every line printed once
    QVERIFY(pages.last().contains(QLatin1String("Grand total")));
}

void TestLayout::rowsNeverCutAtPageEdge()
{
    const auto report = runLines(300, 2);
    const ReportDocument* doc = report->document();
    QAbstractTextDocumentLayout* layout = doc->body().documentLayout();
    int rows = 0, pagesWithRows = 0, lastPage = -1;
    for (QTextFrame* frame : doc->body().rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        // Starting at headerRowCount skips the heading row, which is repeated rather than part of
        // the data.
        for (int r = table->format().headerRowCount(); r < table->rows(); ++r) {
            // Starting from extreme values, the minimum and maximum over all cells give the row's
            // full extent. The tallest cell, a three-line remark, sets the bottom.
            double top = 1e12, bottom = -1;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                top = qMin(top, layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
                bottom = qMax(bottom, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
            }
            // The row's page is chosen by its top edge; the whole row must then fit between that
            // page's top and bottom.
            const int page = doc->pageAt(top);
            const auto& span = doc->pages()[page];
            QVERIFY2(top >= span.top && bottom <= span.bottom,
                     qPrintable(QStringLiteral("row %1 (%2 to %3) is cut by the edge of page %4 at %5")
                                    .arg(r).arg(top).arg(bottom).arg(page + 1).arg(span.bottom)));
            ++rows;
            if (page != lastPage) {
                ++pagesWithRows;
                lastPage = page;
            }
        }
    }
    // Counted over every table: all 300 lines are rows somewhere.
    QCOMPARE(rows, 300);
    QVERIFY(pagesWithRows >= 5);
    // Pages follow one another without gaps, each within the body's height.
    const auto& pages = doc->pages();
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            QCOMPARE(pages[i].top, pages[i - 1].bottom);
        // A page that repeats a table's headings has that much less room. The 0.01 allows for
        // floating-point rounding.
        const double room = doc->bodyRect().height() - doc->headingsHeight(pages[i].repeatedTable);
        QVERIFY(pages[i].bottom - pages[i].top <= room + 0.01);
    }
}

void TestLayout::groupsStartOnTheirPages()
{
    // With 400 lines and 5 companies, each company gets 80 lines, enough to push the later groups
    // onto later pages.
    const auto report = runLines(400, 5);
    const ReportDocument* doc = report->document();
    const auto& groups = doc->groups();
    QCOMPARE(groups.size(), 5);
    for (int i = 1; i < groups.size(); ++i)
        QVERIFY(groups[i].page >= groups[i - 1].page);
    // Page numbers here are zero-based, so the last group starts on the fourth page or later.
    QVERIFY(groups.last().page >= 3);

    const QString pdf = m_out.filePath(QStringLiteral("groups.pdf"));
    QVERIFY(doc->exportPdf(pdf));
    if (!havePdfToText())
        QSKIP_MISSING_TOOL("pdftotext");
    const QStringList pages = pdfPageTexts(pdf, true);
    for (const auto& group : groups) {
        // The company's heading is on its page and on no page before it.
        QVERIFY2(pages[group.page].contains(group.key), qPrintable(group.key));
        for (int p = 0; p < group.page; ++p)
            QVERIFY2(!pages[p].contains(group.key), qPrintable(QStringLiteral("%1 on page %2").arg(group.key).arg(p + 1)));
    }
}

void TestLayout::headerThatFillsThePageIsRefused()
{
    QString header;
    // Eighty header paragraphs take more than a page, leaving no room for the body.
    for (int i = 0; i < 80; ++i)
        header += QStringLiteral("<p>heading line %1</p>").arg(i);
    const QByteArray xml = QStringLiteral("<report><header><![CDATA[%1]]></header><body><![CDATA[<p>x</p>]]></body></report>")
                               .arg(header)
                               .toUtf8();
    Report report(ReportTemplate::parse(xml, QStringLiteral("Tall")));
    RecordingConnection conn;
    try {
        report.run(conn);
        // Reached only if run returns instead of throwing.
        QFAIL("a report without room for its contents was laid out");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(QLatin1String("too little room")), qPrintable(e.message()));
    }
}

namespace {

std::unique_ptr<Report> runBody(const QString& body)
{
    // A minimal template with only a body and no header or footer.
    const QByteArray xml = QStringLiteral("<report><body><![CDATA[%1]]></body></report>").arg(body).toUtf8();
    auto report = std::make_unique<Report>(ReportTemplate::parse(xml, QStringLiteral("Body")));
    RecordingConnection conn;
    report->run(conn);
    return report;
}

// The page of the first block whose text is `text`.
int pageOfText(const ReportDocument* doc, const QString& text)
{
    // Matches the whole block text, returns the page of the first match only, and gives -1 when no
    // block matches.
    for (QTextBlock b = doc->body().begin(); b.isValid(); b = b.next())
        if (b.text() == text)
            return doc->pageAt(doc->body().documentLayout()->blockBoundingRect(b).top());
    return -1;
}

} // namespace

void TestLayout::pageBreakStartsNewPage()
{
    const auto report = runBody(QStringLiteral("<p>one</p><p>two</p><p style=\"page-break-before: always\">three</p>"
                                               "<p style=\"page-break-after: always\">four</p><p>five</p>"));
    const ReportDocument* doc = report->document();
    // The break before "three" and the one after "four" give three pages: one and two, then three
    // and four, then five.
    QCOMPARE(doc->pageCount(), 3);
    QCOMPARE(pageOfText(doc, QStringLiteral("two")), 0);
    QCOMPARE(pageOfText(doc, QStringLiteral("three")), 1);
    QCOMPARE(pageOfText(doc, QStringLiteral("four")), 1);
    QCOMPARE(pageOfText(doc, QStringLiteral("five")), 2);
}

void TestLayout::rowTallerThanPageIsCutBetweenLines()
{
    // 150 lines in one cell make a row taller than a page, so it must be split between lines.
    QString lines;
    for (int i = 0; i < 150; ++i)
        lines += QStringLiteral("remark line %1<br>").arg(i);
    const auto report = runBody(QStringLiteral("<table border=\"1\"><thead><tr><th>Heading</th></tr></thead>"
                                               "<tr><td>short</td></tr><tr><td>%1</td></tr><tr><td>after</td></tr></table>")
                                    .arg(lines));
    const ReportDocument* doc = report->document();
    QVERIFY(doc->pageCount() >= 3);
    QAbstractTextDocumentLayout* layout = doc->body().documentLayout();
    // The document's block sequence includes the blocks inside table cells, so every line of the
    // tall cell is checked.
    for (QTextBlock b = doc->body().begin(); b.isValid(); b = b.next()) {
        const QRectF rect = layout->blockBoundingRect(b);
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QTextLine line = b.layout()->lineAt(i);
            // Line positions are relative to their block, so the block's top is added to place
            // each line on its page.
            const double top = rect.top() + line.y();
            const auto& span = doc->pages()[doc->pageAt(top)];
            QVERIFY2(top + line.height() <= span.bottom + 0.01,
                     qPrintable(QStringLiteral("line %1 of \"%2\" is cut").arg(i).arg(b.text().left(20))));
        }
    }
    // The short row above the tall one stays on the first page with its heading.
    QCOMPARE(pageOfText(doc, QStringLiteral("short")), 0);
}

// A printed form of headings, paragraphs and small tables (as the examination
// forms are): wherever the pages end, every line and row is printed on one
// page only, never cut at the foot of one page and printed again on the next.
void TestLayout::everyLinePrintedOnOnePage_data()
{
    QTest::addColumn<QString>("section");   // %1: the section's number
    QTest::newRow("headings and paragraphs") << "<h3>HEAD%1</h3><p>TEXT%1</p>";
    QTest::newRow("heading over a table")
        << "<h3>HEAD%1</h3><table width=\"100%\" cellspacing=\"0\"><tr><td>ROWA%1:</td><td>x</td></tr>"
           "<tr><td>ROWB%1:</td><td>y</td></tr></table>";
    QTest::newRow("rows under a rule, padded")
        << "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr><td>ROWA%1</td><td>x</td></tr>"
           "<tr><td style=\"border-top: 1px solid #808080; padding-top: 9px\">ROWB%1</td>"
           "<td style=\"border-top: 1px solid #808080; padding-top: 9px\">y</td></tr></table>";
}

void TestLayout::everyLinePrintedOnOnePage()
{
    QFETCH(QString, section);
    QString body;
    QStringList marks;
    // Section numbers 100 to 259 all have three digits. With the word boundaries in the search, no
    // mark can match inside another, as HEAD10 could inside HEAD100.
    for (int i = 100; i < 260; ++i) {
        body += section.arg(i);
        for (const char* kind : {"HEAD", "TEXT", "ROWA", "ROWB"})
            if (section.contains(QLatin1String(kind)))
                marks << QString::fromLatin1(kind) + QString::number(i);
    }
    const auto report = runBody(body);
    const ReportDocument* doc = report->document();
    QVERIFY(doc->pageCount() >= 4);
    const QString pdf = m_out.filePath(QStringLiteral("lines.pdf"));
    QVERIFY(doc->exportPdf(pdf));
    if (!havePdfToText())
        QSKIP_MISSING_TOOL("pdftotext");
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), doc->pageCount());
    for (const QString& mark : marks) {
        QStringList on;
        for (int p = 0; p < pages.size(); ++p)
            if (pages[p].contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(mark))))
                on << QString::number(p + 1);
        // Exactly one page: zero means the line was lost, two means it was cut and printed again.
        QVERIFY2(on.size() == 1, qPrintable(QStringLiteral("%1 printed on pages [%2]").arg(mark, on.join(", "))));
    }
}

// A row that does not fit at the foot of a page goes whole to the next one:
// its rule (a total row's line above it) and its top padding are not left
// behind, sliced, at the foot of the page before.
void TestLayout::rowRuleAndPaddingGoWithTheRow()
{
    QString rows;
    for (int i = 0; i < 400; ++i)
        rows += QStringLiteral("<tr><td style=\"%3\">DAY %1</td><td style=\"%3\" align=\"right\">%2.00</td></tr>")
                    .arg(i)
                    .arg(1000 + i)
                    .arg(QStringLiteral("border-top: 1px solid #808080; padding-top: 5px"));
    const auto report = runBody(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">"
                                               "<thead><tr><th>Day</th><th>Amount</th></tr></thead>%1</table>")
                                    .arg(rows));
    const ReportDocument* doc = report->document();
    QVERIFY(doc->pageCount() >= 4);
    QAbstractTextDocumentLayout* layout = doc->body().documentLayout();
    int checked = 0;
    for (QTextFrame* frame : doc->body().rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        for (int r = table->format().headerRowCount(); r < table->rows(); ++r) {
            const QTextTableCell cell = table->cellAt(r, 0);
            const QTextTableCellFormat format = cell.format().toTableCellFormat();
            const double content = layout->blockBoundingRect(cell.firstCursorPosition().block()).top();
            // Where the rule is drawn: the content's top minus the cell's top padding and top
            // border. It must not lie above the top of the page that holds the content.
            const double rule = content - format.topPadding() - format.topBorder();
            const auto& span = doc->pages()[doc->pageAt(content)];
            QVERIFY2(rule >= span.top - 0.01,
                     qPrintable(QStringLiteral("row %1: its rule at %2 lies above its page, which starts at %3")
                                    .arg(r).arg(rule).arg(span.top)));
            ++checked;
        }
    }
    // Every one of the 400 body rows was checked.
    QCOMPARE(checked, 400);
}

VELMORA_TEST_MAIN(TestLayout)
#include "test_layout.moc"
