// A stored text shown in a box: whole, whatever the box's length limit, with
// its beginning in view; the limit still holds for what a person types.
#include "platform/ui/StoredText.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

class TestStoredText : public QObject {
    Q_OBJECT

private slots:
    void shownWhole_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("stored");
        QTest::newRow("longer than the box") << 6 << "160/100";
        QTest::newRow("as long as the box") << 5 << "20/20";
        QTest::newRow("shorter, blanks kept") << 30 << "  kept  ";
        QTest::newRow("empty") << 3 << "";
        QTest::newRow("long name") << 30 << "DE LOS SANTOS-VILLANUEVA Y MARTINEZ DE LA CRUZ";
    }
    void shownWhole()
    {
        QFETCH(int, limit);
        QFETCH(QString, stored);
        QWidget window;
        auto* box = new QLineEdit(&window);
        box->setObjectName(QStringLiteral("txtBox"));
        box->setMaxLength(limit);
        box->setText(QStringLiteral("earlier"));
        QVERIFY(showStoredText(&window, QStringLiteral("txtBox"), stored));
        QCOMPARE(box->text(), stored);
        QCOMPARE(box->cursorPosition(), 0);
        QCOMPARE(box->maxLength(), std::max(limit, int(stored.size())));
    }

    // Typing is still held to the box's limit when the stored text fits it.
    void typingKeepsTheLimit()
    {
        QLineEdit box;
        box.setMaxLength(4);
        showStoredText(&box, QStringLiteral("12"));
        box.end(false);
        QTest::keyClicks(&box, QStringLiteral("3456"));
        QCOMPARE(box.text(), QStringLiteral("1234"));
    }

    // The raised limit lasts only while the stored text is shown: once the
    // box's text fits its own limit again, typing is held to that limit.
    void raisedLimitEnds_data()
    {
        QTest::addColumn<QString>("then");   // what happens after a 13-character stored text was shown
        QTest::addColumn<int>("limit");      // the limit afterwards
        QTest::addColumn<QString>("typed");  // typed at the end of the box afterwards
        QTest::addColumn<QString>("text");   // what the box then holds
        QTest::newRow("the window clears the box") << "clear" << 6 << "1234567890" << "123456";
        QTest::newRow("another record, a short value") << "short" << 6 << "7890" << "120/78";
        QTest::newRow("another record, a long value") << "long" << 7 << "12" << "1234567";
        QTest::newRow("the person replaces the text") << "replace" << 6 << "7890" << "AB7890";
        QTest::newRow("the person edits within the text") << "edit" << 13 << "XYZ" << "HT 5FT 1IN XY";
        QTest::newRow("untouched") << "none" << 13 << "X" << "HT 5FT 1IN CM";
    }
    void raisedLimitEnds()
    {
        QFETCH(QString, then);
        QFETCH(int, limit);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QLineEdit box;
        box.setMaxLength(6);
        showStoredText(&box, QStringLiteral("HT 5FT 1IN CM"));
        QCOMPARE(box.text(), QStringLiteral("HT 5FT 1IN CM"));
        if (then == QLatin1String("clear")) {
            box.clear();
        } else if (then == QLatin1String("short")) {
            showStoredText(&box, QStringLiteral("120/"));
        } else if (then == QLatin1String("long")) {
            showStoredText(&box, QStringLiteral("1234567"));
        } else if (then == QLatin1String("replace")) {
            box.selectAll();
            QTest::keyClicks(&box, QStringLiteral("AB"));
        } else if (then == QLatin1String("edit")) {
            box.end(false);
            QTest::keyClick(&box, Qt::Key_Backspace);
            QTest::keyClick(&box, Qt::Key_Backspace);
        }
        QCOMPARE(box.maxLength(), limit);
        QCOMPARE(ownMaxLength(&box), 6);
        box.end(false);
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), text);
    }

    // A multi-line box with a limit for typing shows a longer stored text
    // whole, and holds to its limit again once the text fits it.
    void multiLineLimit()
    {
        QPlainTextEdit memo;
        limitTypedText(&memo, 10);
        showStoredText(&memo, QStringLiteral("a stored remark of 27 chars"));
        QCOMPARE(memo.toPlainText(), QStringLiteral("a stored remark of 27 chars"));
        memo.clear();
        QCOMPARE(typedTextLimit(&memo), 10);
        memo.setFocus();
        QTest::keyClicks(&memo, QStringLiteral("typed past the limit"));
        QCOMPARE(memo.toPlainText(), QStringLiteral("typed past"));
    }

    // A paste into a multi-line box showing a longer stored text: what
    // takes the stored text's place is cut to the box's own limit, as
    // typing is; a paste within the stored text keeps its length.
    void multiLinePasteKeepsTheLimit_data()
    {
        QTest::addColumn<int>("from");   // the selection the paste replaces
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("text");
        QTest::newRow("the whole text, by a longer one") << 0 << 27 << "pasted over the whole stored remark"
                                                         << "pasted ove";
        QTest::newRow("the whole text, by one as long") << 0 << 27 << "another remark of 27 chars." << "another re";
        QTest::newRow("the whole text, by one that fits") << 0 << 27 << "fits" << "fits";
        QTest::newRow("a word within the stored text") << 9 << 6 << "REMARK" << "a stored REMARK of 27 chars";
    }
    void multiLinePasteKeepsTheLimit()
    {
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(QString, clip);
        QFETCH(QString, text);
        QPlainTextEdit memo;
        limitTypedText(&memo, 10);
        showStoredText(&memo, QStringLiteral("a stored remark of 27 chars"));
        QTextCursor selection = memo.textCursor();
        selection.setPosition(from);
        selection.setPosition(from + length, QTextCursor::KeepAnchor);
        memo.setTextCursor(selection);
        QApplication::clipboard()->setText(clip);
        QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo.toPlainText(), text);
    }

    void multiLineBoxAndMissingBox()
    {
        QWidget window;
        auto* memo = new QPlainTextEdit(&window);
        memo->setObjectName(QStringLiteral("txtRemarks"));
        QVERIFY(showStoredText(&window, QStringLiteral("txtRemarks"), QStringLiteral("line one\nline two")));
        QCOMPARE(memo->toPlainText(), QStringLiteral("line one\nline two"));
        QVERIFY(!showStoredText(&window, QStringLiteral("txtNone"), QStringLiteral("x")));
    }
};

QTEST_MAIN(TestStoredText)
#include "test_storedtext.moc"
