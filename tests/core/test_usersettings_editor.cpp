// The user-rights editor and the two procedures behind it: listing and
// searching employees, choosing one, ticking menu entries, and saving them
// all or none.
#include "core/Globals.h"
#include "core/ModFuncMenus.h"
#include "core/frmUserSetting.h"
#include "core/frmVelmora.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"
#include "tests/support/WindowFixture.h"
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include "platform/ui/FlexGrid.h"
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {

const QColor kFound(247, 216, 157);

// A small clinic: four catalogue entries (stored out of order) and employees
// of departments 00, 8 and 53. REYES already has rights on entries 1 and 2.
void seed(TestDb& db)
{
    for (const auto& [id, description] : QList<QPair<QString, QString>>{
             {"10", "Result Entry"}, {"2", "Register Out Patient"}, {"1", "Registration Entry"}, {"3", "Posting of Charges"}})
        db.exec("INSERT INTO Bravik..tbMenu (MenuID, Description, Status) VALUES (?, ?, 1)", {id, description});
    // (The window fixture seeds this one already.)
    if (db.scalar("SELECT COUNT(*) FROM Password..tbPasswordMaster WHERE EmployeeID = 'E001'") == "0")
        db.addEmployee("E001", "SANTOS", "JUAN", "PW1", "00", "A", "S");
    db.addEmployee("E002", "SANCHEZ", "MARIA", "PW2", "8");
    db.addEmployee("E003", "REYES", "ANA", "PW3", "00");
    db.addEmployee("E004", "CRUZ", "PEDRO", "PW4", "53");
    db.exec("INSERT INTO Bravik..tbUserSettings (EmployeeID, MenuID, Status) VALUES ('E003', '1', 1)");
    db.exec("INSERT INTO Bravik..tbUserSettings (EmployeeID, MenuID, Status) VALUES ('E003', '2', 0)");
    db.loginAs("E001");
}

// Opens the editor through the modal host and runs `script` on it.
bool runEditor(ScriptedHost& host, const std::function<void(frmUserSetting*)>& script)
{
    bool ran = false;
    host.once("frmUserSetting", [&](QDialog* w) {
        ran = true;
        script(qobject_cast<frmUserSetting*>(w));
    });
    showModal(frmUserSetting::instance());
    return ran;
}

// Table rows as Qt numbers them (data row r + 1 of the grid): whether the
// program gave the cell something of its own, and what the cell shows.
bool ownCell(const FlexGrid* grid, int row, int col)
{
    return grid->gridModel()->hasOwnCell(row + 1, col);
}

QVariant cellOf(const FlexGrid* grid, int row, int col, int role = Qt::DisplayRole)
{
    return grid->gridModel()->cellData(row + 1, col, role);
}

QStringList column(const FlexGrid* grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (ownCell(grid, r, col) ? cellOf(grid, r, col).toString() : QString());
    return out;
}

int rowOf(const FlexGrid* grid, const QString& code)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (ownCell(grid, r, 1) && cellOf(grid, r, 1).toString().trimmed() == code)
            return r;
    return -1;
}

QPoint cellCentre(const FlexGrid* grid, int row, int col)
{
    return grid->visualRect(grid->model()->index(row, col)).center();
}

void clickCell(FlexGrid* grid, int row, int col)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
}

// A person's double-click: the first click, then the double-click.
void doubleClickCell(FlexGrid* grid, int row, int col)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
}

// "1" when the row's picture is the ticked box, "0" for the empty box.
QStringList pictures(const frmUserSetting* w)
{
    const QImage ticked = w->imgCheck->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage empty = w->imgUncheck->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QStringList out;
    for (int r = 0; r < w->grdMenu->rowCount(); ++r) {
        const bool own = ownCell(w->grdMenu, r, 0);
        const QImage image = own ? cellOf(w->grdMenu, r, 0, Qt::DecorationRole).value<QIcon>().pixmap(ticked.size()).toImage().convertToFormat(QImage::Format_ARGB32)
                                  : QImage();
        out << (image == ticked ? "1" : image == empty ? "0" : "?");
    }
    return out;
}

