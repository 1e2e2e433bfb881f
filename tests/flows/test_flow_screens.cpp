// Every window a person reaches from the menus and the searches, opened on
// the demo database as a person opens it, fits an ordinary clinic screen:
// 1366 x 768 less a taskbar, with room for the window's title bar and frame.
//
// With VELMORA_WINDOW_SHOTS set to a folder, each window is also saved there
// as a picture of the whole screen (run under Xvfb at 1366x768; see
// docs/windows.md).
#include "tests/support/AllWindows.h"
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/FlexGrid.h"
#include "hisdb/ListLimit.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/Controls.h"
#include "tests/support/DrawnColour.h"
#include "tests/support/KeysDone.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/PdfText.h"
#include "tests/support/Skips.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QtTest>
#include <optional>

namespace {

// What a 1366 x 768 screen leaves a window with a taskbar below it, less the
// title bar and frame that the window manager adds.
const QSize kFree(1366, 720);
const QSize kFrame(8, 32);

// The smallest size the window can take without clipping its contents.
QSize neededSize(const QDialog* w)
{
    return w->minimumSizeHint().expandedTo(w->minimumSize()).expandedTo(QSize(0, 0));
}

// The boxes of the window whose text is wider than the box and that show
// its end instead of its start (the box a person is typing in aside).
QStringList boxesShowingTheirEnd(const QDialog* w)
{
    QStringList names;
    for (const QLineEdit* box : w->findChildren<QLineEdit*>()) {
        if (!box->isVisible() || box->hasFocus() || box->text().isEmpty())
            continue;
        const int room = box->contentsRect().width() - 8;
        if (box->fontMetrics().horizontalAdvance(box->text()) > room && box->cursorPosition() > 0)
            names << QStringLiteral("%1 (\"%2\")").arg(box->objectName(), box->text());
    }
    return names;
}

// The width a column's text takes (heading or cells), with the margin that
// keeps it clear of the grid lines.
int textWidth(const FlexGrid* grid, int c)
{
    const QFontMetrics cells(grid->font()), heading(grid->horizontalHeader()->font());
    int needed = heading.horizontalAdvance(grid->TextMatrix(0, c).trimmed());
    for (int r = 1; r < qMin(grid->Rows(), 200); ++r)
        needed = qMax(needed, cells.horizontalAdvance(grid->TextMatrix(r, c).trimmed()));
    return needed + 6;
}

// Whether a column under this heading holds what names a row: an ID, a
// control or hospital number, a name.
bool namesRow(const QString& heading)
{
    static const QRegularExpression naming(
        QStringLiteral("^(last ?name|first ?name|middle ?name|name|id ?num|id no\\.?|id|control no\\.?|"
                       "hosp\\. no\\.|hospital no\\.?|hospnum|controlnum)$"),
        QRegularExpression::CaseInsensitiveOption);
    return naming.match(heading.trimmed()).hasMatch();
}

// The width the list's shown columns would take, each as wide as its text
// (another value than a name at most 400), with the frame and scroll bar.
int widthAsText(const FlexGrid* grid)
{
    int width = grid->width() - grid->viewport()->width();
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->isColumnHidden(c) || grid->ColWidth(c) == 0)
            continue;
        width += c == 0 ? grid->ColWidth(c) : namesRow(grid->TextMatrix(0, c)) ? textWidth(grid, c)
                                                                               : qMin(textWidth(grid, c), 400);
    }
    return width;
}

// The columns of the window's lists narrower than their text (heading or
// cells): a column that names the row never; another only where the list's
// columns, each as wide as its text, would not fit the screen (`room`: its
// width less the window's frame) with the rest of the window beside them.
QStringList clippedColumns(const QDialog* w, int room)
{
    QStringList clipped;
    for (const FlexGrid* grid : w->findChildren<FlexGrid*>()) {
        if (!grid->isVisible())
            continue;
        const bool fits = widthAsText(grid) + (w->width() - grid->width()) <= room;
        for (int c = 1; c < grid->Cols(); ++c) {
            if (grid->isColumnHidden(c) || grid->ColWidth(c) == 0)
                continue;
            const QString heading = grid->TextMatrix(0, c).trimmed();
            const int needed = textWidth(grid, c);
            if (needed > grid->ColWidth(c) && (fits || namesRow(heading)))
                clipped << QStringLiteral("%1 column %2 \"%3\" (%4 < %5)")
                               .arg(grid->objectName()).arg(c).arg(heading).arg(grid->ColWidth(c)).arg(needed);
        }
    }
    return clipped;
}

