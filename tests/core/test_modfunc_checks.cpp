// The routines that talk to the clerk or to the database: last-name and
// service checks, the server date, the next numbers, and application errors.
// The database side is a scripted connection that records every call, so that
// each case can give exactly the answer (rows, Null, nothing, failure) it needs;
// the server date is also read from a real embedded database.
#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "core/modErrorHandling.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <memory>

namespace {

// A connection that answers every statement and procedure with one scripted
// row set (or a failure) and records what it was asked.
class ScriptedConnection : public Connection {
public:
    // name holds either the SQL text or the procedure name, and values the parameters passed with
    // it.
    struct Call {
        QString name;
        QVariantList values;
    };
    // The same row set answers every call; a case sets it before calling the routine under test.
    Recordset answer;
    // A failing call is still recorded before it throws, so calls counts attempts and not only
    // successes.
    bool fail = false;
    QList<Call> calls;

    Recordset execute(const QString& sql, const QVariantList& params = {}) override
    {
        calls.append({sql, params});
        if (fail)
            throw DbError(QStringLiteral("scripted failure"));
        return answer;
    }
    // The answer is wrapped as the only row set; outputCount is not used.
    ProcResult callProc(const QString& name, const QVariantList& values = {}, int outputCount = 0) override
    {
        calls.append({name, values});
        if (fail)
            throw DbError(QStringLiteral("scripted failure"));
        ProcResult result;
        result.sets.append(answer);
        return result;
    }
    // Transactions do nothing here, and the connection never reports being inside one.
    void beginTrans() override {}
    void commitTrans() override {}
    void rollbackTrans() override {}
    bool inTransaction() const override { return false; }
    QString backend() const override { return QStringLiteral("scripted"); }
};

// One column, one row per value (an invalid QVariant is a Null).
Recordset rowsOf(const QString& column, const QVariantList& values)
{
    // For example, values {"X", "X", "X"} give three one-column rows, and an empty list gives a
    // row set with no rows.
    QList<QVariantList> rows;
    for (const QVariant& v : values)
        rows.append({v});
    return Recordset({column}, rows);
}

// The label refusal is compared word for word with this text.
const QString kLabelsMessage = QStringLiteral(
    "Please enter labels like Jr, Sr, II, VI or the like in the patient's firstname...");

// The caller passes the name already padded, so each case writes the exact form it expects the
// question to show.
QString spellingQuestion(const QString& padded)
{
    return QStringLiteral("The lastname '") + padded
        + QStringLiteral("' may not be spelled correctly. Select the 'Yes' botton if correct or 'No' botton if not...");
}

} // namespace

class TestModFuncChecks : public QObject {
    Q_OBJECT

    std::shared_ptr<ScriptedConnection> m_conn;
    // The current user is attached to the scripted connection and made global in init, so routines
    // that use the current user's connection reach m_conn.
    std::unique_ptr<CurrentUser> m_user;
    QList<MsgBoxCall> m_shown;
    QList<MsgResult> m_answers;

private slots:
    // A new connection and user for every case, so calls and answers never carry over between
    // cases.
    void init()
    {
        m_conn = std::make_shared<ScriptedConnection>();
        m_user = std::make_unique<CurrentUser>();
        m_user->attach(m_conn, UserComponentSettings());
        Globals::objCurrentUser = m_user.get();
        m_shown.clear();
        m_answers.clear();
        setMsgBoxHandler([this](const MsgBoxCall& call) {
            m_shown.append(call);
            // With nothing queued every box gets OK.
            return m_answers.isEmpty() ? MsgResult::OK : m_answers.takeFirst();
        });
    }
    void cleanup()
    {
        // The fixed date, the globals and the handler are reset before the user and its connection
        // are destroyed, so no global still points at a freed user.
        setMsgBoxHandler(nullptr);
        ModFunc::setTodayForTests(QDate());
        Globals::reset();
        m_user.reset();
        m_conn.reset();
    }

    // ---- ValidateLastName ----------------------------------------------------

    // Labels are refused as whole words between blanks only; names that merely
    // begin with II or IV go on to the spelling check.
    void validateLastName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("blankAnswer");
        QTest::addColumn<int>("knownRows");      // rows the spelling procedure gives
        QTest::addColumn<int>("answer");         // the clerk's answer to the spelling question
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("message");    // "" when no box is shown
        QTest::addColumn<QString>("checked");    // the name sent to the procedure, "" when not called

