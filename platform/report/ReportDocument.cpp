#include "platform/report/ReportDocument.h"
#include "platform/report/ReportError.h"
#include "platform/db/SafeFile.h"
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHash>
#include <QSet>
#include <QTextCursor>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QAbstractEventDispatcher>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <limits>

namespace {

// Every document is laid out against this device, so that font metrics and
// page breaks do not depend on the screen or the printer.
QPaintDevice* layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(ReportDocument::kLayoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

double mmToPx(double mm) { return mm / 25.4 * ReportDocument::kLayoutDpi; }

QSizeF paperOf(const ReportPageSetup& page)
{
    return page.paperLayout().fullRectPoints().size() * (ReportDocument::kLayoutDpi / 72.0);
}

// The paper within its margins.
QRectF contentOf(const ReportPageSetup& page)
{
    const QSizeF paper = paperOf(page);
    const QMarginsF& m = page.marginsMm;
    return QRectF(mmToPx(m.left()), mmToPx(m.top()), paper.width() - mmToPx(m.left()) - mmToPx(m.right()),
                  paper.height() - mmToPx(m.top()) - mmToPx(m.bottom()));
}

// Qt goes on laying a document out on its own timer, in ever larger parts,
// whenever the program's events are processed. A body laid out a part per
// step keeps its layout's timer events from it, so that the layout goes only
// as far as the steps take it.
class LayoutTimerStop : public QObject {
public:
    static LayoutTimerStop& instance()
    {
        static LayoutTimerStop stop;
        return stop;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::Timer || QObject::eventFilter(watched, event);
    }
};

bool hasPageTokens(const QString& html)
{
    return html.contains(ReportDocument::pageToken()) || html.contains(ReportDocument::pagesToken());
}

// A long table is read as several tables of a few rows each, so that the
// layout, which lays a table out whole, can go a part at a time. The parts
// are made to stand exactly where the rows of the one table would: the
// later parts take the first part's column widths, with no margin between
// them (the empty block that stands between two tables takes no room).
// Marks on the formats: a part that goes on with the table above it, and
// the block that joins two parts.
constexpr int kContinuesTable = QTextFormat::UserProperty + 0x5210;
constexpr int kJoinsTableParts = QTextFormat::UserProperty + 0x5211;

// The body's HTML with its long tables cut into parts after every `rows`
// rows of their body (heading rows stay in the first part). Each table not
// inside another is counted (from 0) in the order of the HTML; `whole`
// names tables left as they are.
struct TableParts {
    QString html;
    QList<int> table;         // for each table of the result, the table it comes from
    QList<bool> continues;    // whether it goes on with the table before it
    QList<int> refused;       // tables that cannot be cut (rows spanning rows, a footer)
    bool cut = false;
};

TableParts cutLongTables(const QString& html, int rows, const QSet<int>& whole)
{
    TableParts out;
    const auto tagAt = [&](qsizetype at, QLatin1StringView name) {
        if (QStringView(html).mid(at + 1, name.size()).compare(name, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = at + 1 + name.size();
        return after >= html.size() || html[after].isSpace() || html[after] == QLatin1Char('>') || html[after] == QLatin1Char('/');
    };
    int depth = 0, ordinal = -1;
    QString openTag;
    bool cuttable = false, inHead = false, inBody = false, bodyRow = false;
    int rowsInPart = 0;
    qsizetype copied = 0;
    for (qsizetype at = html.indexOf(QLatin1Char('<')); at >= 0; at = html.indexOf(QLatin1Char('<'), at + 1)) {
        if (QStringView(html).mid(at, 4) == QLatin1String("<!--")) {
            at = html.indexOf(QLatin1String("-->"), at);
            if (at < 0)
                break;
            continue;
        }
        if (tagAt(at, QLatin1String("table"))) {
            if (depth++ > 0)
                continue;
            ++ordinal;
            const qsizetype end = html.indexOf(QLatin1Char('>'), at);
            openTag = html.mid(at, end < 0 ? -1 : end - at + 1);
            cuttable = !whole.contains(ordinal);
            inHead = inBody = bodyRow = false;
            rowsInPart = 0;
            out.table << ordinal;
            out.continues << false;
        } else if (tagAt(at, QLatin1String("/table"))) {
            depth = qMax(0, depth - 1);
        } else if (depth == 1 && cuttable) {
            if (tagAt(at, QLatin1String("thead"))) {
                inHead = true;
            } else if (tagAt(at, QLatin1String("/thead"))) {
                inHead = false;
            } else if (tagAt(at, QLatin1String("tbody"))) {
                inBody = true;
            } else if (tagAt(at, QLatin1String("/tbody"))) {
                inBody = false;
            } else if (tagAt(at, QLatin1String("tfoot"))) {
                out.refused << ordinal;
            } else if (tagAt(at, QLatin1String("td")) || tagAt(at, QLatin1String("th"))) {
                const qsizetype end = html.indexOf(QLatin1Char('>'), at);
                if (QStringView(html).mid(at, end < 0 ? -1 : end - at).contains(QLatin1String("rowspan"), Qt::CaseInsensitive))
                    out.refused << ordinal;
            } else if (tagAt(at, QLatin1String("tr"))) {
                if (!inHead && bodyRow && rowsInPart >= rows) {
                    out.html += QStringView(html).mid(copied, at - copied);
                    copied = at;
                    out.html += inBody ? QLatin1String("</tbody></table>") : QLatin1String("</table>");
                    out.html += openTag;
                    if (inBody)
                        out.html += QLatin1String("<tbody>");
                    out.table << ordinal;
                    out.continues << true;
                    out.cut = true;
                    rowsInPart = 0;
                    bodyRow = false;
                }
                ++rowsInPart;
                bodyRow = bodyRow || !inHead;
            }
        }
    }
    out.html += QStringView(html).mid(copied);
    return out;
}

// Joins the parts of the tables cut by cutLongTables in the document read
// from its HTML. Returns the tables whose parts cannot stand as one table
// would (a border, spacing or padding between the parts, columns whose width
// depends on their content, a page break of their own); with `failed` set
// the document does not match the parts at all.
QList<int> joinTableParts(QTextDocument& doc, const TableParts& parts, bool* failed)
{
    *failed = false;
    QList<QTextTable*> tables;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            tables << table;
    if (tables.size() != parts.table.size()) {
        *failed = true;
        return {};
    }
    QList<int> refused;
    const auto standsAlone = [](const QTextTableFormat& f, int columns) {
        if (f.border() > 0 || f.cellSpacing() > 0 || f.padding() > 0 || f.pageBreakPolicy() != QTextFormat::PageBreak_Auto)
            return false;
        const QList<QTextLength> widths = f.columnWidthConstraints();
        if (widths.size() != columns)
            return false;
        return std::none_of(widths.begin(), widths.end(),
                            [](const QTextLength& w) { return w.type() == QTextLength::VariableLength; });
    };
    int first = 0;
    for (int i = 0; i < tables.size(); ++i) {
        if (!parts.continues[i]) {
            first = i;
            continue;
        }
        if (!standsAlone(tables[first]->format(), tables[first]->columns()) || tables[i]->columns() != tables[first]->columns())
            refused << parts.table[i];
    }
    if (!refused.isEmpty())
        return refused;

    QTextCursor cursor(&doc);
    for (int i = 0; i < tables.size(); ++i) {
        if (!parts.continues[i])
            first = i;
        const bool goesOn = i + 1 < tables.size() && parts.continues[i + 1];
        if (!parts.continues[i] && !goesOn)
            continue;
        QTextTableFormat format = tables[i]->format();
        if (parts.continues[i]) {
            format.setColumnWidthConstraints(tables[first]->format().columnWidthConstraints());
            format.setTopMargin(0);
            format.setHeaderRowCount(0);
            format.setProperty(kContinuesTable, true);
            // The block between this part and the one above.
            cursor.setPosition(tables[i]->firstPosition() - 1);
            const QTextBlock join = cursor.block();
            if (join.position() <= tables[i - 1]->lastPosition() || !join.text().isEmpty()) {
                *failed = true;
                return {};
            }
            // Qt lays an empty block before a table out of sight; it is
            // marked, so that neither the cut nor the text counts it.
            QTextBlockFormat joinFormat = join.blockFormat();
            joinFormat.setProperty(kJoinsTableParts, true);
            cursor.setBlockFormat(joinFormat);
        }
        if (goesOn)
            format.setBottomMargin(0);
        tables[i]->setFormat(format);
    }
    return {};
}

// The document's text without the blocks that join the parts of a table:
// the same text as the table read whole.
QString plainTextOf(const QTextDocument& doc)
{
    QString text = doc.toPlainText();
    QList<int> joins;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.blockFormat().boolProperty(kJoinsTableParts))
            joins << b.position();
    for (qsizetype i = joins.size() - 1; i >= 0; --i)
        text.remove(joins[i], 1);
    return text;
}

} // namespace

namespace {

// What a cell draws above its content: its top padding (its own, else the
// table's) and its top border (its own, else the table's grid line).
double aboveContent(const QTextTable* table, const QTextTableCell& cell)
{
    const QTextTableFormat tableFormat = table->format();
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    const double padding = format.hasProperty(QTextFormat::TableCellTopPadding) ? format.topPadding()
                                                                                : tableFormat.cellPadding();
    double border = 0;
    if (format.hasProperty(QTextFormat::TableCellTopBorder))
        border = format.topBorder();
    else if (tableFormat.border() > 0)
        border = tableFormat.border();
    return qMax(0.0, padding) + qMax(0.0, border);
}

} // namespace

// Reading where pages may end, a part at a time: the body's top-level blocks
// and frames in order, a table row by row. Primary places are between rows of
// a table and between lines of text outside tables; secondary places (lines
// inside a table cell) are used only for a row taller than a page. The group
// anchors are found on the way.
struct ReportDocument::Cutter {
    Cutter(ReportDocument& d, const QStringList& keys)
        : doc(d), layout(d.m_body->documentLayout()), it(d.m_body->rootFrame()->begin()), groupKeys(keys)
    {
        height = layout->documentSize().height();
        blocks = qMax(1, d.m_body->blockCount());
        anchorTops = QList<double>(keys.size(), -1.0);
    }

    ReportDocument& doc;
    QAbstractTextDocumentLayout* layout;
    QTextFrame::iterator it;
    QStringList groupKeys;
    double height = 0;
    std::vector<double> primary, secondary;
    std::vector<double> forced;   // page-break-before / page-break-after
    QList<double> anchorTops;     // where each group's anchor is, -1 not found
    int blocks = 1;
    int blocksRead = 0;

    // The table being read: its next row and what its rows before left. A
    // table laid out in parts goes on in the next part: its rows are counted
    // from the first part's (rowOffset) and its band ends with the last part.
    int row = -1;
    int rowOffset = 0;
    int headings = 0;
    int band = -1;
    double previousBottom = 0, tableTop = 0;

    // Reads about `budget` rows and blocks; true when the body is read.
    bool read(int budget);
    // Where a block's first line is a place: its first line (text outside a
    // table), the block's top (a further block of a cell), or none (a cell's
    // first block, where its row begins). Its further lines are places too.
    enum class Lead { Line, Top, None };
    void readBlock(const QTextBlock& block, std::vector<double>& into, Lead lead = Lead::Line);
    void readFrameLines(QTextFrame* frame, std::vector<double>& into);
    void readRow(QTextTable* table, const QRectF& frameRect);
    void cut();
};

void ReportDocument::Cutter::readBlock(const QTextBlock& block, std::vector<double>& into, Lead lead)
{
    ++blocksRead;
    const QRectF rect = layout->blockBoundingRect(block);
    const QTextLayout* text = block.layout();
    const int lines = text ? text->lineCount() : 0;
    if (lines == 0 && lead == Lead::Line)
        into.push_back(rect.top());
    else if (lead == Lead::Line)
        into.push_back(rect.top() + text->lineAt(0).y());
    else if (lead == Lead::Top)
        into.push_back(rect.top());
    for (int i = 1; i < lines; ++i)
        into.push_back(rect.top() + text->lineAt(i).y());
    if (groupKeys.isEmpty())
        return;
    static const QString prefix = QStringLiteral("group-");
    for (auto f = block.begin(); !f.atEnd(); ++f) {
        const QTextCharFormat format = f.fragment().charFormat();
        if (!format.isAnchor())
            continue;
        for (const QString& name : format.anchorNames()) {
            if (!name.startsWith(prefix))
                continue;
            bool ok = false;
            const int index = name.mid(prefix.size()).toInt(&ok);
            if (ok && index >= 0 && index < anchorTops.size())
                anchorTops[index] = rect.top();
        }
    }
}

// The blocks of a frame (nested frames included), their lines as places.
void ReportDocument::Cutter::readFrameLines(QTextFrame* frame, std::vector<double>& into)
{
    for (auto child = frame->begin(); !child.atEnd(); ++child) {
        if (QTextFrame* nested = child.currentFrame())
            readFrameLines(nested, into);
        else
            readBlock(child.currentBlock(), into);
    }
}

void ReportDocument::Cutter::readRow(QTextTable* table, const QRectF& frameRect)
{
    // A row begins at the top of its cells: above its content lie the
    // cells' top padding and border (a total row's rule), which are the
    // row's own and go to the page the row is printed on.
    const int r = row++;
    const int at = rowOffset + r;   // the row's place in the whole table
    const int columns = table->columns();
    double top = 1e300, bottom = -1e300, rowTop = 1e300;
    bool spanned = false;   // a cell from a row above reaches into this one
    for (int c = 0; c < columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        if (!cell.isValid() || cell.column() != c)
            continue;
        if (cell.row() != r) {
            spanned = true;
            continue;
        }
        // The cell's content from its first line to its last; the lines
        // after the first are the places to cut a row taller than a page.
        double cellTop = 1e300;
        bool first = true;
        for (auto b = cell.begin(); !b.atEnd(); ++b) {
            if (QTextFrame* nested = b.currentFrame()) {
                const QRectF rect = layout->frameBoundingRect(nested);
                cellTop = qMin(cellTop, rect.top());
                bottom = qMax(bottom, rect.bottom());
                readFrameLines(nested, secondary);
                first = false;
                continue;
            }
            const QTextBlock block = b.currentBlock();
            const QRectF rect = layout->blockBoundingRect(block);
            cellTop = qMin(cellTop, rect.top());
            bottom = qMax(bottom, rect.bottom());
            readBlock(block, secondary, first ? Lead::None : Lead::Top);
            first = false;
        }
        if (cellTop < 1e299) {
            top = qMin(top, cellTop);
            rowTop = qMin(rowTop, cellTop - aboveContent(table, cell));
        }
    }
    if (top > bottom)
        return;   // every cell spans from above
    // Never above the content of the row before, never below its own.
    rowTop = qBound(at == 0 ? qMin(frameRect.top(), rowTop) : previousBottom, rowTop, top);
    if (at == 0) {
        tableTop = rowTop;
        primary.push_back(rowTop);
    }
    // Heading rows stay together and with the first row below them.
    if (at > headings && !spanned)
        primary.push_back(rowTop);
    if (at == headings && headings > 0) {
        band = int(doc.m_tables.size());
        doc.m_tables << TableBand{tableTop, rowTop, frameRect.bottom()};
    }
    if (band >= 0)
        doc.m_tables[band].bottom = frameRect.bottom();
    previousBottom = bottom;
}

bool ReportDocument::Cutter::read(int budget)
{
    for (int done = 0; done < budget && !it.atEnd(); ++done) {
        QTextFrame* frame = it.currentFrame();
        if (!frame) {
            const QTextBlock block = it.currentBlock();
            if (block.blockFormat().boolProperty(kJoinsTableParts)) {
                ++blocksRead;   // no height, and no place of its own
                ++it;
                continue;
            }
            readBlock(block, primary);
            const auto policy = block.blockFormat().pageBreakPolicy();
            if (policy & QTextFormat::PageBreak_AlwaysBefore)
                forced.push_back(layout->blockBoundingRect(block).top());
            if (policy & QTextFormat::PageBreak_AlwaysAfter)
                forced.push_back(layout->blockBoundingRect(block).bottom());
            ++it;
            continue;
        }
        const QRectF frameRect = layout->frameBoundingRect(frame);
        auto* table = qobject_cast<QTextTable*>(frame);
        if (row < 0) {
            // The frame's first visit.
            const auto policy = frame->frameFormat().pageBreakPolicy();
            if (policy & QTextFormat::PageBreak_AlwaysBefore)
                forced.push_back(frameRect.top());
            if (policy & QTextFormat::PageBreak_AlwaysAfter)
                forced.push_back(frameRect.bottom());
            if (!table) {
                primary.push_back(frameRect.top());
                readFrameLines(frame, secondary);
                ++it;
                continue;
            }
            if (table->format().boolProperty(kContinuesTable)) {
                row = 0;   // the same table goes on
            } else {
                row = 0;
                rowOffset = 0;
                band = -1;
                headings = qBound(0, table->format().headerRowCount(), table->rows() - 1);
                previousBottom = tableTop = frameRect.top();
            }
        }
        if (row < table->rows())
            readRow(table, frameRect);
        if (row >= table->rows()) {
            rowOffset += table->rows();
            row = -1;
            ++it;
        }
    }
    return it.atEnd();
}

void ReportDocument::Cutter::cut()
{
    for (auto* list : {&primary, &secondary, &forced}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }

    // The last place within reach of `from`, or -1.
    auto lastPlace = [](const std::vector<double>& list, double from, double limit) {
        auto at = std::upper_bound(list.begin(), list.end(), limit);
        if (at == list.begin())
            return -1.0;
        --at;
        return *at > from + 1.0 ? *at : -1.0;
    };

    QList<PageSpan>& pages = doc.m_pages;
    const QList<TableBand>& tables = doc.m_tables;
    pages.clear();
    double top = 0;
    int table = 0;
    while (true) {
        // A page that starts below the headings of a table repeats them.
        while (table < tables.size() && tables[table].bottom <= top)
            ++table;
        int repeated = -1;
        if (table < tables.size() && top >= tables[table].headingsBottom - 1.0 && top > tables[table].top + 1.0
            && doc.headingsHeight(table) < doc.m_bodyHeight / 2)
            repeated = table;
        const double room = doc.m_bodyHeight - (repeated >= 0 ? doc.headingsHeight(repeated) : 0);
        const double limit = top + room;
        // A forced break within reach ends the page there.
        const auto at = std::upper_bound(forced.begin(), forced.end(), top + 1.0);
        if (at != forced.end() && *at <= limit && *at < height - 0.5) {
            pages << PageSpan{top, *at, repeated};
            top = *at;
            continue;
        }
        if (limit >= height - 0.5) {
            pages << PageSpan{top, qMax(height, top), repeated};
            break;
        }
        double end = lastPlace(primary, top, limit);
        if (end < 0)
            end = lastPlace(secondary, top, limit);
        if (end < 0)
            end = limit;
        pages << PageSpan{top, end, repeated};
        top = end;
    }

    doc.m_groups.clear();
    for (int i = 0; i < groupKeys.size(); ++i)
        doc.m_groups << Group{groupKeys[i], anchorTops[i] < 0 ? 0 : doc.pageAt(anchorTops[i])};
}

QString ReportDocument::pageToken() { return QString(QChar(0xE000)); }
QString ReportDocument::pagesToken() { return QString(QChar(0xE001)); }

ReportDocument::ReportDocument(const ReportPageSetup& page, const QString& style, const QString& headerHtml,
                               const QString& bodyHtml, const QString& footerHtml, const QStringList& groupKeys)
    : ReportDocument(page, style, headerHtml, footerHtml)
{
    setBody(bodyHtml);
    layOutBody();
    cutPages(groupKeys);
}

ReportDocument::ReportDocument(const ReportPageSetup& page, const QString& style, const QString& headerHtml,
                               const QString& footerHtml)
    : m_page(page), m_style(style), m_headerHtml(headerHtml), m_footerHtml(footerHtml)
{
    m_paper = paperOf(page);
    m_content = contentOf(page);
    if (m_content.width() < 50 || m_content.height() < 50)
        throw ReportError(QStringLiteral("The report's margins leave no room on the paper."));

    // Header and footer are measured with the widest page numbers they may
    // show; one that shows none is drawn from this same document.
    auto measured = [&](const QString& html) {
        QString sample = html;
        sample.replace(pageToken(), QStringLiteral("9999")).replace(pagesToken(), QStringLiteral("9999"));
        return makeDocument(sample, m_content.width());
    };
    if (!headerHtml.trimmed().isEmpty()) {
        m_header = measured(headerHtml);
        m_headerHeight = m_header->size().height();
    }
    if (!footerHtml.trimmed().isEmpty()) {
        m_footer = measured(footerHtml);
        m_footerHeight = m_footer->size().height();
    }
    m_bodyHeight = m_content.height() - m_headerHeight - m_footerHeight;
    if (m_bodyHeight < m_content.height() / 4)
        throw ReportError(QStringLiteral("The report's page header and footer leave too little room for its contents."));
}

void ReportDocument::setBody(const QString& bodyHtml)
{
    m_bodyHtml = bodyHtml;
    m_body = makeDocument(bodyHtml, m_content.width());
}

ReportDocument::BodySetup ReportDocument::bodySetupFor(const ReportPageSetup& page, const QString& style)
{
    return BodySetup{page, style, contentOf(page).width(), 0};
}

std::unique_ptr<QTextDocument> ReportDocument::makeBody(const BodySetup& setup, const QString& bodyHtml)
{
    // No documentLayout() here: the layout is made on the document's thread.
    const auto read = [&](const QString& html) {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDocumentMargin(0);
        QFont font(setup.page.fontFamily);
        font.setPointSizeF(setup.page.fontSize);
        doc->setDefaultFont(font);
        doc->setDefaultStyleSheet(setup.style);
        doc->setTextWidth(setup.width);
        doc->setHtml(html);
        return doc;
    };
    if (setup.tableRowsPerPart <= 0)
        return read(bodyHtml);
    // Tables that cannot be cut are found by cutting them: they are read
    // whole the next time round.
    QSet<int> whole;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const TableParts parts = cutLongTables(bodyHtml, setup.tableRowsPerPart, whole);
        if (!parts.refused.isEmpty()) {
            whole.unite(QSet<int>(parts.refused.begin(), parts.refused.end()));
            continue;
        }
        if (!parts.cut)
            break;
        std::unique_ptr<QTextDocument> doc = read(parts.html);
        bool failed = false;
        const QList<int> refused = joinTableParts(*doc, parts, &failed);
        if (failed)
            break;
        if (refused.isEmpty())
            return doc;
        whole.unite(QSet<int>(refused.begin(), refused.end()));
    }
    return read(bodyHtml);
}

void ReportDocument::takeBody(std::unique_ptr<QTextDocument> body, const QString& bodyHtml)
{
    m_bodyHtml = bodyHtml;
    m_body = std::move(body);
    m_laidOutTo = 0;
    m_body->documentLayout()->installEventFilter(&LayoutTimerStop::instance());
    m_body->documentLayout()->setPaintDevice(layoutDevice());
    m_body->setTextWidth(m_content.width() + 1);   // a new width starts the layout again on this device
    m_body->setTextWidth(m_content.width());
}

double ReportDocument::laidOutPart() const
{
    const int end = m_body ? m_body->characterCount() : 0;
    return end > 0 ? qBound(0.0, double(m_laidOutTo) / end, 1.0) : 0.0;
}

bool ReportDocument::layOutSome(int characters)
{
    if (!m_body)
        return true;
    const int end = m_body->characterCount();
    m_laidOutTo = qMin(end, m_laidOutTo + qMax(1, characters));
    if (m_laidOutTo >= end) {
        m_body->documentLayout()->documentSize();
        m_body->documentLayout()->removeEventFilter(&LayoutTimerStop::instance());
        return true;
    }
    // Asking where a block is lays the body out up to it.
    m_body->documentLayout()->blockBoundingRect(m_body->findBlock(m_laidOutTo));
    return false;
}

void ReportDocument::layOutBody()
{
    if (m_body)
        m_body->documentLayout()->documentSize();
}

void ReportDocument::cutPages(const QStringList& groupKeys)
{
    while (!cutSomePages(groupKeys, std::numeric_limits<int>::max())) {
    }
}

bool ReportDocument::cutSomePages(const QStringList& groupKeys, int rows)
{
    if (!m_body)
        setBody(QString());
    if (!m_cutter) {
        m_tables.clear();
        m_cutter = std::make_unique<Cutter>(*this, groupKeys);
    }
    if (!m_cutter->read(qMax(1, rows)))
        return false;
    m_cutter->cut();
    m_cutter.reset();
    m_pageHeaders.clear();
    m_pageFooters.clear();
    m_pageHeaders.resize(m_pages.size());
    m_pageFooters.resize(m_pages.size());
    return true;
}

double ReportDocument::cutPart() const
{
    return m_cutter ? qBound(0.0, double(m_cutter->blocksRead) / m_cutter->blocks, 1.0) : 0.0;
}

int ReportDocument::blocksReadForPages() const
{
    return m_cutter ? m_cutter->blocksRead : 0;
}

ReportDocument::~ReportDocument() = default;

namespace {

// Moves a text document to no thread, its timers (its layout's) stopped
// here first. A timer still running as it moves would be kept for the new
// thread to start again, in a list that only that thread frees; no thread
// ever takes it. Deleted on another thread, the document's timers then only
// give back their ids.
void moveToNoThread(QObject* text)
{
    if (QAbstractEventDispatcher* here = QAbstractEventDispatcher::instance(text->thread())) {
        here->unregisterTimers(text);
        for (QObject* part : text->findChildren<QObject*>())
            here->unregisterTimers(part);
    }
    text->moveToThread(nullptr);
}

} // namespace

void ReportDocument::releaseFromThread()
{
    for (const auto* text : {&m_body, &m_header, &m_footer})
        if (*text)
            moveToNoThread(text->get());
    for (const auto* texts : {&m_pageHeaders, &m_pageFooters})
        for (const auto& text : *texts)
            if (text)
                moveToNoThread(text.get());
}

std::unique_ptr<QTextDocument> ReportDocument::makeDocument(const QString& html, double width) const
{
    return makeTextDocument(m_page, m_style, html, width);
}

std::unique_ptr<QTextDocument> ReportDocument::makeTextDocument(const ReportPageSetup& page, const QString& style,
                                                                const QString& html, double width)
{
    // Everything that affects the layout is set before the text goes in, so
    // that the document is laid out once.
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(layoutDevice());
    doc->setDocumentMargin(0);
    QFont font(page.fontFamily);
    font.setPointSizeF(page.fontSize);
    doc->setDefaultFont(font);
    doc->setDefaultStyleSheet(style);
    doc->setTextWidth(width);
    doc->setHtml(html);
    return doc;
}

QRectF ReportDocument::bodyRect() const
{
    return QRectF(m_content.left(), m_content.top() + m_headerHeight, m_content.width(), m_bodyHeight);
}

double ReportDocument::headingsHeight(int table) const
{
    return table >= 0 && table < m_tables.size() ? m_tables[table].headingsBottom - m_tables[table].top : 0;
}

int ReportDocument::pageAt(double y) const
{
    auto it = std::upper_bound(m_pages.begin(), m_pages.end(), y,
                               [](double value, const PageSpan& page) { return value < page.top; });
    return qBound(0, int(it - m_pages.begin()) - 1, int(m_pages.size()) - 1);
}

QTextDocument* ReportDocument::headerFor(int page) const
{
    if (!m_header || !hasPageTokens(m_headerHtml))
        return m_header.get();
    auto& doc = m_pageHeaders[page];
    if (!doc) {
        QString html = m_headerHtml;
        html.replace(pageToken(), QString::number(page + 1)).replace(pagesToken(), QString::number(pageCount()));
        doc = makeDocument(html, m_content.width());
    }
    return doc.get();
}

QTextDocument* ReportDocument::footerFor(int page) const
{
    if (!m_footer || !hasPageTokens(m_footerHtml))
        return m_footer.get();
    auto& doc = m_pageFooters[page];
    if (!doc) {
        QString html = m_footerHtml;
        html.replace(pageToken(), QString::number(page + 1)).replace(pagesToken(), QString::number(pageCount()));
        doc = makeDocument(html, m_content.width());
    }
    return doc.get();
}

QString ReportDocument::toPlainText() const
{
    QStringList parts;
    if (const QTextDocument* h = headerFor(0))
        parts << h->toPlainText();
    parts << plainTextOf(*m_body);
    if (const QTextDocument* f = footerFor(0))
        parts << f->toPlainText();
    return parts.join(QLatin1Char('\n'));
}

void ReportDocument::paintPage(QPainter& painter, int page, double scale) const
{
    if (page < 0 || page >= pageCount())
        return;
    const PageSpan& span = m_pages[page];
    painter.save();
    painter.scale(scale, scale);
    if (QTextDocument* header = headerFor(page)) {
        painter.save();
        painter.translate(m_content.topLeft());
        header->drawContents(&painter, QRectF(0, 0, m_content.width(), m_headerHeight));
        painter.restore();
    }
    double y = m_content.top() + m_headerHeight;
    if (span.repeatedTable >= 0) {
        const TableBand& band = m_tables[span.repeatedTable];
        painter.save();
        painter.translate(m_content.left(), y - band.top);
        m_body->drawContents(&painter, QRectF(0, band.top, m_content.width(), band.headingsBottom - band.top));
        painter.restore();
        y += band.headingsBottom - band.top;
    }
    {
        painter.save();
        painter.translate(m_content.left(), y - span.top);
        // The text layout draws every line that touches its clip: a line that
        // starts where this page ends (or ends where it starts) belongs to the
        // next (or the last) page only, so the clip stays just inside the span.
        constexpr double kInside = 0.01;
        m_body->drawContents(&painter, QRectF(0, span.top + kInside, m_content.width(),
                                              qMax(0.0, span.bottom - span.top - 2 * kInside)));
        painter.restore();
    }
    if (QTextDocument* footer = footerFor(page)) {
        painter.save();
        painter.translate(m_content.left(), m_content.bottom() - m_footerHeight);
        footer->drawContents(&painter, QRectF(0, 0, m_content.width(), m_footerHeight));
        painter.restore();
    }
    painter.restore();
}

void ReportDocument::paintPages(QPainter& painter, QPagedPaintDevice& device, int first, int last) const
{
    first = qBound(0, first, pageCount() - 1);
    last = qBound(first, last, pageCount() - 1);
    const double scale = deviceScale(device);
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device.newPage();
        paintPage(painter, page, scale);
    }
}

