#include "platform/db/PendingCount.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FreedMemory.h"
#include "platform/ui/ListRoom.h"
#include "platform/ui/WindowFit.h"
#include "tests/support/KeysDone.h"
#include "tests/support/WorkersEnded.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <memory>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QWheelEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <algorithm>

namespace {

Recordset chargeLines()
{
    return Recordset({"Code", "Description", "Amount"},
                     {{"LAB01", "CBC", 150.0}, {"XR02", QVariant(), 12.5}, {"PE03", "Physical exam", 0}});
}

QIcon solidIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

class TestFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void newGridHasHeadingRowAndFixedColumn();
    void formatString_data();
    void formatString();
    void formatStringWidthsFollowHeadingBlanks();
    void textMatrixAndRows();
    void bindShowsResultFromColumnOne();
    void bindEmptyResultLeavesHeadingsOnly();
    void cutResultIsSaidUnderTheRows();
    void countMadeApartIsSaidWhenItEnds();
    void bindDropsFormatStringUntilSetAgain();
    void cellEventsLeaveThenEnter();
    void clicksReportGridNumbering();
    void enterIsKeptFromDefaultButtonWhenHandled();
    void coloursPicturesAndClear();
    void scrollingAndCellRect();
    void showAllColumns_data();
    void showAllColumns();
    void showAllColumnsGrowsFixedWindow();
    void listAsksAndWindowDecides_data();
    void listAsksAndWindowDecides();
    void closedListGivesItsMemoryBack();
    void namesRow_data();
    void namesRow();
    void bindAfterShowAllColumnsSizesToEveryRow();
    void boundValuesAreNeverCut_data();
    void boundValuesAreNeverCut();
    void datesAndNumbersFitTheirLongest();
    void boundListDrawsAsWrittenList();
    void boundCellsUnderTheProgramsOwn();
    void typingFindsBoundRows_data();
    void typingFindsBoundRows();
    void matchIsTheModelsOwn();
    void listBoxKeepsPaddedCodeOutOfSight();
    void cellsReadAsTheyShow_data();
    void cellsReadAsTheyShow();
    void sortingKeepsRowsWhole();
    void cutTextIsShownWholeAsATip();
    void replacedListLetsItsRowsGo_data();
    void replacedListLetsItsRowsGo();
};

void TestFlexGrid::newGridHasHeadingRowAndFixedColumn()
{
    FlexGrid grid;
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.Cols(), 2);
    QCOMPARE(grid.Row(), 0);
    QCOMPARE(grid.TextMatrix(0, 0), QString());
    QCOMPARE(grid.TextMatrix(0, 1), QString());
    // The header shows blanks, not Qt's column numbers.
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString());
    QVERIFY(grid.columnWidth(0) < 20);
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid.selectionBehavior(), QAbstractItemView::SelectRows);
}

void TestFlexGrid::formatString_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QList<int>>("alignments");
    QTest::newRow("aligned") << "   |<Code |^Description   |>Amount"
        << QStringList{"   ", "Code ", "Description   ", "Amount"}
        << QList<int>{Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    QTest::newRow("patient list") << "   |Lastname      |Firstname    |Middlename |Control No.  "
        << QStringList{"   ", "Lastname      ", "Firstname    ", "Middlename ", "Control No.  "}
        << QList<int>{Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
    QTest::newRow("blank headings") << "    | Code    |" << QStringList{"    ", " Code    ", ""}
        << QList<int>{Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
    QTest::newRow("symbol only once") << "|>>5" << QStringList{"", ">5"}
        << QList<int>{Qt::AlignLeft, Qt::AlignRight};
}

void TestFlexGrid::formatString()
{
    QFETCH(QString, format);
    QFETCH(QStringList, headings);
    QFETCH(QList<int>, alignments);
    FlexGrid grid;
    grid.setCols(9);
    grid.setRows(3);
    grid.setFormatString(format);
    QCOMPARE(grid.formatString(), format);
    QCOMPARE(grid.Cols(), int(headings.size()));
    QCOMPARE(grid.Rows(), 3);
    for (int col = 0; col < headings.size(); ++col) {
        QCOMPARE(grid.TextMatrix(0, col), headings.at(col));
        QCOMPARE(grid.model()->headerData(col, Qt::Horizontal).toString(), headings.at(col));
        grid.setTextMatrix(1, col, QStringLiteral("x"));
        const int horizontal = grid.model()->index(0, col).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask;
        QCOMPARE(horizontal, alignments.at(col));
    }
}

void TestFlexGrid::formatStringWidthsFollowHeadingBlanks()
{
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("   |Code|Code        |Description                          "));
    QVERIFY(grid.ColWidth(0) < grid.ColWidth(1));
    QVERIFY(grid.ColWidth(1) < grid.ColWidth(2));
    QVERIFY(grid.ColWidth(2) < grid.ColWidth(3));
    const QFontMetrics metrics = grid.horizontalHeader()->fontMetrics();
    QVERIFY(grid.ColWidth(3) >= metrics.horizontalAdvance(QStringLiteral("Description                          ")));
}

void TestFlexGrid::textMatrixAndRows()
{
    FlexGrid grid;
    grid.setCols(4);
    grid.setRows(3);
    QCOMPARE(grid.Rows(), 3);
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.Row(), 1);   // a grid with data rows always has a current row
    grid.setTextMatrix(2, 3, QStringLiteral("150.00"));
    grid.setTextMatrix(0, 3, QStringLiteral("Amount"));
    QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("150.00"));
    QCOMPARE(grid.model()->index(1, 3).data().toString(), QStringLiteral("150.00"));
    QCOMPARE(grid.TextMatrix(0, 3), QStringLiteral("Amount"));
    QCOMPARE(grid.TextMatrix(1, 3), QString());
    // Outside the grid: read empty, write ignored.
    QCOMPARE(grid.TextMatrix(3, 1), QString());
    QCOMPARE(grid.TextMatrix(1, 4), QString());
    QCOMPARE(grid.TextMatrix(-1, 0), QString());
    grid.setTextMatrix(3, 1, QStringLiteral("lost"));
    QCOMPARE(grid.Rows(), 3);

    grid.setRows(grid.Rows() + 1);   // adding a line keeps the others
    QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("150.00"));
    QCOMPARE(grid.TextMatrix(3, 3), QString());
    grid.setRows(2);
    QCOMPARE(grid.TextMatrix(2, 3), QString());
    grid.setRows(0);
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.TextMatrix(0, 3), QStringLiteral("Amount"));
    QCOMPARE(grid.Row(), 0);
}

