// Letter case in the embedded back end, as the hospital's server compares
// texts: LIKE folds every letter (Ñ and ñ, É and é, not only A to Z), keeps
// its wildcards and ESCAPE, and every search of the demo clinic finds a name
// however it was typed.
#include "hisdb/HisDb.h"
#include "platform/db/ProcedureRegistry.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <sqlite3.h>

namespace {

// Runs `sql` with its texts bound byte for byte (a null one as Null) on a
// raw handle: "1", "0", "null" or "error: " and SQLite's words, per row.
QStringList answers(sqlite3* db, const char* sql, const QList<QByteArray>& texts)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("prepare: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].isNull())
            sqlite3_bind_null(st, i + 1);
        else
            sqlite3_bind_text(st, i + 1, texts[i].constData(), int(texts[i].size()), SQLITE_TRANSIENT);
    }
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << (sqlite3_column_type(st, 0) == SQLITE_NULL ? QStringLiteral("null")
                                                          : QString::number(sqlite3_column_int(st, 0)));
    // A step ending in anything but SQLITE_DONE adds one "error: " entry after the rows already
    // read, so a failure in the middle of a query is part of the answer, and two handles compared
    // with this function must fail alike.
    if (rc != SQLITE_DONE)
        out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return out;
}

// A plain SQLite handle, with SQLite's own LIKE.
struct PlainSqlite {
    // Opened in memory so nothing touches the disk. This handle has none of the test database's
    // own functions, so its LIKE is SQLite's built-in one, which folds case only for A to Z.
    sqlite3* db = nullptr;
    PlainSqlite() { sqlite3_open(":memory:", &db); }
    ~PlainSqlite() { sqlite3_close(db); }
};

} // namespace

// Each test opens its own TestDb, except the table of searches, whose rows share one demo database
// built on the first row.
class SearchCaseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> demo;   // one demo clinic for the table of searches

