// A file the program writes is on the disk whole before it is called saved,
// or it is not there at all and the reason is the system's own: a full disk,
// a missing folder, a folder that cannot be written, a folder of that name.
#include "platform/db/SafeFile.h"
#include "tests/support/KilledChild.h"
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
    void unfinishedFilesOfKilledSavesGoAtTheNextSave();
    void aLongNameIsSavedWithAShortenedUnfinishedName();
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

// What a save killed mid-write leaves aside is named as Velmora's
// unfinished save of the file, and the next save into that folder removes
// it once no save is under way there. A save under way, in this program or
// in another running one, keeps its file; another program's files, and
// whatever only looks like ours, are never touched.
void TestSafeFile::unfinishedFilesOfKilledSavesGoAtTheNextSave()
{
    QTemporaryDir dir, elsewhere;
    const QDir folder(dir.path());
    const auto entries = [&] {
        QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    };
    const auto put = [&](const QString& name) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
    };
    // Another program's files, and names that only look like ours.
    const QStringList others{"census.pdf.0a1b2c", "census.pdf.velmora-unfinished-0a1b2c",
                             ".census.pdf.velmora-unfinished-0a1b2", ".census.pdf.velmora-unfinished-0a1b2c3",
                             ".census.pdf.velmora-unfinished-0A1B2C", ".~lock.census.pdf#"};
    for (const QString& name : others)
        put(name);
    QVERIFY(folder.mkdir(".folder.velmora-unfinished-abcdef"));
    QVERIFY(QFile::link(QDir(elsewhere.path()).filePath("target"), folder.filePath(".link.velmora-unfinished-abcdef")));
    // A save under way in this program (its start found nothing to remove).
    SafeFile live(folder.filePath("live.pdf"));
    QVERIFY(live.open(QIODevice::WriteOnly));
    QVERIFY(live.write(someBytes()) == someBytes().size());
    // Left by a save killed earlier.
    put(".census.pdf.velmora-unfinished-0a1b2c");

    // A save under way in another running program, which is then killed.
    QString killedAside;
    const KilledChild::Outcome out = KilledChild::run({"writer", folder.filePath("killed.pdf")}, 15000, [&] {
        for (const QString& name : entries())
            if (name.startsWith(".killed.pdf.velmora-unfinished-"))
                killedAside = name;
        QVERIFY(SafeFile::writeWhole(folder.filePath("census.pdf"), "first", SafeFile::Access::Usual, nullptr));
    });
    QVERIFY2(out.stopped, qPrintable(out.errors));
    QVERIFY2(!killedAside.isEmpty(), qPrintable(entries().join(", ")));
    // While saves are under way nothing is removed.
    QVERIFY(entries().contains(killedAside));
    QVERIFY(entries().contains(".census.pdf.velmora-unfinished-0a1b2c"));
    QVERIFY(SafeFile::writeWhole(folder.filePath("census.pdf"), "second", SafeFile::Access::Usual, nullptr));
    QVERIFY(entries().contains(killedAside));
    QVERIFY(live.commit());
    QCOMPARE(contentOf(folder.filePath("live.pdf")), someBytes());

    // The next save, with none under way: what the killed saves left is gone.
    QVERIFY(SafeFile::writeWhole(folder.filePath("census.pdf"), "third", SafeFile::Access::Usual, nullptr));
    QStringList expected = others + QStringList{".folder.velmora-unfinished-abcdef", ".link.velmora-unfinished-abcdef",
                                                "census.pdf", "live.pdf"};
    expected.sort();
    QCOMPARE(entries(), expected);
    QCOMPARE(contentOf(folder.filePath("census.pdf")), QByteArray("third"));
    for (const QString& name : others)
        QCOMPARE(contentOf(folder.filePath(name)), QByteArray("kept"));
}

// A name as long as a folder takes is saved: the unfinished file beside it
// has a shortened name of the same kind.
void TestSafeFile::aLongNameIsSavedWithAShortenedUnfinishedName()
{
    QTemporaryDir dir;
    const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".pdf");
    QString error;
    QVERIFY2(SafeFile::writeWhole(dir.filePath(name), someBytes(), SafeFile::Access::Usual, &error), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{name});
    const QString aside = QFileInfo(SafeFile::unfinishedName(dir.filePath(name), QStringLiteral("0a1b2c"))).fileName();
    QCOMPARE(aside.size(), 255);
    QVERIFY(aside.startsWith(QStringLiteral(".nnnn")));
    QVERIFY(aside.endsWith(QStringLiteral(".velmora-unfinished-0a1b2c")));
}

int main(int argc, char** argv)
{
    // --child writer <path>: a save under way, killed there.
    if (KilledChild::isChild(argc, argv)) {
        if (argc != 4 || QByteArray(argv[2]) != "writer")
            return 2;
        SafeFile file(QString::fromLocal8Bit(argv[3]));
        if (!file.open(QIODevice::WriteOnly) || file.write(someBytes()) != someBytes().size())
            return 3;
        KilledChild::stopHere();
    }
    QCoreApplication app(argc, argv);
    TestSafeFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_safefile.moc"