double ReportDocument::deviceScale(const QPagedPaintDevice& device) const
{
    double scale = device.logicalDpiX() / kLayoutDpi;
    // Paper smaller than the report's (chosen in the print dialog): shrink to fit.
    const double fit = qMin(device.width() / (m_paper.width() * scale), device.height() / (m_paper.height() * scale));
    if (fit > 0 && fit < 0.995)
        scale *= fit;
    return scale;
}

bool ReportDocument::print(QPrinter& printer) const
{
    printer.setFullPage(true);
    int first = 0, last = 0;
    if (!pagesToPrint(printer, &first, &last))
        return true;   // nothing of the report in the chosen range
    ReportPagePainter pages(*this, printer, first, last);
    if (!pages.begin())
        return false;
    pages.paintSome(pages.pageTotal());
    return pages.end();
}

bool ReportDocument::exportPdf(const QString& path, const QString& title) const
{
    ReportPdfFile file(*this, path, title);
    if (!file.begin())
        return false;
    file.writeSome(file.pageTotal());
    return file.finish();
}

bool ReportDocument::pagesToPrint(const QPrinter& printer, int* first, int* last) const
{
    *first = 0;
    *last = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        *first = printer.fromPage() - 1;
        *last = printer.toPage() > 0 ? printer.toPage() - 1 : *last;
    }
    return *first < pageCount();
}