void TestFlexGrid::bindShowsResultFromColumnOne()
{
    FlexGrid grid;
    grid.bind(chargeLines());
    QCOMPARE(grid.Cols(), 4);
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.TextMatrix(0, 0), QString());
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Code"));
    QCOMPARE(grid.TextMatrix(0, 3), QStringLiteral("Amount"));
    QCOMPARE(grid.TextMatrix(1, 0), QString());
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("LAB01"));
    QCOMPARE(grid.TextMatrix(2, 2), QString());   // Null
    QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("12.5"));
    QCOMPARE(grid.TextMatrix(3, 2), QStringLiteral("Physical exam"));
    QCOMPARE(int(grid.cellAlignment(1, 3)), int(Qt::AlignRight));
    QCOMPARE(int(grid.cellAlignment(1, 2)), int(Qt::AlignLeft));
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Col(), 1);

    // A second result replaces the first entirely.
    grid.bind(Recordset({"Hospital #"}, {{"000123"}}));
    QCOMPARE(grid.Cols(), 2);
    QCOMPARE(grid.Rows(), 2);
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Hospital #"));
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("000123"));
}

void TestFlexGrid::bindEmptyResultLeavesHeadingsOnly()
{
    FlexGrid grid;
    grid.bind(chargeLines());
    grid.bind(Recordset({"Code", "Description"}, {}));
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.Cols(), 3);
    QCOMPARE(grid.TextMatrix(0, 2), QStringLiteral("Description"));
    QCOMPARE(grid.Row(), 0);
}

void TestFlexGrid::cutResultIsSaidUnderTheRows()
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new FlexGrid(&window);
    layout->addWidget(grid);
    window.resize(500, 300);

    QList<QVariantList> rows;
    for (int i = 0; i < 40; ++i)
        rows << QVariantList{QStringLiteral("SANTOS %1").arg(i, 2, 10, QLatin1Char('0'))};
    Recordset cut({"Name"}, rows);
    cut.setCut(12345, QStringLiteral("Add the first name."));
    grid->bind(cut);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(grid->cutNotice(), QStringLiteral("12,345 found; only the first 40 are listed. Add the first name."));
    auto* notice = grid->findChild<QLabel*>(QStringLiteral("cutNotice"));
    QVERIFY(notice && notice->isVisible());
    // The notice takes room of its own: the last row scrolled into view is
    // not under it.
    const QRect view = grid->viewport()->geometry();
    QVERIFY(notice->geometry().top() > view.bottom());
    QVERIFY(notice->geometry().bottom() <= grid->rect().bottom());
    grid->setRow(40);
    grid->scrollToBottom();
    QVERIFY(grid->rowIsVisible(40));

    // A whole result takes the notice away; so does emptying the grid.
    grid->bind(Recordset({"Name"}, {{"SANTOS"}}));
    QCOMPARE(grid->cutNotice(), QString());
    QVERIFY(notice->isHidden());
    QCOMPARE(grid->viewport()->geometry().bottom() > view.bottom(), true);
    grid->showCut(20000, 10000);
    QVERIFY(grid->cutNotice().startsWith(QStringLiteral("20,000 found; only the first 10,000 are listed.")));
    grid->Clear();
    QCOMPARE(grid->cutNotice(), QString());
}

// A list whose rows found are counted apart says that it counts, then the
// number once the count ends (or why it could not be made). A list bound
// meanwhile owns the notice: the old count's end changes nothing.
void TestFlexGrid::countMadeApartIsSaidWhenItEnds()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("db"));
    SqliteConnection db(folder);
    db.executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Code VARCHAR(10));"
                                    "INSERT INTO Bravik.tbRow VALUES ('1'), ('2');"));
    // Long enough to be still counting when bound, even on a fast machine.
    const QString slowCount = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500000)"
                                             " SELECT COUNT(*) FROM n, Bravik..tbRow");
    const auto listed = [](std::shared_ptr<const PendingCount> count) {
        Recordset rs({"Name"}, {{"SANTOS"}});
        rs.setCut(std::move(count), QStringLiteral("Type more of the last name."));
        return rs;
    };
    FlexGrid grid;
    grid.resize(600, 300);

    grid.bind(listed(PendingCount::start(db, slowCount, {})));
    QCOMPARE(grid.cutNotice(), QStringLiteral("Still counting; only the first 1 are listed. Type more of the last name."));
    // The count tells the grid when it ends: nothing polls it meanwhile.
    QCOMPARE(grid.findChildren<QTimer*>(), QList<QTimer*>());
    QTRY_COMPARE_WITH_TIMEOUT(grid.cutNotice(),
                              QStringLiteral("3,000,000 found; only the first 1 are listed. Type more of the last name."), 60000);

    grid.bind(listed(PendingCount::start(db, QStringLiteral("SELECT COUNT(*) FROM Bravik..tbNoSuchTable"), {})));
    QTRY_VERIFY_WITH_TIMEOUT(grid.cutNotice().startsWith(QStringLiteral("Only the first 1 are listed; what the search found could "
                                                                        "not be counted (")), 60000);
    QVERIFY2(grid.cutNotice().contains(QStringLiteral("tbNoSuchTable")), qPrintable(grid.cutNotice()));
    QVERIFY(grid.cutNotice().endsWith(QStringLiteral("Type more of the last name.")));

    const auto stillCounting = PendingCount::start(db, slowCount, {});
    grid.bind(listed(stillCounting));
    grid.bind(Recordset({"Name"}, {{"SANTOS"}}));
    QCOMPARE(grid.cutNotice(), QString());
    QVERIFY(stillCounting->wait(60000));
    QVERIFY(earlierCallsRan());   // what its end queued for the grid
    QCOMPARE(grid.cutNotice(), QString());
}

