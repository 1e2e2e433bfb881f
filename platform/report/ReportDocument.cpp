#include "platform/report/ReportDocument.h"
#include "platform/report/ReportError.h"
#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>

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

bool hasPageTokens(const QString& html)
{
    return html.contains(ReportDocument::pageToken()) || html.contains(ReportDocument::pagesToken());
}

} // namespace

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
    m_paper = page.paperLayout().fullRectPoints().size() * (kLayoutDpi / 72.0);
    const QMarginsF& m = page.marginsMm;
    m_content = QRectF(mmToPx(m.left()), mmToPx(m.top()), m_paper.width() - mmToPx(m.left()) - mmToPx(m.right()),
                       m_paper.height() - mmToPx(m.top()) - mmToPx(m.bottom()));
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

std::unique_ptr<QTextDocument> ReportDocument::makeBody(const BodySetup& setup, const QString& bodyHtml)
{
    // No documentLayout() here: the layout is made on the document's thread.
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    QFont font(setup.page.fontFamily);
    font.setPointSizeF(setup.page.fontSize);
    doc->setDefaultFont(font);
    doc->setDefaultStyleSheet(setup.style);
    doc->setTextWidth(setup.width);
    doc->setHtml(bodyHtml);
    return doc;
}

void ReportDocument::takeBody(std::unique_ptr<QTextDocument> body, const QString& bodyHtml)
{
    m_bodyHtml = bodyHtml;
    m_body = std::move(body);
    m_laidOutTo = 0;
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
    if (!m_body)
        setBody(QString());
    paginate();
    m_pageHeaders.clear();
    m_pageFooters.clear();
    m_pageHeaders.resize(m_pages.size());
    m_pageFooters.resize(m_pages.size());
    findGroups(groupKeys);
}

ReportDocument::~ReportDocument() = default;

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

namespace {

// Where a page may end: primary places are between rows of a table and
// between lines of text outside tables; secondary places (lines inside a
// table cell) are used only for a row taller than a page.
struct BreakPlaces {
    std::vector<double> primary, secondary;
    std::vector<double> forced;   // page-break-before / page-break-after
};

void addLines(const QTextBlock& block, QAbstractTextDocumentLayout* layout, std::vector<double>& into)
{
    const QRectF rect = layout->blockBoundingRect(block);
    const QTextLayout* text = block.layout();
    if (!text || text->lineCount() == 0) {
        into.push_back(rect.top());
        return;
    }
    for (int i = 0; i < text->lineCount(); ++i)
        into.push_back(rect.top() + text->lineAt(i).y());
}

// The blocks of a frame (nested frames included), their lines as places.
void addFrameLines(QTextFrame* frame, QAbstractTextDocumentLayout* layout, std::vector<double>& into)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            addFrameLines(child, layout, into);
        else
            addLines(it.currentBlock(), layout, into);
    }
}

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

