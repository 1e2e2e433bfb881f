#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

// The upgrade of a file whose text indexes and keys were written in an
// earlier order of text, one that read a text as if a leading byte order
// mark (U+FEFF) were not there: afterwards the files are sound, every key
// finds what a reading of its table finds, and a patient's new visit leaves
// one kept plan. The keys of WITHOUT ROWID tables (the kept plans) are
// such keys, though sqlite_master lists no index of theirs.
class TestUpgradeTextKeys : public QObject {
    Q_OBJECT

    static QString dbFolder(const QTemporaryDir& d) { return QDir(d.path()).filePath(QStringLiteral("db")); }

    // The earlier order: a leading U+FEFF skipped, then the letters compared
    // without regard to case (the texts here are plain ASCII besides).
    static int earlierOrder(void*, int n1, const void* p1, int n2, const void* p2)
    {
        const auto text = [](const void* p, int n) {
            QString s = QString::fromUtf8(static_cast<const char*>(p), n);
            return s.startsWith(QChar(0xFEFF)) ? s.mid(1) : s;
        };
        const int c = text(p1, n1).compare(text(p2, n2), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    // The schema version that the version before this one wrote into the
    // file of `database`: it named its text order so, and built again the
    // indexes that sqlite_master lists but no key of a WITHOUT ROWID table.
    static int versionBefore(const QString& database)
    {
        return hisdb::schemaVersion(database, "\n-- text order: every character kept\n");
    }

    // A new visit for each patient whose hospital number begins with U+FEFF,
    // on a company plan, later than every visit: through the program's
    // procedure, whose triggers keep the plan.
    static void newVisits(SqliteConnection& conn, const QString& account, const QString& day)
    {
        const Recordset marked = conn.execute(
            QStringLiteral("SELECT HospNum FROM Patient_Data..tbMaster WHERE instr(+HospNum, char(65279)) = 1 ORDER BY +HospNum"));
        conn.beginTrans();
        for (int r = 0; r < marked.recordCount(); ++r) {
            QVariantList visit(22, QString());
            visit[0] = marked.cell(r, 0);
            visit[1] = QStringLiteral("W%1-%2B").arg(account).arg(r);
            visit[2] = account;
            visit[11] = QStringLiteral("C");
            visit[17] = QStringLiteral("E1");
            visit[18] = day;
            conn.callProc(QStringLiteral("Patient_Data..sp_Velmora_Update_tbOutpatient"), visit);
        }
        conn.commitTrans();
    }

    // Each patient's kept plans, read whole, and the plans their rule gives.
    static QList<QVariantList> keptPlans(SqliteConnection& conn)
    {
        return conn.execute(QStringLiteral("SELECT HospNum, PlanAccount, LastName FROM Patient_Data..tbPatientPlan "
                                           "ORDER BY +HospNum, PlanAccount"))
            .rows();
    }
    static QList<QVariantList> rulePlans(SqliteConnection& conn)
    {
        return conn.execute(QStringLiteral("SELECT HospNum, PlanAccount, LastName FROM Patient_Data..vwPatientPlan "
                                           "WHERE PlanAccount <> '' ORDER BY +HospNum, PlanAccount"))
            .rows();
    }

    // Whether every file is sound and each key finds the rows a reading of
    // its table finds; the first fault found otherwise.
    static QString fault(SqliteConnection& conn)
    {
        for (const QString& db : SqliteConnection::databaseNames()) {
            const QString check = conn.execute(QStringLiteral("PRAGMA %1.integrity_check(1)").arg(db)).text(0);
            if (check != QLatin1String("ok"))
                return db + QStringLiteral(": ") + check;
        }
        const Recordset numbers = conn.execute(QStringLiteral("SELECT HospNum FROM Patient_Data..tbMaster ORDER BY +HospNum"));
        for (const char* table : {"tbMaster", "tbPatientPlan", "tbPatientPlanRecheck"}) {
            const QString sql = QStringLiteral("SELECT HospNum FROM Patient_Data..%1 WHERE %2HospNum = ?").arg(QLatin1String(table));
            for (int r = 0; r < numbers.recordCount(); ++r) {
                const QVariantList number{numbers.cell(r, 0)};
                if (conn.execute(sql.arg(QString()), number).rows() != conn.execute(sql.arg(QStringLiteral("+")), number).rows())
                    return QStringLiteral("%1: the key misses %2").arg(QLatin1String(table), numbers.cell(r, 0).toString());
            }
        }
        return {};
    }

private slots:
    void initTestCase() { hisdb::registerProcedures(); }

    void upgradeBuildsEveryTextKeyAgain_data()
    {
        QTest::addColumn<bool>("upgradedBefore");
        // Every index and key in the earlier order.
        QTest::newRow("file of an earlier version") << false;
        // Upgraded by the version before this one: its indexes built again
        // in the present order, the kept plans' keys not; then a new visit
        // for each patient, which kept a second plan where the key missed
        // the first.
        QTest::newRow("file upgraded by the version before, used since") << true;
    }
    void upgradeBuildsEveryTextKeyAgain()
    {
        QFETCH(bool, upgradedBefore);
        QTemporaryDir d;
        const QString folder = dbFolder(d);
        {
            SqliteConnection earlier(folder);
            hisdb::ensureSchema(earlier);
            sqlite3_create_collation(earlier.handle(), "MSSQL", SQLITE_UTF8, nullptr, earlierOrder);
            // 600 patients, one in four with a hospital number that begins
            // with U+FEFF; each on a company plan, from the master or from
            // a visit.
            earlier.executeScript(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
                " INSERT INTO Patient_Data.tbMaster (HospNum, LastName, FirstName, AccountNum)"
                " SELECT CASE WHEN i % 4 = 0 THEN char(65279) ELSE '' END || printf('%07d', i),"
                "        printf('NAME%03d', i % 37), 'ANA', printf('A%d', i % 5) FROM n;"
                "INSERT INTO Patient_Data.tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan)"
                " SELECT 'V' || rowid, HospNum, '2026-01-02 09:00:00', 'B' || (rowid % 3), 'C' FROM Patient_Data.tbMaster"
                " WHERE rowid % 2 = 0;"));
        }
        if (upgradedBefore) {
            SqliteConnection before(folder);
            for (const QString& db : SqliteConnection::databaseNames()) {
                const Recordset listed =
                    before.execute(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'index'").arg(db));
                for (int r = 0; r < listed.recordCount(); ++r)
                    before.execute(QStringLiteral("REINDEX %1.\"%2\"").arg(db, listed.cell(r, 0).toString()));
                before.execute(QStringLiteral("PRAGMA %1.user_version = %2").arg(db).arg(versionBefore(db)));
            }
            newVisits(before, QStringLiteral("OLD"), QStringLiteral("02/01/2026 09:00:00"));
            QVERIFY(keptPlans(before) != rulePlans(before));   // the fixture holds a second plan
        } else {
            SqliteConnection earlier(folder);
            for (const QString& db : SqliteConnection::databaseNames())
                earlier.execute(QStringLiteral("PRAGMA %1.user_version = 7").arg(db));
        }

        // The start, as the program opens its files and brings them up to date.
        bool upgraded = false;
        {
            SqliteConnection conn(folder);
            QVERIFY(!fault(conn).isEmpty());   // the fixture holds keys out of order
            hisdb::ensureSchema(conn, [&] { upgraded = true; });
            QVERIFY(upgraded);
            QCOMPARE(fault(conn), QString());
            QCOMPARE(keptPlans(conn), rulePlans(conn));
            newVisits(conn, QStringLiteral("NEW"), QStringLiteral("03/01/2026 09:00:00"));
            QCOMPARE(keptPlans(conn), rulePlans(conn));
            QCOMPARE(conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbPatientPlan "
                                                 "WHERE instr(+HospNum, char(65279)) = 1 AND PlanAccount = 'NEW'"))
                         .value(0)
                         .toInt(),
                     150);
            QCOMPARE(fault(conn), QString());
        }

        // Repaired once: the next start has nothing to bring up to date.
        upgraded = false;
        SqliteConnection again(folder);
        hisdb::ensureSchema(again, [&] { upgraded = true; });
        QVERIFY(!upgraded);
        QCOMPARE(fault(again), QString());
    }