// The width the panels beside `list` (not those holding it) have beyond
// what their contents need: empty room the list could have had. Panels
// stacked one above the other give up only what each of them can.
int roomBeside(const QWidget* list)
{
    const QWidget* window = list->window();
    struct Panel {
        int left, right, spare;
    };
    QList<Panel> panels;
    for (const QWidget* up = list; up != window; up = up->parentWidget()) {
        const QRect band(up->mapTo(window, QPoint(0, 0)), up->size());
        for (const QObject* child : up->parentWidget()->children()) {
            const auto* other = qobject_cast<const QWidget*>(child);
            if (!other || other == up || other->isWindow() || !other->isVisible() || !other->layout())
                continue;
            const QRect r(other->mapTo(window, QPoint(0, 0)), other->size());
            if (r.top() < band.bottom() && r.bottom() > band.top() && (r.right() < band.left() || r.left() > band.right()))
                panels.append({r.left(), r.right(), qMax(0, other->width() - other->minimumSizeHint().width())});
        }
    }
    // Panels whose columns overlap stand in one column: it narrows by the least of theirs.
    int spare = 0;
    while (!panels.isEmpty()) {
        Panel column = panels.takeFirst();
        for (bool merged = true; merged;) {
            merged = false;
            for (int i = 0; i < panels.size(); ++i) {
                if (panels[i].left <= column.right && panels[i].right >= column.left) {
                    column = {qMin(column.left, panels[i].left), qMax(column.right, panels[i].right),
                              qMin(column.spare, panels[i].spare)};
                    panels.removeAt(i);
                    merged = true;
                    break;
                }
            }
        }
        spare += column.spare;
    }
    return spare;
}

// The lists of the window that cut a value (any column narrower than its
// text) while the window leaves them room: the window could be wider on the
// screen (`room`: its width less the window's frame), or a panel beside the
// list is wider than what it holds. A list takes that room before it cuts.
QStringList listsCuttingWithRoomLeft(const QDialog* w, int room)
{
    QStringList names;
    for (const FlexGrid* grid : w->findChildren<FlexGrid*>()) {
        if (!grid->isVisible())
            continue;
        QStringList cut;
        for (int c = 1; c < grid->Cols(); ++c)
            if (!grid->isColumnHidden(c) && grid->ColWidth(c) > 0 && textWidth(grid, c) > grid->ColWidth(c))
                cut << grid->TextMatrix(0, c).trimmed();
        if (cut.isEmpty())
            continue;
        const int wider = w->isMaximized() ? 0 : room - w->width();
        const int beside = roomBeside(grid);
        if (wider + beside > 4)
            names << QStringLiteral("%1 cuts %2 while the window could be %3 pixels wider and the panels beside it "
                                    "have %4 pixels to spare")
                         .arg(grid->objectName(), cut.join(", ")).arg(wider).arg(beside);
    }
    return names;
}

// The lists of the window (grids and list boxes) that can be scrolled
// sideways: none may, what does not fit is cut, never the name of a row.
QStringList listsScrollingSideways(const QDialog* w)
{
    QStringList names;
    for (const QAbstractItemView* list : w->findChildren<QAbstractItemView*>()) {
        if (!list->isVisible() || list->horizontalScrollBar()->maximum() == 0)
            continue;
        names << QStringLiteral("%1 (by %2 pixels)").arg(list->objectName()).arg(list->horizontalScrollBar()->maximum());
    }
    return names;
}

// The lists of the window that reach beyond the frame they stand in (or
// the window itself), or are squeezed narrower than their columns, so that
// their right part is out of sight.
QStringList listsBeyondTheirFrame(const QDialog* w)
{
    QStringList names;
    for (const QAbstractItemView* list : w->findChildren<QAbstractItemView*>()) {
        if (!list->isVisible())
            continue;
        const int least = qMax(list->minimumWidth(), list->minimumSizeHint().width());
        if (list->width() < least) {
            names << QStringLiteral("%1 (squeezed to %2 of its %3 pixels)")
                         .arg(list->objectName()).arg(list->width()).arg(least);
            continue;
        }
        for (const QWidget* up = list->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget()) {
            const QRect inUp(list->mapTo(up, QPoint(0, 0)), list->size());
            if (inUp.right() > up->rect().right() + 1) {
                names << QStringLiteral("%1 (%2 of its %3 pixels beyond %4)")
                             .arg(list->objectName()).arg(inUp.right() - up->rect().right()).arg(list->width())
                             .arg(up->objectName());
                break;
            }
        }
    }
    return names;
}

