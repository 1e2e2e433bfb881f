// The six menu reports rendered from a small seeded database: the heading
// (hospital, address, period or day), the rows each report takes and the
// ones it must leave out (other periods, cancelled requests and charges,
// revoked visits, company versus walk-in, out- versus in-patients), the
// totals, the company group tree of the census, and the PDF. Also: every
// template of the program's folder loads, and the six keep the database and
// parameter order that their prompts use.
#include "tests/support/PdfPages.h"
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "hisdb/HisDb.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/frmReportView.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QtTest>

using namespace Globals;

namespace {

// Stored in the database's hospital row and in the program-wide globals by init.
const QString kHospital = QStringLiteral("VELMORA TEST HOSPITAL");
const QString kAddress = QStringLiteral("12 RIZAL AVENUE, TEST CITY");
const QString kBegin = QStringLiteral("03/01/2024");
// kBegin and kEnd span March 2024, so the April visit falls just outside.
const QString kEnd = QStringLiteral("03/31/2024");

// The folder of the report templates in the source tree.
QString templateFolder()
{
    // A known template is located and its folder taken, so all templates are loaded from the
    // source tree.
    return QFileInfo(QFINDTESTDATA("../../reports/ReportDailyTransaction.rpt")).absolutePath();
}

QDateTime at(int month, int day, int hour, int minute = 0)
{
    // The seeded data all lies in 2024; the minute defaults to zero.
    return QDateTime(QDate(2024, month, day), QTime(hour, minute));
}

// The lines of the report's text (header, body and footer of the first page).
QStringList reportLines()
{
    QStringList lines;
    // Reads the report last opened into the global objReport, so it must follow a successful open.
    for (const QString& line : objReport->document()->toPlainText().split(QLatin1Char('\n')))
        lines << line.trimmed();
    return lines;
}

// The `n` lines (table cells) that follow the first line equal to `label`.
QStringList cellsAfter(const QStringList& lines, const QString& label, int n)
{
    const qsizetype i = lines.indexOf(label);
    // Uses the first line equal to the label. A missing label yields a marker naming it, so the
    // failing comparison shows which label was absent. mid returns fewer than n cells when the
    // text ends sooner.
    return i < 0 ? QStringList{QStringLiteral("<%1 not found>").arg(label)} : lines.mid(i + 1, n);
}


} // namespace

class TestMenuReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyTemplateLoads();
    void templatesKeepDatabaseAndParameters_data();
    void templatesKeepDatabaseAndParameters();

    void dailyTransactionOutPatients();
    void dailyTransactionInPatients();
    void censusPerCompany();
    void censusPerCompanyAllGroupsByCompany();
    void censusWalkIn();
    void dailyRegistration_data();
    void dailyRegistration();
    void dailyTransactionReport_data();
    void dailyTransactionReport();
    void periodWithoutDataSaysSo_data();
    void periodWithoutDataSaysSo();
    void pdfHasPages_data();
    void pdfHasPages();
    void demoDataFillsEveryReport();

private:
    void seed();
    bool open(const QString& database, const QString& report, const QVariantList& params);
    void master(const QString& hospNum, const QString& last, const QString& first, const QString& middle, const QString& sex,
                const QString& age);
    void visit(const QString& idNum, const QString& hospNum, const QDateTime& when, const QString& account,
               const QString& service, const QString& doctor, const QString& status = QString(),
               const QString& user = QStringLiteral("CLERK1"));
    void request(const QString& hospNum, const QString& idNum, const QString& control, const QString& account,
                 const QString& caseType, const QString& package, const QString& refNum, const QDateTime& when,
                 const QString& status = QString());
    void charge(const QString& hospNum, const QString& idNum, const QString& refNum, const QString& revenue,
                const QString& item, const QString& description, double amount, const QString& account,
                const QString& package, const QDateTime& when, const QString& status = QString());

    // The database, scripted host and message queue are rebuilt for every test by init and dropped
    // by cleanup.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<MsgQueue> m_msgs;
    // Holds the PDFs of the whole run.
    QTemporaryDir m_out;
};

void TestMenuReports::initTestCase()
{
    QVERIFY(!templateFolder().isEmpty());
    ModFunc::setProgramFolderForTests(templateFolder());
}

void TestMenuReports::init()
{
    m_db = std::make_unique<TestDb>();
    m_host = std::make_unique<ScriptedHost>();
    m_msgs = std::make_unique<MsgQueue>();
    // The registration report reads the address from this row, since it takes no address
    // parameter.
    m_db->addHospital(kHospital, kAddress);
    strHospitalName = kHospital;
    strHospitalAddress = kAddress;
    // Seeding comes after the hospital row and the globals are set.
    seed();
}

void TestMenuReports::cleanup()
{
    // Any message shown during a test fails it here, so every test must pass without one. The
    // messages are joined into the failure text.
    QVERIFY2(m_msgs->count() == 0, qPrintable(m_msgs->texts().join(QLatin1String(" | "))));
    // Released in the reverse order of their creation in init.
    m_msgs.reset();
    m_host.reset();
    m_db.reset();
}

void TestMenuReports::master(const QString& hospNum, const QString& last, const QString& first, const QString& middle,
                             const QString& sex, const QString& age)
{
    m_db->exec(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, Age) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {hospNum, last, first, middle, sex, age});
}

void TestMenuReports::visit(const QString& idNum, const QString& hospNum, const QDateTime& when, const QString& account,
                            const QString& service, const QString& doctor, const QString& status, const QString& user)
{
    // Patient type and the "CHECK-UP" remark are the same for every visit; the walk-in census
    // expects that remark.
    m_db->exec(QStringLiteral("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, ServiceID1, DoctorID1, "
                              "PatientType, OPDStatus, UserID, Remarks) VALUES (?, ?, ?, ?, ?, ?, 'N', ?, ?, 'CHECK-UP')"),
               {idNum, hospNum, when, account, service, doctor, status, user});
}