void TestFlexGrid::bindDropsFormatStringUntilSetAgain()
{
    const QString format = QStringLiteral("    |Revenue Center | Code    | Description      |>Amount    ");
    FlexGrid grid;
    grid.setFormatString(format);
    grid.bind(Recordset({"RevenueID", "ItemCode", "ItemDescription", "Amount"}, {{"LAB", "L1", "CBC", "150.00"}}));
    QCOMPARE(grid.formatString(), QString());
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("RevenueID"));
    QCOMPARE(int(grid.cellAlignment(1, 4)), int(Qt::AlignLeft));

    grid.setFormatString(format);
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Revenue Center "));
    QCOMPARE(grid.TextMatrix(0, 4), QStringLiteral("Amount    "));
    QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("CBC"));   // the rows stay
    QCOMPARE(int(grid.cellAlignment(1, 4)), int(Qt::AlignRight));
}

void TestFlexGrid::cellEventsLeaveThenEnter()
{
    FlexGrid grid;
    grid.bind(chargeLines());
    QStringList events;
    connect(&grid, &FlexGrid::leaveCell, &grid,
            [&](int row, int col) { events << QStringLiteral("leave %1,%2").arg(row).arg(col); });
    connect(&grid, &FlexGrid::enterCell, &grid,
            [&](int row, int col) { events << QStringLiteral("enter %1,%2").arg(row).arg(col); });
    grid.setRow(3);
    grid.setRow(3);   // already current: nothing
    grid.setCol(2);
    grid.setCol(9);   // outside: nothing
    QCOMPARE(events, (QStringList{"leave 1,1", "enter 3,1", "leave 3,1", "enter 3,2"}));
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(grid.Col(), 2);
    QVERIFY(grid.selectionModel()->isRowSelected(2, QModelIndex()));
}

void TestFlexGrid::clicksReportGridNumbering()
{
    FlexGrid grid;
    grid.bind(chargeLines());
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicks(&grid, &FlexGrid::gridClicked);
    QSignalSpy doubleClicks(&grid, &FlexGrid::gridDoubleClicked);
    const QRect cell = grid.visualRect(grid.model()->index(1, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first(), (QList<QVariant>{2, 2}));
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(grid.Col(), 2);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(doubleClicks.size(), 1);
    QCOMPARE(doubleClicks.first(), (QList<QVariant>{2, 2}));
}

void TestFlexGrid::enterIsKeptFromDefaultButtonWhenHandled()
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new FlexGrid(&dialog);
    auto* cmdOK = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(grid);
    layout->addWidget(cmdOK);
    cmdOK->setDefault(true);
    grid->bind(chargeLines());
    QSignalSpy okClicks(cmdOK, &QPushButton::clicked);
    dialog.show();
    grid->setFocus();

    QTest::keyClick(grid, Qt::Key_Return);   // nothing listens: the default button takes it
    QTRY_COMPARE(okClicks.size(), 1);

    QSignalSpy enters(grid, &FlexGrid::returnPressed);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(enters.size(), 1);
    QVERIFY(keysDone(&dialog));
    QCOMPARE(okClicks.size(), 1);
}

void TestFlexGrid::coloursPicturesAndClear()
{
    FlexGrid grid;
    grid.bind(chargeLines());
    const QColor found(247, 216, 157);
    grid.setRowBackColor(2, found);
    QCOMPARE(grid.cellBackColor(2, 0), QColor());
    QCOMPARE(grid.cellBackColor(2, 1), found);
    QCOMPARE(grid.cellBackColor(2, 3), found);
    QCOMPARE(grid.cellBackColor(1, 1), QColor());
    grid.setCellBackColor(2, 3, QColor());
    QCOMPARE(grid.cellBackColor(2, 3), QColor());
    grid.setCellForeColor(1, 2, Qt::red);
    QCOMPARE(grid.cellForeColor(1, 2), QColor(Qt::red));

    const QIcon check = solidIcon(Qt::green);
    QVERIFY(grid.cellPicture(1, 0).isNull());
    grid.setCellPicture(1, 0, check);
    QCOMPARE(grid.cellPicture(1, 0).cacheKey(), check.cacheKey());
    QCOMPARE(grid.TextMatrix(1, 0), QString());

    grid.Clear();
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.Cols(), 4);
    QCOMPARE(grid.TextMatrix(0, 1), QString());
    QCOMPARE(grid.TextMatrix(1, 1), QString());
    QVERIFY(grid.cellPicture(1, 0).isNull());
    QCOMPARE(grid.cellBackColor(2, 1), QColor());
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString());
}

