// The package request record: saving, loading by hospital number, the
// failures raised as application error 9999, and the amount.
#include "core/modErrorHandling.h"
#include "posting/clsSearchRecord.h"
#include "tests/posting/PostingFixture.h"

class SearchRecordTest : public QObject {
    Q_OBJECT

private slots:
    void savesAndLoadsARecord()
    {
        PostingFixture f;
        clsSearchRecord r;
        r.HospNum = "00024001";
        r.IDNum = "0000150001B";
        r.LastName = "DELA CRUZ ";
        r.FirstName = "JUAN";
        r.Birthdate = "05/17/1990";
        r.WorkStatus = "OPERATOR";
        r.ItemDesc = "PRE-EMPLOYMENT BASIC";
        // Values are stored as given: LastName keeps its trailing space, and WorkStatus goes to
        // the WorkStat column. The unset Sex must be an empty string, not NULL, because in SQLite
        // || with NULL yields NULL and the whole compare would fail.
        r.AddNew();
        QCOMPARE(f.db.scalar("SELECT LastName || '|' || WorkStat || '|' || Sex || '|' || ItemDesc FROM Bravik..tbRequestRecord"),
                 QString("DELA CRUZ |OPERATOR||PRE-EMPLOYMENT BASIC"));

        clsSearchRecord loaded;
        loaded.HospNum = "00024001";
        // ControlNum is not among the loaded fields, so KEPT survives the load.
        loaded.ControlNum = "KEPT";
        loaded.SearchRecord();
        QCOMPARE(loaded.IDNum, QString("0000150001B"));
        QCOMPARE(loaded.LastName, QString("DELA CRUZ "));
        QCOMPARE(loaded.WorkStatus, QString("OPERATOR"));
        QCOMPARE(loaded.Birthdate, QString("05/17/1990"));
        QCOMPARE(loaded.ControlNum, QString("KEPT"));   // not loaded

        clsSearchRecord none;
        // A hospital number with no record leaves every field as it was.
        none.HospNum = "99999999";
        none.LastName = "AS IT WAS";
        none.SearchRecord();
        QCOMPARE(none.LastName, QString("AS IT WAS"));

        clsSearchRecord list;
        list.LastName = "DELA";
        // RequestList matches by last name; "DELA" finds the one saved record.
        list.RequestList();
        QCOMPARE(list.results().recordCount(), 1);
    }

    void aNullKeyIsAnError()
    {
        PostingFixture f;
        // A NULL LastName makes SearchRecord fail with kAppErrorBase + 9999, naming the method as
        // its source.
        f.db.exec("INSERT INTO Bravik..tbRequestRecord (HospNum, IDNum, LastName, FirstName, Birthdate) "
                  "VALUES ('00024001', '0000150001B', NULL, 'JUAN', '05/17/1990')");
        clsSearchRecord r;
        r.HospNum = "00024001";
        try {
            r.SearchRecord();
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), modErrorHandling::kAppErrorBase + 9999);
            QCOMPARE(e.source(), QString("clsSearchRecord:SearchRecord Method"));
        }
        // Fields are filled in column order, so IDNum is already set when LastName fails.
        QCOMPARE(r.IDNum, QString("0000150001B"));   // filled before the failing column
    }

    void aFailedSaveIsToldAndRaised()
    {
        PostingFixture f;
        // The trigger aborts every insert into the record table with its own message.
        f.db.exec("CREATE TRIGGER Bravik.trFailRecord BEFORE INSERT ON tbRequestRecord "
                  "BEGIN SELECT RAISE(ABORT, 'the record could not be written'); END");
        MsgQueue msgs;
        clsSearchRecord r;
        QVERIFY_THROWS_EXCEPTION(AppError, r.AddNew());
        // The database's message is shown with the program's title before AppError is raised.
        QCOMPARE(msgs.texts(), QStringList{"the record could not be written"});
        QCOMPARE(msgs.last().title, QString("Velmora"));
    }

    void theAmountKeepsItsFraction_data()
    {
        QTest::addColumn<double>("amount");
        QTest::newRow("half") << 2.5;
        QTest::newRow("cents") << 1250.75;
        // 40000.5 is beyond any 16-bit integer. All three values are exact in binary, so an exact
        // QCOMPARE is fair.
        QTest::newRow("beyond 16 bits") << 40000.5;
    }
    void theAmountKeepsItsFraction()
    {
        QFETCH(double, amount);
        clsSearchRecord r;
        r.setAmount(amount);
        QCOMPARE(r.Amount(), amount);
    }
};

QTEST_MAIN(SearchRecordTest)
#include "test_search_record.moc"