void TestMenuReports::request(const QString& hospNum, const QString& idNum, const QString& control, const QString& account,
                              const QString& caseType, const QString& package, const QString& refNum, const QDateTime& when,
                              const QString& status)
{
    // The package ID also fills Category, and the reference number also fills RequestNum. Every
    // request has doctor D001 and user CLERK1.
    m_db->exec(QStringLiteral("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, DoctorID, CaseType, "
                              "PackageID, Category, RefNum, RequestNum, TransDate, UserID, Status) "
                              "VALUES (?, ?, ?, ?, 'D001', ?, ?, ?, ?, ?, ?, 'CLERK1', ?)"),
               {hospNum, idNum, control, account, caseType, package, package, refNum, refNum, when, status});
}

void TestMenuReports::charge(const QString& hospNum, const QString& idNum, const QString& refNum, const QString& revenue,
                             const QString& item, const QString& description, double amount, const QString& account,
                             const QString& package, const QDateTime& when, const QString& status)
{
    // The reference number fills both RequestNum and RefNum. Every charge has doctor D001 and user
    // CLERK1.
    m_db->exec(QStringLiteral("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RequestNum, RefNum, RevenueID, ItemID, "
                              "Description, Amount, DoctorID, AccountNum, PackageID, UserID, TransDate, Status) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'D001', ?, ?, 'CLERK1', ?, ?)"),
               {hospNum, idNum, refNum, refNum, revenue, item, description, amount, account, package, when, status});
}

