#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/LastDayRange.h"
#include "tests/support/ScratchDb.h"
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

// The embedded back end on its own: six attached files, server-like text
// comparison, values, transactions and procedures.
class TestSqlite : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;

private slots:
    void initTestCase()
    {
        // A local time with changes of clock, whatever the machine's zone.
        qputenv("TZ", "Europe/Berlin");
        ::tzset();
    }
    void init()
    {
        c = scratchConnection(dir);
        c->executeScript(QStringLiteral(
            "CREATE TABLE Bravik.tbKey (Code VARCHAR(10) COLLATE MSSQL PRIMARY KEY, Name VARCHAR(20) COLLATE MSSQL, Flag BIT, Seen DATETIME, Amount REAL);"
            "CREATE TABLE Patient_Data.tbOther (Code VARCHAR(10) COLLATE MSSQL);"));
    }
    void cleanup() { c.reset(); }

    void databasesAreAttachedByName()
    {
        for (const QString& db : SqliteConnection::databaseNames())
            QVERIFY(QFile::exists(QDir(c->folder()).filePath(db + ".db")));
        c->execute("INSERT INTO patient_data..tbOther (Code) VALUES (?)", {"A"});
        QCOMPARE(c->execute("SELECT Code FROM PATIENT_DATA.dbo.TBOTHER").recordCount(), 1);
        // a bare name resolves in Bravik
        c->execute("INSERT INTO tbKey (Code) VALUES ('X')");
        QCOMPARE(c->execute("SELECT COUNT(*) AS n FROM Bravik..tbKey").text("n"), QString("1"));
    }

    // A database folder made by the connection holds patients' records and
    // passwords: nobody but its owner may read it.
    void newFolderIsTheOwnersAlone()
    {
        const QString folder = dir.filePath(QStringLiteral("new%1/velmora").arg(QRandomGenerator::global()->generate()));
        SqliteConnection fresh(folder);
        const QFile::Permissions perms = QFileInfo(folder).permissions();
        QVERIFY(perms & QFile::ReadOwner && perms & QFile::WriteOwner && perms & QFile::ExeOwner);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY2(!(perms & others), qPrintable(QString::number(int(perms), 16)));
        fresh.execute("SELECT 1");
    }

    void comparisonLikeTheServer_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<bool>("found");
        QTest::newRow("same") << "E001" << "E001" << true;
        QTest::newRow("case") << "abc" << "ABC" << true;
        QTest::newRow("trailing blanks stored") << "E001   " << "E001" << true;
        QTest::newRow("trailing blanks searched") << "E001" << "E001  " << true;
        QTest::newRow("leading blanks count") << "  E001" << "E001" << false;
        QTest::newRow("n tilde case") << "PEÑA" << "peña" << true;
        QTest::newRow("different") << "E001" << "E002" << false;
    }
    void comparisonLikeTheServer()
    {
        QFETCH(QString, stored);
        QFETCH(QString, searched);
        QFETCH(bool, found);
        c->execute("INSERT INTO Bravik..tbKey (Code) VALUES (?)", {stored});
        QCOMPARE(c->execute("SELECT Code FROM Bravik..tbKey WHERE Code = ?", {searched}).recordCount(), found ? 1 : 0);
    }

    // The order of names as the server sorts them: case and trailing blanks
    // are ignored, letters beyond ASCII fold their case too, and a text that
    // the other begins with comes first.
    void orderLikeTheServer_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("order");
        QTest::newRow("case") << "santos" << "SANTOS" << 0;
        QTest::newRow("case, then a letter") << "SANTOS" << "santoz" << -1;
        QTest::newRow("lower letter after upper") << "b" << "A" << 1;
        QTest::newRow("trailing blanks") << "CRUZ  " << "cruz" << 0;
        QTest::newRow("prefix first") << "CRUZ" << "CRUZADO" << -1;
        QTest::newRow("prefix of a name with Ñ") << "PE" << "PEÑA" << -1;
        QTest::newRow("Ñ folds") << "PEÑA" << "peña" << 0;
        QTest::newRow("ASCII difference before Ñ") << "PAÑA" << "PEÑA" << -1;
        QTest::newRow("Ñ after an equal start") << "peñb" << "PEÑA" << 1;
        QTest::newRow("Ñ against an ASCII letter") << "PEÑA" << "PENA" << 1;
        QTest::newRow("digits") << "00123" << "0124" << -1;
        QTest::newRow("underscore before a lower-case letter") << "A_" << "Aa" << -1;
        // A byte order mark is a character like any other, wherever it stands.
        const QChar bom(0xFEFF);
        QTest::newRow("byte order mark first") << QString(bom) + "CRUZ" << "CRUZ" << 1;
        QTest::newRow("byte order mark after a letter") << "C" + QString(bom) << "CRUZ" << 1;
        QTest::newRow("byte order marks in two places") << "A" + QString(bom) + "BC" << "AB" + QString(bom) + "C" << 1;
        QTest::newRow("byte order mark against the text without it") << "A" + QString(bom) + "BC" << "ABC" << 1;
    }
    void orderLikeTheServer()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, order);
        // Both ways round.
        for (const auto& [a, b, expected] : {std::tuple{left, right, order}, std::tuple{right, left, -order}}) {
            const Recordset rs = c->execute("SELECT CASE WHEN ? COLLATE MSSQL < ? THEN -1 WHEN ? COLLATE MSSQL = ? THEN 0 ELSE 1 END",
                                            {a, b, a, b});
            QCOMPARE(rs.value(0).toInt(), expected);
        }
    }

    // The comparison is a total order on any stored bytes, UTF-8 or not: on
    // random texts of letters, blanks, letters beyond ASCII, byte order
    // marks and bytes that are not UTF-8, it is antisymmetric and transitive,
    // and it orders them as the comparison of the whole texts read with
    // every character kept (case ignored, trailing blanks ignored).
    void comparisonIsATotalOrder()
    {
        const QList<QByteArray> pieces{"A", "a", "B", "c", "C", " ", "_", "\xEF\xBB\xBF" /* U+FEFF */, "\xC3\x91" /* Ñ */,
                                       "\xC3\xB1" /* ñ */, "\xF0\x90\x90\xA8" /* a Deseret letter */, "\xEF\xBF\xBD",
                                       "\x80", "\xFF", "\xE2\x82" /* the start of a sequence */, "\xC3"};
        QRandomGenerator random(20261215);
        QList<QByteArray> texts;
        for (int i = 0; i < 160; ++i) {
            QByteArray t;
            for (int n = int(random.bounded(6)); n > 0; --n)
                t += pieces[int(random.bounded(int(pieces.size())))];
            texts << t;
        }
        c->execute("CREATE TABLE Bravik.tbTexts (Id INTEGER PRIMARY KEY, Text VARCHAR(40) COLLATE MSSQL)");
        c->beginTrans();
        for (int i = 0; i < texts.size(); ++i)
            c->execute("INSERT INTO Bravik..tbTexts (Id, Text) VALUES (?, CAST(? AS TEXT))", {i, texts[i]});
        c->commitTrans();
        const Recordset pairs = c->execute(
            "SELECT a.Id, b.Id, CASE WHEN a.Text < b.Text THEN -1 WHEN a.Text = b.Text THEN 0 ELSE 1 END "
            "FROM Bravik..tbTexts a, Bravik..tbTexts b");
        const qsizetype n = texts.size();
        QCOMPARE(pairs.recordCount(), n * n);
        std::vector<int> order(n * n);
        for (const QVariantList& row : pairs.rows())
            order[row[0].toInt() * n + row[1].toInt()] = row[2].toInt();
        const auto whole = [](QByteArray t) {
            while (t.endsWith(' '))
                t.chop(1);
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            return QString(decoder(t));
        };
        for (qsizetype i = 0; i < n; ++i)
            for (qsizetype j = 0; j < n; ++j) {
                const int ij = order[i * n + j];
                QVERIFY2(ij == -order[j * n + i], qPrintable(QStringLiteral("%1 / %2").arg(texts[i].toHex(' '), texts[j].toHex(' '))));
                const int expected = whole(texts[i]).compare(whole(texts[j]), Qt::CaseInsensitive);
                QVERIFY2(ij == (expected < 0 ? -1 : expected > 0 ? 1 : 0),
                         qPrintable(QStringLiteral("%1 / %2").arg(texts[i].toHex(' '), texts[j].toHex(' '))));
                for (qsizetype k = 0; k < n; ++k)
                    if (ij <= 0 && order[j * n + k] <= 0 && order[i * n + k] > 0)
                        QFAIL(qPrintable(QStringLiteral("not transitive: %1 / %2 / %3")
                                             .arg(texts[i].toHex(' '), texts[j].toHex(' '), texts[k].toHex(' '))));
            }
    }

    // An index over such texts files every row where the comparison finds
    // it: the database finds no fault in it, and a search through it finds
    // what reading the table finds.
    void indexFindsWhatTheTableHolds()
    {
        const QString bom(QChar(0xFEFF));
        QStringList names{bom + "CRUZ", "C" + bom, "CRUZ", "cruz  ", "CRUZ" + bom};
        QRandomGenerator random(38);
        const QStringList letters{"A", "B", "C", bom, "Ñ"};
        for (int i = 0; i < 300; ++i) {
            QString name;
            for (int n = 1 + int(random.bounded(5)); n > 0; --n)
                name += letters[int(random.bounded(int(letters.size())))];
            names << name;
        }
        c->executeScript("CREATE TABLE Patient_Data.tbNames (Id INTEGER PRIMARY KEY, Name VARCHAR(20) COLLATE MSSQL);"
                         "CREATE INDEX Patient_Data.ixNames ON tbNames (Name);");
        c->beginTrans();
        for (int i = 0; i < names.size(); ++i)
            c->execute("INSERT INTO Patient_Data..tbNames (Id, Name) VALUES (?, ?)", {i, names[i]});
        // Random names changed after they were filed, as saves through the master do.
        for (int i = 5; i < names.size(); i += 3)
            c->execute("UPDATE Patient_Data..tbNames SET Name = ? WHERE Id = ?", {names[5 + (i * 7) % 300], i});
        c->commitTrans();
        QCOMPARE(c->execute("PRAGMA Patient_Data.integrity_check").text(0), QStringLiteral("ok"));
        for (const QString& name : QStringList{"CRUZ", bom + "CRUZ", "C" + bom} + names.mid(5, 40)) {
            const QVariant scan = c->execute("SELECT COUNT(*) FROM Patient_Data..tbNames NOT INDEXED WHERE Name = ?", {name}).value(0);
            const QVariant seek = c->execute("SELECT COUNT(*) FROM Patient_Data..tbNames INDEXED BY ixNames WHERE Name = ?", {name}).value(0);
            QVERIFY2(scan == seek, qPrintable(name.toUtf8().toHex(' ')));
        }
        QCOMPARE(c->execute("SELECT COUNT(*) FROM Patient_Data..tbNames INDEXED BY ixNames WHERE Name = 'CRUZ'").value(0).toInt(), 2);
    }

    // Stored text comes back with every character, a byte order mark that
    // begins it too, so that saving it again keeps it as it was.
    void textComesBackWhole()
    {
        const QString name = QChar(0xFEFF) + QStringLiteral("CRUZ");
        c->execute("INSERT INTO Bravik..tbKey (Code, Name) VALUES ('K1', ?)", {name});
        const Recordset rs = c->execute("SELECT Name, Name || '' AS Made FROM Bravik..tbKey");
        QCOMPARE(rs.text("Name"), name);
        QCOMPARE(rs.text("Made"), name);
    }

    void primaryKeyIgnoresCaseAndTrailingBlanks()
    {
        c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('K1')");
        QVERIFY_THROWS_EXCEPTION(DbError, c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('k1  ')"));
    }

    void valuesKeepNullAndTypes()
    {
        c->execute("INSERT INTO Bravik..tbKey (Code, Name, Flag, Seen, Amount) VALUES (?, ?, ?, ?, ?)",
                   {"A", QString(""), true, QDateTime(QDate(2024, 3, 5), QTime(9, 7)), 12.5});
        c->execute("INSERT INTO Bravik..tbKey (Code, Name, Flag) VALUES (?, ?, ?)", {"B", QVariant(), 0});
        Recordset rs = c->execute("SELECT * FROM Bravik..tbKey ORDER BY Code");
        QCOMPARE(rs.recordCount(), 2);
        QVERIFY(!rs.isNull("Name"));
        QCOMPARE(rs.text("Name"), QString(""));
        QCOMPARE(rs.value("Flag").typeId(), int(QMetaType::Bool));
        QCOMPARE(rs.value("flag").toBool(), true);
        QCOMPARE(rs.value("Seen").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
        QCOMPARE(rs.text("Amount"), QString("12.5"));
        rs.moveNext();
        QVERIFY(rs.isNull("Name"));
        QCOMPARE(rs.text("Name"), QString());
        QCOMPARE(rs.text("Flag"), QString("False"));
        QVERIFY(rs.isNull("Seen"));
        rs.moveNext();
        QVERIFY(rs.eof());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.value("Code"));
    }

    // Dates are kept as text. A date column gives them back as date values,
    // with or without their time; an expression (no declared type) gives
    // back those with their time; a text column gives text. Anything else,
    // or no such day or time, stays the text it is.
    void storedDatesComeBackAsDates_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asDate");       // the value of a date column; "" when text
        QTest::addColumn<QString>("asExpression"); // the value of an expression; "" when text
        const QString none;
        QTest::newRow("with milliseconds") << "2024-03-05 09:07:01.250" << "2024-03-05 09:07:01.250" << "2024-03-05 09:07:01.250";
        QTest::newRow("seconds") << "2024-03-05 09:07:01" << "2024-03-05 09:07:01.000" << "2024-03-05 09:07:01.000";
        QTest::newRow("T between") << "2024-03-05T09:07:01" << "2024-03-05 09:07:01.000" << "2024-03-05 09:07:01.000";
        QTest::newRow("one digit of fraction") << "2024-03-05 09:07:01.5" << "2024-03-05 09:07:01.500" << "2024-03-05 09:07:01.500";
        QTest::newRow("day only") << "2024-03-05" << "2024-03-05 00:00:00.000" << none;
        QTest::newRow("no such day") << "2024-02-30 10:00:00" << none << none;
        QTest::newRow("no such hour") << "2024-03-05 25:00:00" << none << none;
        QTest::newRow("four digits of fraction") << "2024-03-05 09:07:01.1234" << none << none;
        QTest::newRow("other separator") << "2024/03/05 09:07:01" << none << none;
        QTest::newRow("letters") << "PEÑA" << none << none;
        QTest::newRow("empty") << "" << none << none;
    }
    void storedDatesComeBackAsDates()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asDate);
        QFETCH(QString, asExpression);
        c->execute("INSERT INTO Bravik..tbKey (Code, Name, Seen) VALUES ('A', ?, ?)", {stored, stored});
        const Recordset rs = c->execute("SELECT Seen, Name, Name || '' AS Made, ? AS Given FROM Bravik..tbKey", {stored});
        const auto check = [&](const QString& column, const QString& expected) {
            const QVariant v = rs.value(column);
            if (expected.isEmpty()) {
                QCOMPARE(v.typeId(), int(QMetaType::QString));
                QCOMPARE(v.toString(), stored);
                return;
            }
            QCOMPARE(v.typeId(), int(QMetaType::QDateTime));
            QCOMPARE(v.toDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz"), expected);
            // The same moment as the local time the clinic wrote.
            QCOMPARE(v.toDateTime(), QDateTime::fromString(expected, "yyyy-MM-dd HH:mm:ss.zzz"));
        };
        check("Seen", asDate);
        check("Name", QString());
        check("Made", asExpression);
        check("Given", asExpression);
    }

    // Local time has changes of clock: each date value is the moment its
    // wall-clock time names on its own day, also on the days of a change.
    void datesKeepTheirMomentAcrossClockChanges_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("winter") << "2024-01-15 12:00:00";
        QTest::newRow("summer") << "2024-07-01 12:00:00";
        QTest::newRow("before spring change") << "2024-03-31 01:30:00";
        QTest::newRow("after spring change") << "2024-03-31 03:30:00";
        QTest::newRow("after spring change, late") << "2024-03-31 23:59:59";
        QTest::newRow("day after spring change") << "2024-04-01 00:00:00";
        QTest::newRow("before autumn change") << "2024-10-27 01:30:00";
        QTest::newRow("after autumn change") << "2024-10-27 04:30:00";
        QTest::newRow("day before autumn change") << "2024-10-26 23:00:00";
    }
    void datesKeepTheirMomentAcrossClockChanges()
    {
        QFETCH(QString, stored);
        // Every statement after the first reads days the first one has seen.
        const QStringList all{"2024-01-15 12:00:00", "2024-07-01 12:00:00", "2024-03-31 01:30:00", "2024-03-31 03:30:00",
                              "2024-03-31 23:59:59", "2024-04-01 00:00:00", "2024-10-27 01:30:00", "2024-10-27 04:30:00",
                              "2024-10-26 23:00:00"};
        for (int i = 0; i < 2; ++i) {
            for (const QString& text : i == 0 ? QStringList{stored} : all) {
                const QDateTime dt = c->execute("SELECT ? AS Given", {text}).value("Given").toDateTime();
                const QDateTime local = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
                QCOMPARE(dt.toString("yyyy-MM-dd HH:mm:ss"), text);
                QCOMPARE(dt.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
            }
        }
    }

    // Every date value is of one kind, whatever its day: months added to it
    // across a change of clock land on the same wall-clock time, as they do
    // for a local time made in the program.
    void datesAreOfOneKindOnEveryDay()
    {
        const QStringList stored{"2024-01-15 09:00:00", "2024-07-01 09:00:00", "2024-03-31 03:30:00", "2024-10-27 01:30:00",
                                 "2024-10-26 23:00:00", "2024-02-29 12:00:00"};
        QSet<int> kinds;
        for (const QString& text : stored) {
            const QDateTime dt = c->execute("SELECT ? AS Given", {text}).value("Given").toDateTime();
            kinds.insert(int(dt.timeSpec()));
            const QDateTime local = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
            for (int months : {-7, -5, -1, 1, 3, 6, 12}) {
                const QDateTime later = dt.addMonths(months);
                QCOMPARE(later.toString("yyyy-MM-dd HH:mm:ss"), local.addMonths(months).toString("yyyy-MM-dd HH:mm:ss"));
                QCOMPARE(later, local.addMonths(months));
            }
        }
        QCOMPARE(kinds.size(), 1);
    }

    // The last day a date box takes is read whole: the day after it, as the
    // end of a range, comes after every time of that day as stored, with a
    // blank or a "T" before the time, or none.
    void rangeToTheLastDayReadsItWhole_data() { lastdayrange::addDayAfterRows(); }
    void rangeToTheLastDayReadsItWhole()
    {
        QFETCH(QVariant, dayAfter);
        lastdayrange::check(*c, "Bravik..tbKey", dayAfter);
    }

    void missingColumnIsAnError()
    {
        c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('A')");
        const Recordset rs = c->execute("SELECT Code FROM Bravik..tbKey");
        QVERIFY_THROWS_EXCEPTION(DbError, rs.value("NoSuchColumn"));
    }

    void serverFunctions()
    {
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const Recordset rs = c->execute("Select GetDate() As CurDate, UPPER('peña') AS U, LEN('ab  ') AS L");
        QCOMPARE(rs.value("CurDate").typeId(), int(QMetaType::QDateTime));
        QVERIFY(rs.value("CurDate").toDateTime() >= before);
        QCOMPARE(rs.text("U"), QString("PEÑA"));
        QCOMPARE(rs.text("L"), QString("2"));
    }

    void errorsCarryTheDatabaseMessage()
    {
        try {
            c->execute("SELECT * FROM Bravik..NoSuchTable");
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains("no such table"), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, c->execute("SELECT ?", {}));
        QVERIFY_THROWS_EXCEPTION(DbError, c->execute("SELECT 1; SELECT 2"));
    }

    void parametersAreNeverSpliced()
    {
        const QString evil = "x'); DROP TABLE tbKey; --";
        c->execute("INSERT INTO Bravik..tbKey (Code, Name) VALUES ('E', ?)", {evil});
        QCOMPARE(c->execute("SELECT Name FROM Bravik..tbKey WHERE Code = 'E'").text("Name"), evil);
    }

    void rolledBackTransactionLeavesNothing()
    {
        c->beginTrans();
        c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('T1')");
        c->execute("INSERT INTO Patient_Data..tbOther (Code) VALUES ('T1')");
        QVERIFY(c->inTransaction());
        c->rollbackTrans();
        QVERIFY(!c->inTransaction());
        QCOMPARE(c->execute("SELECT * FROM Bravik..tbKey").recordCount(), 0);
        QCOMPARE(c->execute("SELECT * FROM Patient_Data..tbOther").recordCount(), 0);

        QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(*c, [&] {
            c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('T2')");
            c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('t2')");   // duplicate key
        }));
        QCOMPARE(c->execute("SELECT * FROM Bravik..tbKey").recordCount(), 0);
        inTransaction(*c, [&] { c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('T3')"); });
        QCOMPARE(c->execute("SELECT * FROM Bravik..tbKey").recordCount(), 1);
    }

    // A COMMIT the database refuses (here a deferred key check) must not
    // leave the transaction open: its work is undone and the connection
    // takes the next transaction.
    void refusedCommitLeavesNothing()
    {
        c->executeScript(QStringLiteral(
            "CREATE TABLE Bravik.tbParent (ID INTEGER PRIMARY KEY);"
            "CREATE TABLE Bravik.tbChild (ParentID INTEGER REFERENCES tbParent(ID) DEFERRABLE INITIALLY DEFERRED);"));
        c->beginTrans();
        c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('C1')");
        c->execute("INSERT INTO Bravik..tbChild (ParentID) VALUES (42)");   // no such parent
        try {
            c->commitTrans();
            QFAIL("the commit was not refused");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains("FOREIGN KEY", Qt::CaseInsensitive), qPrintable(e.message()));
        }
        QVERIFY(!c->inTransaction());
        QCOMPARE(c->execute("SELECT * FROM Bravik..tbKey").recordCount(), 0);
        QCOMPARE(c->execute("SELECT * FROM Bravik..tbChild").recordCount(), 0);

        // the same through inTransaction, then a good transaction goes through
        QVERIFY_THROWS_EXCEPTION(DbError, inTransaction(*c, [&] {
            c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('C2')");
            c->execute("INSERT INTO Bravik..tbChild (ParentID) VALUES (43)");
        }));
        QCOMPARE(c->execute("SELECT * FROM Bravik..tbKey").recordCount(), 0);
        inTransaction(*c, [&] { c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('C3')"); });
        QCOMPARE(c->execute("SELECT Code FROM Bravik..tbKey").text("Code"), QString("C3"));
    }

    // Reading a row outside the set is an error, never a read of stray memory.
    void readingOutsideTheRowsIsAnError_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("before the first") << -1;
        QTest::newRow("far before") << -1000;
        QTest::newRow("past the last") << 2;
    }
    void readingOutsideTheRowsIsAnError()
    {
        QFETCH(int, row);
        c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('R1')");
        c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('R2')");
        Recordset rs = c->execute("SELECT Code FROM Bravik..tbKey ORDER BY Code");
        rs.move(row);
        QVERIFY_THROWS_EXCEPTION(DbError, rs.value("Code"));
        QVERIFY_THROWS_EXCEPTION(DbError, rs.text(0));
        rs.move(1);
        QCOMPARE(rs.text("Code"), QString("R2"));
    }

    void secondConnectionSeesCommittedWork()
    {
        SqliteConnection other(c->folder());
        c->beginTrans();
        c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('W')");
        QCOMPARE(other.execute("SELECT * FROM Bravik..tbKey").recordCount(), 0);
        c->commitTrans();
        QCOMPARE(other.execute("SELECT * FROM Bravik..tbKey").recordCount(), 1);
    }

    void procedures()
    {
        ProcedureRegistry::instance().add("Bravik..test_AddTwo", [](Connection& conn, const QVariantList& a) {
            conn.execute("INSERT INTO Bravik..tbKey (Code) VALUES (?)", {procArg(a, 0)});
            conn.execute("INSERT INTO Bravik..tbKey (Code) VALUES (?)", {procArg(a, 1)});
            ProcResult r;
            r.sets << conn.execute("SELECT COUNT(*) AS n FROM Bravik..tbKey");
            r.outputs << QVariant("OUT1");
            return r;
        });
        ProcResult r = c->callProc("BRAVIK.dbo.TEST_ADDTWO", {"P1", "P2"}, 2);
        QCOMPARE(r.first().text("n"), QString("2"));
        QCOMPARE(r.outputs.size(), 2);
        QCOMPARE(r.outputs[0].toString(), QString("OUT1"));
        QVERIFY(r.outputs[1].isNull());
        // a failing procedure leaves nothing of its work behind
        QVERIFY_THROWS_EXCEPTION(DbError, c->call("Bravik..test_AddTwo", {"P3", "p3"}));
        QCOMPARE(c->execute("SELECT * FROM Bravik..tbKey").recordCount(), 2);
        // also inside an outer transaction, which stays usable
        c->beginTrans();
        QVERIFY_THROWS_EXCEPTION(DbError, c->call("Bravik..test_AddTwo", {"P4", "p4"}));
        c->execute("INSERT INTO Bravik..tbKey (Code) VALUES ('P5')");
        c->commitTrans();
        QCOMPARE(c->execute("SELECT * FROM Bravik..tbKey").recordCount(), 3);
        try {
            c->call("Bravik..sp_NoSuchProcedure");
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains("sp_NoSuchProcedure"));
        }
    }
};

QTEST_GUILESS_MAIN(TestSqlite)
#include "test_sqlite.moc"
