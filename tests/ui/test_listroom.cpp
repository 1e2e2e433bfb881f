// A list that shows all its columns beside a panel, in a window of fixed
// size: the window takes the screen's width as it opens and keeps its size
// and place through every list shown in it; the list takes the width the
// panel does not need before it cuts a value, and cuts only words, never a
// date, a number or a code.
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListRoom.h"
#include "tests/support/Skips.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// An ordinary clinic screen's width less the window's frame.
constexpr int kRoom = 1366 - 8;

// Rows whose words (none names a row) are together far wider than the
// screen, beside a date, a number and a code.
Recordset wideRows()
{
    const QString company = QStringLiteral("VELMORA GENERAL HOSPITAL STAFF AND DEPENDANTS");
    return Recordset({"Company", "Examiner", "Address", "Remarks", "Birth Date", "Amount", "Package"},
                     {{company, company, company, company, "06/22/1985", 1250.75, "PE03-ANNUAL-EXECUTIVE"},
                      {"ACME", "CRUZ", "MAKATI", "FIT", "12/01/2001", 12.5, "PE01"}});
}

Recordset narrowRows()
{
    return Recordset({"Company", "Examiner"}, {{"ACME", "CRUZ"}});
}

// The headings of the columns narrower than one of their values.
QStringList cutColumns(const FlexGrid& grid)
{
    const QFontMetrics metrics(grid.font());
    QStringList cut;
    for (int col = 1; col < grid.Cols(); ++col)
        for (int row = 1; row < grid.Rows(); ++row)
            if (metrics.horizontalAdvance(grid.TextMatrix(row, col)) > grid.ColWidth(col)) {
                cut << grid.TextMatrix(0, col);
                break;
            }
    return cut;
}

// A search panel (boxes wider than they need be) beside a list.
struct PanelAndList {
    QDialog window;
    QGroupBox* panel = nullptr;
    QWidget* hiddenPart = nullptr;
    FlexGrid* grid = nullptr;

    explicit PanelAndList(bool fixedSize = true)
    {
        auto* row = new QHBoxLayout(&window);
        panel = new QGroupBox(QStringLiteral("Patient's Information"), &window);
        auto* boxes = new QVBoxLayout(panel);
        for (int i = 0; i < 4; ++i) {
            auto* box = new QLineEdit(panel);
            box->setMinimumWidth(120);
            boxes->addWidget(box);
        }
        hiddenPart = new QLineEdit(panel);
        hiddenPart->setMinimumWidth(400);
        hiddenPart->hide();
        boxes->addWidget(hiddenPart);
        grid = new FlexGrid(&window);
        row->addWidget(panel);
        row->addWidget(grid);
        // The window makes the room its list asks for, as the window base does.
        giveListsTheirRoom(&window);
        if (fixedSize)
            window.setFixedSize(700, 400);
        else
            window.resize(700, 400);
    }
};

} // namespace

class TestListRoom : public QObject {
    Q_OBJECT

private slots:
    // Whatever the panel named beside the list (the panel, nothing, or a
    // hidden part of it), the window opens as wide as the screen and keeps
    // its size and place through the lists shown in it; a list that must
    // cut has the screen's width less what the panel needs at the least, and
    // cuts only the columns of words.
    void takesTheRoomBeforeItCuts_data()
    {
        QTest::addColumn<QString>("beside");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("fixedSize");
        for (const char* beside : {"panel", "nothing", "hidden part"}) {
            QTest::newRow(QByteArray(beside) + ", wide values") << QString::fromLatin1(beside) << true << true;
            QTest::newRow(QByteArray(beside) + ", short values") << QString::fromLatin1(beside) << false << true;
        }
        QTest::newRow("panel, wide values, window of any size") << QStringLiteral("panel") << true << false;
    }

    void takesTheRoomBeforeItCuts()
    {
        QFETCH(QString, beside);
        QFETCH(bool, wide);
        QFETCH(bool, fixedSize);
        PanelAndList w(fixedSize);
        const QWidget* next = beside == QLatin1String("panel")   ? w.panel
                            : beside == QLatin1String("nothing") ? nullptr
                                                                 : w.hiddenPart;
        w.grid->showAllColumns(next);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QCOMPARE(w.window.width(), kRoom);
        const QRect opened = w.window.geometry();
        w.grid->bind(wide ? wideRows() : narrowRows());
        QCoreApplication::processEvents();
        QCOMPARE(w.window.geometry(), opened);
        const QStringList cut = cutColumns(*w.grid);
        if (wide)
            QVERIFY2(!cut.isEmpty() && !cut.contains("Birth Date") && !cut.contains("Amount") && !cut.contains("Package"),
                     qPrintable(cut.join(", ")));
        else
            QCOMPARE(cut, QStringList());
        // The panel has what it needs, the list all its columns.
        QVERIFY(w.panel->width() >= w.panel->minimumSizeHint().width());
        QVERIFY(w.grid->geometry().right() < w.window.width());
        QCOMPARE(w.grid->horizontalScrollBar()->maximum(), 0);
    }

    // A list filled as soon as its window is shown, before the window is on
    // the screen, or while another window covers it: the window's size and
    // place stay as they were when it was shown.
    void listFilledRightAfterTheShowKeepsTheWindow_data()
    {
        QTest::addColumn<bool>("covered");
        QTest::newRow("not yet on the screen") << false;
        QTest::newRow("covered") << true;
    }

    void listFilledRightAfterTheShowKeepsTheWindow()
    {
        QFETCH(bool, covered);
        PanelAndList w(false);
        w.grid->showAllColumns(w.panel);
        w.window.show();
        if (covered) {
            QVERIFY(QTest::qWaitForWindowExposed(&w.window));
            w.window.setAttribute(Qt::WA_Mapped, false);
        }
        const QRect shown = w.window.geometry();
        const int least = w.grid->minimumSizeHint().width();
        w.grid->bind(wideRows());
        QCoreApplication::processEvents();
        QCOMPARE(w.window.geometry(), shown);
        QCOMPARE(w.grid->minimumSizeHint().width(), least);
        QVERIFY(!cutColumns(*w.grid).contains("Birth Date"));
    }

    // A part of the panel shown later (the company list over a link): the
    // list measured again gives the panel its room and the window keeps its
    // width; hidden again, the list takes the room back.
    void givesRoomToThePanelAndTakesItBack()
    {
        PanelAndList w;
        w.grid->showAllColumns(w.panel);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.grid->bind(wideRows());
        QCoreApplication::processEvents();
        const int listAlone = w.grid->width();

        w.hiddenPart->show();
        w.grid->showAllColumns(w.panel);
        QCoreApplication::processEvents();
        QCOMPARE(w.window.width(), kRoom);
        QVERIFY(w.hiddenPart->width() >= 400);
        QVERIFY(w.grid->width() < listAlone);

        w.hiddenPart->hide();
        w.grid->showAllColumns(w.panel);
        QCoreApplication::processEvents();
        QCOMPARE(w.window.width(), kRoom);
        QCOMPARE(w.grid->width(), listAlone);
    }
};

VELMORA_TEST_MAIN(TestListRoom)
#include "test_listroom.moc"