ReportPagePainter::ReportPagePainter(const ReportDocument& document, QPagedPaintDevice& device, int first, int last)
    : m_document(document), m_device(device)
{
    m_first = qBound(0, first, document.pageCount() - 1);
    m_last = document.pageCount() > 0 ? qBound(m_first, last, document.pageCount() - 1) : m_first - 1;
    m_next = m_first;
}

ReportPagePainter::~ReportPagePainter() = default;

bool ReportPagePainter::begin()
{
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_device)) {
        m_painter.reset();
        return false;
    }
    m_scale = m_document.deviceScale(m_device);
    return true;
}

bool ReportPagePainter::paintSome(int pages)
{
    if (!m_painter)
        return true;
    for (int done = 0; done < qMax(1, pages) && m_next <= m_last; ++done, ++m_next) {
        if (m_next > m_first)
            m_device.newPage();
        m_document.paintPage(*m_painter, m_next, m_scale);
    }
    return m_next > m_last;
}

bool ReportPagePainter::end()
{
    if (!m_painter)
        return false;
    const bool ok = m_painter->end();
    m_painter.reset();
    return ok;
}

ReportPdfFile::ReportPdfFile(const ReportDocument& document, const QString& path, const QString& title)
    : m_document(document), m_path(path), m_title(title), m_layout(document.paperLayout()), m_last(document.pageCount() - 1)
{
}

