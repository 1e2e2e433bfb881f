// A file the program writes is on the disk whole before it is called saved,
// or it is not there at all and the reason is the system's own: a full disk,
// a missing folder, a folder that cannot be written, a folder of that name.
#include "platform/db/SafeFile.h"
#include "tests/support/WriteTrouble.h"
#include <QtTest>
#include <sys/stat.h>

namespace {

int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes enough for several of the writer's buffers.
QByteArray someBytes()
{
    QByteArray data;
    for (int i = 0; data.size() < 200000; ++i)
        data += QByteArray::number(i) + ' ';
    return data;
}

} // namespace

class TestSafeFile : public QObject {
    Q_OBJECT
private slots:
    void writtenWholeWithItsMode_data();
    void writtenWholeWithItsMode();
    void failureLeavesNoFileAndTellsWhy_data();
    void failureLeavesNoFileAndTellsWhy();
};

void TestSafeFile::writtenWholeWithItsMode_data()
{
    QTest::addColumn<bool>("ownerOnly");
    QTest::addColumn<int>("olderMode");   // -1: no file of that name before
    QTest::addColumn<int>("mode");
    QTest::newRow("a new file: the person's usual mode") << false << -1 << 0644;
    QTest::newRow("a replaced file keeps its mode") << false << 0640 << 0640;
    QTest::newRow("a private file") << true << -1 << 0600;
    QTest::newRow("a private file replacing an open one") << true << 0644 << 0600;
}

void TestSafeFile::writtenWholeWithItsMode()
{
    QFETCH(bool, ownerOnly);
    QFETCH(int, olderMode);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("census.pdf"));
    if (olderMode >= 0) {
        QVERIFY(SafeFile::writeWhole(path, "older", SafeFile::Access::Usual, nullptr));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(olderMode)) == 0);
    }
    const mode_t oldMask = ::umask(022);
    QString error;
    const bool ok = SafeFile::writeWhole(path, someBytes(), ownerOnly ? SafeFile::Access::OwnerOnly : SafeFile::Access::Usual, &error);
    ::umask(oldMask);
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(contentOf(path), someBytes());
    QCOMPARE(modeOf(path), mode);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"census.pdf"});
}

void TestSafeFile::failureLeavesNoFileAndTellsWhy_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<qint64>("failAfter");   // the disk is full after so many bytes (-1: it is not)
    QTest::addColumn<bool>("older");         // a file of that name is there before
    QTest::addColumn<QString>("reason");
    const QString full = QStringLiteral("No space left on device");
    QTest::newRow("full disk at once") << "" << qint64(0) << false << full;
    QTest::newRow("full disk in the middle") << "" << qint64(70000) << true << full;
    QTest::newRow("full disk at the last byte") << "" << qint64(199999) << false << full;
    QTest::newRow("the system's size limit") << "size limit" << qint64(-1) << true << "File too large";
    QTest::newRow("missing folder") << "missing folder" << qint64(-1) << false << "No such file or directory";
    QTest::newRow("a folder of that name") << "folder in the way" << qint64(-1) << false << "Is a directory";
    QTest::newRow("folder cannot be written") << "read-only folder" << qint64(-1) << false << "Permission denied";
}

void TestSafeFile::failureLeavesNoFileAndTellsWhy()
{
    QFETCH(QString, situation);
    QFETCH(qint64, failAfter);
    QFETCH(bool, older);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    if (older)
        QVERIFY(SafeFile::writeWhole(QDir(folder).filePath(QStringLiteral("census.pdf")), "older", SafeFile::Access::Usual, nullptr));
    const QString path = WriteTrouble::pathFor(situation, folder, QStringLiteral("census.pdf"));
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QString error;
    bool ok = false;
    {
        WriteTrouble trouble(situation, dir.path(), folder, failAfter, 150000);
        if (trouble.skipped())
            QSKIP("the permissions of a folder do not bind this user");
        ok = SafeFile::writeWhole(path, someBytes(), SafeFile::Access::Usual, &error);
    }

    QVERIFY(!ok);
    QCOMPARE(error, reason);
    // Nothing under the name but what was there; nothing left aside.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (older)
        QCOMPARE(contentOf(path), QByteArray("older"));
    else if (situation.isEmpty())
        QVERIFY(!QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
