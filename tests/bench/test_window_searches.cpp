// bench_windows --searches drives every search window of the program, run as
// a person runs it, headless, on a small database of the search benchmark's
// patients: each case prints its line with numbers that hold together, each
// window its memory; a database folder given is searched on a copy and left
// as it was; --cold times a case in a process of its own.
#include "bench/support/SearchDatabase.h"
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/Skips.h"
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

namespace {

struct Ran {
    int exitCode = -1;
    QString out, err;
};

Ran runBench(const QStringList& arguments)
{
    QProcess bench;
    bench.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_windows"));
    bench.setArguments(QStringList{QStringLiteral("--searches")} + arguments);
    bench.start();
    Ran ran;
    if (!bench.waitForStarted())
        return ran;
    if (!bench.waitForFinished(280000)) {
        bench.kill();
        bench.waitForFinished();
    }
    ran.exitCode = bench.exitStatus() == QProcess::NormalExit ? bench.exitCode() : -1;
    ran.out = QString::fromUtf8(bench.readAllStandardOutput());
    ran.err = QString::fromUtf8(bench.readAllStandardError());
    return ran;
}

// Every file of `folder` with a digest of its bytes.
QStringList digests(const QString& folder)
{
    QStringList out;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        QFile f(file.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("unreadable ") + file.fileName()};
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&f);
        out << file.fileName() + QLatin1Char(' ') + QString::fromLatin1(hash.result().toHex());
    }
    return out;
}

} // namespace

class TestWindowSearches : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    Ran m_all;   // every case, on a database the benchmark generates

    QString db() const { return m_dir.filePath(QStringLiteral("db")); }