// The entries of the window's list boxes whose hidden part (the code
// behind a run of blanks) is in sight.
QStringList hiddenPartsInSight(const QDialog* w)
{
    static const QRegularExpression blanks(QStringLiteral(" {20,}"));
    QStringList shown;
    for (const QListWidget* list : w->findChildren<QListWidget*>()) {
        if (!list->isVisible())
            continue;
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->item(i)->text();
            const QRegularExpressionMatch gap = blanks.match(text);
            if (!gap.hasMatch())
                continue;
            const int hiddenFrom = list->fontMetrics().horizontalAdvance(text.left(gap.capturedEnd()));
            if (hiddenFrom < list->viewport()->width()) {
                shown << QStringLiteral("%1 \"%2\"").arg(list->objectName(), text.simplified());
                break;
            }
        }
    }
    return shown;
}

// Whether a box takes typing (false) or not (true); not a box at all, or
// one drawn inside another control's frame: nothing.
std::optional<bool> boxLocked(const QWidget* box)
{
    const QWidget* owner = box->parentWidget();
    if (const auto* line = qobject_cast<const QLineEdit*>(box)) {
        if (qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner))
            return std::nullopt;
        return line->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(box))
        return rich->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(box))
        return spin->isReadOnly();
    return std::nullopt;
}

// The boxes in sight drawn against what they do: one that takes no typing
// drawn as an editable box (its background not the face colour of what it
// stands on, as a disabled box's is), or an editable one drawn as locked.
QStringList boxesDrawnAgainstTheirState(const QDialog* w)
{
    QStringList names;
    for (QWidget* box : w->findChildren<QWidget*>()) {
        const std::optional<bool> locked = boxLocked(box);
        if (!locked || !box->isVisible() || !box->isEnabled() || box->width() < 12 || box->height() < 12)
            continue;
        const QColor face = box->parentWidget()->palette().color(QPalette::Active, QPalette::Window);
        const QColor drawn = drawnBackground(box);
        if (*locked && drawn != face)
            names << QStringLiteral("%1 (takes no typing, drawn %2)").arg(box->objectName(), drawn.name());
        else if (!*locked && drawn == face)
            names << QStringLiteral("%1 (takes typing, drawn as locked)").arg(box->objectName());
    }
    return names;
}

// Whether the list draws a text of the column cut: the column reaches
// beyond the list's right edge, or a text ends in "..." (a cell's text
// within the margins the style draws it between and the grid line, the
// heading within its own margins).
bool drawnCut(const FlexGrid* grid, int c)
{
    if (grid->columnViewportPosition(c) + grid->ColWidth(c) > grid->viewport()->width())
        return true;
    const int cellRoom = grid->ColWidth(c) - 1
        - 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const int headingRoom = grid->ColWidth(c)
        - 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
    const QFontMetrics cells(grid->font()), heading(grid->horizontalHeader()->font());
    const QString title = grid->TextMatrix(0, c).trimmed();
    if (heading.elidedText(title, Qt::ElideRight, headingRoom) != title)
        return true;
    for (int r = 1; r < qMin(grid->Rows(), 200); ++r) {
        const QString text = grid->TextMatrix(r, c).trimmed();
        if (cells.elidedText(text, Qt::ElideRight, cellRoom) != text)
            return true;
    }
    return false;
}

// The columns of the window's lists that cut a date, a number or a code:
// a column whose text (heading or cells) is drawn cut and whose values hold
// no words (a letter, and a blank between two other characters, as a name
// or a company has).
QStringList wholeValuesCut(const QDialog* w)
{
    static const QRegularExpression words(QStringLiteral("\\S\\s+\\S"));
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    QStringList cut;
    for (const FlexGrid* grid : w->findChildren<FlexGrid*>()) {
        if (!grid->isVisible())
            continue;
        for (int c = 1; c < grid->Cols(); ++c) {
            if (grid->isColumnHidden(c) || grid->ColWidth(c) == 0 || !drawnCut(grid, c))
                continue;
            bool hasWords = false;
            for (int r = 1; r < qMin(grid->Rows(), 200) && !hasWords; ++r) {
                const QString value = grid->TextMatrix(r, c).trimmed();
                hasWords = value.contains(words) && value.contains(letter);
            }
            if (!hasWords)
                cut << QStringLiteral("%1 column \"%2\" (%3 < %4)")
                           .arg(grid->objectName(), grid->TextMatrix(0, c).trimmed())
                           .arg(grid->ColWidth(c)).arg(textWidth(grid, c));
        }
    }
    return cut;
}

