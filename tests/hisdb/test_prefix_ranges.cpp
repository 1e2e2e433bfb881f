// Name searches as ranges of the name index: the range of a prefix holds
// every stored name that begins with it, under the text columns' collation
// (case ignored, trailing blanks ignored), whatever character follows the
// prefix, the highest ones included, and no other name; a text that begins
// with a wildcard matches the name index's entries, never the table's rows.
#include "hisdb/IndexRange.h"
#include "platform/db/Dialect.h"
#include "tests/support/TestDb.h"
#include <QtTest>

namespace {

// Stored last names, each under its own hospital number (its place here).
const QStringList& names()
{
    static const QStringList list{
        QStringLiteral("CRUZ"),
        QStringLiteral("cruzado"),
        QStringLiteral("CRUZ") + QChar(0xFFFF),
        QStringLiteral("CRUZ") + QChar(0xFFFF) + QStringLiteral("A"),
        QStringLiteral("CRUZ") + QString::fromUcs4(U"\U0010FFFF"),
        QStringLiteral("CRUZ") + QChar(0xFFFD),
        QStringLiteral("CRUZÉ"),
        QStringLiteral("CRUY"),
        QStringLiteral("CRV"),
        QStringLiteral("DELA CRUZ"),
        QStringLiteral("DE LA CRUZ"),
        QStringLiteral("DE"),
        QStringLiteral("@HOME"),
        QStringLiteral("[BRACKET"),
        QStringLiteral("ABAD"),
        QStringLiteral("ZETA"),
        QStringLiteral("{BRACE"),
        QStringLiteral("PEÑA"),
        QStringLiteral("peñaflor"),
        QStringLiteral("PENA"),
        QStringLiteral("A") + QChar(0xFFFF),
        QStringLiteral("A") + QChar(0xFFFF) + QStringLiteral("Z"),
        QStringLiteral("A") + QChar(0xFFFE),
        QStringLiteral("B"),
        QStringLiteral("X") + QString::fromUcs4(U"\U00010428") + QStringLiteral("Y"),   // a Deseret small letter
        QStringLiteral("X") + QString::fromUcs4(U"\U00010429"),
        QStringLiteral("X") + QChar(0xE000),
        QChar(0xFEFF) + QStringLiteral("CRUZ"),   // a byte order mark is a character of the name
        QStringLiteral("C") + QChar(0xFEFF),
        QStringLiteral("CRUZ") + QChar(0xFEFF) + QStringLiteral("O"),
    };
    return list;
}

QString hosp(int i)
{
    return QStringLiteral("H%1").arg(i, 3, 10, QLatin1Char('0'));
}

} // namespace

