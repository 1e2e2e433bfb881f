#pragma once
// Opening a pending request of the demo database as a clerk does: the entry
// of the menu, its search worked by keys, the request's row chosen by the
// arrow keys and Enter. The general examination and Taiwan find a request
// by its control number in the patient search (one request: it opens at
// once); the company examinations by the last name in the company search.
#include "client_exams/frmSearchCompany.h"
#include "core/MenuCommands.h"
#include "platform/db/Recordset.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "registration/frmSearcher.h"
#include "tests/support/Controls.h"

#include <QtTest>
#include <functional>

namespace pending {

// The row of `grid` whose column `col` holds `text`; -1 when none does.
inline int listRow(const FlexGrid* grid, int col, const QString& text)
{
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, col).trimmed() == text)
            return r;
    return -1;
}

// Chooses the row of a list by the arrow keys from its first row, and Enter.
inline void chooseByKeys(FlexGrid* grid, int row)
{
    grid->setFocus(Qt::TabFocusReason);
    grid->setRow(1);
    for (int r = 1; r < row; ++r)
        QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->Row(), row);
    QTest::keyClick(grid, Qt::Key_Return);
}

// Opens the request `request` (ControlNum, HospNum, IDNum, LastName, ...)
// from the menu item `entry` and calls `atExam` while the examination
// window `exam` is open; the search is closed afterwards.
inline void openRequest(ScriptedHost& host, MenuId entry, const QString& exam, const Recordset& request,
                        const std::function<void(QDialog*)>& atExam)
{
    using controls::activate;
    using controls::child;
    using controls::click;
    bool opened = false;
    host.once(exam, [&](QDialog* w) {
        opened = true;
        activate(w);
        QCOMPARE(child(w, "txtIDNum")->text(), request.text(2));
        QCOMPARE(child(w, "txtHospNo")->text(), request.text(1));
        atExam(w);
    });
    if (entry == MenuId::Taiwan || entry == MenuId::AnnualPE) {
        host.once(QStringLiteral("frmSearcher"), [&](QDialog* s) {
            auto* searcher = qobject_cast<frmSearcher*>(s);
            activate(searcher);
            QTest::mouseClick(searcher->txtControlNo, Qt::LeftButton);
            QTest::keyClicks(searcher->txtControlNo, request.text(0));
            QTest::keyClick(searcher->txtControlNo, Qt::Key_Return);   // one request: it opens at once
            QVERIFY(opened);
            click(searcher, "cmdClose");
        });
    } else {
        host.once(QStringLiteral("frmSearchCompany"), [&](QDialog* s) {
            auto* search = qobject_cast<frmSearchCompany*>(s);
            activate(search);
            QTest::keyClicks(search->txtLastName, request.text(3));
            QTest::keyClick(search->txtLastName, Qt::Key_Return);
            const int row = listRow(search->grdPatient, 9, request.text(2));
            QVERIFY(row > 0);
            chooseByKeys(search->grdPatient, row);
            QVERIFY(opened);
            click(search, "cmdClose");
        });
    }
    MenuCommands::run(entry);
    QVERIFY(opened);
}

} // namespace pending