// The visible lists of the window that list nothing.
QStringList emptyLists(const QDialog* w)
{
    QStringList names;
    for (const FlexGrid* grid : w->findChildren<FlexGrid*>()) {
        if (!grid->isVisible())
            continue;
        bool filled = false;
        for (int r = 1; r < grid->Rows() && !filled; ++r)
            for (int c = 1; c < grid->Cols() && !filled; ++c)
                filled = !grid->TextMatrix(r, c).trimmed().isEmpty();
        if (!filled)
            names << grid->objectName();
    }
    return names;
}

// The search windows a person opens straight from the menu: every mode of
// the patient search, the out-patient index, the result inquiries and the
// company searches.
bool isSearchWindow(const WindowRoute& route)
{
    static const QStringList searches{"frmSearcher", "frmOutPatientIndex", "frmSearchResult", "frmSearchCompanyResult",
                                      "frmSearchCompany"};
    return route.steps.isEmpty() && searches.contains(route.window);
}

// Double-clicks the companies of a shown company list, one after another,
// until the patient list lists someone.
void searchCompaniesUntilListed(QDialog* w)
{
    auto* companies = w->findChild<FlexGrid*>(QStringLiteral("grdCompany"));
    auto* list = w->findChild<FlexGrid*>(QStringLiteral("grdPatient"));
    if (!companies || !list || !companies->isVisible())
        return;
    int col = 1;
    while (col < companies->Cols() - 1 && companies->isColumnHidden(col))
        ++col;
    for (int row = 1; row < qMin(companies->Rows(), 40) && emptyLists(w).contains(list->objectName()); ++row) {
        companies->setTopRow(row);
        const QPoint at = companies->cellRect(row, col).center() - companies->viewport()->pos();
        QTest::mouseClick(companies->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(companies->viewport(), Qt::LeftButton, {}, at);
    }
}

// Searches by the starts of last names until the patient list lists someone
// (or, with `untilCut`, until it says it is cut).
void searchByLastNames(QDialog* w, bool untilCut)
{
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtLastName"));
    auto* list = w->findChild<FlexGrid*>(QStringLiteral("grdPatient"));
    auto* button = w->findChild<QPushButton*>(QStringLiteral("cmdSearch"));
    if (!box || !list || !button)
        return;
    for (const char* start : {"", "S", "R", "M", "D", "C", "B", "A", "G", "L", "P"}) {
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(start));
        button->click();
        if (untilCut ? !list->cutNotice().isEmpty() : !emptyLists(w).contains(list->objectName()))
            return;
    }
}

void searchUntilListed(QDialog* w, const RouteDriver&)
{
    searchByLastNames(w, false);
}

void searchUntilCut(QDialog* w, const RouteDriver&)
{
    searchByLastNames(w, true);
}

QString shotName(const QString& label)
{
    QString name = label.toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return name.remove(QRegularExpression(QStringLiteral("^-|-$")));
}

