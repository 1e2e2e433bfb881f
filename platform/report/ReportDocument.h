#pragma once
#include "platform/report/ReportTemplate.h"
#include <QPageLayout>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;
class SafeFile;
class QTextDocument;

// The filled report, laid out on pages. The body is one QTextDocument laid
// out as a single long sheet and cut into pages here: a page ends between two
// table rows or two lines of text, never inside a row (a row taller than a
// page is cut between its lines), the <thead> rows of a table are drawn again
// at the top of every further page the table spans, and the header and footer
// are drawn on every page around the body. Everything is laid out once at a
// fixed 96 dpi, so the pages are the same in the preview, on the printer and
// in the PDF; devices are painted with a scaled painter.
class ReportDocument {
public:
    struct Group {
        QString key;   // the group's value as printed
        int page = 0;  // the page (from 0) where the group's anchor is
    };
    // The part of the body that a page shows, in body coordinates.
    struct PageSpan {
        double top = 0;
        double bottom = 0;
        int repeatedTable = -1;   // the table whose headings are drawn above it, -1 none
    };

    // Markers that the header and footer carry for {{page}} and {{pages}}.
    static QString pageToken();
    static QString pagesToken();
    static constexpr double kLayoutDpi = 96.0;

    // The HTML is final (template tags already filled). `groupKeys[i]` belongs to the
    // anchor "group-i" of the body. Throws ReportError when the header and footer
    // leave no room for the body.
    ReportDocument(const ReportPageSetup& page, const QString& style, const QString& headerHtml,
                   const QString& bodyHtml, const QString& footerHtml, const QStringList& groupKeys);

    // The same in steps, for a long report that shows its progress: the
    // constructor measures the header and footer, then setBody reads the body,
    // layOutBody lays it out, and cutPages cuts it into pages and finds the
    // groups. The document is usable once cutPages has run.
    ReportDocument(const ReportPageSetup& page, const QString& style, const QString& headerHtml,
                   const QString& footerHtml);
    void setBody(const QString& bodyHtml);
    void layOutBody();
    void cutPages(const QStringList& groupKeys);
    // cutPages a part at a time: reads about `rows` more table rows and
    // blocks of the body; true once the pages are cut and the groups found.
    bool cutSomePages(const QStringList& groupKeys, int rows);
    // How much of the body cutSomePages has read, 0 to 1, and the count of
    // its blocks read so far (0 when no cut is under way).
    double cutPart() const;
    int blocksReadForPages() const;
    // The body read apart from the document, on any thread, without a
    // layout (a layout holds the fonts of the thread that made it): the worker
    // moves it to the document's thread, where takeBody takes it in in place
    // of setBody, and layOutSome lays it out a part at a time. makeBody needs
    // nothing of this document while it runs: give it bodySetup().
    // With tableRowsPerPart set, a long table is read as parts of that many
    // rows, each laid out in one go, which stand exactly where the rows of
    // the whole table would (the pages are the same); a table whose parts
    // could not (borders or spacing between cells, columns as wide as their
    // content, rows spanning rows) is read whole.
    struct BodySetup {
        ReportPageSetup page;
        QString style;
        double width = 0;
        int tableRowsPerPart = 0;
    };
    BodySetup bodySetup() const { return BodySetup{m_page, m_style, m_content.width(), 0}; }
    // The same for a document of this paper and style sheet not made yet.
    static BodySetup bodySetupFor(const ReportPageSetup& page, const QString& style);
    static std::unique_ptr<QTextDocument> makeBody(const BodySetup& setup, const QString& bodyHtml);
    // Lays out about `characters` more of the body; true when all of it is laid out.
    bool layOutSome(int characters);
    // How much of the body layOutSome has laid out, 0 to 1.
    double laidOutPart() const;
    void takeBody(std::unique_ptr<QTextDocument> body, const QString& bodyHtml);

    ~ReportDocument();
    // Lets the document be deleted on another thread: its text documents
    // belong to no thread from now on (their layout timers leave this one).
    void releaseFromThread();
    ReportDocument(const ReportDocument&) = delete;
    ReportDocument& operator=(const ReportDocument&) = delete;

    int pageCount() const { return int(m_pages.size()); }
    const QList<PageSpan>& pages() const { return m_pages; }
    // The page (from 0) that shows the body's point at height y.
    int pageAt(double y) const;
    QPageLayout paperLayout() const { return m_page.paperLayout(); }
    const QList<Group>& groups() const { return m_groups; }

    const QString& styleSheet() const { return m_style; }
    const QString& headerHtml() const { return m_headerHtml; }
    const QString& bodyHtml() const { return m_bodyHtml; }
    const QString& footerHtml() const { return m_footerHtml; }
    const QTextDocument& body() const { return *m_body; }
    // Header and footer of the first page around the body, as plain text.
    QString toPlainText() const;

    // Layout geometry in 96-dpi pixels.
    QSizeF paperSize() const { return m_paper; }
    QRectF bodyRect() const;   // on the page
    double headingsHeight(int table) const;