void ReportDocument::paginate()
{
    QAbstractTextDocumentLayout* layout = m_body->documentLayout();
    const double height = layout->documentSize().height();
    BreakPlaces places;
    m_tables.clear();

    for (auto it = m_body->rootFrame()->begin(); !it.atEnd(); ++it) {
        QTextFrame* frame = it.currentFrame();
        if (!frame) {
            const QTextBlock block = it.currentBlock();
            addLines(block, layout, places.primary);
            const auto policy = block.blockFormat().pageBreakPolicy();
            if (policy & QTextFormat::PageBreak_AlwaysBefore)
                places.forced.push_back(layout->blockBoundingRect(block).top());
            if (policy & QTextFormat::PageBreak_AlwaysAfter)
                places.forced.push_back(layout->blockBoundingRect(block).bottom());
            continue;
        }
        const QRectF frameRect = layout->frameBoundingRect(frame);
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            places.primary.push_back(frameRect.top());   // a table: the top of its first row, below
        const auto policy = frame->frameFormat().pageBreakPolicy();
        if (policy & QTextFormat::PageBreak_AlwaysBefore)
            places.forced.push_back(frameRect.top());
        if (policy & QTextFormat::PageBreak_AlwaysAfter)
            places.forced.push_back(frameRect.bottom());
        if (!table) {
            addFrameLines(frame, layout, places.secondary);
            continue;
        }
        // A row begins at the top of its cells: above its content lie the
        // cells' top padding and border (a total row's rule), which are the
        // row's own and go to the page the row is printed on.
        const int rows = table->rows(), columns = table->columns();
        const int headings = qBound(0, table->format().headerRowCount(), rows - 1);
        double previousBottom = frameRect.top(), tableTop = frameRect.top();
        for (int r = 0; r < rows; ++r) {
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
                        addFrameLines(nested, layout, places.secondary);
                        first = false;
                        continue;
                    }
                    const QTextBlock block = b.currentBlock();
                    const QRectF rect = layout->blockBoundingRect(block);
                    cellTop = qMin(cellTop, rect.top());
                    bottom = qMax(bottom, rect.bottom());
                    const QTextLayout* text = block.layout();
                    const int lines = text ? text->lineCount() : 0;
                    if (!first)
                        places.secondary.push_back(rect.top());
                    for (int i = 1; i < lines; ++i)
                        places.secondary.push_back(rect.top() + text->lineAt(i).y());
                    first = false;
                }
                if (cellTop < 1e299) {
                    top = qMin(top, cellTop);
                    rowTop = qMin(rowTop, cellTop - aboveContent(table, cell));
                }
            }
            if (top > bottom)
                continue;   // every cell spans from above
            // Never above the content of the row before, never below its own.
            rowTop = qBound(r == 0 ? qMin(frameRect.top(), rowTop) : previousBottom, rowTop, top);
            if (r == 0) {
                tableTop = rowTop;
                places.primary.push_back(rowTop);
            }
            // Heading rows stay together and with the first row below them.
            if (r > headings && !spanned)
                places.primary.push_back(rowTop);
            if (r == headings && headings > 0)
                m_tables << TableBand{tableTop, rowTop, frameRect.bottom()};
            previousBottom = bottom;
        }
    }
    for (auto* list : {&places.primary, &places.secondary, &places.forced}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }

    // The last place within reach of `from`, or -1.
    auto lastPlace = [](const std::vector<double>& list, double from, double limit) {
        auto it = std::upper_bound(list.begin(), list.end(), limit);
        if (it == list.begin())
            return -1.0;
        --it;
        return *it > from + 1.0 ? *it : -1.0;
    };

    m_pages.clear();
    double top = 0;
    int table = 0;
    while (true) {
        // A page that starts below the headings of a table repeats them.
        while (table < m_tables.size() && m_tables[table].bottom <= top)
            ++table;
        int repeated = -1;
        if (table < m_tables.size() && top >= m_tables[table].headingsBottom - 1.0 && top > m_tables[table].top + 1.0
            && headingsHeight(table) < m_bodyHeight / 2)
            repeated = table;
        const double room = m_bodyHeight - (repeated >= 0 ? headingsHeight(repeated) : 0);
        const double limit = top + room;
        // A forced break within reach ends the page there.
        const auto forced = std::upper_bound(places.forced.begin(), places.forced.end(), top + 1.0);
        if (forced != places.forced.end() && *forced <= limit && *forced < height - 0.5) {
            m_pages << PageSpan{top, *forced, repeated};
            top = *forced;
            continue;
        }
        if (limit >= height - 0.5) {
            m_pages << PageSpan{top, qMax(height, top), repeated};
            break;
        }
        double end = lastPlace(places.primary, top, limit);
        if (end < 0)
            end = lastPlace(places.secondary, top, limit);
        if (end < 0)
            end = limit;
        m_pages << PageSpan{top, end, repeated};
        top = end;
    }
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

void ReportDocument::findGroups(const QStringList& keys)
{
    m_groups.clear();
    for (const QString& key : keys)
        m_groups << Group{key, 0};
    if (keys.isEmpty())
        return;
    static const QString prefix = QStringLiteral("group-");
    QAbstractTextDocumentLayout* layout = m_body->documentLayout();
    for (QTextBlock block = m_body->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isAnchor())
                continue;
            for (const QString& name : format.anchorNames()) {
                if (!name.startsWith(prefix))
                    continue;
                bool ok = false;
                const int index = name.mid(prefix.size()).toInt(&ok);
                if (ok && index >= 0 && index < m_groups.size())
                    m_groups[index].page = pageAt(layout->blockBoundingRect(block).top());
            }
        }
    }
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
    parts << m_body->toPlainText();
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
    double scale = device.logicalDpiX() / kLayoutDpi;
    // Paper smaller than the report's (chosen in the print dialog): shrink to fit.
    const double fit = qMin(device.width() / (m_paper.width() * scale), device.height() / (m_paper.height() * scale));
    if (fit > 0 && fit < 0.995)
        scale *= fit;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            device.newPage();
        paintPage(painter, page, scale);
    }
}

bool ReportDocument::print(QPrinter& printer) const
{
    printer.setFullPage(true);
    int first = 0, last = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = printer.toPage() > 0 ? printer.toPage() - 1 : last;
        if (first >= pageCount())
            return true;   // nothing of the report in the chosen range
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    paintPages(painter, printer, first, last);
    return painter.end();
}

bool ReportDocument::exportPdf(const QString& path, const QString& title) const
{
    QPdfWriter writer(path);
    writer.setPageLayout(paperLayout());
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Velmora"));
    writer.setTitle(title);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    paintPages(painter, writer, 0, pageCount() - 1);
    return painter.end();
}
