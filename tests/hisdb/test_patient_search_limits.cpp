// The patient searches at their list limit: a list whose rows are chosen
// after the patients (receivables, admissions, requests) is filled up to the
// limit in the list's order and counts every row it found, and namesakes at
// the limit are taken in the order of their hospital numbers.
#include "hisdb/ListLimit.h"
#include "platform/db/Connection.h"
#include "platform/db/FirstRows.h"
#include "tests/support/TestDb.h"
#include <QtTest>

class TestPatientSearchLimits : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;

    Recordset call(const QString& proc, const QStringList& args)
    {
        QVariantList v;
        for (const QString& a : args)
            v << a;
        return m_db->conn().call(QStringLiteral("Bravik..") + proc, v);
    }

    void patient(const QString& hosp, const QString& last, const QString& first)
    {
        m_db->exec(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES (?, ?, ?, '')"),
                   {hosp, last, first});
    }
    void visit(const QString& id, const QString& hosp, const QString& plan, const QString& account)
    {
        m_db->exec(QStringLiteral("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, HospPlan, AccountNum)"
                                  " VALUES (?, ?, '2026-01-05 08:00:00', ?, ?)"),
                   {id, hosp, plan, account});
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        // Six SANTOS: A and B on personal plans; C to F on a company's plan,
        // each with a package request; D to F also admitted (charged through
        // the clinic). The first patients by name thus have none of the
        // rows that the receivables, admissions and requests list.
        const QStringList firsts{"A", "B", "C", "D", "E", "F"};
        for (int i = 0; i < firsts.size(); ++i) {
            const QString hosp = QStringLiteral("H%1").arg(i + 1);
            const QString opd = QStringLiteral("00000%1B").arg(i + 1);
            patient(hosp, QStringLiteral("SANTOS"), firsts[i]);
            const bool company = i >= 2;
            visit(opd, hosp, company ? QStringLiteral("C") : QStringLiteral("P"), company ? QStringLiteral("ACC") : QString());
            if (company)
                m_db->exec(QStringLiteral("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, TransDate, Status)"
                                          " VALUES (?, ?, ?, 'ACC', '2026-01-05 09:00:00', '')"),
                           {hosp, opd, QStringLiteral("26-0000%1").arg(i + 1)});
            if (i >= 3)
                m_db->exec(QStringLiteral("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, AccountNum, Amount, Status)"
                                          " VALUES (?, ?, 'ACC', 100, '')"),
                           {hosp, QStringLiteral("00000%1A").arg(i + 1)});
        }
    }
    void cleanup()
    {
        hisdb::setListLimitForTests(0);
        m_db.reset();
    }

    void aListChosenAfterThePatientsIsFilledToTheLimit_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("firstNameColumn");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("found");
        QTest::newRow("package, receivables") << "spBrv_SearchPatient_New" << QStringList{"0", "SANTOS", "", "-", "-", "O", "1"} << 1
                                              << QStringList{"C", "D"} << 4;
        QTest::newRow("package, admissions") << "spBrv_SearchPatient_New" << QStringList{"0", "SANTOS", "", "-", "-", "I", "0"} << 1
                                             << QStringList{"D", "E"} << 3;
        QTest::newRow("result entry, requests") << "spBrv_SearchRequestForResult" << QStringList{"0", "SANTOS", "", "", "", ""} << 1
                                                << QStringList{"C", "D"} << 4;
        QTest::newRow("result entry, names that contain the text")
            << "spBrv_SearchRequestForResult" << QStringList{"5", "ANT", "", "", "", ""} << 1 << QStringList{"C", "D"} << 4;
        QTest::newRow("package, every visit") << "spBrv_SearchPatient_New" << QStringList{"0", "SANTOS", "", "-", "-", "O", "0"} << 1
                                              << QStringList{"A", "B"} << 6;
        QTest::newRow("out-patients") << "spBrv_SearchOutPatient" << QStringList{"0", "SANTOS", "", "", ""} << 1
                                      << QStringList{"A", "B"} << 6;
        QTest::newRow("out-patients, company") << "spBrv_SearchOutPatient" << QStringList{"2", "", "", "", "ACC"} << 1
                                               << QStringList{"C", "D"} << 4;
    }
    void aListChosenAfterThePatientsIsFilledToTheLimit()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, args);
        QFETCH(int, firstNameColumn);
        QFETCH(QStringList, listed);
        QFETCH(int, found);
        hisdb::setListLimitForTests(2);
        const Recordset rs = call(procedure, args);
        QCOMPARE(columnTexts(rs, firstNameColumn, true), listed);
        QVERIFY(rs.isCut());
        QCOMPARE(countedFound(rs), qint64(found));
        // Under the limit the whole list is the same rows, uncut.
        hisdb::setListLimitForTests(0);
        const Recordset whole = call(procedure, args);
        QCOMPARE(whole.recordCount(), found);
        QVERIFY(!whole.isCut());
        QCOMPARE(columnTexts(whole, firstNameColumn, true).mid(0, listed.size()), listed);
    }

    // A read of the first rows only (what a window shows before the whole
    // list) cuts each list at those rows, the first of the whole list, says
    // it did, and counts nothing; a list that fits them is the whole list.
    void aReadOfTheFirstRowsCutsWithoutCounting_data() { aListChosenAfterThePatientsIsFilledToTheLimit_data(); }
    void aReadOfTheFirstRowsCutsWithoutCounting()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, args);
        QFETCH(int, firstNameColumn);
        QFETCH(int, found);
        const QStringList whole = columnTexts(call(procedure, args), firstNameColumn, true);
        QCOMPARE(whole.size(), found);
        {
            const FirstRows first(2);
            const Recordset rs = call(procedure, args);
            QVERIFY(first.wasCut());
            QCOMPARE(columnTexts(rs, firstNameColumn, true), whole.mid(0, 2));
            QVERIFY(!rs.isCut());
            QVERIFY(!rs.counting());
        }
        {
            const FirstRows first(found);
            const Recordset rs = call(procedure, args);
            QVERIFY(!first.wasCut());
            QCOMPARE(columnTexts(rs, firstNameColumn, true), whole);
        }
        // Once the read of the first rows is over, lists hold the limit again.
        QCOMPARE(hisdb::listLimit(), hisdb::kListLimit);
    }

    // The admissions of the package search are those the plain grouping of
    // the charge lines lists, in its order, for each kind of search: several
    // lines of one admission (the greatest account taken), two admissions of
    // one patient, namesakes made in the other order, a name in other
    // letters, cancelled lines, lines of visits ("B" in either case), a line
    // whose status is a blank, and lines of no patient. The first rows read
    // alone are the head of that list; a list whose patients are found in
    // another order than the list's (by first name alone) groups them all
    // before its first row, and is read whole at once.
    void theAdmissionsAreThoseOfTheGroupedChargeLines_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<bool>("readWhole");
        const QString last = QStringLiteral("m.LastName LIKE ? || '%'");
        QTest::newRow("a surname") << QStringList{"0", "SANTOS", "", "-", "-", "I", "0"} << last << QVariantList{"SANTOS"} << false
                                   << false;
        QTest::newRow("one letter") << QStringList{"0", "s", "", "-", "-", "I", "0"} << last << QVariantList{"s"} << false << false;
        QTest::newRow("receivables") << QStringList{"0", "S", "", "-", "-", "I", "1"} << last << QVariantList{"S"} << true << false;
        QTest::newRow("last and first name") << QStringList{"2", "SANTOS", "an", "-", "-", "I", "0"}
                                             << last + QStringLiteral(" AND m.FirstName LIKE ? || '%'")
                                             << QVariantList{"SANTOS", "an"} << false << false;
        QTest::newRow("first name alone") << QStringList{"2", "", "ANA", "-", "-", "I", "0"}
                                          << QStringLiteral("m.FirstName LIKE ? || '%'") << QVariantList{"ANA"} << false << true;
        QTest::newRow("hospital number") << QStringList{"0", "-", "", "H21", "-", "I", "0"} << QStringLiteral("m.HospNum = ?")
                                         << QVariantList{"H21"} << false << false;
        QTest::newRow("nobody") << QStringList{"0", "SANTOSZ", "", "-", "-", "I", "0"} << last << QVariantList{"SANTOSZ"} << false
                                << false;
    }
    void theAdmissionsAreThoseOfTheGroupedChargeLines()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        QFETCH(bool, receivable);
        QFETCH(bool, readWhole);
        patient(QStringLiteral("H22"), QStringLiteral("SANTOS"), QStringLiteral("ANA"));
        patient(QStringLiteral("H21"), QStringLiteral("SANTOS"), QStringLiteral("ANA"));
        patient(QStringLiteral("H23"), QStringLiteral("santos "), QStringLiteral("ANABEL"));
        patient(QStringLiteral("H24"), QStringLiteral("SALAZAR"), QStringLiteral("ANA"));
        const auto line = [&](const QString& hosp, const QString& id, const QVariant& account, const QString& status) {
            m_db->exec(QStringLiteral("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, AccountNum, Amount, Status)"
                                      " VALUES (?, ?, ?, 100, ?)"),
                       {hosp, id, account, status});
        };
        line("H22", "000101A", "ACC", "");
        line("H22", "000101A", "", "");
        line("H22", "000101A", "BCC", "C");
        line("H22", "000102A", QVariant(), "");
        line("H22", "000103B", "ACC", "");
        line("H21", "000104A", "ACC", "C");
        line("H21", "000105b", "ACC", "");
        line("H21", "000106A", QVariant(), " ");
        line("H23", "000107A", "XCC", "");
        line("H23", "000108A", QVariant(), "");
        line("H24", "000109A", "ACC", "");
        line("H99", "000110A", "ACC", "");

        const Recordset expected = m_db->exec(
            QStringLiteral("SELECT m.LastName, m.FirstName, m.HospNum, IFNULL(MAX(c.AccountNum), ''), c.IDNum"
                           " FROM Patient_Data..tbMaster m JOIN Bravik..tbBravikCharges c ON c.HospNum = m.HospNum"
                           " WHERE c.IDNum NOT LIKE '%B' AND c.Status = '' AND %1"
                           " GROUP BY m.LastName, m.FirstName, m.MiddleName, m.HospNum, c.IDNum %2"
                           " ORDER BY m.LastName, m.FirstName, m.MiddleName, m.HospNum, c.IDNum DESC")
                .arg(where, receivable ? QStringLiteral("HAVING IFNULL(MAX(c.AccountNum), '') <> ''") : QString()),
            params);
        const auto rows = [](const Recordset& rs, const QList<int>& columns) {
            QStringList out;
            for (int r = 0; r < rs.recordCount(); ++r) {
                QStringList cells;
                for (const int c : columns)
                    cells << Recordset::toText(rs.cell(r, c)).trimmed();
                out << cells.join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList want = rows(expected, {0, 1, 2, 3, 4});
        QVERIFY(!want.isEmpty() || QByteArray(QTest::currentDataTag()) == "nobody");
        // Lastname, Firstname, Hospital No., Account Code, Admission No.
        const QList<int> listed{0, 1, 4, 10, 12};
        QCOMPARE(rows(call(QStringLiteral("spBrv_SearchPatient_New"), args), listed), want);
        const FirstRows first(2);
        QCOMPARE(rows(call(QStringLiteral("spBrv_SearchPatient_New"), args), listed), readWhole ? want : want.mid(0, 2));
        QVERIFY(!readWhole || want.size() > 2);
        QCOMPARE(first.wasCut(), !readWhole && want.size() > 2);
    }

    // An admission whose lines spell its number or its account in other
    // letter case is listed as its first-posted line spells them, in every
    // search of the window: by last name, by first name alone, by both, by
    // hospital number, with Receivable ticked or not. The account is still
    // the greatest of the admission's (ADM3: "A9", then "b1", then "B1").
    void anAdmissionIsSpelledAsItsFirstPostedLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("last name") << QStringList{"0", "SANTOS", "", "-", "-", "I", "0"};
        QTest::newRow("last name, receivables") << QStringList{"0", "SANTOS", "", "-", "-", "I", "1"};
        QTest::newRow("first name alone") << QStringList{"2", "", "MARIA", "-", "-", "I", "0"};
        QTest::newRow("first name alone, receivables") << QStringList{"2", "", "MARIA", "-", "-", "I", "1"};
        QTest::newRow("last and first name") << QStringList{"2", "SANTOS", "MARIA", "-", "-", "I", "0"};
        QTest::newRow("hospital number, receivables") << QStringList{"0", "-", "", "H7", "-", "I", "1"};
    }
    void anAdmissionIsSpelledAsItsFirstPostedLine()
    {
        QFETCH(QStringList, args);
        patient(QStringLiteral("H7"), QStringLiteral("SANTOS"), QStringLiteral("MARIA"));
        // in the order posted: admission number, account
        static const char* const lines[][2] = {{"ADM1", "c2"}, {"ADM2", "P19"}, {"ADM1", "C2"}, {"adm2", "P19"},
                                               {"ADM3", "A9"}, {"ADM3", "b1"}, {"ADM3", "B1"}};
        for (const auto& [id, account] : lines)
            m_db->exec(QStringLiteral("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, AccountNum, Amount, Status)"
                                      " VALUES ('H7', ?, ?, 100, '')"),
                       {QString::fromLatin1(id), QString::fromLatin1(account)});
        const Recordset rs = call(QStringLiteral("spBrv_SearchPatient_New"), args);
        QStringList listed;   // H7's rows: Account Code | Admission No.
        for (int r = 0; r < rs.recordCount(); ++r)
            if (rs.cell(r, 4).toString() == QLatin1String("H7"))
                listed << rs.cell(r, 10).toString() + QLatin1Char('|') + rs.cell(r, 12).toString();
        QCOMPARE(listed, (QStringList{"b1|ADM3", "P19|ADM2", "c2|ADM1"}));
    }

    // A company's out-patient list: the count is no column of the list, and a
    // list that holds every row found (or none) is not cut.
    void aCompanyListCountedWithItsRowsIsCutOnlyPastTheLimit_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("cut");
        QTest::newRow("past the limit") << "ACC" << 3 << 3 << true;
        QTest::newRow("at the limit") << "ACC" << 4 << 4 << false;
        QTest::newRow("nothing found") << "NONE" << 2 << 0 << false;
    }
    void aCompanyListCountedWithItsRowsIsCutOnlyPastTheLimit()
    {
        QFETCH(QString, account);
        QFETCH(int, limit);
        QFETCH(int, listed);
        QFETCH(bool, cut);
        hisdb::setListLimitForTests(limit);
        const Recordset rs = call(QStringLiteral("spBrv_SearchOutPatient"), {"2", "", "", "", account});
        QCOMPARE(rs.columnCount(), 14);
        QCOMPARE(rs.columns().last(), QStringLiteral("Town/Province"));
        QCOMPARE(rs.recordCount(), listed);
        QCOMPARE(rs.isCut(), cut);
        if (cut)
            QCOMPARE(countedFound(rs), qint64(4));
    }

    // A package list that is cut counts a row for each visit that is not
    // revoked and one for each patient without such a visit (a walk-in).
    void aPackageListCountsEachVisitAndEachWalkIn()
    {
        patient(QStringLiteral("H7"), QStringLiteral("SANTOS"), QStringLiteral("G"));
        patient(QStringLiteral("H8"), QStringLiteral("SANTOS"), QStringLiteral("H"));
        visit(QStringLiteral("000011B"), QStringLiteral("H1"), QStringLiteral("P"), QString());
        visit(QStringLiteral("000012B"), QStringLiteral("H1"), QStringLiteral("P"), QString());
        visit(QStringLiteral("000013B"), QStringLiteral("H8"), QStringLiteral("P"), QString());
        m_db->exec(QStringLiteral("UPDATE Patient_Data..tbOutpatient SET OPDStatus = 'R' WHERE IDNum IN ('000012B', '000013B')"));
        hisdb::setListLimitForTests(2);
        const Recordset rs = call(QStringLiteral("spBrv_SearchPatient_New"), {"0", "SANTOS", "", "-", "-", "O", "0"});
        QVERIFY(rs.isCut());
        // six patients' visits, H1's second visit, and H7 and H8 as walk-ins
        QCOMPARE(countedFound(rs), qint64(9));
        hisdb::setListLimitForTests(0);
        QCOMPARE(call(QStringLiteral("spBrv_SearchPatient_New"), {"0", "SANTOS", "", "-", "-", "O", "0"}).recordCount(), 9);
    }

    // A name that contains the text counts each active request of its
    // patients (a status left empty or never set), and no cancelled one.
    void aNameThatContainsTheTextCountsEachActiveRequest()
    {
        m_db->exec(QStringLiteral("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, TransDate, Status)"
                                  " VALUES ('H3', '000003B', '26-00010', 'ACC', '2026-01-06 09:00:00', NULL),"
                                  " ('H3', '000003B', '26-00011', 'ACC', '2026-01-07 09:00:00', 'C')"));
        hisdb::setListLimitForTests(1);
        const Recordset rs = call(QStringLiteral("spBrv_SearchRequestForResult"), {"5", "ANT", "", "", "", ""});
        QVERIFY(rs.isCut());
        QCOMPARE(countedFound(rs), qint64(5));
    }

    // A cut list comes with its first rows at once and its count follows,
    // made on a worker that sees what is committed. Inside a transaction
    // that holds rows no other connection sees yet, the list is counted at
    // once, those rows included.
    void aCutListIsCountedApartFromItsRows_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("a name that contains the text") << QStringList{"5", "ANT", "", "", "", ""};
        QTest::newRow("a name that begins with the text") << QStringList{"0", "SANTOS", "", "", "", ""};
    }
    void aCutListIsCountedApartFromItsRows()
    {
        QFETCH(QStringList, args);
        hisdb::setListLimitForTests(1);
        const Recordset apart = call(QStringLiteral("spBrv_SearchRequestForResult"), args);
        QCOMPARE(apart.recordCount(), 1);
        QVERIFY(apart.isCut());
        QVERIFY(apart.counting());
        QVERIFY(apart.counting()->wait(60000));
        QCOMPARE(apart.counting()->failure(), QString());
        QCOMPARE(apart.foundCount(), qint64(4));

        m_db->conn().beginTrans();
        m_db->exec(QStringLiteral("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, TransDate, Status)"
                                  " VALUES ('H1', '000001B', '26-00020', 'ACC', '2026-01-06 09:00:00', '')"));
        const Recordset inside = call(QStringLiteral("spBrv_SearchRequestForResult"), args);
        m_db->conn().rollbackTrans();
        QVERIFY(!inside.counting());
        QCOMPARE(inside.foundCount(), qint64(5));
    }

    // Two patients of the same name, the later hospital number made first:
    // the list's order (name, then hospital number) decides which is listed.
    void namesakesAtTheLimitComeInHospitalNumberOrder_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("hospColumn");
        QTest::newRow("package") << "spBrv_SearchPatient_New" << QStringList{"0", "ZAMORA", "", "-", "-", "O", "0"} << 4;
        QTest::newRow("out-patients") << "spBrv_SearchOutPatient" << QStringList{"0", "ZAMORA", "", "", ""} << 3;
    }
    void namesakesAtTheLimitComeInHospitalNumberOrder()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, args);
        QFETCH(int, hospColumn);
        patient(QStringLiteral("H9"), QStringLiteral("ZAMORA"), QStringLiteral("JUAN"));
        patient(QStringLiteral("H8"), QStringLiteral("ZAMORA"), QStringLiteral("JUAN"));
        visit(QStringLiteral("000009B"), QStringLiteral("H9"), QStringLiteral("P"), QString());
        visit(QStringLiteral("000008B"), QStringLiteral("H8"), QStringLiteral("P"), QString());
        hisdb::setListLimitForTests(1);
        const Recordset rs = call(procedure, args);
        QCOMPARE(columnTexts(rs, hospColumn, true), QStringList{"H8"});
        QCOMPARE(countedFound(rs), qint64(2));
    }
};

QTEST_MAIN(TestPatientSearchLimits)
#include "test_patient_search_limits.moc"
