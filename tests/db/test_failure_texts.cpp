/*
 * Checks the words a person sees when the embedded database fails: a full database, a search
 * pattern that is too long, and any other error, which keeps the database's own message. Each row
 * runs an optional setup statement, then a statement that must throw DbError. The test compares
 * that error's message with the row's expected text, filling in the database folder where the text
 * holds %1.
 */
#include "platform/db/DbError.h"
#include "platform/db/SqliteConnection.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Failures of the embedded database that a person meets are told in words
// they can act on, with the database's own message where it helps.
class TestFailureTexts : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void failureText_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("expected");   // %1: the database folder
        // A limit of three pages on Bravik makes a 20000-character insert overflow, so the
        // disk-full case arises without filling a real disk.
        QTest::newRow("disk full")
            << "PRAGMA Bravik.max_page_count = 3"
            << "INSERT INTO Bravik.tbText (T) VALUES (?)" << QVariantList{QString(20000, QLatin1Char('X'))}
            << "The disk that holds the database folder %1 is full (database or disk is full): nothing was saved. "
               "Make room on that disk and try again.";
        // A 60000-character pattern is longer than SQLite allows for LIKE.
        QTest::newRow("search text too long for a pattern")
            << "INSERT INTO Bravik.tbText (T) VALUES ('AB')" << "SELECT T FROM Bravik.tbText WHERE T LIKE ?" << QVariantList{QString(60000, QLatin1Char('A')) + "%"}
            << "The search text is too long. Type fewer characters and search again.";
        QTest::newRow("other errors keep the database's message")
            << "" << "SELECT Missing FROM Bravik.tbText" << QVariantList{}
            << "no such column: Missing";
    }
    void failureText()
    {
        QFETCH(QString, setup);
        QFETCH(QString, statement);
        QFETCH(QVariantList, params);
        QFETCH(QString, expected);
        // Each row gets its own folder, named by its data tag, so rows never share a database.
        const QString folder = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        SqliteConnection c(folder);
        c.executeScript(QStringLiteral("CREATE TABLE Bravik.tbText (T TEXT);"));
        if (!setup.isEmpty())
            c.execute(setup);
        try {
            c.execute(statement, params);
            QFAIL("the statement did not fail");
        } catch (const DbError& e) {
            // The expected path is absolute and uses native separators, matching how the message
            // shows the folder.
            const QString shown = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
            QCOMPARE(e.message(), expected.contains(QLatin1String("%1")) ? expected.arg(shown) : expected);
        }
    }
};

QTEST_MAIN(TestFailureTexts)
#include "test_failure_texts.moc"