// March 2024 at a small clinic:
// - DASTREL (C2): SANTOS's pre-employment package (700) and an additional
//   X-ray (400); REYES's annual package (200) with a cancelled line (120).
// - KELVADON (M9): GARCIA's request was cancelled with its lines; REYES's
//   visit there was revoked.
// - Walk-ins: LIM's consultation (500); GARCIA again on a personal plan
//   (account = own hospital number), no charges; CRUZ's visit was revoked.
//   LIM's blood sugar was cancelled.
// - TAN, an in-patient (admission without "B"), had a CBC (150).
// - SANTOS came back on April 1st (just after the period).
// - A company without visits (UNUSED).
void TestMenuReports::seed()
{
    const char* const companies[][3] = {
        {"C2", "DASTREL ELECTRONICS CORPORATION", "C2"},
        {"M9", "KELVADON MANUFACTURING INC.", "M9"},
        {"UN1", "UNUSED INDUSTRIES", "UN1"},
    };
    for (const auto& co : companies)
        m_db->exec(QStringLiteral("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) VALUES (?, ?, ?, 'C', 'A')"),
                   {co[0], co[1], co[2]});
    m_db->exec(QStringLiteral("INSERT INTO Build_file..tbCoPackage (PackageID, Description, Sex, Status) VALUES "
                              "('PE01', 'PRE-EMPLOYMENT BASIC PACKAGE', '', 'A'), ('APE1', 'ANNUAL PHYSICAL EXAMINATION', '', 'A')"));
    m_db->exec(QStringLiteral("INSERT INTO Build_file..tbCoRevenueCenter (RevenueID, Description) VALUES "
                              "('LB', 'LABORATORY'), ('XR', 'X-RAY'), ('MD', 'PROFESSIONAL FEES')"));
    m_db->exec(QStringLiteral("INSERT INTO Build_file..tbCoService (ServiceID, Service) VALUES "
                              "('1', 'GENERAL MEDICINE'), ('6', 'OCCUPATIONAL MEDICINE')"));
    m_db->exec(QStringLiteral("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Status) VALUES "
                              "('D001', 'VILLANUEVA', 'RAMON', 'S', 'A'), ('D002', 'CRUZ', 'ELENA', 'M', 'A')"));

    master(QStringLiteral("00000001"), QStringLiteral("SANTOS"), QStringLiteral("ANA"), QStringLiteral("LOPEZ"), QStringLiteral("F"), QStringLiteral("30"));
    master(QStringLiteral("00000002"), QStringLiteral("REYES"), QStringLiteral("JUAN"), QString(), QStringLiteral("M"), QStringLiteral("41"));
    master(QStringLiteral("00000003"), QStringLiteral("GARCIA"), QStringLiteral("PEDRO"), QStringLiteral("DIAZ"), QStringLiteral("M"), QStringLiteral("25"));
    master(QStringLiteral("00000004"), QStringLiteral("LIM"), QStringLiteral("ROSA"), QStringLiteral("TAN"), QStringLiteral("F"), QStringLiteral("50"));
    master(QStringLiteral("00000005"), QStringLiteral("TAN"), QStringLiteral("OSCAR"), QString(), QStringLiteral("M"), QStringLiteral("60"));
    master(QStringLiteral("00000006"), QStringLiteral("CRUZ"), QStringLiteral("NENA"), QString(), QStringLiteral("F"), QStringLiteral("33"));

    // DASTREL: SANTOS, package and an additional charge
    visit(QStringLiteral("0000000001B"), QStringLiteral("00000001"), at(3, 4, 8, 30), QStringLiteral("C2"), QStringLiteral("6"), QStringLiteral("D001"));
    request(QStringLiteral("00000001"), QStringLiteral("0000000001B"), QStringLiteral("24-00001"), QStringLiteral("C2"), QStringLiteral("P"),
            QStringLiteral("PE01"), QStringLiteral("R001"), at(3, 4, 8, 45));
    charge(QStringLiteral("00000001"), QStringLiteral("0000000001B"), QStringLiteral("R001"), QStringLiteral("LB"), QStringLiteral("CBC"),
           QStringLiteral("COMPLETE BLOOD COUNT"), 150, QStringLiteral("C2"), QStringLiteral("PE01"), at(3, 4, 8, 45));
    charge(QStringLiteral("00000001"), QStringLiteral("0000000001B"), QStringLiteral("R001"), QStringLiteral("XR"), QStringLiteral("CXPA"),
           QStringLiteral("CHEST X-RAY PA VIEW"), 250, QStringLiteral("C2"), QStringLiteral("PE01"), at(3, 4, 8, 45));
    charge(QStringLiteral("00000001"), QStringLiteral("0000000001B"), QStringLiteral("R001"), QStringLiteral("MD"), QStringLiteral("PF01"),
           QStringLiteral("PHYSICAL EXAMINATION FEE"), 300, QStringLiteral("C2"), QStringLiteral("PE01"), at(3, 4, 8, 45));
    // No package ID: this line counts as an additional charge, not a package line.
    charge(QStringLiteral("00000001"), QStringLiteral("0000000001B"), QStringLiteral("R002"), QStringLiteral("XR"), QStringLiteral("CXAL"),
           QStringLiteral("CHEST X-RAY PA/LATERAL"), 400, QStringLiteral("C2"), QString(), at(3, 4, 10, 0));
    // DASTREL: REYES, annual package with one cancelled line
    visit(QStringLiteral("0000000002B"), QStringLiteral("00000002"), at(3, 4, 9, 15), QStringLiteral("C2"), QStringLiteral("6"), QStringLiteral("D001"),
          QString(), QStringLiteral("CLERK2"));
    request(QStringLiteral("00000002"), QStringLiteral("0000000002B"), QStringLiteral("24-00002"), QStringLiteral("C2"), QStringLiteral("A"),
            QStringLiteral("APE1"), QStringLiteral("R003"), at(3, 4, 9, 30));
    charge(QStringLiteral("00000002"), QStringLiteral("0000000002B"), QStringLiteral("R003"), QStringLiteral("LB"), QStringLiteral("URIN"),
           QStringLiteral("URINALYSIS"), 200, QStringLiteral("C2"), QStringLiteral("APE1"), at(3, 4, 9, 30));
    // Status "C" marks the cancelled line, which every report must leave out.
    charge(QStringLiteral("00000002"), QStringLiteral("0000000002B"), QStringLiteral("R003"), QStringLiteral("LB"), QStringLiteral("FBS"),
           QStringLiteral("FASTING BLOOD SUGAR"), 120, QStringLiteral("C2"), QStringLiteral("APE1"), at(3, 4, 9, 30), QStringLiteral("C"));
    // KELVADON: GARCIA, request cancelled with its lines
    visit(QStringLiteral("0000000003B"), QStringLiteral("00000003"), at(3, 5, 10, 0), QStringLiteral("M9"), QStringLiteral("6"), QStringLiteral("D001"));
    request(QStringLiteral("00000003"), QStringLiteral("0000000003B"), QStringLiteral("24-00003"), QStringLiteral("M9"), QStringLiteral("P"),
            QStringLiteral("PE01"), QStringLiteral("R004"), at(3, 5, 10, 15), QStringLiteral("C"));
    charge(QStringLiteral("00000003"), QStringLiteral("0000000003B"), QStringLiteral("R004"), QStringLiteral("LB"), QStringLiteral("CBC"),
           QStringLiteral("CANCELLED BLOOD COUNT"), 150, QStringLiteral("M9"), QStringLiteral("PE01"), at(3, 5, 10, 15), QStringLiteral("C"));
    // walk-ins
    visit(QStringLiteral("0000000004B"), QStringLiteral("00000004"), at(3, 5, 11, 0), QString(), QStringLiteral("1"), QStringLiteral("D002"));
    charge(QStringLiteral("00000004"), QStringLiteral("0000000004B"), QStringLiteral("R005"), QStringLiteral("MD"), QStringLiteral("PF02"),
           QStringLiteral("CONSULTATION FEE"), 500, QString(), QString(), at(3, 5, 11, 20));
    charge(QStringLiteral("00000004"), QStringLiteral("0000000004B"), QStringLiteral("R005"), QStringLiteral("LB"), QStringLiteral("FBS"),
           QStringLiteral("FASTING BLOOD SUGAR"), 120, QString(), QString(), at(3, 5, 11, 20), QStringLiteral("C"));
    // Revoked visits carry status "R".
    visit(QStringLiteral("0000000005B"), QStringLiteral("00000006"), at(3, 6, 8, 0), QString(), QStringLiteral("1"), QStringLiteral("D002"),
          QStringLiteral("R"));
    visit(QStringLiteral("0000000007B"), QStringLiteral("00000003"), at(3, 6, 9, 0), QStringLiteral("00000003"), QStringLiteral("1"),
          QStringLiteral("D002"), QString(), QStringLiteral("CLERK2"));
    // KELVADON: REYES's second visit was revoked
    visit(QStringLiteral("0000000008B"), QStringLiteral("00000002"), at(3, 8, 9, 0), QStringLiteral("M9"), QStringLiteral("6"), QStringLiteral("D001"),
          QStringLiteral("R"));
    // an in-patient's charge
    charge(QStringLiteral("00000005"), QStringLiteral("0000000100"), QStringLiteral("R006"), QStringLiteral("LB"), QStringLiteral("CBC"),
           QStringLiteral("WARD BLOOD COUNT"), 150, QString(), QString(), at(3, 5, 14, 0));
    // SANTOS again in April
    visit(QStringLiteral("0000000006B"), QStringLiteral("00000001"), at(4, 1, 8, 0), QStringLiteral("C2"), QStringLiteral("6"), QStringLiteral("D001"));
    request(QStringLiteral("00000001"), QStringLiteral("0000000006B"), QStringLiteral("24-00009"), QStringLiteral("C2"), QStringLiteral("A"),
            QStringLiteral("APE1"), QStringLiteral("R009"), at(4, 1, 8, 15));
    charge(QStringLiteral("00000001"), QStringLiteral("0000000006B"), QStringLiteral("R009"), QStringLiteral("LB"), QStringLiteral("LIPD"),
           QStringLiteral("APRIL LIPID PROFILE"), 650, QStringLiteral("C2"), QStringLiteral("APE1"), at(4, 1, 8, 15));
}