void TestFlexGrid::scrollingAndCellRect()
{
    FlexGrid grid;
    QList<QVariantList> rows;
    for (int i = 1; i <= 60; ++i)
        rows << QVariantList{QStringLiteral("C%1").arg(i), QStringLiteral("Item %1").arg(i)};
    grid.bind(Recordset({"Code", "Description"}, rows));
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.TopRow(), 1);
    QVERIFY(grid.rowIsVisible(1));
    QVERIFY(!grid.rowIsVisible(50));
    QVERIFY(grid.rowIsVisible(0));
    QVERIFY(!grid.rowIsVisible(61));

    grid.setTopRow(30);
    QCOMPARE(grid.TopRow(), 30);
    QVERIFY(grid.rowIsVisible(30));
    QVERIFY(!grid.rowIsVisible(1));

    grid.setRow(31);
    grid.setCol(2);
    const QRect rect = grid.cellRect(31, 2);
    const QRect visual = grid.visualRect(grid.model()->index(30, 2)).translated(grid.viewport()->pos());
    QCOMPARE(rect.topLeft(), visual.topLeft());
    QCOMPARE(rect.size(), QSize(grid.columnWidth(2), grid.rowHeight(30)));
    QVERIFY(grid.rect().contains(rect.center()));
    QCOMPARE(grid.childAt(rect.center()), grid.viewport());
    const QRect heading = grid.cellRect(0, 2);
    QCOMPARE(heading.width(), grid.columnWidth(2));
    QVERIFY(heading.bottom() < rect.top());
    QCOMPARE(grid.cellRect(99, 1), QRect());
}

namespace {

// Titles with many blanks over short values, as the windows' format texts are.
const QString kWideTitles = QStringLiteral("  |ID No.                  |Description                                 |Amount                  ");

int shownColumnsWidth(const FlexGrid& grid)
{
    int width = 0;
    for (int c = 0; c < grid.Cols(); ++c)
        width += grid.ColWidth(c);
    return width;
}

int advance(const FlexGrid& grid, const QString& text)
{
    return QFontMetrics(grid.font()).horizontalAdvance(text);
}

} // namespace

void TestFlexGrid::showAllColumns_data()
{
    // The limit, as a share of what the columns take whole; whether the
    // description is cut ("..."); whether the list is wider than the limit
    // (its IDs alone need more).
    QTest::addColumn<double>("share");
    QTest::addColumn<bool>("descriptionCut");
    QTest::addColumn<bool>("widerThanLimit");
    QTest::newRow("room for every column whole") << 1.2 << false << false;
    QTest::newRow("the titles' blanks give up room") << 0.98 << false << false;
    QTest::newRow("narrower than the text: the description is cut") << 0.8 << true << false;
    QTest::newRow("narrower than the IDs themselves") << 0.1 << true << true;
}