// The employee's stored rights as "MenuID=status" in menu order.
QStringList savedRights(TestDb& db, const QString& employee)
{
    Recordset rs = db.exec("SELECT MenuID, Status FROM Bravik..tbUserSettings WHERE EmployeeID = ? "
                           "ORDER BY CAST(MenuID AS INTEGER)",
                           {employee});
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.text("MenuID") + "=" + (ModFunc::menuStatusTrue(rs.value("Status")) ? "1" : "0");
    return out;
}

bool coloured(const FlexGrid* grid, int row)
{
    for (int c = 1; c < grid->columnCount(); ++c)
        if (const QBrush back = cellOf(grid, row, c, Qt::BackgroundRole).value<QBrush>();
            back.color() != kFound || back.style() == Qt::NoBrush)
            return false;
    return true;
}

bool anyColour(const FlexGrid* grid)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (ownCell(grid, r, c) && cellOf(grid, r, c, Qt::BackgroundRole).isValid())
                return true;
    return false;
}

// The test database's connection, keeping the procedures called with their
// values. When `failOn` is set, the statement or procedure whose text holds it
// fails: with a DbError, or with an error of another kind.
class CallLog : public Connection {
public:
    explicit CallLog(std::shared_ptr<Connection> inner) : m_inner(std::move(inner)) {}

    QList<QPair<QString, QVariantList>> calls;
    QString failOn;
    bool dbError = true;

    Recordset execute(const QString& sql, const QVariantList& params) override
    {
        failIf(sql);
        return m_inner->execute(sql, params);
    }
    ProcResult callProc(const QString& name, const QVariantList& values, int outputCount) override
    {
        calls << qMakePair(name, values);
        failIf(name);
        return m_inner->callProc(name, values, outputCount);
    }
    void beginTrans() override { m_inner->beginTrans(); }
    void commitTrans() override { m_inner->commitTrans(); }
    void rollbackTrans() override { m_inner->rollbackTrans(); }
    bool inTransaction() const override { return m_inner->inTransaction(); }
    QString backend() const override { return m_inner->backend(); }

private:
    void failIf(const QString& text)
    {
        if (failOn.isEmpty() || !text.contains(failOn))
            return;
        if (dbError)
            throw DbError("The server went away");
        throw std::runtime_error("The server went away");
    }
    std::shared_ptr<Connection> m_inner;
};

// Puts a CallLog between the logged-in user and the test database.
std::shared_ptr<CallLog> logCalls(TestDb& db)
{
    auto log = std::make_shared<CallLog>(db.connection());
    db.user().attach(log, db.settings());
    return log;
}

// A failure of the database on the third row the save stores for an employee.
void failOnThirdRow(TestDb& db)
{
    db.conn().executeScript(
        "CREATE TEMP TRIGGER failThirdRow BEFORE INSERT ON Bravik.tbUserSettings "
        "WHEN (SELECT COUNT(*) FROM Bravik.tbUserSettings WHERE EmployeeID = NEW.EmployeeID) >= 2 "
        "BEGIN SELECT RAISE(ABORT, 'tbUserSettings is full'); END;");
}

} // namespace