// With VELMORA_WINDOW_SHOTS set to a folder, saves the whole screen there as
// `name`.png, once `w` has painted what it shows now.
void saveShot(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELMORA_WINDOW_SHOTS");
    if (folder.isEmpty() || !w->screen())
        return;
    earlierCallsRan();   // layouts and updates queued meanwhile
    w->repaint();        // painted and sent to the screen before the grab
    QDir().mkpath(folder);
    w->screen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

class TestFlowScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWindows> demo;

private slots:
    void initTestCase() { demo = std::make_unique<DemoWindows>(); }
    void cleanupTestCase() { demo.reset(); }

    // The Pyrond form printed from the examination window, as a person
    // prints it: every heading and row on one page, none cut at the foot of
    // a page and printed again on the next.
    void pyrondPrintoutKeepsRowsWhole()
    {
        if (!havePdfToText())
            QSKIP_MISSING_TOOL("pdftotext");
        ScriptedHost host;
        MsgQueue msgs;
        QTemporaryDir out;
        QStringList pages;
        host.on("frmReportView", [&](QDialog*) {
            const QString pdf = out.filePath(QStringLiteral("pyrond.pdf"));
            if (Globals::objReport && Globals::objReport->document()->exportPdf(pdf))
                pages = pdfPageTexts(pdf);
        });
        host.on("frmExamPyrond", [](QDialog* w) { controls::click(w, "cmdOk"); });
        host.on("frmPEPyrond", [](QDialog* w) {
            controls::click(w, "cmdNext");
            controls::click(w, "cmdPrint");
        });
        host.on("frmSearchCompany", [](QDialog* w) {
            auto* list = w->findChild<FlexGrid*>(QStringLiteral("grdPatient"));
            list->setRow(1);
            QTest::keyClick(list, Qt::Key_Return);
        });
        MenuCommands::run(MenuId::Pyrond);
        QCOMPARE(msgs.texts(), QStringList());
        QVERIFY(pages.size() >= 2);
        for (const char* text : {"MEDICAL AND LABORATORY EXAMINATIONS", "BLOOD CHEMISTRY", "Fasting Blood Sugar:",
                                    "SGOT:", "Urine Analysis:", "REMARKS", "ASSESSMENT AND RECOMMENDATIONS"}) {
            QStringList on;
            for (int p = 0; p < pages.size(); ++p)
                if (pages[p].contains(QLatin1String(text)))
                    on << QString::number(p + 1);
            QVERIFY2(on.size() == 1, qPrintable(QStringLiteral("%1 printed on pages [%2]").arg(QLatin1String(text), on.join(", "))));
        }
    }

    void everyWindowFits_data()
    {
        QTest::addColumn<int>("index");
        const QList<WindowRoute> routes = allWindowRoutes();
        for (int i = 0; i < routes.size(); ++i)
            QTest::newRow(qPrintable(routes[i].label)) << i;
    }

    void everyWindowFits()
    {
        QFETCH(int, index);
        const WindowRoute route = allWindowRoutes().at(index);
        const QSize room = kFree - kFrame;
        QSize needed, shown;
        QString title;
        QStringList endsShown, clipped, sideways, hidden, misdrawn, roomLeft;
        const RouteResult r = openRoute(route, [&](QDialog* w) {
            QApplication::processEvents();   // as the person sees it: its layout settled
            needed = neededSize(w);
            shown = w->isMaximized() ? QSize() : w->size();   // a maximised window is the screen's size
            title = w->windowTitle();
            endsShown = boxesShowingTheirEnd(w);
            clipped = clippedColumns(w, room.width());
            roomLeft = listsCuttingWithRoomLeft(w, room.width());
            sideways = listsScrollingSideways(w) + listsBeyondTheirFrame(w);
            hidden = hiddenPartsInSight(w);
            misdrawn = boxesDrawnAgainstTheirState(w);
            saveShot(w, shotName(route.label));
        });
        QVERIFY2(r.reached, qPrintable(QStringLiteral("%1 not reached; opened: %2; messages: %3")
                                           .arg(route.window, r.opened.join(", "), r.messages.join(" / "))));
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("\"%1\" needs %2 x %3").arg(title).arg(needed.width()).arg(needed.height())));
        QVERIFY2(shown.width() <= room.width() && shown.height() <= room.height(),
                 qPrintable(QStringLiteral("\"%1\" opens at %2 x %3").arg(title).arg(shown.width()).arg(shown.height())));
        QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("\"%1\": %2").arg(title, clipped.join(", "))));
        QVERIFY2(roomLeft.isEmpty(), qPrintable(QStringLiteral("\"%1\": %2").arg(title, roomLeft.join("; "))));
        QVERIFY2(sideways.isEmpty(), qPrintable(QStringLiteral("\"%1\" scrolls sideways: %2").arg(title, sideways.join(", "))));
        QVERIFY2(hidden.isEmpty(), qPrintable(QStringLiteral("\"%1\" shows the hidden part of %2").arg(title, hidden.join(", "))));
        QVERIFY2(misdrawn.isEmpty(), qPrintable(QStringLiteral("\"%1\": %2").arg(title, misdrawn.join(", "))));
        QVERIFY2(endsShown.isEmpty(), qPrintable(QStringLiteral("\"%1\" shows the end of %2").arg(title, endsShown.join(", "))));
    }

    // Every search window, after a search that lists long names of long
    // companies: the search neither moves nor resizes the window, which fits
    // the screen; a date, a number or a code is never cut, and a name only
    // where the screen has no room left. (Last: the long names stay in the
    // demo database.)
    void searchesKeepTheWindowAndShowValuesWhole_data()
    {
        QTest::addColumn<int>("index");
        const QList<WindowRoute> routes = allWindowRoutes();
        for (int i = 0; i < routes.size(); ++i)
            if (isSearchWindow(routes[i]))
                QTest::newRow(qPrintable(routes[i].label)) << i;
    }

    void searchesKeepTheWindowAndShowValuesWhole()
    {
        QFETCH(int, index);
        static bool lengthened = false;
        if (!lengthened) {
            lengthened = true;
            demo->db.exec(QStringLiteral("UPDATE Build_file..tbCoCompany SET Company = Company || "
                                         "' AND ALLIED MARITIME SERVICES CORPORATION'"));
            demo->db.exec(QStringLiteral("UPDATE Build_file..tbCoDoctor SET LastName = LastName || ' DE LA PAZ-MACARAEG'"));
            for (const char* table : {"Patient_Data..tbMaster", "Bravik..tbBravikRequest"})
                demo->db.exec(QStringLiteral("UPDATE %1 SET LastName = LastName || ' DE LOS SANTOS-VILLANUEVA', "
                                             "FirstName = FirstName || ' MARIA CRISTINA JOYNIÑA', "
                                             "MiddleName = MiddleName || ' DELA CRUZ'")
                                  .arg(QLatin1String(table)));
        }
        WindowRoute route = allWindowRoutes().at(index);
        const RouteAction search = route.fill ? route.fill : RouteAction(searchUntilListed);
        QRect opened;
        route.fill = [&](QDialog* w, const RouteDriver& d) {
            QApplication::processEvents();
            opened = w->frameGeometry();
            search(w, d);
            searchCompaniesUntilListed(w);
        };
        const QSize room = kFree - kFrame;
        QRect searched;
        QString title;
        QStringList wholeCut, clipped, roomLeft, empty, sideways;
        const RouteResult r = openRoute(route, [&](QDialog* w) {
            QApplication::processEvents();
            searched = w->frameGeometry();
            title = w->windowTitle();
            wholeCut = wholeValuesCut(w);
            roomLeft = listsCuttingWithRoomLeft(w, room.width());
            sideways = listsScrollingSideways(w) + listsBeyondTheirFrame(w);
            empty = emptyLists(w);
            saveShot(w, "searched-" + shotName(route.label));
        });
        QVERIFY2(r.reached, qPrintable(r.messages.join(" / ")));
        QVERIFY2(!empty.contains(QStringLiteral("grdPatient")), qPrintable(QStringLiteral("\"%1\" listed nobody").arg(title)));
        QVERIFY2(searched == opened, qPrintable(QStringLiteral("\"%1\" opened at %2,%3 %4 x %5, after the search %6,%7 %8 x %9")
                                                   .arg(title).arg(opened.x()).arg(opened.y()).arg(opened.width())
                                                   .arg(opened.height()).arg(searched.x()).arg(searched.y())
                                                   .arg(searched.width()).arg(searched.height())));
        QVERIFY2(searched.width() <= room.width() + kFrame.width() && searched.height() <= room.height() + kFrame.height(),
                 qPrintable(QStringLiteral("\"%1\" is %2 x %3").arg(title).arg(searched.width()).arg(searched.height())));
        QVERIFY2(wholeCut.isEmpty(), qPrintable(QStringLiteral("\"%1\" cuts %2").arg(title, wholeCut.join(", "))));
        QVERIFY2(roomLeft.isEmpty(), qPrintable(QStringLiteral("\"%1\": %2").arg(title, roomLeft.join("; "))));
        QVERIFY2(sideways.isEmpty(), qPrintable(QStringLiteral("\"%1\" scrolls sideways: %2").arg(title, sideways.join(", "))));
    }

    // A search that finds more than its list may hold says so under the list,
    // and the notice is read whole: inside its list, and not clipped.
    // A last name that contains the text ("-A") reads every name: the first
    // rows come at once with a word that the search is being counted, and
    // the notice then gives the number, the requests of every patient whose
    // name holds the text.
    void aNameThatContainsTheTextIsCountedAfterItsFirstRows()
    {
        const hisdb::ScopedListLimit limit(1);
        const qint64 expected = demo->db.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM Bravik..tbBravikRequest r JOIN Patient_Data..tbMaster m ON m.HospNum = r.HospNum"
            " WHERE IFNULL(r.Status, '') = '' AND m.LastName LIKE '%A%'")).toLongLong();
        QVERIFY2(expected > 1, "the demo clinic has requests of several patients whose names hold an A");
        WindowRoute route;
        for (const WindowRoute& r : allWindowRoutes())
            if (r.label == QLatin1String("P.E. Result Entry"))
                route = r;
        QVERIFY(!route.label.isEmpty());
        route.fill = [](QDialog* w, const RouteDriver&) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtLastName"));
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("-A"));
            QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
            QTRY_VERIFY(!w->findChild<FlexGrid*>(QStringLiteral("grdPatient"))->cutNotice().isEmpty());   // pressed a moment later
        };
        QString first, last;
        int listed = 0;
        const RouteResult r = openRoute(route, [&](QDialog* w) {
            auto* list = w->findChild<FlexGrid*>(QStringLiteral("grdPatient"));
            first = list->cutNotice();
            saveShot(w, QStringLiteral("counting-result-entry"));
            QTRY_VERIFY_WITH_TIMEOUT(!list->cutNotice().startsWith(QStringLiteral("Still counting")), 30000);
            last = list->cutNotice();
            listed = list->Rows() - 1;
        });
        QVERIFY2(r.reached, qPrintable(r.messages.join(" / ")));
        QVERIFY2(first.startsWith(QStringLiteral("Still counting; only the first 1 are listed."))
                     || first == last, qPrintable(first));
        QCOMPARE(listed, 1);
        QCOMPARE(last, FlexGrid::cutText(expected, 1, QStringLiteral("Type more of the last name, or add the first name, to narrow the search.")));
    }

    void cutListsSayItWhole_data() { searchesKeepTheWindowAndShowValuesWhole_data(); }

    void cutListsSayItWhole()
    {
        QFETCH(int, index);
        const hisdb::ScopedListLimit limit(1);
        WindowRoute route = allWindowRoutes().at(index);
        const RouteAction fill = route.fill;
        route.fill = [&](QDialog* w, const RouteDriver& d) {
            searchUntilCut(w, d);
            auto* list = w->findChild<FlexGrid*>(QStringLiteral("grdPatient"));
            if (fill && list && list->cutNotice().isEmpty())
                fill(w, d);
            searchCompaniesUntilListed(w);
        };
        QString title, notice;
        QStringList clipped;
        const RouteResult r = openRoute(route, [&](QDialog* w) {
            QApplication::processEvents();
            title = w->windowTitle();
            if (auto* list = w->findChild<FlexGrid*>(QStringLiteral("grdPatient")))
                notice = list->cutNotice();
            for (FlexGrid* grid : w->findChildren<FlexGrid*>()) {
                auto* label = grid->findChild<QLabel*>(QStringLiteral("cutNotice"), Qt::FindDirectChildrenOnly);
                if (!grid->isVisible() || !label || !label->isVisible())
                    continue;
                const QRect room = label->contentsRect();
                const QRect need = label->fontMetrics().boundingRect(room, Qt::TextWordWrap | label->alignment(), label->text());
                if (need.width() > room.width() || need.height() > room.height() || !grid->rect().contains(label->geometry()))
                    clipped << QStringLiteral("%1 (%2 x %3 for text of %4 x %5)").arg(grid->objectName()).arg(room.width())
                                   .arg(room.height()).arg(need.width()).arg(need.height());
            }
            saveShot(w, "cut-" + shotName(route.label));
        });
        QVERIFY2(r.reached, qPrintable(r.messages.join(" / ")));
        // The demo clinic has results of one client company for one patient
        // of a letter only: those lists are whole at any limit.
        if (notice.isEmpty() && route.window == QLatin1String("frmSearchCompanyResult"))
            QSKIP("no two patients of one letter with these results in the demo clinic");
        QVERIFY2(!notice.isEmpty(), qPrintable(QStringLiteral("\"%1\" listed one patient of several without a word").arg(title)));
        QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("\"%1\" clips its notice: %2").arg(title, clipped.join("; "))));
    }
};

VELMORA_TEST_MAIN(TestFlowScreens)
#include "test_flow_screens.moc"