// Opens a report as the prompts do; false (with the message shown) when it did not open.
bool TestMenuReports::open(const QString& database, const QString& report, const QVariantList& params)
{
    QString db = database;
    // Fails when OpenReport refuses or leaves no report or document. The queued messages go to the
    // log, and cleanup then fails the test as well.
    if (!ModFunc::OpenReport(db, report, params) || !objReport || !objReport->document()) {
        qWarning("%s", qPrintable(m_msgs->texts().join(QLatin1String(" | "))));
        return false;
    }
    return true;
}

void TestMenuReports::everyTemplateLoads()
{
    // Every .rpt file in the folder, not only the six menu reports.
    const QStringList files = QDir(templateFolder()).entryList({QStringLiteral("*.rpt")}, QDir::Files);
    for (const char* name : {"ReportDailyTransaction", "ReportCensusPerCompany", "ReportCensusWalkIn",
                             "ReportCensusPerCompanyALL", "DailyVelmoraRegistration", "DailyTransactionReport"})
        QVERIFY2(files.contains(QLatin1String(name) + QStringLiteral(".rpt")), name);
    // Any template that throws turns its ReportError message into the failure; a loaded one must
    // have a body.
    for (const QString& file : files) {
        try {
            const ReportTemplate t = ReportTemplate::load(QDir(templateFolder()).filePath(file));
            QVERIFY2(!t.body.isEmpty(), qPrintable(file));
        } catch (const ReportError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }
}

void TestMenuReports::templatesKeepDatabaseAndParameters_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("types");   // of the parameter fields, in order

    // Hospital, address, begin date and end date, the order in which the period reports are opened
    // below.
    const QStringList period{"text", "text", "date", "date"};
    QTest::newRow("daily transaction") << "ReportDailyTransaction" << "Bravik" << (QStringList(period) << "text");
    QTest::newRow("census per company") << "ReportCensusPerCompany" << "Bravik" << period;
    QTest::newRow("census walk-in") << "ReportCensusWalkIn" << "Bravik" << period;
    QTest::newRow("census per company, all") << "ReportCensusPerCompanyALL" << "Bravik" << period;
    // The daily registrations take two dates; the daily transactions take the day, then hospital
    // and address.
    QTest::newRow("daily registrations") << "DailyVelmoraRegistration" << "Patient_Data" << QStringList{"date", "date"};
    QTest::newRow("daily transactions") << "DailyTransactionReport" << "Patient_Data" << QStringList{"date", "text", "text"};
}

void TestMenuReports::templatesKeepDatabaseAndParameters()
{
    QFETCH(QString, report);
    QFETCH(QString, database);
    QFETCH(QStringList, types);
    const ReportTemplate t = ReportTemplate::load(QDir(templateFolder()).filePath(report + QStringLiteral(".rpt")));
    // Only tables of the database the report is opened on are re-pointed;
    // every other one is named in full in the queries.
    QVERIFY(!t.tables.isEmpty());
    for (const ReportTableDef& table : t.tables)
        QVERIFY2(table.location.startsWith(database + QLatin1Char('.')), qPrintable(table.location));
    QStringList actual;
    for (const ReportParameterDef& p : t.parameters)
        actual << (p.type == ReportParamType::Date ? QStringLiteral("date") : p.type == ReportParamType::Number ? QStringLiteral("number")
                                                                                                                  : QStringLiteral("text"));
    QCOMPARE(actual, types);
}

void TestMenuReports::dailyTransactionOutPatients()
{
    // Hospital, address, begin, end and "O", the out-patient choice; the in-patient test passes
    // "I".
    QVERIFY(open(QStringLiteral("Bravik"), QStringLiteral("ReportDailyTransaction"), {kHospital, kAddress, kBegin, kEnd, QStringLiteral("O")}));
    const QString text = objReport->document()->toPlainText();
    const QStringList lines = reportLines();
    QVERIFY2(text.startsWith(kHospital), qPrintable(text.left(200)));
    QVERIFY(lines.contains(kAddress));
    QVERIFY(text.contains(QLatin1String("OUT-PATIENTS")));
    QVERIFY(text.contains(QLatin1String("Period: 03/01/2024 to 03/31/2024")));

    // the package lines, the additional charge, the walk-in's fee
    for (const char* item : {"COMPLETE BLOOD COUNT", "CHEST X-RAY PA VIEW", "PHYSICAL EXAMINATION FEE", "CHEST X-RAY PA/LATERAL",
                             "URINALYSIS", "CONSULTATION FEE"})
        QVERIFY2(lines.contains(QLatin1String(item)), item);
    // After the reference number come OPD number, patient, company, the "ADDL." case, description,
    // revenue centre and amount.
    QCOMPARE(cellsAfter(lines, QStringLiteral("R002"), 7),
             (QStringList{"0000000001B", "SANTOS, ANA LOPEZ", "DASTREL ELECTRONICS CORPORATION", "ADDL.", "CHEST X-RAY PA/LATERAL", "XR",
                          "400.00"}));
    QCOMPARE(cellsAfter(lines, QStringLiteral("R005"), 7),
             (QStringList{"0000000004B", "LIM, ROSA TAN", "WALK-IN", "ADDL.", "CONSULTATION FEE", "MD", "500.00"}));
    // cancelled lines, the in-patient, April: out
    for (const char* absent : {"FASTING BLOOD SUGAR", "CANCELLED BLOOD COUNT", "WARD BLOOD COUNT", "0000000100", "APRIL LIPID PROFILE"})
        QVERIFY2(!text.contains(QLatin1String(absent)), absent);

    // day by day, then the period and the revenue centres
    QCOMPARE(cellsAfter(lines, QStringLiteral("Total for 03/04/2024 (5 charges)"), 1), QStringList{"1,300.00"});
    QCOMPARE(cellsAfter(lines, QStringLiteral("Total for 03/05/2024 (1 charges)"), 1), QStringList{"500.00"});
    // No out-patient charge was posted on 03/06, so that day has no total line.
    QVERIFY(!text.contains(QLatin1String("03/06/2024")));
    QVERIFY(lines.contains(QLatin1String("Total for the period: 6 charges, 1,800.00")));
    // Per revenue centre: LB is 150 + 200 = 350, MD is 300 + 500 = 800 and XR is 250 + 400 = 650.
    // Each has two lines, 6 lines and 1,800 in all.
    QCOMPARE(cellsAfter(lines, QStringLiteral("LABORATORY"), 2), (QStringList{"2", "350.00"}));
    QCOMPARE(cellsAfter(lines, QStringLiteral("PROFESSIONAL FEES"), 2), (QStringList{"2", "800.00"}));
    QCOMPARE(cellsAfter(lines, QStringLiteral("X-RAY"), 2), (QStringList{"2", "650.00"}));
    // The first line equal to "Total" alone is the revenue-centre table's total.
    QCOMPARE(cellsAfter(lines, QStringLiteral("Total"), 2), (QStringList{"6", "1,800.00"}));
}