    // Paints page `page` (from 0) with the painter's origin at the paper's
    // top-left corner; `scale` is the device's dots per 96-dpi pixel.
    void paintPage(QPainter& painter, int page, double scale) const;
    // Paints pages first..last (from 0) on a device the painter is already
    // active on, starting a new device page between them.
    void paintPages(QPainter& painter, QPagedPaintDevice& device, int first, int last) const;

    // Prints on the printer as set up (set its page layout to paperLayout()
    // first; a smaller paper shrinks the pages to fit); honours a page range
    // chosen in the print dialog.
    bool print(QPrinter& printer) const;
    // The pages (from 0) of the range chosen in the print dialog, all pages
    // without one; false when the range holds none of the report's pages.
    bool pagesToPrint(const QPrinter& printer, int* first, int* last) const;
    // Writes a PDF file; false when the file cannot be written.
    bool exportPdf(const QString& path, const QString& title = QString()) const;

    // Pages painted per step by a print or an export that shows its progress.
    static constexpr int kPagesPerStep = 4;

private:
    friend class ReportPagePainter;
    // Device dots per 96-dpi pixel, shrunk to fit a smaller paper.
    double deviceScale(const QPagedPaintDevice& device) const;
    std::unique_ptr<QTextDocument> makeDocument(const QString& html, double width) const;
    static std::unique_ptr<QTextDocument> makeTextDocument(const ReportPageSetup& page, const QString& style,
                                                           const QString& html, double width);
    QTextDocument* headerFor(int page) const;
    QTextDocument* footerFor(int page) const;
    struct Cutter;

    // A table whose heading rows repeat: [top, headingsBottom) are the headings.
    struct TableBand {
        double top = 0;
        double headingsBottom = 0;
        double bottom = 0;
    };

    ReportPageSetup m_page;
    QString m_style, m_headerHtml, m_bodyHtml, m_footerHtml;
    QSizeF m_paper;
    QRectF m_content;
    double m_headerHeight = 0, m_footerHeight = 0, m_bodyHeight = 0;
    QList<PageSpan> m_pages;
    QList<TableBand> m_tables;
    std::unique_ptr<QTextDocument> m_body;
    // One header/footer for all pages unless they print the page number.
    std::unique_ptr<QTextDocument> m_header, m_footer;
    mutable std::vector<std::unique_ptr<QTextDocument>> m_pageHeaders, m_pageFooters;
    QList<Group> m_groups;
    int m_laidOutTo = 0;
    std::unique_ptr<Cutter> m_cutter;   // a cut under way
};

// Pages of a report painted on a device a few at a time, for a print or an
// export that shows its progress and may be stopped between two steps.
class ReportPagePainter {
public:
    // Pages first..last (from 0), bounded to the document's pages.
    ReportPagePainter(const ReportDocument& document, QPagedPaintDevice& device, int first, int last);
    ~ReportPagePainter();
    ReportPagePainter(const ReportPagePainter&) = delete;
    ReportPagePainter& operator=(const ReportPagePainter&) = delete;

    // Starts painting; false when the device cannot be painted on.
    bool begin();
    // Paints up to `pages` more pages; true when every page is painted.
    bool paintSome(int pages);
    // Ends the painting; false when the device failed.
    bool end();

    int pagesPainted() const { return m_next - m_first; }
    int pageTotal() const { return m_last - m_first + 1; }

private:
    const ReportDocument& m_document;
    QPagedPaintDevice& m_device;
    std::unique_ptr<QPainter> m_painter;
    int m_first = 0, m_last = -1, m_next = 0;
    double m_scale = 1;
};

// A report written to a PDF file a few pages at a time. The file is written
// whole or not at all: it takes its name only when finish() succeeds, once
// every byte of it is on the disk; a file that cannot be written, or one
// dropped before (the person cancelled), leaves no file behind and an older
// file of that name as it was. errorString() gives the system's reason for a
// failure ("No space left on device").
class ReportPdfFile {
public:
    ReportPdfFile(const ReportDocument& document, const QString& path, const QString& title = QString());
    // The pages a PDF printer is set up for (its file, page range, paper and
    // resolution), written as an export is.
    ReportPdfFile(const ReportDocument& document, const QPrinter& printer);
    ~ReportPdfFile();
    ReportPdfFile(const ReportPdfFile&) = delete;
    ReportPdfFile& operator=(const ReportPdfFile&) = delete;

    // Opens the file; false when it cannot be written.
    bool begin();
    // Writes up to `pages` more pages; true when every page is written, or
    // when the file failed (finish() then says why).
    bool writeSome(int pages);
    // Ends the PDF and gives the file its name; false when it cannot be written.
    bool finish();

    int pagesWritten() const;
    int pageTotal() const;
    QString fileName() const { return m_path; }
    QString errorString() const;

private:
    const ReportDocument& m_document;
    QString m_path;
    QString m_title;
    QPageLayout m_layout;
    int m_resolution = 600;
    int m_first = 0, m_last = -1;
    QString m_error;
    std::unique_ptr<SafeFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<ReportPagePainter> m_pages;
};