    // The start builds again only the indexes it keeps: an index of the
    // earlier file that the start's own script drops is not built first.
    // The earlier file holds indexes that later versions replaced, and a
    // text that begins with U+FEFF in every table they index, so that the
    // upgrade builds those tables' indexes again. Checked over every
    // statement of the start: no index built again is dropped after it.
    void upgradeBuildsAgainOnlyTheIndexesItKeeps()
    {
        QTemporaryDir d;
        const QString folder = dbFolder(d);
        {
            SqliteConnection earlier(folder);
            hisdb::ensureSchema(earlier);
            earlier.executeScript(QStringLiteral(
                "CREATE INDEX Bravik.ixRequestIDNum ON tbBravikRequest (IDNum);"
                "CREATE INDEX Bravik.ixRequestHospNum ON tbBravikRequest (HospNum);"
                "CREATE INDEX Bravik.ixChargesIDNum ON tbBravikCharges (IDNum);"
                "CREATE INDEX Patient_Data.ixMasterName ON tbMaster (LastName, FirstName);"
                "CREATE INDEX Patient_Data.ixOutpatientHospNum ON tbOutpatient (HospNum);"
                "INSERT INTO Bravik.tbBravikRequest (HospNum, IDNum) VALUES (char(65279) || '0000001', '0000000001B');"
                "INSERT INTO Bravik.tbBravikCharges (HospNum, IDNum) VALUES ('0000001', char(65279) || '0000000001B');"
                "INSERT INTO Patient_Data.tbMaster (HospNum, LastName) VALUES ('0000001', char(65279) || 'CRUZ');"
                "INSERT INTO Patient_Data.tbOutpatient (IDNum, HospNum) VALUES ('0000000001B', char(65279) || '0000001');"
                "PRAGMA Bravik.user_version = 7; PRAGMA Patient_Data.user_version = 7;"));
        }

        SqliteConnection conn(folder);
        QStringList statements;
        sqlite3_trace_v2(
            conn.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* list, void*, void* sql) {
                static_cast<QStringList*>(list)->append(QString::fromUtf8(static_cast<const char*>(sql)).simplified());
                return 0;
            },
            &statements);
        hisdb::ensureSchema(conn);
        sqlite3_trace_v2(conn.handle(), 0, nullptr, nullptr);