void TestMenuReports::dailyTransactionInPatients()
{
    QVERIFY(open(QStringLiteral("Bravik"), QStringLiteral("ReportDailyTransaction"), {kHospital, kAddress, kBegin, kEnd, QStringLiteral("I")}));
    const QString text = objReport->document()->toPlainText();
    const QStringList lines = reportLines();
    QVERIFY(text.contains(QLatin1String("IN-PATIENTS")));
    QCOMPARE(cellsAfter(lines, QStringLiteral("R006"), 7),
             (QStringList{"0000000100", "TAN, OSCAR", "", "ADDL.", "WARD BLOOD COUNT", "LB", "150.00"}));
    for (const char* absent : {"0000000001B", "0000000004B", "CONSULTATION FEE"})
        QVERIFY2(!text.contains(QLatin1String(absent)), absent);
    QVERIFY(lines.contains(QLatin1String("Total for the period: 1 charges, 150.00")));
}

void TestMenuReports::censusPerCompany()
{
    QVERIFY(open(QStringLiteral("Bravik"), QStringLiteral("ReportCensusPerCompany"), {kHospital, kAddress, kBegin, kEnd}));
    const QString text = objReport->document()->toPlainText();
    const QStringList lines = reportLines();
    QVERIFY(text.startsWith(kHospital));
    QVERIFY(lines.contains(kAddress));
    QVERIFY(text.contains(QLatin1String("Period: 03/01/2024 to 03/31/2024")));
    // account, patients, visits, packages, package charges, other charges, total
    QCOMPARE(cellsAfter(lines, QStringLiteral("DASTREL ELECTRONICS CORPORATION"), 7),
             (QStringList{"C2", "2", "2", "2", "900.00", "400.00", "1,300.00"}));
    QCOMPARE(cellsAfter(lines, QStringLiteral("KELVADON MANUFACTURING INC."), 7),
             (QStringList{"M9", "1", "1", "0", "0.00", "0.00", "0.00"}));
    QCOMPARE(cellsAfter(lines, QStringLiteral("Grand total (2 companies)"), 6),
             (QStringList{"3", "3", "2", "900.00", "400.00", "1,300.00"}));
    // A company without visits in the period is not listed, and walk-ins have no place in this
    // report.
    QVERIFY(!text.contains(QLatin1String("UNUSED")));
    QVERIFY(!text.contains(QLatin1String("WALK-IN")));
}

