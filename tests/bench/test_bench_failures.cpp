// A benchmark that cannot do what it was asked says what failed and ends
// with a non-zero exit; one given a folder to keep its output in that does
// not exist yet makes it. Run as a person runs them: the month's reports of
// bench_report, headless, against a small database of the search
// benchmark's patients.
#include "bench/support/SearchDatabase.h"
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/Skips.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestBenchFailures : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString db() const { return m_dir.filePath(QStringLiteral("db")); }

private slots:
    void initTestCase()
    {
        hisdb::registerProcedures();
        SqliteConnection conn(db());
        hisdb::ensureSchema(conn);
        searchdb::generate(conn, 2000);
    }

    void monthReports_data()
    {
        QTest::addColumn<QStringList>("arguments");   // "%1" is a new empty folder
        QTest::addColumn<QString>("blocked");         // a folder made where a PDF would go
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("PDFs kept in a folder that does not exist yet")
            << QStringList{"--keep", "%1/new/pdfs"} << QString() << 0 << QString();
        // The viewer's export refuses and says so in a message box, which
        // offscreen no one would ever answer.
        QTest::newRow("a PDF that cannot be written")
            << QStringList{"--keep", "%1"} << QStringLiteral("month-transactions.pdf") << 1
            << QStringLiteral("the program showed a message box: The report could not be saved as");
        QTest::newRow("a folder to keep them in that cannot be made")
            << QStringList{"--keep", "%1/file/pdfs"} << QString() << 1 << QStringLiteral("cannot make the folder");
        QTest::newRow("a database folder that holds none")
            << QStringList{"--db", "%1/none"} << QString() << 1 << QStringLiteral("holds no database");
    }

    void monthReports()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, blocked);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QTemporaryDir out;
        QFile file(out.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        if (!blocked.isEmpty())
            QVERIFY(QDir(out.path()).mkdir(blocked));
        for (QString& a : arguments)
            a = a.arg(out.path());
        if (!arguments.contains(QLatin1String("--db")))
            arguments << QStringLiteral("--db") << db();

        QProcess bench;
        bench.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_report"));
        bench.setArguments(QStringList{QStringLiteral("--month")} + arguments);
        bench.start();
        QVERIFY2(bench.waitForStarted(), qPrintable(bench.errorString()));
        // A benchmark waiting on a box never ends: it is stopped and fails here.
        if (!bench.waitForFinished(120000)) {
            bench.kill();
            bench.waitForFinished();
            QFAIL("bench_report did not end");
        }
        const QString err = QString::fromUtf8(bench.readAllStandardError());
        QVERIFY2(bench.exitStatus() == QProcess::NormalExit, qPrintable(err));
        QVERIFY2(bench.exitCode() == exitCode, qPrintable(QStringLiteral("exit code %1: %2").arg(bench.exitCode()).arg(err)));
        if (exitCode == 0) {
            const QString kept = arguments[arguments.indexOf(QStringLiteral("--keep")) + 1];
            for (const char* pdf : {"month-transactions.pdf", "month-census.pdf"})
                QVERIFY2(QFileInfo(QDir(kept).filePath(QLatin1String(pdf))).size() > 0, pdf);
        } else {
            QVERIFY2(err.contains(QLatin1String("bench_report: ")) && err.contains(says), qPrintable(err));
        }
    }
};

VELMORA_TEST_MAIN(TestBenchFailures)
#include "test_bench_failures.moc"