ReportPdfFile::ReportPdfFile(const ReportDocument& document, const QPrinter& printer)
    : m_document(document), m_path(printer.outputFileName()), m_title(printer.docName()), m_layout(printer.pageLayout()),
      m_resolution(printer.resolution())
{
    if (!document.pagesToPrint(printer, &m_first, &m_last))
        m_last = m_first - 1;   // none of the report's pages
}

ReportPdfFile::~ReportPdfFile()
{
    // Unfinished: the painter and the writer go first, then the file is
    // dropped without taking its name.
    m_pages.reset();
    m_writer.reset();
    if (m_file)
        m_file->cancel();
}

bool ReportPdfFile::begin()
{
    m_file = std::make_unique<SafeFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly))
        return false;
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setPageLayout(m_layout);
    m_writer->setResolution(m_resolution);
    m_writer->setCreator(QStringLiteral("Velmora"));
    m_writer->setTitle(m_title);
    m_pages = std::make_unique<ReportPagePainter>(m_document, *m_writer, m_first, m_last);
    if (m_pages->begin())
        return true;
    m_error = QStringLiteral("the PDF could not be started");
    m_pages.reset();
    m_writer.reset();
    m_file->cancel();
    return false;
}

bool ReportPdfFile::writeSome(int pages)
{
    // A file that failed (a full disk) takes no more pages.
    return !m_pages || m_file->failed() || m_pages->paintSome(pages);
}

bool ReportPdfFile::finish()
{
    if (!m_pages)
        return false;
    const bool ended = m_pages->end();
    m_pages.reset();
    m_writer.reset();
    if (!ended && !m_file->failed()) {
        m_error = QStringLiteral("the PDF could not be finished");
        m_file->cancel();
        return false;
    }
    return m_file->commit();
}

QString ReportPdfFile::errorString() const
{
    return m_error.isEmpty() && m_file ? m_file->errorString() : m_error;
}

int ReportPdfFile::pagesWritten() const
{
    return m_pages ? m_pages->pagesPainted() : 0;
}

int ReportPdfFile::pageTotal() const
{
    return qMax(0, m_last - m_first + 1);
}
