/*
 * Checks the employee-name SQL function, the last-name lookup and the two numbering procedures of
 * the embedded database, each test building its own TestDb and filling in only the rows it needs.
 * Each data-driven slot takes its rows from the matching _data slot, which QtTest runs first and
 * reads back through QFETCH. All numbering tests draw through the number helper, which calls a
 * procedure, insists on one row and returns one column as text. The numbering cases go from one
 * connection, to two connections taking turns, to two threads each with its own connection drawing
 * at once, and compare the zero-padded texts that come back.
 */
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <latch>
#include <thread>

// The SQL functions and the procedures of the embedded database that the core
// calls: the employee name, the last-name check and the two numbering procedures.
class TestProcedures : public QObject {
    Q_OBJECT

    static QString number(Connection& c, const QString& proc, const QString& column)
    {
        // A numbering procedure answers one row. Zero or several rows become a DbError naming the
        // procedure and the count, so a test fails with that message instead of reading a wrong
        // row or an empty text.
        const Recordset rs = c.call(proc);
        if (rs.recordCount() != 1)
            throw DbError(QStringLiteral("%1 gave %2 rows").arg(proc).arg(rs.recordCount()));
        return rs.text(column);
    }

private slots:
    // ---- fn_GetEmployeeName -------------------------------------------------
    void employeeName_data()
    {
        // The middle name is a QVariant so that a row can bind SQL NULL (an invalid QVariant) as
        // well as empty or blank text.
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QVariant>("middleName");
        QTest::addColumn<QString>("expected");
        // The expected text is the last name, a comma, then the first and middle names separated
        // by single blanks. It is upper-cased because the queries below compare it after UPPER.
        QTest::newRow("full name") << "Santos" << "Maria" << QVariant("Lopez") << "SANTOS, MARIA LOPEZ";
        QTest::newRow("no middle name") << "GARCIA" << "JOSE" << QVariant("") << "GARCIA, JOSE";
        QTest::newRow("middle name Null") << "GARCIA" << "JOSE" << QVariant() << "GARCIA, JOSE";
        // Blanks around each part are dropped, and a blank-only middle name counts as none: "
        // CRUZ  ", " ANA ", "  " gives "CRUZ, ANA".
        QTest::newRow("blanks trimmed") << "  CRUZ  " << " ANA " << QVariant("  ") << "CRUZ, ANA";
        QTest::newRow("two-word names") << "DELA CRUZ" << "JUAN CARLO" << QVariant("DE LEON") << "DELA CRUZ, JUAN CARLO DE LEON";
        // With neither a first nor a middle name, the last name stands alone and has no comma
        // after it.
        QTest::newRow("no first name") << "PEÑA" << "" << QVariant("") << "PEÑA";
    }
    void employeeName()
    {
        QFETCH(QString, lastName);
        QFETCH(QString, firstName);
        QFETCH(QVariant, middleName);
        QFETCH(QString, expected);
        TestDb db;
        // A raw INSERT is used rather than addEmployee so that the middle name can be bound as
        // NULL or as blanks.
        db.exec("INSERT INTO Password..tbPasswordMaster (EmployeeID, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?)",
                {"E001", lastName, firstName, middleName});
        // as the rights editor writes it, the key given in another case and with trailing blanks
        const Recordset rs = db.exec("Select UPPER(Patient_Data.dbo.fn_GetEmployeeName(EmployeeID)) AS [Employee Name] "
                                     "From Password..tbPasswordMaster WHERE EmployeeID = ?", {"e001  "});
        // The key "e001  " must still find the row written as "E001", so the lookup ignores letter
        // case and trailing blanks.
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text("Employee Name"), expected);
        // Here the function is called on its own, outside a table query, with a trailing blank on
        // the key. There is no UPPER in this SQL, so the result is upper-cased in C++.
        QCOMPARE(db.scalar("Select Patient_Data..fn_GetEmployeeName(?)", {"E001 "}).toUpper(), expected);
    }

    void employeeNameOfUnknownIsNull()
    {
        TestDb db;
        // One employee exists, so the NULL below comes from the unknown key and not from an empty
        // table.
        db.addEmployee("E001", "SANTOS", "MARIA");
        // An unknown key gives NULL, not an empty text.
        QVERIFY(db.exec("Select Patient_Data.dbo.fn_GetEmployeeName(?) AS n", {"E999"}).isNull("n"));
        QVERIFY(db.exec("Select Patient_Data.dbo.fn_GetEmployeeName(NULL) AS n").isNull("n"));
    }

    // The function runs its own query for every row of an outer query that is
    // still being read, as in the rights editor's employee list.
    void employeeNameInsideAJoinedList()
    {
        TestDb db;
        // The employees are added out of name order. Only E002 has 53 as its last value, and REYES
        // is the one the DepartmentID filter drops, so that value ends up as the department
        // compared below.
        db.addEmployee("E003", "TORRES", "LIZA", "x", "8");
        db.addEmployee("E001", "SANTOS", "MARIA", "x", "00");
        db.addEmployee("E002", "REYES", "ANTONIO", "x", "53");
        db.addEmployee("E004", "GARCIA", "JOSE", "x", "00");
        // The function's own query runs for each row while this joined SELECT is still stepping.
        Recordset rs = db.exec(
            "SELECT tbPasswordMaster.EmployeeID, UPPER(Patient_Data.dbo.fn_GetEmployeeName(tbPasswordMaster.EmployeeID)) AS \"Employee Name\", "
            "tbPasswordMain.DepartmentID FROM Password..tbPasswordMaster INNER JOIN Password..tbPasswordMain "
            "ON tbPasswordMaster.EmployeeID = tbPasswordMain.EmployeeID "
            "WHERE UPPER(tbPasswordMain.LastName) LIKE ? AND tbPasswordMain.DepartmentID IN ('00', '8') "
            "ORDER BY UPPER(tbPasswordMain.LastName)",
            {"%"});
        QStringList names;
        // The function is called for each row as the recordset is read forward.
        for (; !rs.eof(); rs.moveNext())
            names << rs.text("Employee Name");
        // The rows come back in last-name order, whatever order they were inserted in.
        QCOMPARE(names, QStringList({"GARCIA, JOSE", "SANTOS, MARIA", "TORRES, LIZA"}));
    }

    // ---- sp_Adm_ValidateLastName --------------------------------------------
    void validateLastName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        // Both tables count as sources of known names: tbKnownLastName (DELA CRUZ) and the
        // patients in tbMaster (MAGBANUA).
        QTest::newRow("known surname") << "DELA CRUZ" << true;
        QTest::newRow("other letter case") << "dela Cruz" << true;
        QTest::newRow("trailing blanks") << "DELA CRUZ   " << true;
        QTest::newRow("leading blanks") << "  DELA CRUZ" << true;
        QTest::newRow("surname of a patient") << "MAGBANUA" << true;
        QTest::newRow("patient, lower case") << "magbanua " << true;
        // The whole name must match. A missing blank or a prefix alone is unknown.
        QTest::newRow("misspelled") << "DELACRUZ" << false;
        QTest::newRow("a part only") << "DELA" << false;
        // The % and _ characters are taken as plain characters, not as LIKE patterns, so they
        // match no stored name.
        QTest::newRow("wildcard is no pattern") << "DELA%" << false;
        QTest::newRow("underscore is no pattern") << "MAGBANU_" << false;
        // Empty and blank-only input are unknown, even though a patient below has an empty last
        // name.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
    }
    void validateLastName()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        TestDb db;
        db.exec("INSERT INTO Patient_Data..tbKnownLastName (LastName) VALUES ('DELA CRUZ')");
        db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName) VALUES ('00000001', 'MAGBANUA', 'ROSA')");
        // a patient without a last name makes no empty name known
        db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName) VALUES ('00000002', '', 'NONAME')");
        // The procedure answers rows when the name is known and no rows when it is not.
        const Recordset rs = db.conn().call("Patient_Data..sp_Adm_ValidateLastName", {name});
        // Known means at least one row came back.
        QCOMPARE(rs.recordCount() > 0, known);
        // Never more than one row, so callers can read the row count as yes or no.
        QCOMPARE(rs.recordCount() <= 1, true);
    }

    // ---- numbering ----------------------------------------------------------
    void numbers_data()
    {
        // otherProc is the other counter's procedure. It is drawn between this counter's draws to
        // show that the two counters are separate.
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("otherProc");
        QTest::newRow("reference numbers") << "Patient_Data..sp_Velmora_GetNewRefNum" << "RefNum"
                                           << "Patient_Data..sp_Velmora_GetNewRequestNum";
        QTest::newRow("request numbers") << "Patient_Data..sp_Velmora_GetNewRequestNum" << "RequestNum"
                                         << "Patient_Data..sp_Velmora_GetNewRefNum";
    }
    void numbers()
    {
        QFETCH(QString, proc);
        QFETCH(QString, column);
        QFETCH(QString, otherProc);
        TestDb db;
        QStringList drawn;
        // Four draws from this counter, with one draw from the other counter after each.
        for (int i = 0; i < 4; ++i) {
            drawn << number(db.conn(), proc, column);
            // the other counter is separate: drawing from it takes nothing from this one
            db.conn().call(otherProc);
        }
        // Numbers are ten digits, zero-padded, and start at 1. The other counter's four draws left
        // no gap in this one.
        QCOMPARE(drawn, QStringList({"0000000001", "0000000002", "0000000003", "0000000004"}));
        // the server spelling of the name reaches the same procedure
        QCOMPARE(number(db.conn(), QString(proc).replace("..", ".dbo.").toUpper(), column), QStringLiteral("0000000005"));
    }

    void numbersGoOnFromTheCounter()
    {
        TestDb db;
        // A stored LastNumber of 8123 makes the next draw 8124, returned as "0000008124".
        db.exec("INSERT INTO Patient_Data..tbNumbering (Counter, LastNumber) VALUES ('RefNum', 8123)");
        QCOMPARE(number(db.conn(), "Patient_Data..sp_Velmora_GetNewRefNum", "RefNum"), QStringLiteral("0000008124"));
        // The row written as 'RefNum' is found with 'REFNUM', so Counter compares without regard
        // to case. The stored value is the bare number 8124, with no padding.
        QCOMPARE(db.scalar("SELECT LastNumber FROM Patient_Data..tbNumbering WHERE Counter = 'REFNUM'"), QStringLiteral("8124"));
    }

    void numbersThatNoLongerFitAreRefused()
    {
        TestDb db;
        // 9999999999 is the largest ten-digit number, so the next one would need eleven digits.
        db.exec("INSERT INTO Patient_Data..tbNumbering (Counter, LastNumber) VALUES ('RequestNum', 9999999999)");
        // The draw is refused with a DbError rather than handing out a longer number.
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call("Patient_Data..sp_Velmora_GetNewRequestNum"));
        // the failed draw changed nothing
        QCOMPARE(db.scalar("SELECT LastNumber FROM Patient_Data..tbNumbering WHERE Counter = 'RequestNum'"),
                 QStringLiteral("9999999999"));
    }

    // Two program instances on one database: every number is handed out once.
    void numbersFromTwoConnectionsInTurn()
    {
        TestDb db;
        // A second connection on the same folder as db stands for a second program instance.
        SqliteConnection second(db.settings().folder);
        QStringList drawn;
        // The two connections draw in strict turn, and each sees the number the other just took.
        for (int i = 0; i < 3; ++i) {
            drawn << number(db.conn(), "Patient_Data..sp_Velmora_GetNewRefNum", "RefNum");
            drawn << number(second, "Patient_Data..sp_Velmora_GetNewRefNum", "RefNum");
        }
        // The six numbers interleave with no gap and no repeat: odd numbers went to db.conn(),
        // even numbers to second.
        QCOMPARE(drawn, QStringList({"0000000001", "0000000002", "0000000003", "0000000004", "0000000005", "0000000006"}));
    }

    void numbersFromTwoConnectionsAtOnce()
    {
        TestDb db;
        const QString folder = db.settings().folder;
        // Each thread draws 60 numbers, 120 in all.
        const int perInstance = 60;
        // Each thread writes only its own slot n, and the main thread reads both slots only after
        // join, so the arrays need no lock.
        QStringList drawn[2];
        QString failure[2];
        // A latch of two holds each thread until both have opened their connections.
        std::latch ready(2);
        auto draw = [&](int n) {
            // arrived tells whether this thread has already counted on the latch. If opening the
            // connection throws, it has not, and count_down below releases the other thread, which
            // would otherwise wait forever.
            bool arrived = false;
            try {
                SqliteConnection c(folder);
                arrived = true;
                ready.arrive_and_wait();   // both instances are open before either draws
                for (int i = 0; i < perInstance; ++i) {
                    drawn[n] << number(c, "Patient_Data..sp_Velmora_GetNewRequestNum", "RequestNum");
                    std::this_thread::sleep_for(std::chrono::microseconds(300));   // as a clerk's work between saves
                }
            } catch (const std::exception& e) {
                // The text of the error is kept so that the main thread can report it.
                failure[n] = QString::fromUtf8(e.what());
                if (!arrived)
                    ready.count_down();
            }
        };
        // Both threads run the same lambda, with slot 0 and slot 1.
        std::thread a(draw, 0), b(draw, 1);
        a.join();
        b.join();
        // An empty text means the thread finished all its draws without an exception.
        QCOMPARE(failure[0], QString());
        QCOMPARE(failure[1], QString());
        QStringList all;
        for (const QStringList& list : drawn) {
            // Each thread got all 60 of its numbers.
            QCOMPARE(list.size(), perInstance);
            QStringList sorted = list;
            sorted.sort();
            QCOMPARE(list, sorted);   // each instance sees its numbers rise
            all << list;
        }
        // All 120 numbers are sorted and duplicates removed. Still having 120 means no number was
        // handed out twice.
        all.sort();
        all.removeDuplicates();
        QCOMPARE(all.size(), 2 * perInstance);
        // The first is 1 and the last is 120, padded to ten digits as "0000000120". With 120
        // distinct numbers, that means the range 1 to 120 has no gap.
        QCOMPARE(all.first(), QStringLiteral("0000000001"));
        QCOMPARE(all.last(), QStringLiteral("%1").arg(2 * perInstance, 10, 10, QLatin1Char('0')));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestProcedures)
#include "test_procedures.moc"
