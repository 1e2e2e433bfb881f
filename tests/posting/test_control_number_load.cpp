// One control number, one holder: clerks on several workstations (here,
// processes) save package postings and consultations with the same control
// number at the same moment, each for another patient, through the real
// windows. Exactly one of them keeps the number; every other is refused with
// the duplicate message and saves nothing.
#include "core/Globals.h"
#include "hisdb/HisDb.h"
#include "hisdb/Procedures.h"
#include "platform/ui/FlexGrid.h"
#include "posting/frmOutConsultation.h"
#include "posting/frmPERegister.h"
#include "tests/posting/PostingFixture.h"
#include "tests/support/KilledChild.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <memory>

namespace {

// Every clerk uses this one control number, each for a different patient.
const QString kNumber = QStringLiteral("26-77777");

// The child: one clerk. Arguments: database folder, "P" (posting) or "C"
// (consultation), hospital number, the file whose appearance starts the save.
int clerk(int argc, char** argv)
{
    // Runs in each child process and starts reading its arguments at argv[2], because argv[1] is
    // the '--child' marker the parent passes. It reports one word on standard output for the
    // parent to count.
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]), kind = QString::fromLocal8Bit(argv[3]);
    const QString hosp = QString::fromLocal8Bit(argv[4]), go = QString::fromLocal8Bit(argv[5]);
    hisdb::registerProcedures();
    auto conn = std::make_shared<SqliteConnection>(folder);
    CurrentUser user;
    UserComponentSettings settings;
    // Uses the parent's folder and TestDb's cipher settings, so every child reads and writes the
    // one database the fixture seeded.
    settings.backend = QStringLiteral("embedded");
    settings.folder = folder;
    settings.cipherKey = QString::fromLatin1(TestDb::kCipherKey);
    settings.cipherStartByte = TestDb::kCipherStartByte;
    user.attach(conn, settings);
    user.loginAs(QStringLiteral("CLERK1"));
    Globals::objCurrentUser = &user;
    MsgQueue msgs;
    msgs.answer(MsgResult::No);   // no charge slip

    std::unique_ptr<frmPERegister> posting;
    std::unique_ptr<frmOutConsultation> consultation;
    QPushButton* save = nullptr;
    if (kind == QLatin1String("P")) {
        posting = std::make_unique<frmPERegister>();
        // ensureLoaded builds the window's boxes before any of them is written.
        posting->ensureLoaded();
        RegistrationBoxes& b = posting->boxes;
        b.txtHospNo->setText(hosp);
        // The registration ID is the hospital number plus 'B', matching the row the parent
        // inserted for this clerk.
        b.txtAdmNo->setText(hosp + QStringLiteral("B"));
        b.txtSname->setText(QStringLiteral("CLERK") + hosp.right(1));
        b.txtFname->setText(QStringLiteral("PATIENT"));
        b.txtCode->setText(QStringLiteral("C2"));
        b.txtControlNo->setText(kNumber);
        b.txtDoctorID->setText(QStringLiteral("D001"));
        b.txtExaminer->setText(QStringLiteral("VILLANUEVA, RAMON SANTOS"));
        posting->txtPackageCode->setText(QStringLiteral("PE01"));
        // Loads PE01's three lines into the grid, so a saved posting writes charge lines.
        posting->Load_PackageDetails(QStringLiteral("PE01"));
        save = b.cmdSave;
    } else {
        consultation = std::make_unique<frmOutConsultation>();
        consultation->ensureLoaded();
        consultation->txtHospNo->setText(hosp);
        consultation->txtSname->setText(QStringLiteral("CLERK") + hosp.right(1));
        consultation->txtFname->setText(QStringLiteral("PATIENT"));
        consultation->txtContNo->setText(kNumber);
        consultation->txtHistory->setText(QStringLiteral("COUGH"));
        consultation->txtCode->setText(QStringLiteral("D001"));
        consultation->txtPhysician->setText(QStringLiteral("VILLANUEVA, RAMON SANTOS"));
        save = consultation->cmdSave;
    }
    // A child writes 'ready' only after its window is filled; the parent waits for every child
    // before it creates the go file.
    KilledChild::tell(QStringLiteral("ready"));
    // Polls every 500 microseconds, so all children click save close together once the file
    // appears.
    while (!QFile::exists(go))
        QThread::usleep(500);
    save->click();
    const QStringList texts = msgs.texts();
    // The first message after the save decides the outcome. Either form of the saved message
    // counts as saved, and the duplicate message counts as refused. Any other text is reported
    // after 'other: ', so the parent's counts fail and show it.
    const bool refused = !texts.isEmpty() && texts.first().startsWith(QLatin1String("You have entered a duplicate Control No."));
    const bool saved = !texts.isEmpty()
        && (texts.first() == QLatin1String("Data successfully saved.")
            || texts.first() == QLatin1String("Data successfully saved. Do you want to print chargeslips?"));
    KilledChild::tell(saved ? QStringLiteral("saved") : refused ? QStringLiteral("refused") : QStringLiteral("other: ") + texts.join(QLatin1Char('|')));
    // Exits with 0 after reporting, so a non-zero code in the parent points to a crash rather than
    // a refusal.
    return 0;
}

} // namespace