// Every column shows whole where there is room; where there is not, the
// values that name no row are cut, never the ID; and the list never
// scrolls sideways.
void TestFlexGrid::showAllColumns()
{
    QFETCH(double, share);
    QFETCH(bool, descriptionCut);
    QFETCH(bool, widerThanLimit);
    QDialog window;
    auto* grid = new FlexGrid(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    grid->setFormatString(kWideTitles);
    grid->setRows(3);
    const QString id = QStringLiteral("0000150012B-2026");
    const QString description = QStringLiteral("COMPLETE BLOOD COUNT WITH PLATELET COUNT");
    grid->setTextMatrix(1, 1, id);
    grid->setTextMatrix(1, 2, description);
    grid->setTextMatrix(2, 3, QStringLiteral("1,250.00"));
    QList<int> titled;
    for (int c = 1; c < grid->Cols(); ++c)
        titled << grid->ColWidth(c);
    giveListsTheirRoom(&window);
    grid->showAllColumns(5000);
    const int whole = grid->minimumSizeHint().width();
    const int limit = int(whole * share);
    grid->showAllColumns(limit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    QCOMPARE(grid->minimumSizeHint().width() > limit, widerThanLimit);
    QVERIFY2(grid->ColWidth(1) > advance(*grid, id), "the ID is cut");
    QCOMPARE(grid->ColWidth(2) <= advance(*grid, description), descriptionCut);
    for (int c = 1; c < grid->Cols(); ++c) {
        const int heading = grid->horizontalHeader()->fontMetrics().horizontalAdvance(grid->TextMatrix(0, c).trimmed());
        if (!widerThanLimit)   // a list of many columns cuts headings too
            QVERIFY2(grid->ColWidth(c) > heading, qPrintable(QString::number(c)));
    }
    if (share >= 1)
        QCOMPARE(grid->ColWidth(3), titled[2]);
    else
        QVERIFY(grid->ColWidth(3) < titled[2]);
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    // Neither the keys nor a chosen cell move the view sideways.
    grid->setFocus();
    grid->setRow(1);
    grid->setCol(3);
    QTest::keyClick(grid, Qt::Key_End);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(grid->horizontalScrollBar()->value(), 0);
    QCOMPARE(grid->columnViewportPosition(1), grid->ColWidth(0));
}

// Which headings name a row: the value under them is never cut.
void TestFlexGrid::namesRow_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("names");
    for (const char* h : {"IDNum", "ID No.", "ID", "Control No.", "ControlNum", "Hosp. No.", "Hospital No.", "HospNum",
                          "Lastname", "Last Name", "First Name", "Middlename", "Name", "   IDNum         ",
                          "Admission No.", "Adm #", " Patients Name ", "Chargeslip", "Trans. No.", "Ref. No."})
        QTest::newRow(h) << QString::fromLatin1(h) << true;
    for (const char* h : {"Examination Date", "Status", "Medical Examiner", "Company", "Address", "SSS/GSIS No.",
                          "Account Code", "Remarks", "Transaction Date", "Admission Date", "Package", ""})
        QTest::newRow(*h ? h : "(blank)") << QString::fromLatin1(h) << false;
}

void TestFlexGrid::namesRow()
{
    QFETCH(QString, heading);
    QFETCH(bool, names);
    QCOMPARE(FlexGrid::namesRow(heading), names);
}

// A list that shows all its columns sizes them again at every bind, to
// every row it lists (not only those in view): an ID far down is whole.
void TestFlexGrid::bindAfterShowAllColumnsSizesToEveryRow()
{
    QDialog window;
    auto* grid = new FlexGrid(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    grid->setMinimumHeight(120);
    grid->setFormatString(QStringLiteral("   |IDNum   |Status   "));
    grid->showAllColumns(900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<QVariantList> rows;
    for (int i = 0; i < 300; ++i)
        rows << QVariantList{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("DONE")};
    const QString longId = QStringLiteral("00001500120000-LONG");
    rows[299][0] = longId;
    grid->bind(Recordset({"IDNum", "Status"}, rows));
    grid->setFormatString(QStringLiteral("   |IDNum   |Status   "));
    QApplication::processEvents();
    QVERIFY2(grid->ColWidth(1) > advance(*grid, longId),
             qPrintable(QStringLiteral("%1 <= %2").arg(grid->ColWidth(1)).arg(advance(*grid, longId))));
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
}

// However many rows a result has and however alike their lengths, the
// column of a value that names the row is as wide as the widest of them
// as drawn, wherever it stands.
void TestFlexGrid::boundValuesAreNeverCut_data()
{
    QTest::addColumn<QStringList>("values");
    QStringList narrowThenWide(3000, QStringLiteral("IIIIIIIIIILLLL"));
    narrowThenWide << QStringLiteral("WWWWWWWWWWMMMM");
    QTest::newRow("one wide value after thousands as long") << narrowThenWide;
    // Many values near the widest, more than are measured one by one.
    QStringList near;
    const QString letters = QStringLiteral("MWABCDEHKNOQRUV");
    for (int i = 0; i < 400; ++i) {
        QString value = letters;
        std::rotate(value.begin(), value.begin() + i % letters.size(), value.end());
        near << value + QString::number(i % 7);
    }
    QTest::newRow("hundreds near the widest") << near;
    QTest::newRow("kerned pairs") << QStringList{"AVAVAVAVAVAV", "TOTOTOTOTOTO", "WAWAWAWAWAWA", "LTLTLTLTLTLT", "ABCDEFGHIJKL"};
    QTest::newRow("accents and other scripts")
        << QStringList{"PEÑA", "IBAÑEZ", QString::fromUtf8("NGUYE\u0302\u0303N THI"), QString::fromUtf8("\u9673\u5927\u6587\u9673\u5927\u6587"),
                       QString::fromUtf8("\u05d3\u05d5\u05d3"), "SANTOS"};
}

void TestFlexGrid::boundValuesAreNeverCut()
{
    QFETCH(QStringList, values);
    QDialog window;
    auto* grid = new FlexGrid(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    grid->showAllColumns(5000);
    QList<QVariantList> rows;
    for (const QString& value : values)
        rows << QVariantList{value, QStringLiteral("A")};
    grid->bind(Recordset({"IDNum", "Status"}, rows));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QString& value : values)
        QVERIFY2(grid->ColWidth(1) > advance(*grid, value),
                 qPrintable(QStringLiteral("%1: %2 <= %3").arg(value).arg(grid->ColWidth(1)).arg(advance(*grid, value))));
}

// Dates and amounts are fitted from their longest texts and the rows on
// screen: the widest amount far below the screen still shows whole.
void TestFlexGrid::datesAndNumbersFitTheirLongest()
{
    QDialog window;
    auto* grid = new FlexGrid(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    grid->showAllColumns(5000);
    QList<QVariantList> rows;
    const QDateTime day(QDate(2024, 3, 1), QTime(8, 0));
    for (int i = 0; i < 10000; ++i)
        rows << QVariantList{day.addSecs(i * 61), double(i % 90) + 0.5, i % 7 == 0};
    rows[9000][1] = 1234567.125;
    grid->bind(Recordset({"TransDate", "Amount", "Paid"}, rows));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const auto& [col, text] : QList<std::pair<int, QString>>{
             {1, QStringLiteral("2024-03-08 09:19:00")}, {2, QStringLiteral("1234567.125")}, {3, QStringLiteral("False")}})
        QVERIFY2(grid->ColWidth(col) > advance(*grid, text),
                 qPrintable(QStringLiteral("%1: %2 <= %3").arg(text).arg(grid->ColWidth(col)).arg(advance(*grid, text))));
    QCOMPARE(grid->TextMatrix(9001, 2), QStringLiteral("1234567.125"));
}

// A bound result's cells draw exactly as the same texts written cell by
// cell: values, Nulls, numbers to the right, the current row highlighted.
// The bound cells have no items of their own.
void TestFlexGrid::boundListDrawsAsWrittenList()
{
    const Recordset rs({"Code", "Description", "Amount"},
                       {{"LAB01", "CBC", 150.0}, {"XR02", QVariant(), 12.5}, {"PE03", "Physical exam", 0}, {"US04", "", 1250.75}});
    FlexGrid bound, written;
    bound.bind(rs);
    written.setCols(4);
    written.setRows(rs.recordCount() + 1);
    for (int c = 0; c < rs.columnCount(); ++c)
        written.setTextMatrix(0, c + 1, rs.columnName(c));
    written.setColAlignment(3, Qt::AlignRight);
    for (int r = 0; r < rs.recordCount(); ++r)
        for (int c = 0; c < rs.columnCount(); ++c)
            written.setTextMatrix(r + 1, c + 1, Recordset::toText(rs.cell(r, c)));
    for (FlexGrid* grid : {&bound, &written}) {
        grid->resize(420, 200);
        for (int c = 0; c < grid->Cols(); ++c)
            grid->setColWidth(c, c == 0 ? 15 : 110);
        grid->setRow(2);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
    }
    QCOMPARE(bound.viewport()->grab().toImage(), written.viewport()->grab().toImage());

    int items = 0;
    for (int r = 0; r < bound.rowCount(); ++r)
        for (int c = 0; c < bound.columnCount(); ++c)
            items += bound.gridModel()->hasOwnCell(r + 1, c);
    QCOMPARE(items, 0);
    for (int r = 1; r < bound.Rows(); ++r)
        for (int c = 1; c < bound.Cols(); ++c)
            QCOMPARE(bound.TextMatrix(r, c), written.TextMatrix(r, c));
}

// What the program writes, colours or pictures over a bound cell shows over
// its value; rows and columns taken away take their values with them.
void TestFlexGrid::boundCellsUnderTheProgramsOwn()
{
    FlexGrid grid;
    grid.bind(chargeLines());
    grid.setTextMatrix(1, 3, QStringLiteral("150.00"));
    grid.setTextMatrix(2, 2, QStringLiteral("XRAY"));
    grid.setTextMatrix(3, 1, QString());
    QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("150.00"));
    QCOMPARE(int(grid.cellAlignment(1, 3)), int(Qt::AlignRight));   // a number's cell keeps its place
    QCOMPARE(grid.TextMatrix(2, 2), QStringLiteral("XRAY"));
    QCOMPARE(grid.TextMatrix(3, 1), QString());
    QCOMPARE(grid.TextMatrix(3, 2), QStringLiteral("Physical exam"));

    grid.setCellBackColor(2, 3, Qt::yellow);
    grid.setCellPicture(2, 1, solidIcon(Qt::green));
    QCOMPARE(grid.TextMatrix(2, 3), QStringLiteral("12.5"));
    QCOMPARE(int(grid.cellAlignment(2, 3)), int(Qt::AlignRight));
    QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("XR02"));
    QCOMPARE(grid.cellBackColor(2, 3), QColor(Qt::yellow));
    grid.setColAlignment(3, Qt::AlignHCenter);
    QCOMPARE(int(grid.cellAlignment(3, 3)), int(Qt::AlignHCenter));

    grid.setRows(2);
    grid.setRows(4);
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("LAB01"));
    QCOMPARE(grid.TextMatrix(2, 1), QString());
    QCOMPARE(grid.TextMatrix(3, 2), QString());
    grid.setCols(3);
    grid.setCols(4);
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("CBC"));
    QCOMPARE(grid.TextMatrix(1, 3), QString());

    grid.bind(chargeLines());
    QCOMPARE(grid.TextMatrix(1, 3), QStringLiteral("150"));
    QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("XR02"));
    QCOMPARE(grid.cellBackColor(2, 3), QColor());
    grid.Clear();
    QCOMPARE(grid.Rows(), 4);
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 1; c < grid.Cols(); ++c)
            QCOMPARE(grid.TextMatrix(r, c), QString());
}