void TestMenuReports::censusPerCompanyAllGroupsByCompany()
{
    // A second company row with DASTREL's account must not count its visits twice.
    m_db->exec(QStringLiteral("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) "
                              "VALUES ('C2X', 'DASTREL ELECTRONICS CORPORATION', 'C2', 'C', 'I')"));
    QVERIFY(open(QStringLiteral("Bravik"), QStringLiteral("ReportCensusPerCompanyALL"), {kHospital, kAddress, kBegin, kEnd}));
    const QString text = objReport->document()->toPlainText();
    const QStringList lines = reportLines();
    QVERIFY(text.startsWith(kHospital));
    QVERIFY(lines.contains(kAddress));
    QVERIFY(text.contains(QLatin1String("Period: 03/01/2024 to 03/31/2024")));

    // date, OPD no., patient, control no., case, package, package, other, total
    QCOMPARE(cellsAfter(lines, QStringLiteral("0000000001B"), 7),
             (QStringList{"SANTOS, ANA LOPEZ", "24-00001", "PRE-EMPLOYMENT", "PRE-EMPLOYMENT BASIC PACKAGE", "700.00", "400.00",
                          "1,100.00"}));
    QCOMPARE(cellsAfter(lines, QStringLiteral("0000000002B"), 7),
             (QStringList{"REYES, JUAN", "24-00002", "ANNUAL P.E.", "ANNUAL PHYSICAL EXAMINATION", "200.00", "0.00", "200.00"}));
    // Two visits for account C2: 700 + 200 in packages, 400 other.
    QCOMPARE(cellsAfter(lines, QStringLiteral("Total for DASTREL ELECTRONICS CORPORATION (2 visits)"), 3),
             (QStringList{"900.00", "400.00", "1,300.00"}));
    // the cancelled request leaves the visit without a package
    QCOMPARE(cellsAfter(lines, QStringLiteral("0000000003B"), 7),
             (QStringList{"GARCIA, PEDRO DIAZ", "", "", "NO PACKAGE POSTED", "0.00", "0.00", "0.00"}));
    QCOMPARE(cellsAfter(lines, QStringLiteral("Total for KELVADON MANUFACTURING INC. (1 visits)"), 3),
             (QStringList{"0.00", "0.00", "0.00"}));
    QVERIFY2(text.contains(QStringLiteral("Grand total: 3 visits \u2014 package charges 900.00, other charges 400.00, total 1,300.00")),
             qPrintable(text));
    // Walk-ins, the revoked visit, the personal plan and the April visit are all absent.
    for (const char* absent : {"0000000004B", "0000000005B", "0000000006B", "0000000007B", "0000000008B", "UNUSED"})
        QVERIFY2(!text.contains(QLatin1String(absent)), absent);

    // one group per company drives the tree; choosing one shows its page
    const auto groups = objReport->document()->groups();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0].key, QStringLiteral("DASTREL ELECTRONICS CORPORATION"));
    QCOMPARE(groups[1].key, QStringLiteral("KELVADON MANUFACTURING INC."));
    bool shown = false;
    // Runs when the scripted host shows the report window; it checks the group tree and closes the
    // window.
    m_host->once(QStringLiteral("frmReportView"), [&](QDialog* w) {
        shown = true;
        ReportViewer* viewer = qobject_cast<frmReportView*>(w)->CRViewer1;
        QTreeWidget* tree = viewer->groupTree();
        QVERIFY(viewer->isGroupTreeVisible());
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), groups[0].key);
        QCOMPARE(tree->topLevelItem(1)->text(0), groups[1].key);
        tree->setCurrentItem(tree->topLevelItem(1));
        // Group pages are zero-based while the viewer's current page starts at one.
        QCOMPARE(viewer->currentPage(), groups[1].page + 1);
        w->close();
    });
    ModFunc::ShowReport(true, QStringLiteral("Census Report (per Company)"), false);
    // The flag proves the handler ran, so its checks were not skipped.
    QVERIFY(shown);
}

void TestMenuReports::censusWalkIn()
{
    QVERIFY(open(QStringLiteral("Bravik"), QStringLiteral("ReportCensusWalkIn"), {kHospital, kAddress, kBegin, kEnd}));
    const QString text = objReport->document()->toPlainText();
    const QStringList lines = reportLines();
    QVERIFY(text.startsWith(kHospital));
    QVERIFY(lines.contains(kAddress));
    QVERIFY(text.contains(QLatin1String("Period: 03/01/2024 to 03/31/2024")));
    // hosp. no., patient, sex/age, service, doctor, remarks, charges
    QCOMPARE(cellsAfter(lines, QStringLiteral("0000000004B"), 7),
             (QStringList{"00000004", "LIM, ROSA TAN", "F/50", "GENERAL MEDICINE", "CRUZ, ELENA", "CHECK-UP", "500.00"}));
    // The visit whose account is the patient's own hospital number counts as a walk-in, with no
    // charges (0.00).
    QCOMPARE(cellsAfter(lines, QStringLiteral("0000000007B"), 7),
             (QStringList{"00000003", "GARCIA, PEDRO DIAZ", "M/25", "GENERAL MEDICINE", "CRUZ, ELENA", "CHECK-UP", "0.00"}));
    // The two lines before the OPD number are the visit's date and time.
    QCOMPARE(lines.mid(lines.indexOf(QStringLiteral("0000000004B")) - 2, 2), (QStringList{"03/05/2024", "11:00 AM"}));
    // Two walk-in visits in the period; only one has charges, the 500 fee.
    QCOMPARE(cellsAfter(lines, QStringLiteral("Total for the period: 2 walk-in visits"), 1), QStringList{"500.00"});
    // company visits, the revoked visit, the in-patient: out
    for (const char* absent : {"0000000001B", "0000000002B", "0000000003B", "0000000005B", "CRUZ, NENA", "TAN, OSCAR"})
        QVERIFY2(!text.contains(QLatin1String(absent)), absent);
}

void TestMenuReports::dailyRegistration_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QStringList>("listed");       // OPD numbers in order
    QTest::addColumn<QStringList>("firstRow");     // the cells after the first OPD number
    QTest::addColumn<QString>("counts");
    QTest::addColumn<int>("revoked");

    QTest::newRow("two company patients") << "03/04/2024" << QStringList{"0000000001B", "0000000002B"}
                                          << QStringList{"00000001", "SANTOS, ANA LOPEZ", "F/30", "DASTREL ELECTRONICS CORPORATION",
                                                         "OCCUPATIONAL MEDICINE", "VILLANUEVA, RAMON", "CLERK1", ""}
                                          << "Registered: 2" << 0;
    // On 03/06 both visits are listed, but only the non-revoked one counts as registered; the
    // revoked one shows REVOKED in its last cell.
    QTest::newRow("a revoked walk-in and a personal plan") << "03/06/2024" << QStringList{"0000000005B", "0000000007B"}
                                          << QStringList{"00000006", "CRUZ, NENA", "F/33", "WALK-IN", "GENERAL MEDICINE",
                                                         "CRUZ, ELENA", "CLERK1", "REVOKED"}
                                          << "Registered: 1" << 1;
    QTest::newRow("a day without registrations") << "03/07/2024" << QStringList{} << QStringList{}
                                                  << "Registered: 0" << 0;
}

