// A long table laid out a part at a time gives the same pages as the table
// laid out in one call: the same page ends, repeated headings, groups, text
// and pixels. Tables whose parts could not stand as the whole table would
// are laid out whole.
#include "platform/report/ReportDocument.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

namespace {

// Both documents are built with this same style sheet, so any difference between their pages comes
// from how the body was laid out. The shaded headings and the padded day rows also make a row cut
// at a different place show up in the pixels.
const QString kStyle = QStringLiteral("th { background-color: #d9d9d9; text-align: left; } td.amount { text-align: right; } "
                                      "td.day { font-size: 9pt; font-weight: bold; padding-top: 8px; }");

// Days of lines, each day one table with its date and column headings
// repeated on every page; some lines wrap, some hold a word longer than
// their column, amounts differ in length from part to part.
QString bodyHtml(const QString& tableAttributes, bool widths, bool rowSpan, int days, int lines)
{
    // Returns an empty attribute when widths is false, which leaves the column widths to the
    // content. Otherwise w(12) gives ` width="12%"`, and the four columns add up to 12 + 40 + 33 +
    // 15 = 100.
    const auto w = [&](int percent) { return widths ? QStringLiteral(" width=\"%1%\"").arg(percent) : QString(); };
    QString html;
    // n counts lines across all days, so the every-7th, every-11th and every-5th patterns run on
    // from one table into the next. With 3 days of 40 lines, n runs from 0 to 119.
    int n = 0;
    for (int day = 0; day < days; ++day) {
        // The placeholders fill in order: %1 is the table attributes, %2 the anchor number, %3 the
        // day padded to two digits (day 0 gives "01", so "Date: 03/01/2024"), and %4 to %7 the
        // four heading widths.
        html += QStringLiteral("<table %1><thead><tr><td class=\"day\" colspan=\"4\"><a name=\"group-%2\">Date: 03/%3/2024</a></td></tr>"
                               "<tr><th%4>Ref. No.</th><th%5>Patient</th><th%6>Item</th><th class=\"amount\"%7>Amount</th></tr></thead><tbody>")
                    .arg(tableAttributes).arg(day).arg(day + 1, 2, 10, QLatin1Char('0'))
                    .arg(w(12), w(40), w(33), w(15));
        for (int i = 0; i < lines; ++i, ++n) {
            const QString patient = n % 7 == 0 ? QStringLiteral("DELA CRUZ-SANTIAGO, MARIA CONCEPCION %1 ESPERANZA VILLANUEVA").arg(n)
                                               : QStringLiteral("PATIENT %1").arg(n, 4, 10, QLatin1Char('0'));
            // Every eleventh line gets an item with no space in it, so it cannot break inside its
            // 33% column.
            const QString item = n % 11 == 0 ? QStringLiteral("HEMATOLOGYCOMPLETEBLOODCOUNTWITHPLATELETS") : QStringLiteral("CBC");
            // Only the third line of each day gets the span, so its first cell also covers the
            // line below it.
            const QString span = rowSpan && i == 2 ? QStringLiteral(" rowspan=\"2\"") : QString();
            html += QStringLiteral("<tr><td%1>R%2</td><td>%3</td><td>%4</td><td class=\"amount\">%5</td></tr>")
                        .arg(span).arg(n).arg(patient, item, n % 5 == 0 ? QStringLiteral("1,234,567.00") : QStringLiteral("5.00"));
        }
        // The total row spans the first three columns and closes the body of the table. The
        // paragraph added next sits between one day's table and the next.
        html += QStringLiteral("<tr><td colspan=\"3\">Total for 03/%1/2024</td><td class=\"amount\">9.00</td></tr></tbody></table>")
                    .arg(day + 1, 2, 10, QLatin1Char('0'));
        html += QStringLiteral("<p>%1 lines.</p>").arg(lines);
    }
    return html;
}

// A5 paper with 8pt text makes 3 days of 40 lines run over several pages; the test requires at
// least four.
ReportPageSetup pageSetup()
{
    ReportPageSetup page;
    page.pageSize = QPageSize(QPageSize::A5);
    page.fontSize = 8;
    return page;
}

const QString kHeader = QStringLiteral("<p align=\"center\"><b>VELMORA GENERAL HOSPITAL</b></p>");
const QString kFooter = QStringLiteral("<p align=\"right\">Page {{page}} of {{pages}}</p>");

// The keys are the dates written in the day rows, in day order. Both builders get the same list,
// so their groups can be compared index by index.
QStringList groupKeys(int days)
{
    QStringList keys;
    for (int day = 0; day < days; ++day)
        keys << QStringLiteral("03/%1/2024").arg(day + 1, 2, 10, QLatin1Char('0'));
    return keys;
}

// The page and pages placeholders are swapped for the document's own tokens, which it fills in
// when it numbers the pages.
QString footer() { return QString(kFooter).replace(QStringLiteral("{{page}}"), ReportDocument::pageToken()).replace(QStringLiteral("{{pages}}"), ReportDocument::pagesToken()); }

// The body laid out in one call.
std::unique_ptr<ReportDocument> inOneCall(const QString& html, int days)
{
    return std::make_unique<ReportDocument>(pageSetup(), kStyle, kHeader, html, footer(), groupKeys(days));
}

// The body read apart with its long tables cut into parts, then laid out a
// few characters at a time.
std::unique_ptr<ReportDocument> inParts(const QString& html, int days, int rowsPerPart)
{
    // This document is built without a body; the body is attached afterwards from a setup whose
    // only change from the default is the number of rows per part.
    auto doc = std::make_unique<ReportDocument>(pageSetup(), kStyle, kHeader, footer());
    ReportDocument::BodySetup setup = doc->bodySetup();
    setup.tableRowsPerPart = rowsPerPart;
    doc->takeBody(ReportDocument::makeBody(setup, html), html);
    // The loop body is empty: each call carries the layout further, and the loop ends when a call
    // reports that the layout is done. Pages are cut only after that, with the same keys inOneCall
    // gets.
    while (!doc->layOutSome(300)) {
    }
    doc->cutPages(groupKeys(days));
    return doc;
}

// Counts only tables that sit directly in the root frame, which is where each day's table or each
// of its parts ends up. The whole layout gives one table per day.
int tablesOf(const ReportDocument& doc)
{
    int tables = 0;
    for (QTextFrame* frame : doc.body().rootFrame()->childFrames())
        tables += qobject_cast<QTextTable*>(frame) ? 1 : 0;
    return tables;
}

// The image is filled with white before painting because a new QImage's pixels are uninitialized.
// Both documents are drawn at the same scale, so equal pages give equal images.
QImage pageImage(const ReportDocument& doc, int page)
{
    const double scale = 0.75;
    QImage image((doc.paperSize() * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.paintPage(painter, page, scale);
    return image;
}

} // namespace

// A data-driven test that lays out the same body whole and in parts, then compares every page of
// the two.
class TestTableParts : public QObject {
    Q_OBJECT
private slots:
    void partsGiveTheSamePages_data();
    void partsGiveTheSamePages();
};

// Only plain tables with fixed column widths and no row span are expected to be cut into parts;
// borders, cell spacing, widths taken from the content, or a spanning cell keep a table whole.
// Each day has 41 body rows (40 lines and a total), so parts of 3 leave a last part of 2, and
// parts of 17 leave a last part of 7.
void TestTableParts::partsGiveTheSamePages_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("widths");
    QTest::addColumn<bool>("rowSpan");
    QTest::addColumn<int>("rowsPerPart");
    QTest::addColumn<bool>("cut");   // whether the tables are laid out in parts
    const QString plain = QStringLiteral("width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"");
    QTest::newRow("column widths, parts of 3 rows") << plain << true << false << 3 << true;
    QTest::newRow("column widths, parts of 1 row") << plain << true << false << 1 << true;
    QTest::newRow("column widths, parts of 17 rows") << plain << true << false << 17 << true;
    QTest::newRow("borders between cells: whole") << QStringLiteral("width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"")
                                                  << true << false << 3 << false;
    QTest::newRow("spacing between cells: whole") << QStringLiteral("width=\"100%\" cellspacing=\"2\" cellpadding=\"2\"") << true
                                                  << false << 3 << false;
    QTest::newRow("widths from the content: whole") << plain << false << false << 3 << false;
    QTest::newRow("a cell spanning rows: whole") << plain << true << true << 3 << false;
}

void TestTableParts::partsGiveTheSamePages()
{
    QFETCH(QString, attributes);
    QFETCH(bool, widths);
    QFETCH(bool, rowSpan);
    QFETCH(int, rowsPerPart);
    QFETCH(bool, cut);
    // 120 lines in all, enough to fill four or more A5 pages at 8pt.
    const int days = 3, lines = 40;
    const QString html = bodyHtml(attributes, widths, rowSpan, days, lines);
    const auto whole = inOneCall(html, days);
    const auto parts = inParts(html, days, rowsPerPart);

    QCOMPARE(tablesOf(*whole), days);
    // When the tables are cut there must be more than 6 tables, which a whole layout of 3 days
    // could never reach.
    if (cut)
        QVERIFY2(tablesOf(*parts) > days * 2, "the tables were not laid out in parts");
    else
        QCOMPARE(tablesOf(*parts), days);

    // With at least four pages, the tables cross page ends, so the repeated headings and the page
    // cuts are exercised, not just a single page.
    QVERIFY(whole->pageCount() >= 4);
    QCOMPARE(parts->pageCount(), whole->pageCount());
    for (int p = 0; p < whole->pageCount(); ++p) {
        const auto& a = whole->pages()[p];
        const auto& b = parts->pages()[p];
        // top and bottom are where each page starts and ends in the body, and repeatedTable
        // records which table's headings the page repeats; all three must match before the pixels
        // are compared.
        QCOMPARE(b.top, a.top);
        QCOMPARE(b.bottom, a.bottom);
        QCOMPARE(b.repeatedTable, a.repeatedTable);
        QVERIFY2(pageImage(*parts, p) == pageImage(*whole, p), qPrintable(QStringLiteral("page %1 differs").arg(p + 1)));
    }
    // Each day's group must start on the same page in both documents.
    QCOMPARE(parts->groups().size(), days);
    for (int g = 0; g < days; ++g)
        QCOMPARE(parts->groups()[g].page, whole->groups()[g].page);
    QCOMPARE(parts->toPlainText(), whole->toPlainText());
}

QTEST_MAIN(TestTableParts)
#include "test_tableparts.moc"
