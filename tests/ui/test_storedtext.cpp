// A stored text shown in a box: whole, whatever the box's length limit, with
// its beginning in view; the limit still holds for what a person types.
#include "platform/ui/StoredText.h"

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