class TestUserSettingsEditor : public QObject {
    Q_OBJECT

private slots:
    void employeeList()
    {
        TestDb db;
        seed(db);
        db.addEmployee("E005", "DIAZ", "LUIS", "PW5", "8 ");
        ScriptedHost host;
        MsgQueue msgs;

        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Form1"));
            QCOMPARE(w->sstUserSetting->currentIndex(), 0);
            QVERIFY(!w->sstUserSetting->isTabEnabled(1));
            QVERIFY(w->grdUsers->isEnabled());
            // Departments 00 and 8 only, by last name; the department column is hidden.
            QCOMPARE(column(w->grdUsers, 0), (QStringList{"1", "2", "3", "4"}));
            QCOMPARE(column(w->grdUsers, 1), (QStringList{"E005", "E003", "E002", "E001"}));
            QCOMPARE(column(w->grdUsers, 2), (QStringList{"DIAZ, LUIS", "REYES, ANA", "SANCHEZ, MARIA", "SANTOS, JUAN"}));
            QCOMPARE(column(w->grdUsers, 3).replaceInStrings(" ", ""), (QStringList{"8", "00", "8", "00"}));
            QVERIFY(w->grdUsers->isColumnHidden(3));
            QCOMPARE(w->grdUsers->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Code "));
            QCOMPARE(w->grdUsers->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Employee Name"));
        }));
        QCOMPARE(msgs.count(), 0);
    }

    void noEmployeesLeavesListDisabled()
    {
        TestDb db;
        db.addEmployee("E004", "CRUZ", "PEDRO", "PW4", "53");
        ScriptedHost host;
        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            QCOMPARE(w->grdUsers->rowCount(), 0);
            QVERIFY(!w->grdUsers->isEnabled());
        }));
    }

    void searchColouring()
    {
        TestDb db;
        seed(db);
        for (int i = 1; i <= 40; ++i)
            db.addEmployee(QString("T%1").arg(i, 3, 10, QChar('0')), QString("TORRES%1").arg(i, 2, 10, QChar('0')), "X");
        ScriptedHost host;

        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            FlexGrid* g = w->grdUsers;
            const int sanchez = rowOf(g, "E002");
            const int santos = rowOf(g, "E001");

            // Typed letters turn to upper case; the first name beginning with the text is coloured.
            QTest::keyClicks(w->txtSearch, "san");
            QCOMPARE(w->txtSearch->text(), QStringLiteral("SAN"));
            QVERIFY(coloured(g, sanchez));
            QVERIFY(!coloured(g, santos));
            QVERIFY(ownCell(g, sanchez, 0));
            QVERIFY(!cellOf(g, sanchez, 0, Qt::BackgroundRole).isValid());

            // A longer text colours the next match too; the first one keeps its colour.
            QTest::keyClicks(w->txtSearch, "t");
            QVERIFY(coloured(g, santos));
            QVERIFY(coloured(g, sanchez));
            QVERIFY(!coloured(g, rowOf(g, "E003")));

            // Emptying the box clears every colour.
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(w->txtSearch, Qt::Key_Backspace);
            QCOMPARE(w->txtSearch->text(), QString());
            QVERIFY(!anyColour(g));

            // A text that begins no name colours nothing.
            QTest::keyClicks(w->txtSearch, "zz");
            QVERIFY(!anyColour(g));
            QTest::keyClick(w->txtSearch, Qt::Key_Backspace);
            QTest::keyClick(w->txtSearch, Qt::Key_Backspace);

            // The found row is scrolled to the top of the list.
            QTest::keyClicks(w->txtSearch, "torres05");
            const int torres05 = rowOf(g, "T005");
            QVERIFY(coloured(g, torres05));
            QCOMPARE(g->rowAt(0), torres05);
        }));
    }

    void chooseEmployee_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("statuses");

        QTest::newRow("double-click") << "double-click" << "E003" << "REYES, ANA" << QStringList{"1", "0", "0", "0"};
        QTest::newRow("Enter on a row") << "enter" << "E002" << "SANCHEZ, MARIA" << QStringList{"0", "0", "0", "0"};
        QTest::newRow("Down from the search box, then Enter") << "down" << "E003" << "REYES, ANA"
                                                              << QStringList{"1", "0", "0", "0"};
    }
    void chooseEmployee()
    {
        QFETCH(QString, how);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QStringList, statuses);

        TestDb db;
        seed(db);
        ScriptedHost host;
        MsgQueue msgs;

        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            FlexGrid* g = w->grdUsers;
            const int row = rowOf(g, code);
            if (how == "double-click") {
                doubleClickCell(g, row, 2);
            } else if (how == "enter") {
                g->setFocus();
                clickCell(g, row, 1);
                QTest::keyClick(g, Qt::Key_Return);
            } else {
                w->txtSearch->setFocus();
                QTest::keyClick(w->txtSearch, Qt::Key_Down);
                QCOMPARE(g->currentRow(), 0);
                QCOMPARE(g->selectionModel()->selectedRows().size(), 1);
                QTest::keyClick(g, Qt::Key_Return);
            }
            QCOMPARE(w->sstUserSetting->currentIndex(), 1);
            QCOMPARE(w->lblName->text(), name);
            QCOMPARE(w->employeeCode(), code);
            // The whole catalogue in menu order, with the employee's ticks.
            QCOMPARE(column(w->grdMenu, 1), (QStringList{"1", "2", "3", "10"}));
            QCOMPARE(column(w->grdMenu, 2),
                     (QStringList{"Registration Entry", "Register Out Patient", "Posting of Charges", "Result Entry"}));
            QCOMPARE(column(w->grdMenu, 3), statuses);
            QCOMPARE(pictures(w), statuses);
            QVERIFY(w->grdMenu->isColumnHidden(3));
            QCOMPARE(w->grdMenu->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Menu Description"));
            QCOMPARE(w->grdMenu->currentColumn(), 1);
        }));
        QCOMPARE(msgs.count(), 0);
    }

    // The code columns fit their content and the descriptions take the rest of
    // the grid's width, so no description is cut while room is free beside it.
    void gridColumnsFitAndStretch()
    {
        TestDb db;
        seed(db);
        ScriptedHost host;
        MsgQueue msgs;
        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            w->resize(900, 500);
            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E003"), 2);
            QCOMPARE(w->sstUserSetting->currentIndex(), 1);
            for (FlexGrid* g : {w->grdUsers, w->grdMenu}) {
                QCoreApplication::processEvents();
                int used = 0;
                for (int c = 0; c < g->columnCount(); ++c)
                    used += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
                QVERIFY2(qAbs(used - g->viewport()->width()) <= 2,
                         qPrintable(QStringLiteral("%1: columns use %2 of %3 px").arg(g->objectName()).arg(used).arg(g->viewport()->width())));
                for (int r = 0; r < g->rowCount(); ++r)
                    for (int c = 1; c <= 2; ++c)
                        if (ownCell(g, r, c))
                            QVERIFY2(g->columnWidth(c) >= g->fontMetrics().horizontalAdvance(cellOf(g, r, c).toString()),
                                     qPrintable(cellOf(g, r, c).toString()));
            }
        }));
        QCOMPARE(msgs.count(), 0);
    }

    // Going back to "Users" locks the rights tab until an employee is chosen
    // again; an employee without rights gets the whole catalogue unticked,
    // never the rows of the employee shown before.
    void backToUsersAndEmployeeWithoutRights()
    {
        TestDb db;
        seed(db);
        ScriptedHost host;
        MsgQueue msgs;

        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E003"), 1);
            QCOMPARE(column(w->grdMenu, 3), (QStringList{"1", "0", "0", "0"}));
            QVERIFY(w->sstUserSetting->isTabEnabled(1));

            QTabBar* tabs = w->sstUserSetting->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
            QCOMPARE(w->sstUserSetting->currentIndex(), 0);
            QVERIFY(!w->sstUserSetting->isTabEnabled(1));
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            QCOMPARE(w->sstUserSetting->currentIndex(), 0);

            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E002"), 1);
            QCOMPARE(w->sstUserSetting->currentIndex(), 1);
            QCOMPARE(w->lblName->text(), QStringLiteral("SANCHEZ, MARIA"));
            QCOMPARE(column(w->grdMenu, 1), (QStringList{"1", "2", "3", "10"}));
            QCOMPARE(column(w->grdMenu, 3), (QStringList{"0", "0", "0", "0"}));
            QCOMPARE(pictures(w), (QStringList{"0", "0", "0", "0"}));
            w->cmdSave->click();
        }));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(savedRights(db, "E002"), (QStringList{"1=0", "2=0", "3=0", "10=0"}));
        QCOMPARE(savedRights(db, "E003"), (QStringList{"1=1", "2=0"}));
    }

    // When the procedure gives no rows at all, the grid is empty: Save then
    // stores nothing rather than the rows of the employee shown before.
    void noMenuRowsKeepsNoOtherRows()
    {
        TestDb db;
        seed(db);
        ScriptedHost host;
        MsgQueue msgs;

        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E003"), 1);
            QCOMPARE(w->grdMenu->rowCount(), 4);
            db.exec("DELETE FROM Bravik..tbMenu");
            w->sstUserSetting->setCurrentIndex(0);
            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E002"), 1);
            QCOMPARE(w->lblName->text(), QStringLiteral("SANCHEZ, MARIA"));
            QCOMPARE(w->grdMenu->rowCount(), 0);
            w->cmdSave->click();
        }));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(savedRights(db, "E002"), QStringList{});
    }

    void toggleAndSave()
    {
        TestDb db;
        seed(db);
        ScriptedHost host;
        MsgQueue msgs;

        bool closed = false;
        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E003"), 1);
            FlexGrid* g = w->grdMenu;
            clickCell(g, rowOf(g, "2"), 0);    // ticks 2
            clickCell(g, rowOf(g, "3"), 2);    // the description: no change
            clickCell(g, rowOf(g, "3"), 1);    // the code: no change
            clickCell(g, rowOf(g, "10"), 0);   // ticks 10 ...
            clickCell(g, rowOf(g, "10"), 0);   // ... and clears it again
            QCOMPARE(column(g, 3), (QStringList{"1", "1", "0", "0"}));
            QCOMPARE(pictures(w), (QStringList{"1", "1", "0", "0"}));
            // Nothing is stored before Save.
            QCOMPARE(savedRights(db, "E003"), (QStringList{"1=1", "2=0"}));
            w->cmdSave->click();
            closed = !w->isVisible();
        }));
        QVERIFY(closed);
        QVERIFY(host.leftOpen().isEmpty());
        QCOMPARE(msgs.count(), 0);
        // Existing rows are updated, missing ones added: one row per entry.
        QCOMPARE(savedRights(db, "E003"), (QStringList{"1=1", "2=1", "3=0", "10=0"}));
    }

    void selectAll_data()
    {
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<QStringList>("saved");
        QTest::newRow("ticked") << QList<bool>{true} << QStringList{"1=1", "2=1", "3=1", "10=1"};
        QTest::newRow("ticked then unticked") << QList<bool>{true, false} << QStringList{"1=0", "2=0", "3=0", "10=0"};
    }
    void selectAll()
    {
        QFETCH(QList<bool>, ticks);
        QFETCH(QStringList, saved);
        TestDb db;
        seed(db);
        ScriptedHost host;

        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E003"), 1);
            for (bool tick : ticks) {
                QCOMPARE(w->chkSelect->isChecked(), !tick);
                w->chkSelect->click();
                const QStringList expected(4, tick ? "1" : "0");
                QCOMPARE(column(w->grdMenu, 3), expected);
                QCOMPARE(pictures(w), expected);
            }
            w->cmdSave->click();
        }));
        QCOMPARE(savedRights(db, "E003"), saved);
    }

    // A save stores every row or none: a failure on the third row leaves the
    // stored rights as they were, says why, and keeps the window open.
    void failingSaveStoresNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("employee without rights") << "E002";
        QTest::newRow("employee with rights") << "E003";
    }
    void failingSaveStoresNothing()
    {
        QFETCH(QString, code);
        TestDb db;
        seed(db);
        const QStringList before = savedRights(db, code);
        failOnThirdRow(db);
        ScriptedHost host;
        MsgQueue msgs;

        bool stayedOpen = false;
        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, code), 1);
            w->chkSelect->click();
            w->cmdSave->click();
            stayedOpen = w->isVisible();
            QCOMPARE(w->sstUserSetting->currentIndex(), 1);
            QCOMPARE(column(w->grdMenu, 3), QStringList(4, "1"));
            w->cmdClose->click();
        }));
        QVERIFY(stayedOpen);
        QVERIFY(host.leftOpen().isEmpty());
        QCOMPARE(msgs.texts(), QStringList{"ERROR : tbUserSettings is full"});
        QCOMPARE(msgs.last().title, QStringLiteral("Message"));
        QCOMPARE(savedRights(db, code), before);
    }

    // The model of a window test (docs/windows.md): the fixture gives the
    // database, the logged-in user, the host and the message queue; the
    // fault-injecting connection makes the Nth procedure call of the save
    // fail. Nothing of the save stays, the database's message is told, and
    // the window stays open with the ticks as the person left them.
    void saveFailingAtCallN_data()
    {
        QTest::addColumn<int>("failing");
        QTest::newRow("first row") << 1;
        QTest::newRow("second row") << 2;
        QTest::newRow("last row") << 4;
    }
    void saveFailingAtCallN()
    {
        QFETCH(int, failing);
        WindowFixture f;
        seed(f.db);
        const QStringList before = savedRights(f.db, "E003");
        QVERIFY(f.run<frmUserSetting>(SharedWindow<frmUserSetting>::instance(), [&](frmUserSetting* w) {
            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E003"), 1);
            w->chkSelect->click();
            f.faults().failCall(failing, "disk I/O error");
            w->cmdSave->click();
            QVERIFY(w->isVisible());
            QCOMPARE(f.faults().calls.size(), failing);
            QCOMPARE(column(w->grdMenu, 3), QStringList(4, "1"));
            QCOMPARE(pictures(w), QStringList(4, "1"));
        }));
        QCOMPARE(f.msgs.texts(), QStringList{"ERROR : disk I/O error"});
        QCOMPARE(f.msgs.last().title, QStringLiteral("Message"));
        QCOMPARE(savedRights(f.db, "E003"), before);
    }

    // The logged-in user's own menu follows a save at once, and only a save
    // that succeeded.
    void mainMenuFollowsSave()
    {
        TestDb db;
        seed(db);
        // Stored but not applied yet: a rights update run after a failed save would enable entry 3.
        db.exec("INSERT INTO Bravik..tbUserSettings (EmployeeID, MenuID, Status) VALUES ('E001', '3', 1)");
        frmVelmora main;
        ModFunc::DisableAllMenus();
        failOnThirdRow(db);
        ScriptedHost host;
        MsgQueue msgs;

        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E001"), 1);
            clickCell(w->grdMenu, rowOf(w->grdMenu, "1"), 0);
            clickCell(w->grdMenu, rowOf(w->grdMenu, "2"), 0);
            clickCell(w->grdMenu, rowOf(w->grdMenu, "10"), 0);
            w->cmdSave->click();
            QVERIFY(w->isVisible());
            for (int entry : {1, 2, 3, 10})
                QVERIFY(!main.catalogueEntry(MenuId(entry))->isEnabled());

            db.conn().executeScript("DROP TRIGGER temp.failThirdRow;");
            w->cmdSave->click();
            QVERIFY(!w->isVisible());
        }));
        QCOMPARE(msgs.texts(), QStringList{"ERROR : tbUserSettings is full"});
        QCOMPARE(savedRights(db, "E001"), (QStringList{"1=1", "2=1", "3=1", "10=1"}));
        for (int entry : {1, 2, 3, 10})
            QVERIFY(main.catalogueEntry(MenuId(entry))->isEnabled());
        QVERIFY(!main.catalogueEntry(MenuId::PERegister)->isEnabled());   // no row: left as it was
    }

    void closeStoresNothing()
    {
        TestDb db;
        seed(db);
        ScriptedHost host;
        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E003"), 1);
            w->chkSelect->click();
            w->cmdClose->click();
            QVERIFY(!w->isVisible());
        }));
        QCOMPARE(savedRights(db, "E003"), (QStringList{"1=1", "2=0"}));

        // The next opening starts again on "Users" with nobody chosen.
        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            QCOMPARE(w->sstUserSetting->currentIndex(), 0);
            QVERIFY(!w->sstUserSetting->isTabEnabled(1));
            QCOMPARE(w->lblName->text(), QString());
            QCOMPARE(w->grdMenu->rowCount(), 0);
            QVERIFY(!w->chkSelect->isChecked());
        }));
    }

    void departmentCheck_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("00") << "00" << true;
        QTest::newRow("8") << "8" << true;
        QTest::newRow("8 with blanks") << " 8 " << true;
        QTest::newRow("53") << "53" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("08") << "08" << false;
        QTest::newRow("empty") << "" << false;
    }
    void departmentCheck()
    {
        QFETCH(QString, department);
        QFETCH(bool, accepted);
        TestDb db;
        seed(db);
        ScriptedHost host;
        MsgQueue msgs;

        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            const int row = rowOf(w->grdUsers, "E003");
            w->grdUsers->gridModel()->setOwnData(row + 1, 3, Qt::DisplayRole, department);
            doubleClickCell(w->grdUsers, row, 1);
            QCOMPARE(w->sstUserSetting->currentIndex(), accepted ? 1 : 0);
            QCOMPARE(w->sstUserSetting->isTabEnabled(1), accepted);
            QCOMPARE(w->grdMenu->rowCount(), accepted ? 4 : 0);
        }));
        if (accepted) {
            QCOMPARE(msgs.count(), 0);
        } else {
            QCOMPARE(msgs.texts(), QStringList{"Invalid User! Please verify your department!"});
            QCOMPARE(msgs.last().icon, MsgIcon::None);
            QCOMPARE(msgs.last().title, QStringLiteral("Velmora"));
        }
    }

    // What the window sends: the trimmed employee code, "" and "1" to read the
    // menus; per row the trimmed employee code, the row's code as shown and the
    // number 1 or 0 to save, all inside one transaction.
    void procedureValuesFromTheWindow()
    {
        TestDb db;
        seed(db);
        const std::shared_ptr<CallLog> log = logCalls(db);
        ScriptedHost host;
        MsgQueue msgs;

        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            const int row = rowOf(w->grdUsers, "E003");
            w->grdUsers->gridModel()->setOwnData(row + 1, 1, Qt::DisplayRole, QStringLiteral(" E003 "));
            doubleClickCell(w->grdUsers, row, 1);
            QCOMPARE(w->employeeCode(), QStringLiteral(" E003 "));
            w->grdMenu->gridModel()->setOwnData(rowOf(w->grdMenu, "3") + 1, 1, Qt::DisplayRole, QStringLiteral("3 "));
            clickCell(w->grdMenu, rowOf(w->grdMenu, "10"), 0);
            log->calls.clear();
            w->cmdSave->click();
        }));
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(log->calls.size(), 4);
        const QList<QPair<QString, int>> expected{{"1", 1}, {"2", 0}, {"3 ", 0}, {"10", 1}};
        for (int i = 0; i < expected.size(); ++i) {
            const auto& [name, values] = log->calls[i];
            QCOMPARE(name, QStringLiteral("Bravik..Bravik_SaveUserRights"));
            QCOMPARE(values.size(), 3);
            QCOMPARE(values[0].typeId(), int(QMetaType::QString));
            QCOMPARE(values[0].toString(), QStringLiteral("E003"));
            QCOMPARE(values[1].typeId(), int(QMetaType::QString));
            QCOMPARE(values[1].toString(), expected[i].first);
            QCOMPARE(values[2].typeId(), int(QMetaType::Int));
            QCOMPARE(values[2].toInt(), expected[i].second);
        }
        QCOMPARE(savedRights(db, "E003"), (QStringList{"1=1", "2=0", "3=0", "10=1"}));
    }
    void menuReadValues()
    {
        TestDb db;
        seed(db);
        const std::shared_ptr<CallLog> log = logCalls(db);
        ScriptedHost host;
        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            const int row = rowOf(w->grdUsers, "E002");
            w->grdUsers->gridModel()->setOwnData(row + 1, 1, Qt::DisplayRole, QStringLiteral("E002  "));
            doubleClickCell(w->grdUsers, row, 1);
        }));
        QCOMPARE(log->calls.size(), 1);
        QCOMPARE(log->calls[0].first, QStringLiteral("Bravik..Bravik_GetUserMenu"));
        QCOMPARE(log->calls[0].second, (QVariantList{QStringLiteral("E002"), QString(), QStringLiteral("1")}));
        for (const QVariant& v : log->calls[0].second)
            QCOMPARE(v.typeId(), int(QMetaType::QString));
    }

    // A failure while the window reads the employees or an employee's menus is
    // told after "ERROR : " and the read is abandoned; the window stays usable.
    void readFailuresAreTold_data()
    {
        QTest::addColumn<QString>("failOn");
        QTest::addColumn<bool>("dbError");
        QTest::newRow("employee list, database") << "tbPasswordMaster" << true;
        QTest::newRow("employee list, other error") << "tbPasswordMaster" << false;
        QTest::newRow("menus, database") << "Bravik_GetUserMenu" << true;
        QTest::newRow("menus, other error") << "Bravik_GetUserMenu" << false;
    }
    void readFailuresAreTold()
    {
        QFETCH(QString, failOn);
        QFETCH(bool, dbError);
        TestDb db;
        seed(db);
        const std::shared_ptr<CallLog> log = logCalls(db);
        const bool listFails = failOn == QLatin1String("tbPasswordMaster");
        log->failOn = failOn;
        log->dbError = dbError;
        ScriptedHost host;
        MsgQueue msgs;

        bool closed = false;
        QVERIFY(runEditor(host, [&](frmUserSetting* w) {
            QCOMPARE(w->grdUsers->rowCount(), listFails ? 0 : 3);
            QVERIFY(w->grdUsers->isEnabled() != listFails);
            if (!listFails) {
                doubleClickCell(w->grdUsers, rowOf(w->grdUsers, "E003"), 1);
                QCOMPARE(w->lblName->text(), QStringLiteral("REYES, ANA"));
                QCOMPARE(w->grdMenu->rowCount(), 0);
            }
            // "Close" lies on the rights tab; from "Users" the close box closes.
            if (listFails)
                w->close();
            else
                w->cmdClose->click();
            closed = !w->isVisible();
        }));
        QVERIFY(closed);
        QVERIFY(host.leftOpen().isEmpty());
        QCOMPARE(msgs.texts(), QStringList{"ERROR : The server went away"});
        QCOMPARE(msgs.last().title, QStringLiteral("Message"));
        QCOMPARE(savedRights(db, "E003"), (QStringList{"1=1", "2=0"}));
    }

    // Bravik_GetUserMenu reads a stored Status as the main menu does.
    void getUserMenuStatus_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("status");
        QTest::newRow("bit 1") << QVariant(1) << "1";
        QTest::newRow("bit 0") << QVariant(0) << "0";
        QTest::newRow("text True") << QVariant("True") << "1";
        QTest::newRow("text TRUE") << QVariant("TRUE") << "1";
        QTest::newRow("text False") << QVariant("False") << "0";
        QTest::newRow("text yes") << QVariant("yes") << "0";
        QTest::newRow("Null") << QVariant() << "0";
    }
    void getUserMenuStatus()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, status);
        TestDb db;
        seed(db);
        db.exec("INSERT INTO Bravik..tbUserSettings (EmployeeID, MenuID, Status) VALUES ('E002', '3', ?)", {stored});

        Recordset rs = db.conn().call("Bravik..Bravik_GetUserMenu", {"E002", "", "1"});
        QCOMPARE(rs.recordCount(), 4);
        QStringList statuses;
        for (; !rs.eof(); rs.moveNext())
            statuses << rs.text(2);
        QCOMPARE(statuses, (QStringList{"0", "0", status, "0"}));
    }

    void userMenuProcedures()
    {
        TestDb db;
        seed(db);
        // Two rows for one entry: the last one stored decides.
        db.exec("INSERT INTO Bravik..tbUserSettings (EmployeeID, MenuID, Status) VALUES ('E003', '1', 0)");
        Recordset rs = db.conn().call("Bravik..Bravik_GetUserMenu", {"E003", "", "1"});
        QStringList rows;
        for (; !rs.eof(); rs.moveNext())
            rows << rs.text(0) + "|" + rs.text(1) + "|" + rs.text(2);
        QCOMPARE(rows, (QStringList{"1|Registration Entry|0", "2|Register Out Patient|0", "3|Posting of Charges|0",
                                    "10|Result Entry|0"}));

        // Saving updates every row of the entry, or adds one; the code is trimmed.
        db.conn().call("Bravik..Bravik_SaveUserRights", {"E003", "1", 1});
        db.conn().call("Bravik..Bravik_SaveUserRights", {"E003 ", "10", 1});
        db.conn().call("Bravik..Bravik_SaveUserRights", {"E003", "10", 0});
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbUserSettings WHERE EmployeeID = 'E003' AND MenuID = '10'"),
                 QStringLiteral("1"));
        QCOMPARE(savedRights(db, "E003"), (QStringList{"1=1", "1=1", "2=0", "10=0"}));

        // A row needs an employee and a menu entry.
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call("Bravik..Bravik_SaveUserRights", {"", "1", 1}));
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call("Bravik..Bravik_SaveUserRights", {"E003", " ", 1}));

        // An empty site catalogue gives no rows.
        db.exec("DELETE FROM Bravik..tbMenu");
        QCOMPARE(db.conn().call("Bravik..Bravik_GetUserMenu", {"E003", "", "1"}).recordCount(), 0);
    }
};

QTEST_MAIN(TestUserSettingsEditor)
#include "test_usersettings_editor.moc"
