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
#include "platform/ui/ModalHost.h"
#include "tests/support/Controls.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/PdfText.h"
#include "tests/support/Skips.h"

#include <QDialog>
#include <QHeaderView>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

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

// The columns of the window's lists narrower than their text (heading or cells).
QStringList clippedColumns(const QDialog* w)
{
    QStringList clipped;
    for (const FlexGrid* grid : w->findChildren<FlexGrid*>()) {
        if (!grid->isVisible())
            continue;
        for (int c = 1; c < grid->Cols(); ++c) {
            if (grid->isColumnHidden(c) || grid->ColWidth(c) == 0)
                continue;
            const int needed = textWidth(grid, c);
            if (needed > grid->ColWidth(c))
                clipped << QStringLiteral("%1 column %2 \"%3\" (%4 < %5)")
                               .arg(grid->objectName()).arg(c).arg(grid->TextMatrix(0, c).trimmed())
                               .arg(grid->ColWidth(c)).arg(needed);
        }
    }
    return clipped;
}

// The lists of the window that scroll sideways although every column, as
// wide as its text, would be in view at once on the screen (`room`: the
// screen's width less the window's frame) with the rest of the window
// beside it. A list with more columns than any screen shows (a patient list
// of a dozen columns) scrolls, as a person expects.
QStringList listsScrollingSideways(const QDialog* w, int room)
{
    QStringList names;
    for (const FlexGrid* grid : w->findChildren<FlexGrid*>()) {
        if (!grid->isVisible() || grid->horizontalScrollBar()->maximum() == 0)
            continue;
        int columns = 0;
        for (int c = 0; c < grid->Cols(); ++c)
            if (!grid->isColumnHidden(c) && grid->ColWidth(c) > 0)
                columns += c == 0 ? grid->ColWidth(c) : textWidth(grid, c);
        const int besides = w->width() - grid->viewport()->width();
        if (columns + besides <= room)
            names << QStringLiteral("%1 (its columns need %2 of the %3 the screen leaves it)")
                         .arg(grid->objectName()).arg(columns).arg(room - besides);
    }
    return names;
}

QString shotName(const QString& label)
{
    QString name = label.toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return name.remove(QRegularExpression(QStringLiteral("^-|-$")));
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
        QStringList endsShown, clipped, sideways;
        const RouteResult r = openRoute(route, [&](QDialog* w) {
            QApplication::processEvents();   // as the person sees it: its layout settled
            needed = neededSize(w);
            shown = w->isMaximized() ? QSize() : w->size();   // a maximised window is the screen's size
            title = w->windowTitle();
            endsShown = boxesShowingTheirEnd(w);
            clipped = clippedColumns(w);
            sideways = listsScrollingSideways(w, room.width());
            const QString folder = qEnvironmentVariable("VELMORA_WINDOW_SHOTS");
            if (!folder.isEmpty() && w->screen()) {
                QApplication::processEvents();
                QTest::qWait(150);
                QDir().mkpath(folder);
                w->screen()->grabWindow(0).save(QDir(folder).filePath(shotName(route.label) + ".png"));
            }
        });
        QVERIFY2(r.reached, qPrintable(QStringLiteral("%1 not reached; opened: %2; messages: %3")
                                           .arg(route.window, r.opened.join(", "), r.messages.join(" / "))));
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("\"%1\" needs %2 x %3").arg(title).arg(needed.width()).arg(needed.height())));
        QVERIFY2(shown.width() <= room.width() && shown.height() <= room.height(),
                 qPrintable(QStringLiteral("\"%1\" opens at %2 x %3").arg(title).arg(shown.width()).arg(shown.height())));
        QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("\"%1\": %2").arg(title, clipped.join(", "))));
        QVERIFY2(sideways.isEmpty(), qPrintable(QStringLiteral("\"%1\" scrolls sideways: %2").arg(title, sideways.join(", "))));
        QVERIFY2(endsShown.isEmpty(), qPrintable(QStringLiteral("\"%1\" shows the end of %2").arg(title, endsShown.join(", "))));
    }
};

VELMORA_TEST_MAIN(TestFlowScreens)
#include "test_flow_screens.moc"