// Typing in a bound list goes to the next row whose cell in the current
// column starts with what was typed, without regard to case, wrapping
// around; the same letter again goes on to the next such row.
void TestFlexGrid::typingFindsBoundRows_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("rows");   // the current row after each key
    QTest::newRow("first below") << 1 << 1 << "C" << QList<int>{4};
    QTest::newRow("same letter goes on") << 1 << 1 << "SSSS" << QList<int>{2, 3, 5, 2};
    QTest::newRow("without regard to case") << 2 << 1 << "S" << QList<int>{3};
    QTest::newRow("wraps around") << 5 << 1 << "R" << QList<int>{1};
    QTest::newRow("no such row") << 2 << 1 << "Z" << QList<int>{2};
    QTest::newRow("current column") << 1 << 2 << "5" << QList<int>{5};
}

void TestFlexGrid::typingFindsBoundRows()
{
    QFETCH(int, from);
    QFETCH(int, col);
    QFETCH(QString, keys);
    QFETCH(QList<int>, rows);
    FlexGrid grid;
    grid.bind(Recordset({"Name", "Code"}, {{"REYES", "1"}, {"SANTOS", "2"}, {"salazar", "3"}, {"CRUZ", "4"}, {"SY", "5"}}));
    grid.setRow(from);
    grid.setCol(col);
    QList<int> seen;
    for (const QChar key : keys) {
        QTest::keyClick(&grid, key.toLatin1());
        seen << grid.Row();
    }
    QCOMPARE(seen, rows);
    QCOMPARE(grid.Col(), col);
}

// The repeated letter of typing is the view's: the model's match() finds
// what starts with the text given, as any item model's does.
void TestFlexGrid::matchIsTheModelsOwn()
{
    FlexGrid grid;
    grid.bind(Recordset({"Name"}, {{"REYES"}, {"SANTOS"}, {"salazar"}, {"CRUZ"}, {"SY"}}));
    const QAbstractItemModel* model = grid.model();
    const QModelIndex top = model->index(0, 1);
    const auto rows = [](const QModelIndexList& found) {
        QList<int> result;
        for (const QModelIndex& at : found)
            result << at.row();
        return result;
    };
    QCOMPARE(rows(model->match(top, Qt::DisplayRole, QStringLiteral("SS"), -1, Qt::MatchStartsWith)), QList<int>{});
    QCOMPARE(rows(model->match(top, Qt::DisplayRole, QStringLiteral("S"), -1, Qt::MatchStartsWith)), (QList<int>{1, 2, 4}));
    QCOMPARE(rows(model->match(top, Qt::DisplayRole, QStringLiteral("SA"), -1, Qt::MatchStartsWith)), (QList<int>{1, 2}));
}