        // "REINDEX Bravik."ixRequestSearch"" and "DROP INDEX [IF EXISTS] Bravik.ixRequestIDNum".
        static const QRegularExpression rebuild(QStringLiteral("^REINDEX (\\w+)\\.\"?(\\w+)\"?$"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression drop(QStringLiteral("DROP INDEX (?:IF EXISTS )?(\\w+)\\.(\\w+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        QStringList rebuilt, wasted;
        for (int i = 0; i < statements.size(); ++i) {
            const QRegularExpressionMatch m = rebuild.match(statements[i]);
            if (!m.hasMatch())
                continue;
            const QString index = m.captured(1) + QLatin1Char('.') + m.captured(2);
            rebuilt << index;
            for (int j = i + 1; j < statements.size(); ++j)
                for (auto it = drop.globalMatch(statements[j]); it.hasNext();) {
                    const QRegularExpressionMatch dm = it.next();
                    if (index.compare(dm.captured(1) + QLatin1Char('.') + dm.captured(2), Qt::CaseInsensitive) == 0)
                        wasted << index + QStringLiteral(" is dropped after it: ") + dm.captured(0);
                }
        }
        QVERIFY2(wasted.isEmpty(), qPrintable(wasted.join(QLatin1Char('\n'))));
        // The indexes that stay are built again: those of the marked tables.
        for (const char* kept : {"Bravik.ixRequestSearch", "Bravik.ixChargesRegistration", "Patient_Data.ixMasterNames",
                                 "Patient_Data.ixOutpatientLatest"})
            QVERIFY2(rebuilt.contains(QLatin1String(kept), Qt::CaseInsensitive), qPrintable(rebuilt.join(QLatin1Char(' '))));
        QCOMPARE(fault(conn), QString());
    }
};

QTEST_GUILESS_MAIN(TestUpgradeTextKeys)
#include "test_upgrade_text_keys.moc"