        // The answers are stored as ints because that is the type of the data column.
        const int yes = int(MsgResult::Yes), no = int(MsgResult::No);
        // An empty name is refused when blankAnswer is false, with no box and no database call.
        QTest::newRow("blank, refused") << "" << false << 0 << yes << false << "" << "";
        // Blanks alone count as blank and are accepted when blankAnswer is true.
        QTest::newRow("blanks, accepted") << "   " << true << 0 << yes << true << "" << "";
        // A label word is refused before any database call, so checked stays empty.
        QTest::newRow("ends in blank and JR") << "DELA CRUZ JR" << false << 1 << yes << false << kLabelsMessage << "";
        QTest::newRow("III") << "SMITH III" << false << 1 << yes << false << kLabelsMessage << "";
        QTest::newRow("II") << "SANTOS II" << false << 1 << yes << false << kLabelsMessage << "";
        QTest::newRow("IV first word") << "IV SANTOS" << false << 1 << yes << false << kLabelsMessage << "";
        QTest::newRow("Sr in lower case") << "reyes sr" << false << 1 << yes << false << kLabelsMessage << "";
        QTest::newRow("Jr mixed case") << "Garcia Jr" << false << 1 << yes << false << kLabelsMessage << "";
        QTest::newRow("label after a comma") << "LOPEZ, JR" << false << 1 << yes << false << kLabelsMessage << "";
        QTest::newRow("label with trailing blanks") << "CRUZ JR  " << false << 1 << yes << false << kLabelsMessage << "";
        // IV is only the start of the word here, and one row from the procedure makes the name
        // known with no question.
        QTest::newRow("IVERSON is a name") << "IVERSON" << false << 1 << yes << true << "" << "IVERSON";
        // No rows from the procedure: the question is asked and Yes accepts the name.
        QTest::newRow("IVANOV, unknown, confirmed") << "IVANOV" << false << 0 << yes << true
                                                    << spellingQuestion(" IVANOV ") << "IVANOV";
        QTest::newRow("IIJIMA is a name") << "IIJIMA" << false << 1 << yes << true << "" << "IIJIMA";
        QTest::newRow("JRS and SRINIVASAN are names") << "SRINIVASAN JRS" << false << 1 << yes << true << ""
                                                      << "SRINIVASAN JRS";
        QTest::newRow("VI is not a label") << "LE VI" << false << 1 << yes << true << "" << "LE VI";
        QTest::newRow("unknown, not confirmed") << "SMYTHE" << false << 0 << no << false
                                                << spellingQuestion(" SMYTHE ") << "SMYTHE";
        // The procedure gets the trimmed name, but the question shows the name as typed with one
        // more blank on each side: "  CRUZ " becomes "   CRUZ  ".
        QTest::newRow("sent trimmed, asked as typed") << "  CRUZ " << false << 0 << yes << true
                                                      << spellingQuestion("   CRUZ  ") << "CRUZ";
        // Only blanks separate the labels: joined by a hyphen or a comma, a
        // label is part of the name and goes on to the spelling check.
        QTest::newRow("hyphen joins JR, known") << "SANTOS-JR" << false << 1 << yes << true << "" << "SANTOS-JR";
        QTest::newRow("comma joins JR, unknown, confirmed") << "CRUZ,JR" << false << 0 << yes << true
                                                            << spellingQuestion(" CRUZ,JR ") << "CRUZ,JR";
        QTest::newRow("hyphen joins SR, unknown, not confirmed") << "REYES-SR" << false << 0 << no << false
                                                                 << spellingQuestion(" REYES-SR ") << "REYES-SR";
        // The period stuck to JR stops it from being a whole-word label.
        QTest::newRow("period after JR") << "CRUZ JR." << false << 1 << yes << true << "" << "CRUZ JR.";
        // A label between blanks in the middle of the name is refused as well.
        QTest::newRow("label between blanks inside") << "DE IV SANTOS" << false << 1 << yes << false << kLabelsMessage << "";
        // Any number of rows above zero makes the name known; the queued No is never used.
        QTest::newRow("known among several rows") << "DELA CRUZ" << false << 3 << no << true << "" << "DELA CRUZ";
    }
    void validateLastName()
    {
        QFETCH(QString, name);
        QFETCH(bool, blankAnswer);
        QFETCH(int, knownRows);
        QFETCH(int, answer);
        QFETCH(bool, expected);
        QFETCH(QString, message);
        QFETCH(QString, checked);

        // knownRows placeholder rows are enough, because only their count is being tested.
        QVariantList rows;
        for (int i = 0; i < knownRows; ++i)
            rows.append(QStringLiteral("X"));
        m_conn->answer = rowsOf(QStringLiteral("LastName"), rows);
        // One answer is queued; it is used only when the spelling question is asked.
        m_answers = {MsgResult(answer)};

        QCOMPARE(ModFunc::ValidateLastName(name, blankAnswer), expected);

        if (message.isEmpty()) {
            QCOMPARE(m_shown.size(), 0);
        } else {
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown[0].text, message);
            QCOMPARE(m_shown[0].icon, MsgIcon::Critical);
            // Both boxes use the Critical icon; only the spelling question offers Yes and No.
            QCOMPARE(m_shown[0].buttons, message == kLabelsMessage ? MsgButtons::OK : MsgButtons::YesNo);
            QCOMPARE(m_shown[0].title, kAppTitle);
        }
        // No call at all when the name is refused or blank before the database check.
        if (checked.isEmpty()) {
            QCOMPARE(m_conn->calls.size(), 0);
        } else {
            QCOMPARE(m_conn->calls.size(), 1);
            QCOMPARE(m_conn->calls[0].name, QStringLiteral("Patient_Data..sp_Adm_ValidateLastName"));
            QCOMPARE(m_conn->calls[0].values, QVariantList{checked});
        }
    }

    void validateLastNameDatabaseFailureReachesCaller()
    {
        // The DbError is not caught inside the routine: it reaches the caller, and no box is
        // shown.
        m_conn->fail = true;
        QVERIFY_THROWS_EXCEPTION(DbError, ModFunc::ValidateLastName(QStringLiteral("SANTOS"), false));
        QCOMPARE(m_shown.size(), 0);
    }

    // The same check against the embedded database's spelling procedure:
    // surnames of the known list or of a registered patient need no question.
    void validateLastNameOnEmbeddedDatabase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("known surname starting with IV") << "IVERSON" << true << "";
        QTest::newRow("known, other case and blanks") << " iverson  " << true << "";
        QTest::newRow("registered patient") << "IVANOV" << true << "";
        QTest::newRow("unknown: asked, answered Yes") << "IVANOVA" << true << spellingQuestion(" IVANOVA ");
        QTest::newRow("known, but with a label") << "IVERSON JR" << false << kLabelsMessage;
    }
    void validateLastNameOnEmbeddedDatabase()
    {
        QFETCH(QString, name);
        QFETCH(bool, expected);
        QFETCH(QString, message);
        // A fresh embedded database per case holds one known surname and one registered patient.
        TestDb db;
        db.exec(QStringLiteral("INSERT INTO Patient_Data..tbKnownLastName (LastName) VALUES ('IVERSON')"));
        db.exec(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName) VALUES ('00000001', 'IVANOV', 'PETER')"));
        // Yes is queued for the one case that gets the question.
        m_answers = {MsgResult::Yes};

        QCOMPARE(ModFunc::ValidateLastName(name, false), expected);
        QCOMPARE(m_shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(m_shown[0].text, message);
    }

    // ---- ValidateServiceForPatient -------------------------------------------

    void validateServiceForPatient_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("age");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");

        const int yes = int(MsgResult::Yes), no = int(MsgResult::No);
        const int critical = int(MsgIcon::Critical), question = int(MsgIcon::Question);
        const QString male = QStringLiteral("Cannot use this service for male patient...");
        const QString newborn = QStringLiteral("Patient's age indicates that Newborn is not a valid service...");
        const QString pediatrics = QStringLiteral("Patient's age indicates that Pediatrics is not a valid service...");
        const QString obstetric = QStringLiteral(
            "Patient's age indicates that this is a Pediatric case. Are you sure this is an obsteric case?");

        // Service 16 for a 12-year-old female asks the obstetric question; Yes accepts and No
        // refuses.
        QTest::newRow("female 12, obstetric, Yes") << "16" << "F" << "12" << yes << true << obstetric << question;
        QTest::newRow("female 12, obstetric, No") << "16" << "F" << "12" << no << false << obstetric << question;
        // The male check comes before the age tests, so service 9 at age 0 gives only the male
        // message.
        QTest::newRow("male, service 9, before the age test") << "9" << "M" << "0" << yes << false << male << critical;
        // The sex code is matched without regard to case.
        QTest::newRow("male in lower case, service 16") << "16" << "m" << "30" << yes << false << male << critical;
        // Only one box is shown, even though age 10 would also trigger the obstetric question.
        QTest::newRow("male, service 16 aged 10: male message only") << "16" << "M" << "10" << yes << false << male
                                                                    << critical;
        // Service 13 passes at age 0 and is refused from age 1 on.
        QTest::newRow("age 0, newborn passes") << "13" << "F" << "0" << yes << true << "" << 0;
        QTest::newRow("age 1, newborn refused") << "13" << "M" << "1" << yes << false << newborn << critical;
        // An age with words after the number is refused like any nonzero age, and an empty sex is
        // not treated as male.
        QTest::newRow("age text with words") << "13" << "" << "2 yrs" << yes << false << newborn << critical;
        // For service 14 the limit lies between ages 15 and 16.
        QTest::newRow("age 16, pediatrics refused") << "14" << "F" << "16" << yes << false << pediatrics << critical;
        QTest::newRow("age 15, pediatrics passes") << "14" << "F" << "15" << yes << true << "" << 0;
        // Blanks around the service code are ignored, and a decimal age above 15 is refused.
        QTest::newRow("blank-padded code and decimal age") << " 14 " << "F" << "20.5" << yes << false << pediatrics
                                                           << critical;
        // At 15 the obstetric question is no longer asked.
        QTest::newRow("age 15, obstetric passes") << "16" << "F" << "15" << yes << true << "" << 0;
        // A missing age asks the question just as a low age does.
        QTest::newRow("no age, obstetric asked") << "16" << "F" << "" << yes << true << obstetric << question;
        QTest::newRow("female, service 9") << "9" << "F" << "30" << yes << true << "" << 0;
        QTest::newRow("other service") << "1" << "M" << "40" << yes << true << "" << 0;
        // A code that is not a number matches no rule and passes with no box.
        QTest::newRow("code that is no number") << "ABC" << "M" << "40" << yes << true << "" << 0;
    }
    void validateServiceForPatient()
    {
        QFETCH(QString, service);
        QFETCH(QString, sex);
        QFETCH(QString, age);
        QFETCH(int, answer);
        QFETCH(bool, expected);
        QFETCH(QString, message);
        QFETCH(int, icon);
        m_answers = {MsgResult(answer)};

        QCOMPARE(ModFunc::ValidateServiceForPatient(service, sex, age), expected);

        if (message.isEmpty()) {
            QCOMPARE(m_shown.size(), 0);
        } else {
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown[0].text, message);
            QCOMPARE(int(m_shown[0].icon), icon);
            QCOMPARE(m_shown[0].buttons, icon == int(MsgIcon::Question) ? MsgButtons::YesNo : MsgButtons::OK);
            QCOMPARE(m_shown[0].title, kAppTitle);
        }
        // These checks never touch the database.
        QCOMPARE(m_conn->calls.size(), 0);
    }

    // ---- RefreshServerDate ---------------------------------------------------

    void refreshServerDate_data()
    {
        QTest::addColumn<QVariantList>("rows");     // CurDate of each row
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QDateTime>("expected");
        // The fallback is midnight of the fixed workstation date set in the test.
        const QDateTime fallback(QDate(2001, 2, 3), QTime(0, 0));
        QTest::newRow("date-time value") << QVariantList{QDateTime(QDate(2024, 6, 15), QTime(10, 30, 45))} << false
                                         << QDateTime(QDate(2024, 6, 15), QTime(10, 30, 45));
        // Milliseconds in the text are kept.
        QTest::newRow("text with milliseconds") << QVariantList{QStringLiteral("2024-06-15 10:30:45.123")} << false
                                                << QDateTime(QDate(2024, 6, 15), QTime(10, 30, 45, 123));
        QTest::newRow("text") << QVariantList{QStringLiteral("2024-06-15 10:30:45")} << false
                              << QDateTime(QDate(2024, 6, 15), QTime(10, 30, 45));
        // Only the first row is used; later rows are ignored.
        QTest::newRow("first row counts") << QVariantList{QStringLiteral("2024-06-15 10:30:45"),
                                                          QStringLiteral("1999-01-01 00:00:00")}
                                          << false << QDateTime(QDate(2024, 6, 15), QTime(10, 30, 45));
        // No row, Null, text that is not a date, and a failure all fall back without showing any
        // box.
        QTest::newRow("no row") << QVariantList{} << false << fallback;
        QTest::newRow("Null") << QVariantList{QVariant()} << false << fallback;
        QTest::newRow("not a date") << QVariantList{QStringLiteral("soon")} << false << fallback;
        QTest::newRow("failure") << QVariantList{} << true << fallback;
    }
    void refreshServerDate()
    {
        QFETCH(QVariantList, rows);
        QFETCH(bool, fail);
        QFETCH(QDateTime, expected);
        ModFunc::setTodayForTests(QDate(2001, 2, 3));
        // An old value is set first so the test proves that every case overwrites it.
        Globals::dtmServerDate = QDateTime(QDate(1990, 1, 1), QTime(1, 1));
        m_conn->answer = rowsOf(QStringLiteral("CurDate"), rows);
        m_conn->fail = fail;

        ModFunc::RefreshServerDate();

        QCOMPARE(Globals::dtmServerDate, expected);
        QCOMPARE(m_conn->calls.size(), 1);
        // The statement text must match exactly, including its case.
        QCOMPARE(m_conn->calls[0].name, QStringLiteral("Select GetDate() As CurDate from patient_Data..tbHospitalInfo"));
        QCOMPARE(m_shown.size(), 0);
    }

    void refreshServerDateWithoutComponent()
    {
        ModFunc::setTodayForTests(QDate(2001, 2, 3));
        // With no current-user component the routine does not fail and uses the workstation date.
        Globals::objCurrentUser = nullptr;
        ModFunc::RefreshServerDate();
        QCOMPARE(Globals::dtmServerDate, QDateTime(QDate(2001, 2, 3), QTime(0, 0)));
    }

    // The fixed statement runs on the embedded database as written for the server.
    void refreshServerDateOnEmbeddedDatabase()
    {
        // The embedded database starts without a site row, so the statement returns no rows and
        // the fallback applies.
        TestDb db;
        ModFunc::setTodayForTests(QDate(2001, 2, 3));

        // no site row: the workstation's date
        ModFunc::RefreshServerDate();
        QCOMPARE(Globals::dtmServerDate, QDateTime(QDate(2001, 2, 3), QTime(0, 0)));

        // Once a site row exists, the result is the embedded database's current time, allowed one
        // second on each side.
        db.addHospital();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        ModFunc::RefreshServerDate();
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        QVERIFY2(Globals::dtmServerDate >= before && Globals::dtmServerDate <= after,
                 qPrintable(Globals::dtmServerDate.toString(Qt::ISODateWithMs)));
        QCOMPARE(m_shown.size(), 0);
    }

    // ---- Numbers -------------------------------------------------------------

    void getNextRefNum_data()
    {
        QTest::addColumn<QVariantList>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number") << QVariantList{QStringLiteral("R000123")} << "R000123";
        // A numeric value comes back as its digits in text.
        QTest::newRow("numeric value") << QVariantList{qlonglong(4567)} << "4567";
        // Null or no row gives an empty string here instead of an error, unlike GetNextRequestNum.
        QTest::newRow("Null") << QVariantList{QVariant()} << "";
        QTest::newRow("no row") << QVariantList{} << "";
    }
    void getNextRefNum()
    {
        QFETCH(QVariantList, rows);
        QFETCH(QString, expected);
        m_conn->answer = rowsOf(QStringLiteral("RefNum"), rows);
        QCOMPARE(ModFunc::GetNextRefNum(), expected);
        QCOMPARE(m_conn->calls.size(), 1);
        QCOMPARE(m_conn->calls[0].name, QStringLiteral("Patient_Data..sp_Velmora_GetNewRefNum"));
        QVERIFY(m_conn->calls[0].values.isEmpty());
    }

    void getNextRequestNum_data()
    {
        QTest::addColumn<QVariantList>("rows");
        QTest::addColumn<QString>("expected");   // "" when it must raise
        QTest::newRow("number") << QVariantList{QStringLiteral("Q000042")} << "Q000042";
        QTest::newRow("numeric value") << QVariantList{qlonglong(42)} << "42";
        // No row, Null, or only blanks each raise an AppError instead of returning an empty
        // string.
        QTest::newRow("no row raises") << QVariantList{} << "";
        QTest::newRow("Null raises") << QVariantList{QVariant()} << "";
        QTest::newRow("blank raises") << QVariantList{QStringLiteral("  ")} << "";
    }
    void getNextRequestNum()
    {
        QFETCH(QVariantList, rows);
        QFETCH(QString, expected);
        m_conn->answer = rowsOf(QStringLiteral("RequestNum"), rows);
        if (expected.isEmpty()) {
            try {
                ModFunc::GetNextRequestNum();
                QFAIL("no error raised");
            } catch (const AppError& e) {
                // The same number and source are expected for every one of the three failing
                // cases.
                QCOMPARE(e.number(), -2147211505L);
                QCOMPARE(e.source(), QStringLiteral("ModFunc:GetNextRequestNum"));
            }
        } else {
            QCOMPARE(ModFunc::GetNextRequestNum(), expected);
        }
        QCOMPARE(m_conn->calls.size(), 1);
        QCOMPARE(m_conn->calls[0].name, QStringLiteral("Patient_Data..sp_Velmora_GetNewRequestNum"));
        QVERIFY(m_conn->calls[0].values.isEmpty());
    }

    // Every call draws a new number from the embedded database's counters.
    void numbersOnEmbeddedDatabase()
    {
        TestDb db;
        // The calls are interleaved to show that the two counters advance separately, each by
        // exactly one.
        const QString request1 = ModFunc::GetNextRequestNum();
        const QString ref1 = ModFunc::GetNextRefNum();
        const QString request2 = ModFunc::GetNextRequestNum();
        const QString ref2 = ModFunc::GetNextRefNum();
        QVERIFY(!request1.isEmpty());
        QVERIFY(!ref1.isEmpty());
        QVERIFY(request1 != request2);
        QVERIFY(ref1 != ref2);
        QCOMPARE(request2.toLongLong(), request1.toLongLong() + 1);
        QCOMPARE(ref2.toLongLong(), ref1.toLongLong() + 1);
    }

    void numbersDatabaseFailureReachesCaller()
    {
        // Failures from the connection reach the caller as DbError unchanged.
        m_conn->fail = true;
        QVERIFY_THROWS_EXCEPTION(DbError, ModFunc::GetNextRefNum());
        QVERIFY_THROWS_EXCEPTION(DbError, ModFunc::GetNextRequestNum());
    }

    // With no current-user component the routines that reach the database
    // fail with a database error (shown by the caller), not a crash.
    void numbersWithoutComponent()
    {
        // Every one of these throws before any statement could reach the scripted connection.
        Globals::objCurrentUser = nullptr;
        QVERIFY_THROWS_EXCEPTION(DbError, ModFunc::GetNextRefNum());
        QVERIFY_THROWS_EXCEPTION(DbError, ModFunc::GetNextRequestNum());
        QVERIFY_THROWS_EXCEPTION(DbError, Globals::currentConnection());
        QVERIFY(m_conn->calls.isEmpty());
    }

    // ---- modErrorHandling ----------------------------------------------------

    void raiseError_data()
    {
        QTest::addColumn<long>("number");
        QTest::addColumn<QString>("source");
        QTest::addColumn<long>("code");
        // The code is a fixed base plus the number: 0 gives -2147221504, 1 gives -2147221503, and
        // 9999 gives -2147211505, the same code GetNextRequestNum raises.
        QTest::newRow("record class property") << 9999L << "clsSearchRecord:Hospnum Property Get" << -2147211505L;
        QTest::newRow("number 0") << 0L << "clsOtherCountry:Save_Data Method" << -2147221504L;
        QTest::newRow("number 1") << 1L << "" << -2147221503L;
    }
    void raiseError()
    {
        QFETCH(long, number);
        QFETCH(QString, source);
        QFETCH(long, code);
        try {
            modErrorHandling::RaiseError(number, source);
            QFAIL("no error raised");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), code);
            QCOMPARE(e.source(), source);
            // Every number is given the same generic description.
            QCOMPARE(e.description(), QStringLiteral("An unknown error has occurred!"));
            // what() returns the description text.
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("An unknown error has occurred!"));
        }
        // GetErrorText gives that same text for the number, so the message and the exception
        // agree.
        QCOMPARE(modErrorHandling::GetErrorText(number), QStringLiteral("An unknown error has occurred!"));
    }
};

// No GUI application is needed, since boxes go to the handler and no window is built.
QTEST_GUILESS_MAIN(TestModFuncChecks)
#include "test_modfunc_checks.moc"