private slots:
    // Releases the shared demo database once after the last test, whichever rows built it.
    void cleanupTestCase() { demo.reset(); }

    void likeFoldsEveryLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape");   // null: no ESCAPE
        QTest::addColumn<bool>("matches");
        QTest::newRow("ñ finds Ñ") << "PEÑA" << "peña%" << QString() << true;
        QTest::newRow("Ñ finds ñ") << "peñaflor" << "PEÑA%" << QString() << true;
        QTest::newRow("accented capitals") << "ÉLAN ÁVILA" << "élan á%" << QString() << true;
        QTest::newRow("ascii, either case") << "dela Cruz" << "DELA c%" << QString() << true;
        QTest::newRow("n is not ñ") << "PENA" << "peña" << QString() << false;
        QTest::newRow("the whole text") << "PEÑA" << "peñ" << QString() << false;
        // Ñ is two bytes in UTF-8 yet _ stands for it alone, so the match must step through
        // characters, not bytes.
        QTest::newRow("one character, two bytes") << "PEÑA" << "pe_a" << QString() << true;
        QTest::newRow("a run inside") << "DE LA PEÑA" << "%peñ%" << QString() << true;
        // The run first stops at the first Ñ, where A rather than OB follows, and must try again
        // from the second Ñ to match.
        QTest::newRow("a run that must back up") << "AÑAÑOB" << "%ñob" << QString() << true;
        // As C++ source this is the pattern 50\%%: \% is a literal percent and the last % a
        // wildcard, so 50%OFF matches.
        QTest::newRow("escaped percent") << "50%OFF" << "50\\%%" << "\\" << true;
        QTest::newRow("escaped percent is literal") << "50XOFF" << "50\\%%" << "\\" << false;
        QTest::newRow("escaped underscore") << "A_B" << "a\\_b" << "\\" << true;
        QTest::newRow("escaped underscore is literal") << "AXB" << "a\\_b" << "\\" << false;
        // In SQL the pattern is a\\b: the escape escapes itself and stands for one backslash, as
        // in A\B.
        QTest::newRow("escaped escape") << "A\\B" << "a\\\\b" << "\\" << true;
        QTest::newRow("empty pattern") << "" << "" << QString() << true;
    }
    void likeFoldsEveryLetter()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(bool, matches);
        TestDb db;
        // Without an escape the SQL has two placeholders, so the value list must then hold two
        // values.
        const QString sql = escape.isNull() ? QStringLiteral("SELECT ? LIKE ?") : QStringLiteral("SELECT ? LIKE ? ESCAPE ?");
        QVariantList values{text, pattern};
        if (!escape.isNull())
            values << escape;
        QCOMPARE(db.exec(sql, values).value(0).toInt(), matches ? 1 : 0);
        // NOT LIKE is its opposite.
        const QString negated = QString(sql).replace(QStringLiteral(" LIKE "), QStringLiteral(" NOT LIKE "));
        QCOMPARE(db.exec(negated, values).value(0).toInt(), matches ? 0 : 1);
    }

    // Byte for byte as SQLite's own LIKE wherever case plays no part:
    // bytes that are not UTF-8, zero bytes, and every use of ESCAPE. Where
    // a letter beyond A to Z meets its other case, the folded answer.
    void likeAgreesWithSqlite_data()
    {
        // Byte arrays rather than QString, so invalid UTF-8 and zero bytes reach SQLite unchanged
        // through answers().
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("pattern");
        // An invalid QVariant drops the ESCAPE clause; a QVariant holding a null QByteArray binds
        // SQL NULL as the escape.
        QTest::addColumn<QVariant>("escape");   // none: no ESCAPE; a null text: a Null escape
        QTest::addColumn<QString>("folded");      // "": SQLite's answer
        const QVariant none;
        const QByteArray noText;
        const QByteArray overlongPercent("\xC0\xA5");
        // Rows with an empty folded value state no answer of their own: whatever plain SQLite
        // returns, an error entry included, is required.
        QTest::newRow("an overlong % is no wildcard") << QByteArray("ABC") << overlongPercent << none << "";
        QTest::newRow("an overlong % after a letter") << QByteArray("A%") << QByteArray("a\xC0\xA5") << none << "";
        QTest::newRow("an overlong % is the replacement character") << QByteArray("\xC3") << overlongPercent << none << "";
        QTest::newRow("an overlong A is no letter") << QByteArray("a") << QByteArray("\xC1\x81") << none << "";
        QTest::newRow("an encoded surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("\xEF\xBF\xBD") << none << "";
        QTest::newRow("a stray continuation byte is one character") << QByteArray("a\x80" "b") << QByteArray("A_B") << none << "";
        QTest::newRow("a lead byte takes every continuation byte") << QByteArray("\xC3\xA9\xA9") << QByteArray("_") << none << "";
        QTest::newRow("so the text is one character") << QByteArray("\xC3\xA9\xA9") << QByteArray("__") << none << "";
        // The explicit length 5 keeps the bytes after the zero, which the one-argument constructor
        // would cut off, and answers() binds all five.
        QTest::newRow("a zero byte ends the text") << QByteArray("ab\0cd", 5) << QByteArray("AB") << none << "";
        QTest::newRow("a zero byte ends the pattern") << QByteArray("ab") << QByteArray("AB\0zz", 5) << none << "";
        QTest::newRow("a run and single characters") << QByteArray("ab") << QByteArray("%_%_") << none << "";
        QTest::newRow("too few for the single characters") << QByteArray("a") << QByteArray("%_%_") << none << "";
        QTest::newRow("a letter escape is taken as given") << QByteArray("abc") << QByteArray("A%") << QVariant(QByteArray("a")) << "";
        QTest::newRow("the escape in the other case is a letter") << QByteArray("ab") << QByteArray("a%") << QVariant(QByteArray("A")) << "";
        QTest::newRow("an escaped letter, either case") << QByteArray("a") << QByteArray("\\A") << QVariant(QByteArray("\\")) << "";
        QTest::newRow("an escape ends the pattern") << QByteArray("ab\\") << QByteArray("ab\\") << QVariant(QByteArray("\\")) << "";
        QTest::newRow("an escape ends the pattern after a run") << QByteArray("x\\") << QByteArray("%\\") << QVariant(QByteArray("\\")) << "";
        QTest::newRow("an escaped underscore after a run") << QByteArray("ab_") << QByteArray("%\\_") << QVariant(QByteArray("\\")) << "";
        QTest::newRow("an escaped underscore is no wildcard") << QByteArray("abc") << QByteArray("%\\_") << QVariant(QByteArray("\\")) << "";
        QTest::newRow("% as the escape: %% is a percent") << QByteArray("a%") << QByteArray("a%%") << QVariant(QByteArray("%")) << "";
        QTest::newRow("% as the escape is no wildcard") << QByteArray("ab") << QByteArray("a%%") << QVariant(QByteArray("%")) << "";
        QTest::newRow("% as the escape ends the pattern") << QByteArray("a%") << QByteArray("a%") << QVariant(QByteArray("%")) << "";
        QTest::newRow("_ as the escape") << QByteArray("a_") << QByteArray("a__") << QVariant(QByteArray("_")) << "";
        QTest::newRow("_ as the escape is no wildcard") << QByteArray("ab") << QByteArray("a__") << QVariant(QByteArray("_")) << "";
        QTest::newRow("an overlong % as the escape") << QByteArray("%") << QByteArray("\xC0\xA5%") << QVariant(overlongPercent) << "";
        QTest::newRow("an overlong % as the escape is one character") << QByteArray("x") << QByteArray("\xC0\xA5%") << QVariant(overlongPercent) << "";
        // For these escapes plain SQLite may answer with an error entry or a null; ours must
        // answer identically.
        QTest::newRow("a two-character escape") << QByteArray("a") << QByteArray("a") << QVariant(QByteArray("ab")) << "";
        QTest::newRow("an empty escape") << QByteArray("a") << QByteArray("a") << QVariant(QByteArray("")) << "";
        QTest::newRow("a Null escape") << QByteArray("a") << QByteArray("a") << QVariant(QByteArray()) << "";
        QTest::newRow("a Null text") << noText << QByteArray("a") << none << "";
        QTest::newRow("a Null pattern") << QByteArray("a") << noText << none << "";
        // Letters beyond A to Z: folded.
        QTest::newRow("Ñ and ñ") << QByteArray("PE\xC3\x91" "A") << QByteArray("pe\xC3\xB1" "a") << none << "1";
        QTest::newRow("é after a run finds É") << QByteArray("\xC3\x89LAN") << QByteArray("%\xC3\xA9%") << none << "1";
        // The escape é is compared as given, so É in the pattern is an ordinary letter that folds
        // to meet é, and % after it stays a wildcard.
        QTest::newRow("an escape é is taken as given") << QByteArray("\xC3\xA9x") << QByteArray("\xC3\x89%") << QVariant(QByteArray("\xC3\xA9")) << "1";
        // ! escapes É, and the escaped letter still folds: "!É" matches é.
        QTest::newRow("an escaped É finds é") << QByteArray("\xC3\xA9") << QByteArray("!\xC3\x89") << QVariant(QByteArray("!")) << "1";
    }
    void likeAgreesWithSqlite()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, pattern);
        QFETCH(QVariant, escape);
        QFETCH(QString, folded);
        // Numbered placeholders match the 1-based positions answers() binds: text, pattern,
        // escape.
        const char* sql = escape.isValid() ? "SELECT ?1 LIKE ?2 ESCAPE ?3" : "SELECT ?1 LIKE ?2";
        QList<QByteArray> values{text, pattern};
        if (escape.isValid())
            values << escape.toByteArray();
        TestDb db;
        // Both sides go through answers(), so they differ only in which LIKE the handle carries.
        const QStringList ours = answers(db.conn().handle(), sql, values);
        // An empty folded means the two lists must agree entry for entry, rows and error text
        // alike.
        if (folded.isEmpty()) {
            PlainSqlite plain;
            QCOMPARE(ours, answers(plain.db, sql, values));
        } else {
            QCOMPARE(ours, QStringList{folded});
        }
    }

    // The escape may change from row to row under one pattern: each row
    // takes its own.
    void likeTakesEachRowsEscape()
    {
        // Worked rows for pattern A!%: with escape ! the text a% matches (1); with # the ! is
        // literal and a% lacks it (0); a!x with # matches (1); a!x with ! needs a literal % (0);
        // a! with x matches, % taking nothing (1).
        const char* sql = "SELECT t LIKE ?1 ESCAPE e FROM (SELECT 'a%' AS t, '!' AS e UNION ALL SELECT 'a%', '#' "
                          "UNION ALL SELECT 'a!x', '#' UNION ALL SELECT 'a!x', '!' UNION ALL SELECT 'a!', 'x')";
        TestDb db;
        PlainSqlite plain;
        const QStringList ours = answers(db.conn().handle(), sql, {QByteArray("A!%")});
        QCOMPARE(ours, (QStringList{"1", "0", "1", "0", "1"}));
        // Every letter here is ASCII, so plain SQLite must give these same five answers.
        QCOMPARE(ours, answers(plain.db, sql, {QByteArray("A!%")}));
    }

    void likeOfNullIsNull()
    {
        TestDb db;
        // A NULL on either side gives NULL, not 0, read through the named column r.
        QVERIFY(db.exec("SELECT NULL LIKE 'A' AS r").isNull("r"));
        QVERIFY(db.exec("SELECT 'A' LIKE NULL AS r").isNull("r"));
    }

    // A search text too long for a pattern is refused in words, as before.
    void aPatternTooLongIsRefused()
    {
        // The error must carry this fixed wording, not the database's own message; reaching QFAIL
        // means exec returned instead of throwing.
        TestDb db;
        try {
            db.exec("SELECT 'A' LIKE ?", {QString(60000, QLatin1Char('A'))});
            QFAIL("a pattern of 60000 characters was taken");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QString("The search text is too long. Type fewer characters and search again."));
        }
    }

    // Every embedded search of a name finds "PEÑA" typed as "peña" or
    // "Peña" as it does typed in capitals.
    void everySearchFindsTheNameInEitherCase_data()
    {
        QTest::addColumn<QString>("procedure");
        // An entry equal to "%1" is replaced by the name under test; every other entry is passed
        // as written.
        QTest::addColumn<QStringList>("values");   // "%1" stands for the name
        const QString n = QStringLiteral("%1");
        QTest::newRow("patient search, last name") << "Bravik..spBrv_SearchPatient_New" << QStringList{"0", n, "", "-", "-", "O", "0"};
        QTest::newRow("patient search, part of the name") << "Bravik..spBrv_SearchPatient_New" << QStringList{"5", n, "", "-", "-", "O", "0"};
        QTest::newRow("result entry search") << "Bravik..spBrv_SearchRequestForResult" << QStringList{"0", n, "", "-", "-", ""};
        QTest::newRow("out-patient search") << "Bravik..spBrv_SearchOutPatient" << QStringList{"0", n, "", "-", ""};
        QTest::newRow("result inquiry") << "Bravik..spBrv_SearchResult" << QStringList{"0", n, "", "-", "-", ""};
        QTest::newRow("result inquiry, names") << "Bravik..spBrv_SearchResult" << QStringList{"2", n, "", "-", "-", ""};
        QTest::newRow("out-patient index") << "Patient_Data..sp_AOPD_MasterPatientSearch" << QStringList{n, "", ""};
        QTest::newRow("request cancellation") << "Bravik..spBrv_SearchRequestForCancellation" << QStringList{n};
        QTest::newRow("request cancellation per exam") << "Bravik..spBrv_SearchRequestCancellationPerExam" << QStringList{n};
        QTest::newRow("additional charges") << "Bravik..spBravik_ListofCharges" << QStringList{n, "0"};
        QTest::newRow("Kelvadon results") << "Bravik..spBrv_SearchCompanyResult" << QStringList{"0", "M9", n, ""};
    }
    void everySearchFindsTheNameInEitherCase()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, values);
        // The demo database is built only once, on the first row, and kept for every later row;
        // the lambda hands each text back unchanged.
        if (!demo) {
            demo = std::make_unique<TestDb>();
            hisdb::createDemoData(demo->conn(), [](const QString& plain) { return plain; });
        }
        const auto count = [&](const QString& name) {
            QVariantList args;
            for (const QString& v : values)
                args << (v == QLatin1String("%1") ? name : v);
            return demo->conn().call(procedure, args).recordCount();
        };
        // The count in capitals must be above zero, or equal counts of zero would pass without any
        // name found.
        const int capitals = count(QStringLiteral("PEÑA"));
        QVERIFY2(capitals > 0, "the demo clinic has no PEÑA for this search");
        // Each other spelling must return exactly as many rows as the capitals.
        QCOMPARE(count(QStringLiteral("peña")), capitals);
        QCOMPARE(count(QStringLiteral("Peña")), capitals);
    }
};

QTEST_MAIN(SearchCaseTest)
#include "test_search_case.moc"
