// The queries that windows run themselves (not through a stored procedure),
// and the statements of the SQL functions they call, find the rows of the
// growing tables through an index: each is caught as SQLite prepares it
// while the window's routine runs, and judged from its plan.
#include "core/frmUserSetting.h"
#include "posting/frmPERegister.h"
#include "posting/frmPERegisterEditing.h"
#include "posting/frmPostCharge.h"
#include "tests/posting/PostingFixture.h"
#include "tests/support/QueryChecks.h"

#include <QtTest>
#include <functional>

namespace {

// A window routine that runs a query of its own.
struct Routine {
    const char* name;
    std::function<void()> run;
};

const QList<Routine>& routines()
{
    static const QList<Routine> list{
        {"Post Package: the day's last control number", [] { frmPERegister w; w.GetLastControlNumber(); }},
        {"Additional Charges: the package of a registration", [] { frmPostCharge w; w.GetPackageID(QStringLiteral("0000150001B")); }},
        {"Registration editing: the request of a registration",
         [] { frmPERegisterEditing w; w.FillDetails(QStringLiteral("0000150001B")); }},
        {"User settings: the employees and their names", [] { frmUserSetting::instance()->LoadEmployees(); }},
    };
    return list;
}

} // namespace

class TestWindowQueryPlans : public QObject {
    Q_OBJECT

private slots:
    void windowQueriesReadNoGrowingTableWhole_data()
    {
        QTest::addColumn<int>("routine");
        for (int i = 0; i < routines().size(); ++i)
            QTest::newRow(routines()[i].name) << i;
    }
    void windowQueriesReadNoGrowingTableWhole()
    {
        QFETCH(int, routine);
        PostingFixture f;
        QStringList queries;
        {
            const StatementLog log(f.db.conn().handle());
            routines()[routine].run();
            queries = log.queries();
        }
        QVERIFY(!queries.isEmpty());
        PlanJudge judge(f.db.conn());
        for (const QString& sql : queries) {
            const QString offence = judge.offence(sql);
            QVERIFY2(offence.isEmpty(), qPrintable(offence));
        }
    }
};

QTEST_MAIN(TestWindowQueryPlans)
#include "test_window_query_plans.moc"