// A list that shows all its columns asks for their width (its minimum size
// hint) and leaves its window and the panel beside it alone; the window
// that gives its lists their room grows to the hint and keeps the panel at
// its least width.
void TestFlexGrid::listAsksAndWindowDecides_data()
{
    QTest::addColumn<bool>("windowDecides");
    QTest::newRow("a plain window") << false;
    QTest::newRow("a window that gives its lists their room") << true;
}

void TestFlexGrid::listAsksAndWindowDecides()
{
    QFETCH(bool, windowDecides);
    QDialog window;
    auto* row = new QHBoxLayout(&window);
    auto* panel = new QWidget(&window);
    auto* boxes = new QVBoxLayout(panel);
    boxes->addWidget(new QLineEdit(panel));
    auto* grid = new FlexGrid(&window);
    row->addWidget(panel);
    row->addWidget(grid);
    window.resize(200, 150);
    if (windowDecides)
        giveListsTheirRoom(&window);
    grid->setFormatString(kWideTitles);
    grid->showAllColumns(panel);
    int headings = 0;
    for (int c = 1; c < grid->Cols(); ++c)
        headings += grid->horizontalHeader()->fontMetrics().horizontalAdvance(grid->TextMatrix(0, c).trimmed());
    QVERIFY2(grid->minimumSizeHint().width() > headings,
             qPrintable(QStringLiteral("%1 <= %2").arg(grid->minimumSizeHint().width()).arg(headings)));
    QCOMPARE(grid->minimumWidth(), 0);
    if (windowDecides) {
        QCOMPARE(window.width(), roomOnScreen(&window).width());   // a list beside a panel takes the screen's width
        QCOMPARE(panel->maximumWidth(), panel->minimumSizeHint().width());
    } else {
        QCOMPARE(window.size(), QSize(200, 150));
        QCOMPARE(panel->maximumWidth(), QWIDGETSIZE_MAX);
    }
}

// A window closed for good with a long list gives the memory of its rows
// back to the system, also when what the program made meanwhile lies above
// them in the heap (the freed rows are then not at its end).
void TestFlexGrid::closedListGivesItsMemoryBack()
{
    giveBackFreedMemory();
    const qint64 before = residentMemory();
    auto* window = new QDialog;
    auto* grid = new FlexGrid(window);
    (new QVBoxLayout(window))->addWidget(grid);
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 10000; ++i) {
            QVariantList row;
            for (int c = 0; c < 8; ++c)
                row << QStringLiteral("%1 GENERAL MALVAR STREET CORNER MABINI %2").arg(i).arg(c);
            rows << row;
        }
        grid->bind(Recordset({"A", "B", "C", "D", "E", "F", "G", "H"}, rows));
    }
    const qint64 listed = residentMemory();
    const auto madeMeanwhile = std::make_unique<char[]>(100 * 1024);
    madeMeanwhile[0] = 1;
    window->close();
    delete window;
    QVERIFY(workersEnded());   // the memory goes back beside the window
    const qint64 after = residentMemory();
    const qint64 grown = listed - before;
    QVERIFY2(grown > 8 * 1048576, qPrintable(QStringLiteral("the list took only %1 MB").arg(grown / 1048576)));
    QVERIFY2(after - before < grown / 3,
             qPrintable(QStringLiteral("before %1 MB, listed %2 MB, closed %3 MB")
                            .arg(before / 1048576).arg(listed / 1048576).arg(after / 1048576)));
}

void TestFlexGrid::showAllColumnsGrowsFixedWindow()
{
    QDialog window;
    auto* grid = new FlexGrid(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.setFixedSize(200, 150);
    giveListsTheirRoom(&window);
    grid->setFormatString(kWideTitles);
    grid->showAllColumns(1000);
    QVERIFY(window.width() > shownColumnsWidth(*grid));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    // Grown before it was shown, it is still placed where a new window goes
    // (in the middle of the screen), not left where it was made.
    const QRect free = window.screen()->availableGeometry();
    QVERIFY2(qAbs(window.frameGeometry().center().x() - free.center().x()) <= 2,
             qPrintable(QStringLiteral("window at x %1, width %2, screen width %3")
                            .arg(window.frameGeometry().x()).arg(window.frameGeometry().width()).arg(free.width())));
}

// A list box whose entries hide a code behind a run of blanks (a
// description, 150 blanks, the code) cannot be scrolled to show it: not by
// a scroll bar, the keys, the wheel, nor by choosing the entry.
void TestFlexGrid::listBoxKeepsPaddedCodeOutOfSight()
{
    QDialog window;
    auto* list = new QListWidget(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(list);
    window.resize(300, 200);
    for (const char* description : {"CHEST X-RAY PA VIEW", "SKULL SERIES", "LUMBOSACRAL SPINE AP/LATERAL"})
        list->addItem(QString::fromLatin1(description) + QString(150, QLatin1Char(' ')) + QStringLiteral("XR01"));
    keepFromScrollingSideways(list);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    list->setFocus();
    list->setCurrentRow(2);
    list->scrollToItem(list->item(2), QAbstractItemView::EnsureVisible);
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Right, Qt::Key_Right})
        QTest::keyClick(list, key);
    QWheelEvent wheel(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(-120, 0),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    list->resize(250, 200);   // the view sets its range again on a resize
    QApplication::processEvents();
    QCOMPARE(list->horizontalScrollBar()->value(), 0);
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(list->visualItemRect(list->item(2)).left(), 0);
}

// What a cell shows is what Ctrl+C copies and what a screen reader reads:
// a bound value, a text written over it, a number, a Null.
void TestFlexGrid::cellsReadAsTheyShow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::newRow("bound value") << 1 << 1 << "LAB01";
    QTest::newRow("bound number") << 2 << 3 << "12.5";
    QTest::newRow("written over a bound value") << 3 << 2 << "PHYSICAL EXAMINATION";
    QTest::newRow("Null") << 2 << 2 << "";
}