class ControlNumberLoadTest : public QObject {
    Q_OBJECT

private slots:
    void oneNumberHasOneHolder_data()
    {
        QTest::addColumn<QString>("clerks");   // one letter a clerk: P posting, C consultation
        QTest::newRow("consultations") << "CCCCCCCC";
        QTest::newRow("postings") << "PPPPPPPP";
        QTest::newRow("postings and consultations") << "PCPCPCPC";
    }
    void oneNumberHasOneHolder()
    {
        QFETCH(QString, clerks);
        PostingFixture f;
        const QString folder = f.db.settings().folder;
        for (int i = 0; i < clerks.size(); ++i) {
            // i from 0 to 7 gives hospital numbers 00090000 to 00090007, each with a registration
            // ending in 'B' on package PE01 and account C2.
            const QString hosp = QStringLiteral("0009000%1").arg(i);
            f.db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, Sex) VALUES (?, ?, 'PATIENT', 'M')",
                      {hosp, QStringLiteral("CLERK%1").arg(i)});
            f.db.exec("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, DoctorID1, PackageID) "
                      "VALUES (?, ?, '2026-12-14 08:00:00', 'C2', 'D001', 'PE01')",
                      {hosp + "B", hosp});
        }
        // This path goes to every child, and no child saves before the file exists.
        const QString go = QDir(f.db.folder()).filePath("go");

        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < clerks.size(); ++i) {
            auto child = std::make_unique<QProcess>();
            child->setProgram(QCoreApplication::applicationFilePath());
            // The test program starts itself as the child, and main sends runs marked '--child' to
            // clerk().
            child->setArguments({"--child", folder, QString(clerks[i]), QStringLiteral("0009000%1").arg(i), go});
            child->start();
            QVERIFY(child->waitForStarted(30000));
            children.push_back(std::move(child));
        }
        // Every clerk has the window filled in before any of them saves.
        for (auto& child : children) {
            // Waits until a full line arrives or the child stops, so a child that dies early fails
            // the comparison instead of hanging.
            while (!child->canReadLine() && child->state() == QProcess::Running)
                child->waitForReadyRead(30000);
            QCOMPARE(QString::fromUtf8(child->readLine()).trimmed(), QString("ready"));
        }
        QFile start(go);
        QVERIFY(start.open(QIODevice::WriteOnly));
        start.close();

        QStringList outcomes;
        for (auto& child : children) {
            QVERIFY(child->waitForFinished(60000));
            outcomes << QString::fromUtf8(child->readAllStandardOutput()).trimmed();
            QVERIFY2(child->exitCode() == 0, child->readAllStandardError().constData());
        }
        // With eight clerks there must be exactly one 'saved' and seven 'refused'.
        QCOMPARE(outcomes.count("saved"), 1);
        QCOMPARE(outcomes.count("refused"), clerks.size() - 1);
        // Counts the patients holding kNumber in active requests (blank Status) or in
        // consultations; a result of 1 means no second holder got in.
        QCOMPARE(f.db.scalar("SELECT COUNT(DISTINCT HospNum) FROM ("
                             " SELECT HospNum FROM Bravik..tbBravikRequest WHERE ControlNum = ? AND COALESCE(Status, '') = ''"
                             " UNION ALL SELECT HospNum FROM Bravik..tbConsultation WHERE ControlNum = ?)",
                             {kNumber, kNumber}),
                 QString("1"));
        // A refused posting leaves no charge line behind.
        QCOMPARE(f.db.scalar("SELECT COUNT(DISTINCT HospNum) FROM Bravik..tbBravikCharges"),
                 f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikRequest"));
    }
};

int main(int argc, char** argv)
{
    // A child run goes to clerk() before any QApplication is made here, because clerk makes its
    // own.
    if (KilledChild::isChild(argc, argv))
        return clerk(argc, argv);
    QApplication app(argc, argv);
    ControlNumberLoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_control_number_load.moc"
