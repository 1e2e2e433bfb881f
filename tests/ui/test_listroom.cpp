// A list that shows all its columns beside a panel, in a window of fixed
// size: it takes the width the screen leaves beside the panel before it cuts
// a value, and never makes its window wider than the screen.
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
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

// Rows whose values (none names a row) are together far wider than the screen.
Recordset wideRows()
{
    const QString company = QStringLiteral("VELMORA GENERAL HOSPITAL STAFF AND DEPENDANTS");
    return Recordset({"Company", "Examiner", "Address", "Remarks"},
                     {{company, company, company, company}, {"ACME", "CRUZ", "MAKATI", "FIT"}});
}

Recordset narrowRows()
{
    return Recordset({"Company", "Examiner"}, {{"ACME", "CRUZ"}});
}

bool cutsAValue(const FlexGrid& grid)
{
    const QFontMetrics metrics(grid.font());
    for (int col = 1; col < grid.Cols(); ++col)
        for (int row = 1; row < grid.Rows(); ++row)
            if (metrics.horizontalAdvance(grid.TextMatrix(row, col)) > grid.ColWidth(col))
                return true;
    return false;
}

// A search panel (boxes wider than they need be) beside a list.
struct PanelAndList {
    QDialog window;
    QGroupBox* panel = nullptr;
    QWidget* hiddenPart = nullptr;
    FlexGrid* grid = nullptr;

    PanelAndList()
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
        window.setFixedSize(700, 400);
    }
};

} // namespace

class TestListRoom : public QObject {
    Q_OBJECT

private slots:
    // Whatever the panel named beside the list (the panel, nothing, or a
    // hidden part of it), a list that must cut takes the screen's width less
    // what the panel needs at the least; a list that need not cut grows its
    // window no wider than the list needs.
    void takesTheRoomBeforeItCuts_data()
    {
        QTest::addColumn<QString>("beside");
        QTest::addColumn<bool>("wide");
        for (const char* beside : {"panel", "nothing", "hidden part"}) {
            QTest::newRow(QByteArray(beside) + ", wide values") << QString::fromLatin1(beside) << true;
            QTest::newRow(QByteArray(beside) + ", short values") << QString::fromLatin1(beside) << false;
        }
    }

    void takesTheRoomBeforeItCuts()
    {
        QFETCH(QString, beside);
        QFETCH(bool, wide);
        PanelAndList w;
        const QWidget* next = beside == QLatin1String("panel")   ? w.panel
                            : beside == QLatin1String("nothing") ? nullptr
                                                                 : w.hiddenPart;
        w.grid->showAllColumns(next);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.grid->bind(wide ? wideRows() : narrowRows());
        QCoreApplication::processEvents();
        QCOMPARE(cutsAValue(*w.grid), wide);
        if (wide)
            QCOMPARE(w.window.width(), kRoom);
        else
            QVERIFY(w.window.width() < kRoom);
        // The panel has what it needs, the list all its columns.
        QVERIFY(w.panel->width() >= w.panel->minimumSizeHint().width());
        QVERIFY(w.grid->geometry().right() < w.window.width());
        QCOMPARE(w.grid->horizontalScrollBar()->maximum(), 0);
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