class TestPrefixRanges : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;

    QStringList found(const hisdb::IndexCondition& c)
    {
        const Recordset rs = m_db->exec(
            QStringLiteral("SELECT LastName FROM Patient_Data..tbMaster m WHERE %1 ORDER BY HospNum").arg(c.sql), c.params);
        QStringList out;
        for (const QVariantList& row : rs.rows())
            out << row.value(0).toString();
        return out;
    }

    QStringList plan(const hisdb::IndexCondition& c)
    {
        const Recordset rs = m_db->exec(
            QStringLiteral("EXPLAIN QUERY PLAN SELECT m.LastName, m.Sex FROM Patient_Data..tbMaster m WHERE %1").arg(c.sql),
            c.params);
        QStringList out;
        for (const QVariantList& row : rs.rows())
            out << row.value(3).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        for (int i = 0; i < names().size(); ++i)
            m_db->exec(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, Sex) VALUES (?, ?, 'X', 'M')"),
                       {hosp(i), names()[i]});
    }
    void cleanupTestCase() { m_db.reset(); }

    // Every name that begins with the prefix, in letters of either case,
    // and no other, through the name index.
    void beginsWithFindsEveryNameOfThePrefix_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected");
        const QStringList& n = names();
        QTest::newRow("highest characters after the prefix")
            << "cruz" << QStringList{n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[29]};
        QTest::newRow("a byte order mark in the prefix") << QStringLiteral("C") + QChar(0xFEFF) << QStringList{n[28]};
        QTest::newRow("a byte order mark first") << QChar(0xFEFF) + QStringLiteral("C") << QStringList{n[27]};
        QTest::newRow("the whole name") << "CRUY" << QStringList{n[7]};
        QTest::newRow("a letter whose next character is no letter") << "Z" << QStringList{n[15]};
        QTest::newRow("a sign whose next characters are capitals") << "@" << QStringList{n[12]};
        QTest::newRow("a letter beyond ASCII") << "PEÑ" << QStringList{n[17], n[18]};
        QTest::newRow("the highest character in the prefix")
            << QStringLiteral("A") + QChar(0xFFFF) << QStringList{n[20], n[21]};
        QTest::newRow("a letter of a supplementary plane in the other case")
            << QStringLiteral("X") + QString::fromUcs4(U"\U00010400") << QStringList{n[24]};
        QTest::newRow("a prefix ending in a blank") << "DE " << QStringList{n[10]};
        QTest::newRow("a prefix that no name begins with") << "CRUZZ" << QStringList{};
        QTest::newRow("blanks only find nothing") << "  " << QStringList{};
        QTest::newRow("nothing typed finds nothing") << "" << QStringList{};
    }
    void beginsWithFindsEveryNameOfThePrefix()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        const hisdb::IndexCondition c = hisdb::beginsWith(QStringLiteral("m.LastName"), prefix);
        QCOMPARE(found(c), expected);
        if (!c.none)
            QVERIFY2(plan(c).join(QLatin1Char('\n')).contains(QLatin1String("USING INDEX ixMasterNames")),
                     qPrintable(plan(c).join(QLatin1Char('\n'))));
    }

    // The range's upper end lies after every text of the prefix, before
    // every other text after it, and is absent when no text follows them.
    void rangeEndsRightAfterThePrefix_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("exact");
        QTest::newRow("a capital: the character after its small letter") << "CRUZ" << "cru{" << true;
        QTest::newRow("z: the brace after it") << "Z" << "{" << true;
        QTest::newRow("a sign: past the capitals") << "@" << "[" << true;
        QTest::newRow("the highest character carries") << QStringLiteral("A") + QChar(0xFFFF) << "b" << true;
        QTest::newRow("below the surrogates: the first supplementary character")
            << QString(QChar(0xD7FF)) << QString::fromUcs4(U"\U00010000") << true;
        QTest::newRow("the last supplementary character: the private use area")
            << QString::fromUcs4(U"\U0010FFFF") << QString(QChar(0xE000)) << true;
        QTest::newRow("nothing follows the highest characters") << QString(2, QChar(0xFFFF)) << QString() << true;
        QTest::newRow("a trailing blank is ignored and then checked by LIKE") << "DE " << "df" << false;
        QTest::newRow("a blank as the next character is passed over") << QStringLiteral("A\x1F") << "a!" << false;
    }
    void rangeEndsRightAfterThePrefix()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, to);
        QFETCH(bool, exact);
        const hisdb::PrefixRange r = hisdb::prefixRange(prefix);
        QCOMPARE(r.from, prefix);
        QCOMPARE(r.to, to);
        QCOMPARE(r.to.isNull(), to.isNull());
        QCOMPARE(r.exact, exact);
    }

    // A text that begins with a wildcard finds the names that hold the rest
    // anywhere, read from the name index; a text without a wildcard stays a
    // range; without an index to read, a leading wildcard finds nothing.
    void leadingWildcardReadsTheNameIndex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withIndex");
        QTest::addColumn<QStringList>("expected");
        const QStringList& n = names();
        QTest::newRow("%CRUZ") << "%CRUZ" << true
                               << QStringList{n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[9], n[10], n[27], n[29]};
        QTest::newRow("_CRUZ") << "_CRUZ" << true << QStringList{n[27]};
        QTest::newRow("_E") << "_E" << true << QStringList{n[9], n[10], n[11], n[15], n[17], n[18], n[19]};
        QTest::newRow("DE%CRUZ: a range and the LIKE") << "DE%CRUZ" << true << QStringList{n[9], n[10]};
        QTest::newRow("%CRUZ without an index") << "%CRUZ" << false << QStringList{};
        QTest::newRow("empty") << "" << true << QStringList{};
    }
    void leadingWildcardReadsTheNameIndex()
    {
        QFETCH(QString, text);
        QFETCH(bool, withIndex);
        QFETCH(QStringList, expected);
        const hisdb::NameIndex index = withIndex ? hisdb::NameIndex{QStringLiteral("Patient_Data..tbMaster"), QStringLiteral("ixMasterNames")}
                                                 : hisdb::NameIndex{};
        const hisdb::IndexCondition c = hisdb::likePrefix(QStringLiteral("m.LastName"), text, index);
        QCOMPARE(found(c), expected);
        const QString p = plan(c).join(QLatin1Char('\n'));
        QVERIFY2(!p.contains(QRegularExpression(QStringLiteral("SCAN m\\b"))), qPrintable(p));
        if (withIndex && text.startsWith(QLatin1Char('%')))
            QVERIFY2(p.contains(QLatin1String("COVERING INDEX ixMasterNames")), qPrintable(p));
    }
};

QTEST_MAIN(TestPrefixRanges)
#include "test_prefix_ranges.moc"