void TestFlexGrid::cellsReadAsTheyShow()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, text);
    FlexGrid grid;
    grid.bind(chargeLines());
    grid.setTextMatrix(3, 2, QStringLiteral("PHYSICAL EXAMINATION"));
    grid.resize(420, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setRow(row);
    grid.setCol(col);
    QCOMPARE(grid.model()->index(row - 1, col).data(Qt::DisplayRole).toString(), text);

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    grid.setFocus();
    QTest::keySequence(&grid, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(table && table->tableInterface());
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row - 1, col);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), text);
}

// A cell or a heading that its column cuts shows its whole text as a tip;
// one shown whole shows none.
void TestFlexGrid::cutTextIsShownWholeAsATip()
{
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("|Lastname|Sex"));
    grid.setRows(3);
    grid.setTextMatrix(1, 1, QStringLiteral("DE LOS SANTOS-VILLANUEVA"));
    grid.setTextMatrix(2, 1, QStringLiteral("UY"));
    grid.setTextMatrix(1, 2, QStringLiteral("F"));
    grid.setColumnWidth(1, 40);
    grid.setColumnWidth(2, 60);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const auto tipAt = [](QWidget* on, const QPoint& pos) {
        QToolTip::hideText();   // a tip goes after a short while
        QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
        QHelpEvent help(QEvent::ToolTip, pos, on->mapToGlobal(pos));
        QApplication::sendEvent(on, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const auto cellTip = [&](int row, int col) {
        return tipAt(grid.viewport(), grid.visualRect(grid.model()->index(row - 1, col)).center());
    };
    const auto headingTip = [&](int col) {
        QHeaderView* header = grid.horizontalHeader();
        return tipAt(header->viewport(), QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                                                 header->height() / 2));
    };
    QCOMPARE(cellTip(1, 1), QStringLiteral("DE LOS SANTOS-VILLANUEVA"));
    QCOMPARE(cellTip(2, 1), QString());
    QCOMPARE(cellTip(1, 2), QString());
    QCOMPARE(headingTip(1), QStringLiteral("Lastname"));
    QCOMPARE(headingTip(2), QString());
    // Widened by hand, the column shows the name whole: no tip.
    grid.setColumnWidth(1, 400);
    QCOMPARE(cellTip(1, 1), QString());
    QToolTip::hideText();
}

// The list offers no sorting: its headings cannot be clicked and show no
// sort mark, and neither a click on a heading nor a sort asked of the view
// changes the order: every row stays whole, in the order of its result.
void TestFlexGrid::sortingKeepsRowsWhole()
{
    FlexGrid grid;
    const Recordset rs = chargeLines();
    grid.bind(rs);
    grid.resize(400, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.horizontalHeader();
    QVERIFY(!grid.isSortingEnabled());
    QVERIFY(!header->sectionsClickable());
    QVERIFY(!header->isSortIndicatorShown());
    const auto rowsInOrder = [&] {
        QStringList listed;
        for (int r = 1; r < grid.Rows(); ++r)
            listed << grid.TextMatrix(r, 1) + "|" + grid.TextMatrix(r, 2) + "|" + grid.TextMatrix(r, 3);
        return listed;
    };
    QStringList result;
    for (int r = 0; r < rs.recordCount(); ++r)
        result << Recordset::toText(rs.cell(r, 0)) + "|" + Recordset::toText(rs.cell(r, 1)) + "|"
                + Recordset::toText(rs.cell(r, 2));
    for (int col : {1, 3}) {
        const QPoint heading(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
        QCOMPARE(rowsInOrder(), result);
    }
    grid.sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(rowsInOrder(), result);
    grid.sortByColumn(3, Qt::AscendingOrder);
    QCOMPARE(rowsInOrder(), result);
    QVERIFY(!header->isSortIndicatorShown());
}

// The list shares the rows of the result it shows (no copy) and lets them
// go when it shows another, is emptied, or its rows are taken away.
void TestFlexGrid::replacedListLetsItsRowsGo_data()
{
    QTest::addColumn<QString>("how");
    for (const char* how : {"bind", "Clear", "setRows", "setCols"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestFlexGrid::replacedListLetsItsRowsGo()
{
    QFETCH(QString, how);
    FlexGrid grid;
    Recordset rs = chargeLines();
    QVERIFY(rs.rows().isDetached());
    grid.bind(rs);
    QVERIFY(!rs.rows().isDetached());   // shared with the list, not copied
    if (how == "bind")
        grid.bind(Recordset({"Code"}, {{"US04"}}));
    else if (how == "Clear")
        grid.Clear();
    else if (how == "setRows")
        grid.setRows(1);
    else
        grid.setCols(1);
    QVERIFY(rs.rows().isDetached());
}

QTEST_MAIN(TestFlexGrid)
#include "test_flexgrid.moc"