void TestMenuReports::dailyRegistration()
{
    QFETCH(QString, day);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, firstRow);
    QFETCH(QString, counts);
    QFETCH(int, revoked);
    QVERIFY(open(QStringLiteral("Patient_Data"), QStringLiteral("DailyVelmoraRegistration"), {day, day}));
    const QString text = objReport->document()->toPlainText();
    const QStringList lines = reportLines();
    QVERIFY(text.startsWith(kHospital));
    QVERIFY(lines.contains(kAddress));   // from the site row: no address parameter
    QVERIFY(lines.contains(QStringLiteral("Date: ") + day));

    QStringList opd;
    for (const QString& line : lines)
        if (line.size() == 11 && line.endsWith(QLatin1Char('B')) && line.startsWith(QLatin1String("00000000")))
            opd << line;
    QCOMPARE(opd, listed);
    if (!listed.isEmpty()) {
        QCOMPARE(cellsAfter(lines, listed.first(), firstRow.size()), firstRow);
        // line number and time before the OPD number
        QCOMPARE(lines.mid(lines.indexOf(listed.first()) - 2, 2).first(), QStringLiteral("1"));
    } else {
        QVERIFY(text.contains(QLatin1String("No out-patient was registered on this day.")));
    }
    // The revoked count follows the line of registered visits.
    QCOMPARE(cellsAfter(lines, counts, 1), QStringList{QStringLiteral("Revoked: %1").arg(revoked)});
}

void TestMenuReports::dailyTransactionReport_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QStringList>("refs");               // in posting order
    QTest::addColumn<QString>("ref");                    // one posting's cells follow
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("totalLabel");
    QTest::addColumn<QStringList>("totals");

    // References in posting order: R001 at 8:45, R003 at 9:30 and R002 at 10:00. R001 has three
    // package lines, 150 + 250 + 300 = 700. The day has five lines and 1,300, the cancelled 120
    // excluded.
    QTest::newRow("packages and an additional charge") << "03/04/2024" << QStringList{"R001", "R003", "R002"}
        << "R001" << QStringList{"0000000001B", "SANTOS, ANA LOPEZ", "DASTREL ELECTRONICS CORPORATION", "PRE-EMPLOYMENT BASIC PACKAGE", "3", "700.00", "CLERK1"}
        << "Total for the day (3 reference numbers)" << QStringList{"5", "1,300.00"};
    // On 03/05 the cancelled request R004 and the cancelled 120 line are left out. The remaining
    // 500 and the in-patient's 150 make 650.
    QTest::newRow("cancelled left out, walk-in and in-patient in") << "03/05/2024" << QStringList{"R005", "R006"}
        << "R005" << QStringList{"0000000004B", "LIM, ROSA TAN", "WALK-IN", "ADDITIONAL CHARGES", "1", "500.00", "CLERK1"}
        << "Total for the day (2 reference numbers)" << QStringList{"2", "650.00"};
    QTest::newRow("no charges") << "03/06/2024" << QStringList{} << QString() << QStringList{}
        << "Total for the day (0 reference numbers)" << QStringList{"0", "0.00"};
}

void TestMenuReports::dailyTransactionReport()
{
    QFETCH(QString, day);
    QFETCH(QStringList, refs);
    QFETCH(QString, ref);
    QFETCH(QStringList, cells);
    QFETCH(QString, totalLabel);
    QFETCH(QStringList, totals);
    // The day comes first, then hospital and address.
    QVERIFY(open(QStringLiteral("Patient_Data"), QStringLiteral("DailyTransactionReport"), {day, kHospital, kAddress}));
    const QString text = objReport->document()->toPlainText();
    const QStringList lines = reportLines();
    QVERIFY(text.startsWith(kHospital));
    QVERIFY(lines.contains(kAddress));
    QVERIFY(lines.contains(QStringLiteral("Date: ") + day));

    QStringList listed;
    for (const QString& line : lines)
        if (line.size() == 4 && line.startsWith(QLatin1Char('R')))
            listed << line;
    QCOMPARE(listed, refs);
    if (!ref.isEmpty())
        QCOMPARE(cellsAfter(lines, ref, cells.size()), cells);
    QCOMPARE(cellsAfter(lines, totalLabel, 2), totals);
    QVERIFY(!text.contains(QLatin1String("R004")));   // cancelled request
}

void TestMenuReports::periodWithoutDataSaysSo_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("message");

    // a begin date after the end date comes through unchanged and matches nothing
    const QVariantList reversed{kHospital, kAddress, QStringLiteral("03/31/2024"), QStringLiteral("03/01/2024")};
    QTest::newRow("daily transaction") << "Bravik" << "ReportDailyTransaction" << (QVariantList(reversed) << QStringLiteral("O"))
                                       << "No charges were posted in this period.";
    QTest::newRow("census per company") << "Bravik" << "ReportCensusPerCompany" << reversed
                                        << "No company patients were registered in this period.";
    QTest::newRow("census per company, all") << "Bravik" << "ReportCensusPerCompanyALL" << reversed
                                             << "No company patients were registered in this period.";
    QTest::newRow("census walk-in") << "Bravik" << "ReportCensusWalkIn" << reversed
                                    << "No walk-in patients were registered in this period.";
    // No seeded data falls on May 1st.
    QTest::newRow("daily registrations") << "Patient_Data" << "DailyVelmoraRegistration"
                                         << QVariantList{QStringLiteral("05/01/2024"), QStringLiteral("05/01/2024")}
                                         << "No out-patient was registered on this day.";
    QTest::newRow("daily transactions") << "Patient_Data" << "DailyTransactionReport"
                                        << QVariantList{QStringLiteral("05/01/2024"), kHospital, kAddress}
                                        << "No charges were posted on this day.";
}

void TestMenuReports::periodWithoutDataSaysSo()
{
    QFETCH(QString, database);
    QFETCH(QString, report);
    QFETCH(QVariantList, params);
    QFETCH(QString, message);
    QVERIFY(open(database, report, params));
    const QString text = objReport->document()->toPlainText();
    QVERIFY2(text.contains(message), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("SANTOS")));
    // Only the period reports, with four or more parameters, print the period, and they print it
    // as given, reversed.
    if (params.size() >= 4)
        QVERIFY(text.contains(QLatin1String("Period: 03/31/2024 to 03/01/2024")));
    // The empty-data message fits on a single page.
    QCOMPARE(objReport->document()->pageCount(), 1);
}

