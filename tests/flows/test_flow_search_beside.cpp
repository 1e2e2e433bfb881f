// The patient search on the demo database, driven by keys, with its search
// running beside the window as in the program: while the search's worker is
// held the window answers (typing goes on, the list says it is searching and
// keeps the earlier rows); the rows come through the window's own routine
// with their number; a new search drops the old, and closing the window
// drops it without a call back. A long list shows its first rows at once
// and the whole list after, the person staying on the row they went to.
#include "core/Globals.h"
#include "hisdb/HisDb.h"
#include "platform/db/BesideCall.h"
#include "platform/db/WorkerReading.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/SearchBeside.h"
#include "platform/ui/SharedWindow.h"
#include "registration/frmSearcher.h"
#include "tests/support/QuickWaitHeld.h"
#include "tests/support/WholeListGate.h"
#include "tests/support/WorkerGate.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WorkersEnded.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// The last names listed, in order.
QStringList listedNames(const FlexGrid* grid)
{
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r)
        out << grid->TextMatrix(r, 1);
    return out;
}

void searchFor(frmSearcher* w, const QString& lastName)
{
    w->txtLastName->setFocus();
    w->txtLastName->selectAll();
    QTest::keyClick(w->txtLastName, Qt::Key_Delete);
    QTest::keyClicks(w->txtLastName, lastName);
    QTest::keyClick(w->txtLastName, Qt::Key_Return);
}

} // namespace

class TestFlowSearchBeside : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowFixture> f;

    // The demo's last names with at least `rows` out-patients each.
    QStringList namesListingSeveral(int rows = 2)
    {
        QStringList out;
        const Recordset names = f->db.exec(QStringLiteral("SELECT LastName FROM Patient_Data..tbMaster GROUP BY LastName "
                                                          "HAVING COUNT(*) >= 2 ORDER BY LastName"));
        for (const QVariantList& row : names.rows()) {
            const QString name = row.value(0).toString();
            if (f->db.conn().call(QStringLiteral("Bravik..spBrv_SearchOutPatient"), {QStringLiteral("0"), name, QString(), QString(), QString()}).recordCount() >= rows)
                out << name;
        }
        return out;
    }

private slots:
    void initTestCase() { SearchBeside::setWaitForRowsForTests(false); }
    void init()
    {
        f = std::make_unique<WindowFixture>();
        f->db.exec(QStringLiteral("DELETE FROM Patient_Data..tbHospitalInfo"));
        hisdb::createDemoData(f->db.conn(), [](const QString& plain) { return plain; });
        Globals::strMenuMode = QStringLiteral("SearchOutPatient");
    }
    void cleanup()
    {
        f.reset();
        QVERIFY(workersEnded());
    }

    void theWindowAnswersWhileItSearches_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("the rows come") << "wait";
        QTest::newRow("a new search drops the old") << "search again";
        QTest::newRow("closing the window drops it") << "close";
    }

    void theWindowAnswersWhileItSearches()
    {
        QFETCH(QString, then);
        const QStringList names = namesListingSeveral();
        QVERIFY2(names.size() >= 2, qPrintable(names.join(',')));
        const QString first = names.at(0), second = names.at(1);
        QStringList listedAtEnd;
        frmSearcher* searcher = SharedWindow<frmSearcher>::instance();
        QVERIFY(f->run<frmSearcher>(searcher, [&](frmSearcher* w) {
            // A search whose rows come within the quick wait: shown at once.
            {
                const QuickWaitHeld quick;
                searchFor(w, first);
            }
            const auto* quickNotice = w->grdPatient->findChild<QLabel*>(QStringLiteral("lblSearching"));
            QVERIFY(!quickNotice || !quickNotice->isVisible());
            const QStringList before = listedNames(w->grdPatient);
            QVERIFY2(before.size() >= 2 && QSet<QString>(before.begin(), before.end()).size() == 1, qPrintable(before.join(',')));

            WorkerGate gate;
            searchFor(w, second);
            auto* notice = w->grdPatient->findChild<QLabel*>(QStringLiteral("lblSearching"));
            QVERIFY(notice && notice->isVisible());
            QCOMPARE(notice->text(), QStringLiteral("Searching..."));
            // The earlier rows stay, and the window takes what is typed.
            QCOMPARE(listedNames(w->grdPatient), before);
            QTest::keyClicks(w->txtLastName, "X");
            QCOMPARE(w->txtLastName->text(), second + QLatin1Char('X'));

            if (then == QLatin1String("search again"))
                searchFor(w, first);
            else if (then == QLatin1String("close"))
                QTest::keyClick(w, Qt::Key_Escape);
            gate.release();
            QVERIFY(workersEnded());
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            listedAtEnd = listedNames(w->grdPatient);
            if (then != QLatin1String("close")) {
                QVERIFY(!notice->isVisible());
                QCOMPARE(w->lblNumber->text(), QString::number(listedAtEnd.size()));
            }
        }));
        const QString expected = then == QLatin1String("wait") ? second : first;
        QVERIFY2(!listedAtEnd.isEmpty() && QSet<QString>(listedAtEnd.begin(), listedAtEnd.end()) == QSet<QString>{expected}, qPrintable(listedAtEnd.join(',')));
        QCOMPARE(f->msgs.texts(), QStringList());
    }

    // A list longer than its first rows: they come at once, without a number,
    // while the list still says it is searching; the person goes down the
    // list; the whole list follows, the person still on their row.
    void aLongListComesInTwoSteps()
    {
        const QStringList names = namesListingSeveral(3);
        QVERIFY(!names.isEmpty());
        SearchBeside::setFirstRowsForTests(2);
        auto wholeGate = std::make_unique<WholeListGate>();
        const auto letWholeGo = [&] { wholeGate->release(); };
        int whole = 0;
        frmSearcher* searcher = SharedWindow<frmSearcher>::instance();
        QVERIFY(f->run<frmSearcher>(searcher, [&](frmSearcher* w) {
            searchFor(w, names.first());
            // Its first rows, not those an earlier search left in the list.
            QTRY_COMPARE(listedNames(w->grdPatient), (QStringList{names.first(), names.first()}));
            // The number found is not known yet: the count box shows none.
            QCOMPARE(w->lblNumber->text(), QString());
            auto* notice = w->grdPatient->findChild<QLabel*>(QStringLiteral("lblSearching"));
            QVERIFY(notice && notice->isVisible());
            QCOMPARE(notice->text(), QStringLiteral("Searching..."));
            w->grdPatient->setFocus();
            w->grdPatient->setRow(1);
            QTest::keyClick(w->grdPatient, Qt::Key_Down);
            QCOMPARE(w->grdPatient->Row(), 2);

            letWholeGo();
            QTRY_VERIFY(!notice->isVisible());
            whole = int(listedNames(w->grdPatient).size());
            QCOMPARE(w->lblNumber->text(), QString::number(whole));
            QCOMPARE(w->grdPatient->Row(), 2);
            QTest::keyClick(w, Qt::Key_Escape);
        }));
        wholeGate.reset();
        SearchBeside::setFirstRowsForTests(0);
        QCOMPARE(whole, f->db.conn().call(QStringLiteral("Bravik..spBrv_SearchOutPatient"),
                                          {QStringLiteral("0"), names.first(), QString(), QString(), QString()}).recordCount());
        QCOMPARE(f->msgs.texts(), QStringList());
    }
};

QTEST_MAIN(TestFlowSearchBeside)
#include "test_flow_search_beside.moc"
