#pragma once
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class Report;

// The report viewer control: a tool bar (paging, zoom, print, export to PDF),
// the group tree on the left when it is switched on, and the page preview.
// Printing asks for the printer and the file name through the modal host, so
// tests can answer those dialogs.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // The report must have been run (it has a document); nullptr clears the viewer.
    void setReport(std::shared_ptr<Report> report);
    std::shared_ptr<Report> report() const { return m_report; }

    // The group tree is either shown and usable or neither.
    void setGroupTreeVisible(bool on);
    bool isGroupTreeVisible() const;

    int pageCount() const;
    int currentPage() const;          // from 1
    void setCurrentPage(int page);    // from 1
    // Shows the page where group `index` (in group-tree order) starts.
    void showGroup(int index);
    // Scrolls the preview so that the top of the current page is in view (a
    // report opens showing the top of its first page, and a resized window
    // keeps the top of the page it shows).
    void showTopOfPage();

    // The print dialog, then printing; true when the report was printed.
    bool printReport();
    // Prints on `printer` as it is set up, without asking, a few pages per
    // step under the progress window; false when the person cancelled (the
    // print job is then aborted) or the printer failed (the person is told).
    // A PDF printer's file is written as an export is.
    bool printTo(QPrinter& printer);
    // Asks for a file name, then writes the PDF; true when written. The dialog
    // opens in the folder of the program's last export, else in the person's
    // documents folder, else in the home folder.
    bool exportPdf();
    // Writes the PDF a few pages per step under the progress window; false
    // when the person cancelled (no file is left, an older one stays as it
    // was) or the file cannot be written (the person is told).
    bool exportPdfTo(const QString& path);

    QToolBar* toolBar() const { return m_toolBar; }
    // True when the person cancelled the drawing of the preview's pages.
    bool wasPreviewCancelled() const { return m_previewCancelled; }
    QTreeWidget* groupTree() const { return m_groupTree; }
    QPrintPreviewWidget* preview() const { return m_preview; }
    QAction* printAction() const { return m_print; }
    QAction* exportAction() const { return m_export; }
    QComboBox* zoomBox() const { return m_zoom; }

signals:
    // The person cancelled the drawing of the preview's pages.
    void previewCancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString outputTitle() const;
    static QString& lastExportFolder();
    // Paints the painter's pages a few per step under the progress window;
    // false when the person cancelled.
    bool paintInSteps(class ReportPagePainter& pages, const QString& activity);
    // Writes the PDF file a few pages per step under the progress window;
    // false when the person cancelled or the file cannot be written (the
    // person is told `failure`, with the file's name and the reason).
    bool writePdf(class ReportPdfFile& file, const QString& activity, const QString& failure);
    void paintPreview(QPrinter* printer);
    void updatePageControls();
    void applyZoom(int index);
    void fillGroupTree();

    std::shared_ptr<Report> m_report;
    std::unique_ptr<QPrinter> m_previewPrinter;
    QToolBar* m_toolBar = nullptr;
    QAction *m_first = nullptr, *m_previous = nullptr, *m_next = nullptr, *m_last = nullptr;
    QAction *m_print = nullptr, *m_export = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCountLabel = nullptr;
    QComboBox* m_zoom = nullptr;
    QSplitter* m_splitter = nullptr;
    QTreeWidget* m_groupTree = nullptr;
    QPrintPreviewWidget* m_preview = nullptr;
    class QGraphicsView* m_pageView = nullptr;
    bool m_previewCancelled = false;
};
