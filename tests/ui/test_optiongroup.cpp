/*
 * Tests OptionGroup, which builds numbered radio buttons into one exclusive group and reports the
 * chosen index as its value, with -1 for no choice. Each test gets a fresh shown frame holding a
 * three-button "optReco" group, made in init and deleted in cleanup. setValue and clear change the
 * choice from code, mouse clicks change it as a user would, and valueChanged fires only when the
 * value really changes. Buttons are named like array elements, "name(index)".
 */
#include "platform/ui/OptionGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

class TestOptionGroup : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before, and cleanup after, every test function and data row, so no choice
    // carries over between them.
    void init();
    void cleanup();
    void startsWithNoChoice();
    void setValue_data();
    void setValue();
    void clearUnchecksEvenThoughExclusive();
    void clicksStayExclusive();
    void valueChangedOncePerChange();
    void buttonsAreNamedAsArrayElements();
    void twoGroupsInOneFrameAreIndependent();

private:
    QWidget* frame = nullptr;
    OptionGroup* optReco = nullptr;
};

void TestOptionGroup::init()
{
    frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    // Parented to the frame, so deleting the frame in cleanup frees the group too.
    optReco = new OptionGroup(frame);
    layout->addWidget(optReco->create(QStringLiteral("optReco"), 0, QStringLiteral("Fit"), frame));
    layout->addWidget(optReco->create(QStringLiteral("optReco"), 1, QStringLiteral("Unfit"), frame));
    layout->addWidget(optReco->create(QStringLiteral("optReco"), 2, QStringLiteral("Pending"), frame));
    // Shown so that QTest::mouseClick reaches visible buttons.
    frame->show();
}

void TestOptionGroup::cleanup()
{
    delete frame;
    frame = nullptr;
}

void TestOptionGroup::startsWithNoChoice()
{
    QCOMPARE(optReco->value(), -1);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!optReco->button(i)->isChecked());
}

void TestOptionGroup::setValue_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("then");
    QTest::addColumn<int>("expected");
    QTest::newRow("choose one") << -1 << 1 << 1;
    QTest::newRow("switch") << 0 << 2 << 2;
    QTest::newRow("minus one clears") << 2 << -1 << -1;
    // An index with no button clears the choice instead of keeping the old one.
    QTest::newRow("index without button clears") << 1 << 5 << -1;
}

void TestOptionGroup::setValue()
{
    QFETCH(int, first);
    QFETCH(int, then);
    QFETCH(int, expected);
    optReco->setValue(first);
    optReco->setValue(then);
    QCOMPARE(optReco->value(), expected);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(optReco->button(i)->isChecked(), i == expected);
}

void TestOptionGroup::clearUnchecksEvenThoughExclusive()
{
    optReco->setValue(1);
    optReco->clear();
    QCOMPARE(optReco->value(), -1);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!optReco->button(i)->isChecked());
    // Clearing does not leave the group non-exclusive.
    QVERIFY(optReco->group()->exclusive());
}

void TestOptionGroup::clicksStayExclusive()
{
    optReco->setValue(0);
    optReco->clear();
    QTest::mouseClick(optReco->button(2), Qt::LeftButton);
    QCOMPARE(optReco->value(), 2);
    QTest::mouseClick(optReco->button(0), Qt::LeftButton);
    QCOMPARE(optReco->value(), 0);
    QVERIFY(!optReco->button(2)->isChecked());
    QTest::mouseClick(optReco->button(0), Qt::LeftButton);   // a second click keeps the choice
    QCOMPARE(optReco->value(), 0);
}

void TestOptionGroup::valueChangedOncePerChange()
{
    // Mouse clicks count as changes too, so the click below is the first signal.
    QSignalSpy spy(optReco, &OptionGroup::valueChanged);
    QTest::mouseClick(optReco->button(1), Qt::LeftButton);
    optReco->setValue(2);
    optReco->setValue(2);
    optReco->clear();
    optReco->clear();
    optReco->setValue(-1);
    QList<int> values;
    for (const QList<QVariant>& args : spy)
        values << args.at(0).toInt();
    // The repeated setValue(2), the second clear and setValue(-1) when nothing is chosen each emit
    // nothing, leaving 1, 2, -1.
    QCOMPARE(values, (QList<int>{1, 2, -1}));
}

void TestOptionGroup::buttonsAreNamedAsArrayElements()
{
    QCOMPARE(optReco->button(1)->objectName(), QStringLiteral("optReco(1)"));
    QCOMPARE(frame->findChild<QRadioButton*>(QStringLiteral("optReco(2)")), optReco->button(2));
    QCOMPARE(optReco->button(1)->text(), QStringLiteral("Unfit"));
    // An index with no button gives nullptr.
    QCOMPARE(optReco->button(7), nullptr);
    QCOMPARE(OptionGroup::arrayName(QStringLiteral("optSex"), 0), QStringLiteral("optSex(0)"));
}

void TestOptionGroup::twoGroupsInOneFrameAreIndependent()
{
    // A second group parented to the same frame, with buttons of its own, so its exclusivity does
    // not reach optReco.
    OptionGroup optSex(frame);
    auto* male = optSex.create(QStringLiteral("optSex"), 0, QStringLiteral("Male"), frame);
    optSex.create(QStringLiteral("optSex"), 1, QStringLiteral("Female"), frame);
    // The frame is already shown, so a child added later must be shown before it can take a click.
    male->show();
    optReco->setValue(1);
    QTest::mouseClick(male, Qt::LeftButton);
    QCOMPARE(optSex.value(), 0);
    // Choosing in optSex leaves optReco's choice of 1 in place.
    QCOMPARE(optReco->value(), 1);
}

QTEST_MAIN(TestOptionGroup)
#include "test_optiongroup.moc"