void TestMenuReports::pdfHasPages_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QVariantList>("params");
    const QVariantList period{kHospital, kAddress, kBegin, kEnd};
    QTest::newRow("daily transaction") << "Bravik" << "ReportDailyTransaction" << (QVariantList(period) << QStringLiteral("O"));
    QTest::newRow("census per company") << "Bravik" << "ReportCensusPerCompany" << period;
    QTest::newRow("census per company, all") << "Bravik" << "ReportCensusPerCompanyALL" << period;
    QTest::newRow("census walk-in") << "Bravik" << "ReportCensusWalkIn" << period;
    QTest::newRow("daily registrations") << "Patient_Data" << "DailyVelmoraRegistration"
                                         << QVariantList{QStringLiteral("03/04/2024"), QStringLiteral("03/04/2024")};
    QTest::newRow("daily transactions") << "Patient_Data" << "DailyTransactionReport"
                                        << QVariantList{QStringLiteral("03/04/2024"), kHospital, kAddress};
}

void TestMenuReports::pdfHasPages()
{
    QFETCH(QString, database);
    QFETCH(QString, report);
    QFETCH(QVariantList, params);
    QVERIFY(open(database, report, params));
    const QString path = m_out.filePath(report + QStringLiteral(".pdf"));
    QVERIFY(objReport->document()->exportPdf(path));
    QVERIFY(objReport->document()->pageCount() >= 1);
    // The PDF's page count must match the laid-out document's.
    QCOMPARE(pdfPageCount(path), objReport->document()->pageCount());
}

// The demo database: every report has rows, and the long ones run onto
// several pages with the heading and the column titles on each.
void TestMenuReports::demoDataFillsEveryReport()
{
    // Drops the seeded database from init; the demo data is built in a fresh one.
    m_db.reset();
    m_db = std::make_unique<TestDb>();
    hisdb::createDemoData(m_db->conn(), [](const QString& plain) { return plain; });
    // The globals are taken from the demo data's hospital row so that the headings can be checked
    // against them.
    strHospitalName = m_db->scalar(QStringLiteral("SELECT Company FROM Patient_Data..tbHospitalInfo"));
    strHospitalAddress = m_db->scalar(QStringLiteral("SELECT Address1 FROM Patient_Data..tbHospitalInfo"));
    const QDate today = QDate::currentDate();
    // The period runs from 20 days before today through today.
    const QString begin = today.addDays(-20).toString(QStringLiteral("MM/dd/yyyy"));
    const QString end = today.toString(QStringLiteral("MM/dd/yyyy"));
    // the latest working day before today
    QDate day = today.addDays(-1);
    // When yesterday was a Sunday, Saturday is used; run on a Monday, the day is the Saturday
    // before.
    if (day.dayOfWeek() == Qt::Sunday)
        day = day.addDays(-1);
    const QString d = day.toString(QStringLiteral("MM/dd/yyyy"));
    const QVariantList period{strHospitalName, strHospitalAddress, begin, end};

    struct Case {
        const char* database;
        const char* report;
        QVariantList params;
        const char* mustShow;
    };
    // Each case names a text that its report must show with the demo data.
    const QList<Case> cases{
        {"Bravik", "ReportDailyTransaction", QVariantList(period) << QStringLiteral("O"), "Total for the period:"},
        {"Bravik", "ReportDailyTransaction", QVariantList(period) << QStringLiteral("I"), "0000004521"},
        {"Bravik", "ReportCensusPerCompany", period, "DASTREL ELECTRONICS CORPORATION"},
        {"Bravik", "ReportCensusPerCompanyALL", period, "PYROND INDUSTRIES INC."},
        {"Bravik", "ReportCensusWalkIn", period, "GENERAL MEDICINE"},
        {"Patient_Data", "DailyVelmoraRegistration", {d, d}, "OCCUPATIONAL MEDICINE"},
        {"Patient_Data", "DailyTransactionReport", {d, strHospitalName, strHospitalAddress}, "PROFESSIONAL FEES"},
    };
    for (const Case& c : cases) {
        QVERIFY(open(QString::fromLatin1(c.database), QString::fromLatin1(c.report), c.params));
        const QString text = objReport->document()->toPlainText();
        QVERIFY2(text.startsWith(strHospitalName), c.report);
        QVERIFY2(text.contains(QLatin1String(c.mustShow)), qPrintable(QStringLiteral("%1: %2").arg(c.report, text.left(600))));
    }

    // the out-patient transactions of three weeks run onto several pages
    QVERIFY(open(QStringLiteral("Bravik"), QStringLiteral("ReportDailyTransaction"), QVariantList(period) << QStringLiteral("O")));
    const ReportDocument* doc = objReport->document();
    QVERIFY(doc->pageCount() > 3);
    const QString pdf = m_out.filePath(QStringLiteral("demo.pdf"));
    QVERIFY(doc->exportPdf(pdf));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess p;
    // pdftotext writes to standard output when given "-", with a form feed after each page.
    p.start(pdftotext, {pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The piece after the last form feed is empty and is not a page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QCOMPARE(pages.size(), doc->pageCount());
    for (const QString& page : pages) {
        QVERIFY(page.contains(strHospitalName));
        QVERIFY(page.contains(QLatin1String("DAILY TRANSACTION REPORT")));
        QVERIFY(page.contains(QStringLiteral("Period: %1 to %2").arg(begin, end)));
        // Each page shows the column titles of either the charge table or the revenue-centre
        // table.
        QVERIFY2(page.contains(QLatin1String("Ref. No.")) || page.contains(QLatin1String("Revenue Centre")), qPrintable(page.left(400)));
    }
}

QTEST_MAIN(TestMenuReports)
#include "test_menureports.moc"