private slots:
    void initTestCase()
    {
        hisdb::registerProcedures();
        {
            SqliteConnection conn(db());
            hisdb::ensureSchema(conn);
            searchdb::generate(conn, 2000);
        }
        m_all = runBench({QStringLiteral("--patients"), QStringLiteral("2000"), QStringLiteral("--runs"), QStringLiteral("1")});
    }

    void everyCase_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("key");
        const QString letter = QStringLiteral("S"), surname = QStringLiteral("SANTOS"), company = QStringLiteral("company P19");
        const auto add = [](const QString& window, const QStringList& keys) {
            for (const QString& key : keys)
                QTest::addRow("%s | %s", qPrintable(window), qPrintable(key)) << window << key;
        };
        add("Post Package", {letter, surname, "S in-patient", "S receivables", company});
        add("Out-patient Request", {letter, surname, company});
        add("Out-patient Consultation", {letter, surname});
        add("P.E. Result Entry", {letter, surname, company});
        add("Taiwan Entry", {letter, surname});
        add("Request Cancellation", {"S per package", "S per exam", "SANTOS per package", "SANTOS per exam"});
        add("Additional Charges", {letter, surname, "S receivables"});
        add("Out Patient Index", {letter, surname});
        add("Inquiry/Update", {letter, surname, company});
        add("Taiwan Inquiry", {letter, surname});
        for (const char* client : {"Dastrel", "QTRNV", "Lisoma", "Pyrond", "Other Country"}) {
            add(QString::fromLatin1(client) + " Result Inquiry", {letter, surname});
            add(QString::fromLatin1(client) + " Result Entry", {letter, surname});
        }
    }

    // Each case has one line; what it found is at least what it listed, the
    // list holds at most the list limit, and the times are numbers.
    void everyCase()
    {
        QFETCH(QString, window);
        QFETCH(QString, key);
        QVERIFY2(m_all.exitCode == 0, qPrintable(m_all.err));
        const QRegularExpression line(QStringLiteral("^window %1 \\| %2 \\| found (\\d+) \\| listed (\\d+) \\| first rows p95 (\\d+|-) ms"
                                                     " \\| longest pause (\\d+) ms \\| pause via X (\\d+|-) ms \\|.* \\| whole list p50 (?:\\d+|-), p95 (\\d+|-) ms.*$")
                                          .arg(QRegularExpression::escape(window), QRegularExpression::escape(key)),
                                      QRegularExpression::MultilineOption);
        QRegularExpressionMatchIterator it = line.globalMatch(m_all.out);
        QVERIFY2(it.hasNext(), qPrintable(m_all.out));
        const QRegularExpressionMatch m = it.next();
        QVERIFY2(!it.hasNext(), "the case is printed twice");
        const qint64 found = m.captured(1).toLongLong(), listed = m.captured(2).toLongLong();
        QVERIFY2(found >= listed, qPrintable(m.captured(0)));
        QVERIFY2(listed <= 10000, qPrintable(m.captured(0)));
        // Rows listed were painted, at a time that was measured.
        // The whole list comes with its first rows or after them.
        if (listed > 0) {
            QVERIFY2(m.captured(3) != QLatin1String("-"), qPrintable(m.captured(0)));
            QVERIFY2(m.captured(6) != QLatin1String("-"), qPrintable(m.captured(0)));
            QVERIFY2(m.captured(6).toDouble() >= m.captured(3).toDouble(), qPrintable(m.captured(0)));
        }
        // Off X (the tests run offscreen) the pings through the X server
        // measure nothing, and say so.
        QCOMPARE(m.captured(5), QStringLiteral("-"));
        QVERIFY2(QRegularExpression(QStringLiteral("^memory after %1 closed: \\d+ MB$").arg(QRegularExpression::escape(window)),
                                    QRegularExpression::MultilineOption)
                     .match(m_all.out)
                     .hasMatch(),
                 qPrintable(m_all.out));
    }

    // The one-letter searches of the long lists find rows at this size.
    void oneLetterFindsRows()
    {
        for (const QString& window : {QStringLiteral("Post Package"), QStringLiteral("Additional Charges"), QStringLiteral("Out Patient Index"),
                                      QStringLiteral("Inquiry/Update")}) {
            const QRegularExpression line(QStringLiteral("^window %1 \\| S \\| found (\\d+) \\| listed (\\d+) ").arg(QRegularExpression::escape(window)),
                                          QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = line.match(m_all.out);
            QVERIFY2(m.hasMatch() && m.captured(2).toInt() > 0, qPrintable(window));
        }
    }

    // The save after a search is timed to its end, with the pauses meanwhile.
    void saveAfterSearch()
    {
        QVERIFY2(m_all.exitCode == 0, qPrintable(m_all.err));
        const QRegularExpression line(QStringLiteral("^save after a search \\| S, a patient, one charge line, Save \\| count still running"
                                                     " at the click in \\d+ of 2 \\| saved p95 \\d+ ms \\| longest pause \\d+ ms \\| pause via X - ms$"),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(line.match(m_all.out).hasMatch(), qPrintable(m_all.out));
    }

    void givenFolder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("prints");
        QTest::newRow("searched warm on a copy") << QStringList{"--filter", "Taiwan Inquiry | SANTOS"}
                                                 << QStringLiteral("^window Taiwan Inquiry \\| SANTOS \\| found \\d+ \\| listed \\d+ ");
        QTest::newRow("a save after a search, warm and cold")
            << QStringList{"--cold", "--filter", "Save after a search"}
            << QStringLiteral("^cold save after a search \\| .*\\n(.*\\n)*save after a search \\| S, a patient, one charge line, Save \\| ");
        QTest::newRow("first search of a new process, cold")
            << QStringList{"--cold", "--filter", "Request Cancellation | S per package"}
            << QStringLiteral("^cold Request Cancellation \\| S per package \\| found \\d+ \\| listed \\d+ \\| first rows \\d+ ms"
                              " \\| longest pause \\d+ ms");
    }

    // A database folder given is searched on a copy made beside it and
    // deleted after: the folder's files stay as they were, nothing is left.
    void givenFolder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, prints);
        const QStringList before = digests(db());
        const QStringList beside = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const Ran ran = runBench(QStringList{"--db", db(), "--runs", "1"} + arguments);
        QVERIFY2(ran.exitCode == 0, qPrintable(ran.err));
        QVERIFY2(QRegularExpression(prints, QRegularExpression::MultilineOption).match(ran.out).hasMatch(), qPrintable(ran.out));
        QCOMPARE(digests(db()), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beside);
    }

    // --busy N starts N busy processes of the benchmark's own beside the
    // run and ends them when it ends, whether it ends or is interrupted
    // (the copy of the database goes too).
    void busyProcessesEndWithTheRun_data()
    {
        QTest::addColumn<bool>("interrupted");
        QTest::newRow("the run ends") << false;
        QTest::newRow("the run is interrupted") << true;
    }
    void busyProcessesEndWithTheRun()
    {
        QFETCH(bool, interrupted);
        QTemporaryDir work;
        QProcess bench;
        bench.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_windows"));
        bench.setArguments({"--searches", "--db", db(), "--work-in", work.path(), "--busy", "2", "--runs", "1", "--filter",
                            interrupted ? "Post Package" : "Taiwan Inquiry | SANTOS"});
        bench.start();
        QVERIFY(bench.waitForStarted());
        const QRegularExpression started(QStringLiteral("^busy processes beside the run: 2 \\((\\d+) (\\d+)\\); load average [\\d.]+$"),
                                         QRegularExpression::MultilineOption);
        QString out;
        QRegularExpressionMatch m;
        QVERIFY(QTest::qWaitFor([&] {
            bench.waitForReadyRead(50);
            out += QString::fromUtf8(bench.readAllStandardOutput());
            m = started.match(out);
            return m.hasMatch() || bench.state() == QProcess::NotRunning;
        }, 120000));
        QVERIFY2(m.hasMatch(), qPrintable(out + QString::fromUtf8(bench.readAllStandardError())));
        const QList<pid_t> pids{pid_t(m.captured(1).toInt()), pid_t(m.captured(2).toInt())};
        // Busy while the run goes on: each spins on a core.
        for (const pid_t pid : pids)
            QVERIFY2(QFile::exists(QStringLiteral("/proc/%1").arg(pid)), qPrintable(out));
        if (interrupted)
            ::kill(pid_t(bench.processId()), SIGINT);
        QVERIFY(bench.waitForFinished(280000));
        out += QString::fromUtf8(bench.readAllStandardOutput());
        const QString err = QString::fromUtf8(bench.readAllStandardError());
        if (interrupted) {
            QCOMPARE(bench.exitCode(), 1);
            QVERIFY2(err.contains(QLatin1String("bench_windows: interrupted")), qPrintable(err));
        } else {
            QVERIFY2(bench.exitCode() == 0, qPrintable(err));
            QVERIFY2(QRegularExpression(QStringLiteral("^load average at the end: [\\d.]+$"), QRegularExpression::MultilineOption)
                         .match(out)
                         .hasMatch(),
                     qPrintable(out));
        }
        // Gone (or ended and not yet reaped by the system).
        for (const pid_t pid : pids) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            const QByteArray fields = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
            const qsizetype close = fields.lastIndexOf(')');
            QVERIFY2(fields.isEmpty() || (close > 0 && fields.mid(close + 2, 1) == "Z"), fields.constData());
        }
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void aFolderWithoutADatabaseFails()
    {
        const Ran ran = runBench({"--db", m_dir.filePath(QStringLiteral("none"))});
        QCOMPARE(ran.exitCode, 1);
        QVERIFY2(ran.err.contains(QLatin1String("bench_windows: ")) && ran.err.contains(QLatin1String("holds no database")),
                 qPrintable(ran.err));
    }
};

VELMORA_TEST_MAIN(TestWindowSearches)
#include "test_window_searches.moc"
