// The patient search benchmark's database is the one the program would have:
// after generating its patients it has every index of the program's schema,
// as a new database made by the program has them (a search without them
// reads whole tables and the benchmark would time that instead).
#include "bench/support/SearchDatabase.h"
#include "hisdb/HisDb.h"
#include "hisdb/Procedures.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/Skips.h"
#include <QTemporaryDir>
#include <QtTest>

class TestSearchDatabase : public QObject {
    Q_OBJECT

    // Every index of the six databases as "database.name: statement".
    static QStringList indexes(SqliteConnection& conn)
    {
        QStringList out;
        for (const QString& db : SqliteConnection::databaseNames()) {
            const Recordset rs = conn.execute(
                QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name").arg(db));
            for (const QVariantList& row : rs.rows())
                out << db + QLatin1Char('.') + row[0].toString() + QStringLiteral(": ") + row[1].toString();
        }
        return out;
    }

private slots:
    void initTestCase() { hisdb::registerProcedures(); }

    void hasTheProgramsIndexes()
    {
        QTemporaryDir dir;
        SqliteConnection conn(dir.filePath(QStringLiteral("db")));
        hisdb::ensureSchema(conn);
        const QStringList programs = indexes(conn);
        QVERIFY(programs.size() > 10);
        QVERIFY2(programs.filter(QStringLiteral("Patient_Data.ixMasterName:")).size() == 1, qPrintable(programs.join('\n')));

        searchdb::generate(conn, 300);
        QCOMPARE(conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster")).text(0), QString("300"));
        QVERIFY(conn.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikRequest")).value(0).toInt() > 0);
        QCOMPARE(indexes(conn), programs);
        // The searches use them: a name search reads the master through its index.
        const Recordset plan = conn.execute(
            QStringLiteral("EXPLAIN QUERY PLAN SELECT HospNum FROM Patient_Data..tbMaster WHERE LastName = ?"), {"SANTOS"});
        QStringList steps;
        for (const QVariantList& row : plan.rows())
            steps << row.last().toString();
        QVERIFY2(steps.join(' ').contains(QLatin1String("USING")) && steps.join(' ').contains(QLatin1String("INDEX")),
                 qPrintable(steps.join('\n')));
    }
};

VELMORA_TEST_MAIN(TestSearchDatabase)
#include "test_search_database.moc"
