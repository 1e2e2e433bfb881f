#include "platform/db/DbError.h"
#include "platform/ui/CommandKeys.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ValidateOnLeave.h"
#include "tests/support/KeysDone.h"
#include "tests/support/MsgQueue.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Counts the focus-ins a widget receives.
class FocusCounter : public QObject {
public:
    explicit FocusCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            ++count;
        return false;
    }
};

// An entry window: a checked box, a plain box, Save (validates), Cancel and
// a "..." search button (neither validates).
struct EntryWindow {
    QDialog dialog;
    QLineEdit* txtLastName;
    QLineEdit* txtFirstName;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    QPushButton* cmdSearch;
    int checks = 0;
    bool accept = false;
    std::function<void()> duringCheck;

    EntryWindow()
    {
        auto* layout = new QVBoxLayout(&dialog);
        txtLastName = new QLineEdit(&dialog);
        txtFirstName = new QLineEdit(&dialog);
        cmdSave = new QPushButton(QStringLiteral("&Save"), &dialog);
        cmdCancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
        cmdSearch = new QPushButton(QStringLiteral("..."), &dialog);
        for (QWidget* w : {static_cast<QWidget*>(txtLastName), static_cast<QWidget*>(txtFirstName),
                           static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(cmdCancel),
                           static_cast<QWidget*>(cmdSearch)})
            layout->addWidget(w);
        setCausesValidation(cmdCancel, false);
        setCausesValidation(cmdSearch, false);
        setValidator(txtLastName, [this] {
            ++checks;
            if (duringCheck)
                duringCheck();
            return accept;
        });
    }

    bool open()
    {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        txtLastName->setFocus();
        return QApplication::focusWidget() == txtLastName;
    }
};

// A window with two tab pages: the checked box and a plain box on the first,
// a plain box on the second; Save (validates) and Cancel below the pages.
struct TabbedWindow {
    QDialog dialog;
    QTabWidget* tabs;
    QLineEdit* txtZipcode;
    QLineEdit* txtTelNum;
    QLineEdit* txtGuarantor;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    int checks = 0;
    bool accept = false;
    std::function<void()> duringCheck;

    TabbedWindow()
    {
        auto* layout = new QVBoxLayout(&dialog);
        tabs = new QTabWidget(&dialog);
        auto* personal = new QWidget;
        auto* personalLayout = new QVBoxLayout(personal);
        txtZipcode = new QLineEdit(personal);
        txtTelNum = new QLineEdit(personal);
        personalLayout->addWidget(txtZipcode);
        personalLayout->addWidget(txtTelNum);
        auto* consultation = new QWidget;
        auto* consultationLayout = new QVBoxLayout(consultation);
        txtGuarantor = new QLineEdit(consultation);
        consultationLayout->addWidget(txtGuarantor);
        tabs->addTab(personal, QStringLiteral("Personal Information"));
        tabs->addTab(consultation, QStringLiteral("Consultation Information"));
        cmdSave = new QPushButton(QStringLiteral("&Save"), &dialog);
        cmdCancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
        layout->addWidget(tabs);
        layout->addWidget(cmdSave);
        layout->addWidget(cmdCancel);
        setCausesValidation(cmdCancel, false);
        setValidator(txtZipcode, [this] {
            ++checks;
            if (duringCheck)
                duringCheck();
            return accept;
        });
    }

    bool open()
    {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        txtZipcode->setFocus();
        return QApplication::focusWidget() == txtZipcode;
    }

    // The page shown is the one the header names.
    bool inStep() const { return tabs->currentWidget()->isVisible() && tabs->tabBar()->currentIndex() == tabs->currentIndex(); }
};

// The ways a window takes the checked box out of sight.
void takeOutOfSight(TabbedWindow& w, const QString& way)
{
    if (way == QLatin1String("header click"))
        QTest::mouseClick(w.tabs->tabBar(), Qt::LeftButton, {}, w.tabs->tabBar()->tabRect(1).center());
    else if (way == QLatin1String("Ctrl+Tab"))
        QTest::keyClick(w.txtZipcode, Qt::Key_Tab, Qt::ControlModifier);
    else if (way == QLatin1String("Ctrl+Shift+Tab"))
        QTest::keyClick(w.txtZipcode, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    else if (way == QLatin1String("page chosen by the window"))
        w.tabs->setCurrentIndex(1);
    else if (way == QLatin1String("box hidden"))
        w.txtZipcode->hide();
    else if (way == QLatin1String("box disabled"))
        w.txtZipcode->setEnabled(false);
}

} // namespace

class TestValidateOnLeave : public QObject {
    Q_OBJECT
private slots:
    void refusalByTabKeepsFocus();
    void refusalByClickDoesNotClick();
    void acceptedCheckLetsFocusGo();
    void nonValidatingButtonsStayUsable();
    void pendingCheckRunsOnNextValidatingControl();
    void messageBoxDuringCheckDoesNotLoop();
    void checkMovingFocusItselfDoesNotLoop();
    void explicitValidation();
    void enterMovingNextIsValidated();
    void compositeControlCountsAsOne();
    void causesValidationProperty();
    void closingForgetsPendingCheck();
    void failingCheckIsToldAndKeepsFocus();
    void leavingThePageLeavesTheBox_data();
    void leavingThePageLeavesTheBox();
    void commandChecksABoxOutOfSight_data();
    void commandChecksABoxOutOfSight();
    void clickThatMovesNoFocusChecks_data();
    void clickThatMovesNoFocusChecks();
    void refusalShowsWithTheBoxInFront_data();
    void refusalShowsWithTheBoxInFront();
};

void TestValidateOnLeave::clickThatMovesNoFocusChecks_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("control");
    for (const char* how : {"window not active", "focus already on the button"})
        for (const char* control : {"Save", "option"})
            QTest::addRow("%s, %s", how, control) << how << control;
}

// A click moves no focus when its window did not get the focus back (a pick
// list closed without giving it back) or when the control already has it:
// the command runs the pending check all the same, and a refusal stops it.
void TestValidateOnLeave::clickThatMovesNoFocusChecks()
{
    QFETCH(QString, how);
    QFETCH(QString, control);
    EntryWindow w;
    auto* optPlan = new QRadioButton(QStringLiteral("&Company"), &w.dialog);
    w.dialog.layout()->addWidget(optPlan);
    QVERIFY(w.open());
    QAbstractButton* target = control == QLatin1String("Save") ? static_cast<QAbstractButton*>(w.cmdSave) : optPlan;
    QSignalSpy clicks(target, &QAbstractButton::clicked);
    QTest::keyClicks(w.txtLastName, QStringLiteral("SANTOS JR"));
    // Another window (a pick list) has the focus for a while.
    QDialog other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    if (how == QLatin1String("focus already on the button")) {
        // The control became the window's focus while it was not active,
        // and has the focus as the window becomes active again.
        target->setFocus(Qt::OtherFocusReason);
        other.hide();
        w.dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
        QCOMPARE(QApplication::focusWidget(), target);
    }
    const int before = w.checks;
    const QPoint onIt(8, target->height() / 2);   // on an option's circle, inside a button
    QTest::mouseClick(target, Qt::LeftButton, {}, onIt);
    QCOMPARE(w.checks, before + 1);
    QCOMPARE(clicks.size(), 0);
    QVERIFY(!target->isDown());
    QVERIFY(!optPlan->isChecked());
    QCOMPARE(w.dialog.focusWidget(), w.txtLastName);

    // Once the value may stand, the same click goes through.
    w.accept = true;
    QTest::mouseClick(target, Qt::LeftButton, {}, onIt);
    QCOMPARE(w.checks, before + 2);
    QCOMPARE(clicks.size(), 1);
}

void TestValidateOnLeave::refusalShowsWithTheBoxInFront_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("accept");
    for (const char* way : {"header click", "Ctrl+Tab", "page chosen by the window"}) {
        for (const char* command : {"none", "click", "Alt+S"})
            QTest::addRow("%s, %s, refused", way, command) << way << command << false;
        QTest::addRow("%s, none, passed after the question", way) << way << "none" << true;
    }
}

// A check of a box out of sight that asks the person something shows the
// box's page before it asks. A refusal keeps the page there; a value that
// then passes gives the person the page chosen.
void TestValidateOnLeave::refusalShowsWithTheBoxInFront()
{
    QFETCH(QString, way);
    QFETCH(QString, command);
    QFETCH(bool, accept);
    TabbedWindow w;
    w.accept = accept;
    QVERIFY(w.open());
    installCommandKeys();
    MsgQueue msgs;
    QStringList seen;
    w.duringCheck = [&] {
        MsgBox(QStringLiteral("Zip code does not exist..."), MsgIcon::Critical);
        seen << QStringLiteral("page %1, box %2, header %3")
                    .arg(w.tabs->currentIndex())
                    .arg(w.txtZipcode->isVisible() ? "shown" : "hidden")
                    .arg(w.inStep() ? "in step" : "out of step");
    };
    QSignalSpy saves(w.cmdSave, &QPushButton::clicked);
    QTest::keyClicks(w.txtZipcode, QStringLiteral("0"));
    takeOutOfSight(w, way);
    if (command == QLatin1String("click"))
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    else if (command == QLatin1String("Alt+S"))
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w.dialog, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(w.checks, 1);
    QVERIFY(keysDone(&w.dialog));   // the page change's own check, scheduled, finds it done
    QCOMPARE(msgs.texts(), QStringList{"Zip code does not exist..."});
    QCOMPARE(seen, QStringList{"page 0, box shown, header in step"});
    QCOMPARE(saves.size(), 0);
    QVERIFY(w.inStep());
    QCOMPARE(w.tabs->currentIndex(), accept ? 1 : 0);
    if (!accept)
        QCOMPARE(QApplication::focusWidget(), w.txtZipcode);
}

void TestValidateOnLeave::leavingThePageLeavesTheBox_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("accept");
    for (const char* way : {"header click", "Ctrl+Tab", "Ctrl+Shift+Tab", "page chosen by the window"}) {
        QTest::addRow("%s, refused", way) << way << false;
        QTest::addRow("%s, accepted", way) << way << true;
    }
}

// Another page chosen while the box has the focus: once the change is done,
// the box's check runs. A refusal brings its page back (the header in step)
// with the focus in the box; an accepted value lets the page change stand.
void TestValidateOnLeave::leavingThePageLeavesTheBox()
{
    QFETCH(QString, way);
    QFETCH(bool, accept);
    TabbedWindow w;
    w.accept = accept;
    QVERIFY(w.open());
    QTest::keyClicks(w.txtZipcode, QStringLiteral("0"));
    takeOutOfSight(w, way);
    QTRY_COMPARE(w.checks, 1);
    QVERIFY(earlierCallsRan());
    QCOMPARE(w.checks, 1);
    QVERIFY(w.inStep());
    if (accept) {
        QCOMPARE(w.tabs->currentIndex(), 1);
        QVERIFY(!w.txtZipcode->hasFocus());
        // passed: nothing pending, Save runs no check
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        QCOMPARE(w.checks, 1);
    } else {
        QCOMPARE(w.tabs->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), w.txtZipcode);
        QCOMPARE(w.txtZipcode->text(), QStringLiteral("0"));
    }
}

void TestValidateOnLeave::commandChecksABoxOutOfSight_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("command");
    for (const char* way : {"header click", "Ctrl+Tab", "page chosen by the window", "box hidden", "box disabled"})
        for (const char* command : {"click", "Save's check", "Alt+S"})
            QTest::addRow("%s, %s", way, command) << way << command;
}

// A command given before the page change's own check has run (or while the
// box is hidden or disabled by the window) runs the box's check first: a
// refusal stops it and shows the box's page with the focus in the box.
void TestValidateOnLeave::commandChecksABoxOutOfSight()
{
    QFETCH(QString, way);
    QFETCH(QString, command);
    TabbedWindow w;
    QVERIFY(w.open());
    installCommandKeys();
    QSignalSpy saves(w.cmdSave, &QPushButton::clicked);
    QTest::keyClicks(w.txtZipcode, QStringLiteral("0"));
    takeOutOfSight(w, way);
    QCOMPARE(w.checks, 0);
    bool saved = false;
    if (command == QLatin1String("click"))
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    else if (command == QLatin1String("Save's check"))
        saved = validateControls(&w.dialog);
    else
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w.dialog, Qt::Key_S, Qt::AltModifier);
    QVERIFY(!w.cmdSave->isDown());   // refused: not on its way to a click
    QVERIFY(keysDone(&w.dialog));    // and the page change's own check finds it done
    QCOMPARE(w.checks, 1);
    QVERIFY(!saved);
    QCOMPARE(saves.size(), 0);
    QVERIFY(w.inStep());
    QCOMPARE(w.tabs->currentIndex(), 0);
    if (w.txtZipcode->isVisible() && w.txtZipcode->isEnabled())
        QCOMPARE(QApplication::focusWidget(), w.txtZipcode);

    // Still pending: the next command checks it again; once it passes, Save runs.
    w.accept = true;
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(w.checks, 2);
    QCOMPARE(saves.size(), 1);
}

// A check whose database look-up fails: the failure is told, nothing is
// thrown through the focus change, and the value counts as refused; the
// next try runs the check again.
void TestValidateOnLeave::failingCheckIsToldAndKeepsFocus()
{
    EntryWindow w;
    QVERIFY(w.open());
    MsgQueue msgs;
    w.duringCheck = [] { throw DbError(QStringLiteral("Could not find stored procedure 'sp_Adm_ValidateLastName'.")); };
    QSignalSpy saves(w.cmdSave, &QPushButton::clicked);
    QTest::keyClicks(w.txtLastName, QStringLiteral("SANTOS"));
    QTest::keyClick(w.txtLastName, Qt::Key_Tab);
    QCOMPARE(w.checks, 1);
    QCOMPARE(msgs.texts(), QStringList{"Could not find stored procedure 'sp_Adm_ValidateLastName'."});
    QCOMPARE(msgs.last().icon, MsgIcon::Critical);
    QCOMPARE(QApplication::focusWidget(), w.txtLastName);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(saves.size(), 0);
    QCOMPARE(w.checks, 2);
    QVERIFY(!validateControls(&w.dialog));

    // the database is back: the same box passes
    w.duringCheck = nullptr;
    w.accept = true;
    QTest::keyClick(w.txtLastName, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.txtFirstName);
    QCOMPARE(msgs.count(), 3);
}

void TestValidateOnLeave::refusalByTabKeepsFocus()
{
    EntryWindow w;
    QVERIFY(w.open());
    FocusCounter firstName(w.txtFirstName);
    QTest::keyClicks(w.txtLastName, QStringLiteral("DELA CRUZ JR"));
    QTest::keyClick(w.txtLastName, Qt::Key_Tab);
    QCOMPARE(w.checks, 1);
    QCOMPARE(QApplication::focusWidget(), w.txtLastName);
    QCOMPARE(firstName.count, 0);
    QCOMPARE(w.txtLastName->text(), QStringLiteral("DELA CRUZ JR"));
}

void TestValidateOnLeave::refusalByClickDoesNotClick()
{
    EntryWindow w;
    QVERIFY(w.open());
    QSignalSpy saves(w.cmdSave, &QPushButton::clicked);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(w.checks, 1);
    QCOMPARE(saves.size(), 0);
    QCOMPARE(QApplication::focusWidget(), w.txtLastName);
    QVERIFY(!w.cmdSave->isDown());

    // Once the value may stand, the same click goes through.
    w.accept = true;
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(w.checks, 2);
    QCOMPARE(saves.size(), 1);
    QCOMPARE(QApplication::focusWidget(), w.cmdSave);
}

void TestValidateOnLeave::acceptedCheckLetsFocusGo()
{
    EntryWindow w;
    w.accept = true;
    QVERIFY(w.open());
    QTest::keyClick(w.txtLastName, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.txtFirstName);
    QCOMPARE(w.checks, 1);
    // Moving on between other controls runs nothing.
    QTest::keyClick(w.txtFirstName, Qt::Key_Tab);
    QCOMPARE(w.checks, 1);
    // Every stay in the box is checked again on leaving.
    w.txtLastName->setFocus();
    w.txtFirstName->setFocus();
    QCOMPARE(w.checks, 2);
}

void TestValidateOnLeave::nonValidatingButtonsStayUsable()
{
    EntryWindow w;
    QVERIFY(w.open());
    QSignalSpy cancels(w.cmdCancel, &QPushButton::clicked);
    QSignalSpy searches(w.cmdSearch, &QPushButton::clicked);
    QTest::mouseClick(w.cmdSearch, Qt::LeftButton);
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    QCOMPARE(searches.size(), 1);
    QCOMPARE(cancels.size(), 1);
    QCOMPARE(w.checks, 0);
    QCOMPARE(QApplication::focusWidget(), w.cmdCancel);
}

void TestValidateOnLeave::pendingCheckRunsOnNextValidatingControl()
{
    EntryWindow w;
    QVERIFY(w.open());
    QTest::mouseClick(w.cmdSearch, Qt::LeftButton);   // the check waits
    QCOMPARE(w.checks, 0);
    w.txtFirstName->setFocus();                        // now it runs, and refuses
    QCOMPARE(w.checks, 1);
    QCOMPARE(QApplication::focusWidget(), w.txtLastName);

    w.accept = true;
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    QTest::keyClick(w.cmdCancel, Qt::Key_Tab);         // Cancel -> "..." -> no check yet
    QCOMPARE(QApplication::focusWidget(), w.cmdSearch);
    QCOMPARE(w.checks, 1);
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QCOMPARE(w.checks, 2);
    QCOMPARE(QApplication::focusWidget(), w.cmdSave);
    w.txtFirstName->setFocus();                        // passed: nothing pending any more
    QCOMPARE(w.checks, 2);
}

void TestValidateOnLeave::messageBoxDuringCheckDoesNotLoop()
{
    EntryWindow w;
    QVERIFY(w.open());
    // A stand-in for a real message box: another window takes the focus while
    // the check runs and gives it back when it closes.
    int boxes = 0;
    const MsgBoxHandler previous = setMsgBoxHandler([&](const MsgBoxCall&) {
        ++boxes;
        QDialog box;
        auto* button = new QPushButton(QStringLiteral("OK"), &box);
        box.show();
        box.activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&box);
        button->setFocus();
        [[maybe_unused]] const bool ran = earlierCallsRan();   // what the window was left to do while the box is up
        box.hide();
        w.dialog.activateWindow();
        [[maybe_unused]] const bool back = QTest::qWaitForWindowActive(&w.dialog);
        return MsgResult::OK;
    });
    w.duringCheck = [] { MsgBox(QStringLiteral("Please enter labels like Jr, Sr, II, VI or the like in the patient's firstname..."), MsgIcon::Critical); };
    QTest::keyClick(w.txtLastName, Qt::Key_Tab);
    // The focus back in the refused box, and nothing more on its way.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), w.txtLastName, kLongWaitMs);
    QVERIFY(earlierCallsRan());
    setMsgBoxHandler(previous);
    QCOMPARE(boxes, 1);
    QCOMPARE(w.checks, 1);
    QCOMPARE(QApplication::focusWidget(), w.txtLastName);
}

void TestValidateOnLeave::checkMovingFocusItselfDoesNotLoop()
{
    EntryWindow w;
    QVERIFY(w.open());
    // A check that puts the focus elsewhere (on a validating control) must
    // not start itself again.
    w.duringCheck = [&] { w.cmdSave->setFocus(); };
    QTest::keyClick(w.txtLastName, Qt::Key_Tab);
    QCOMPARE(w.checks, 1);
    QCOMPARE(QApplication::focusWidget(), w.txtLastName);
    w.duringCheck = [&] { w.txtFirstName->setFocus(); };
    QTest::keyClick(w.txtLastName, Qt::Key_Tab);
    QCOMPARE(w.checks, 2);
    QCOMPARE(QApplication::focusWidget(), w.txtLastName);
}

void TestValidateOnLeave::explicitValidation()
{
    EntryWindow w;
    QVERIFY(w.open());
    MsgQueue msgs;
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w.cmdCancel);
    QVERIFY(!validateControls(&w.dialog));   // the box left for Cancel is still pending
    QCOMPARE(w.checks, 1);
    QCOMPARE(QApplication::focusWidget(), w.txtLastName);

    w.accept = true;
    QVERIFY(validateBox(w.txtLastName));
    QCOMPARE(w.checks, 2);
    QVERIFY(validateControls(&w.dialog));    // passed: nothing pending
    QCOMPARE(w.checks, 2);
    QVERIFY(validateBox(w.txtFirstName));    // no check of its own
    QVERIFY(validateControls(w.txtFirstName));
    QVERIFY(msgs.texts().isEmpty());
}

void TestValidateOnLeave::enterMovingNextIsValidated()
{
    EntryWindow w;
    installEnterMovesNext(w.txtLastName);
    QVERIFY(w.open());
    QTest::keyClick(w.txtLastName, Qt::Key_Return);
    QCOMPARE(w.checks, 1);
    QCOMPARE(QApplication::focusWidget(), w.txtLastName);
    w.accept = true;
    QTest::keyClick(w.txtLastName, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.txtFirstName);
}

void TestValidateOnLeave::compositeControlCountsAsOne()
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* dtBirth = new QDateEdit(&dialog);
    auto* txtNext = new QLineEdit(&dialog);
    layout->addWidget(dtBirth);
    layout->addWidget(txtNext);
    int checks = 0;
    setValidator(dtBirth, [&] { ++checks; return false; });
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dtBirth->setFocus();
    QVERIFY(dtBirth->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);   // editing inside runs no check
    QCOMPARE(checks, 0);
    txtNext->setFocus();
    QCOMPARE(checks, 1);
    QVERIFY(dtBirth->hasFocus());
}

void TestValidateOnLeave::causesValidationProperty()
{
    QPushButton plain;
    QPushButton cancel;
    QVERIFY(causesValidation(&plain));
    setCausesValidation(&cancel, false);
    QVERIFY(!causesValidation(&cancel));
    QCOMPARE(cancel.property("causesValidation"), QVariant(false));
    setCausesValidation(&cancel, true);
    QVERIFY(causesValidation(&cancel));
    QLineEdit box;
    QVERIFY(!hasValidator(&box));
    setValidator(&box, [] { return true; });
    QVERIFY(hasValidator(&box));
    setValidator(&box, {});
    QVERIFY(!hasValidator(&box));
}

void TestValidateOnLeave::closingForgetsPendingCheck()
{
    EntryWindow w;
    QVERIFY(w.open());
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);   // the box's check is pending
    w.dialog.hide();                                   // Cancel closed the window
    QWidget opener;                                    // the focus goes elsewhere meanwhile
    opener.show();
    opener.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&opener));
    w.dialog.show();                                   // a later opening of the same window
    w.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
    w.txtFirstName->setFocus();
    QCOMPARE(QApplication::focusWidget(), w.txtFirstName);
    QTest::keyClick(w.txtFirstName, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.cmdSave);
    QCOMPARE(w.checks, 0);
}

QTEST_MAIN(TestValidateOnLeave)
#include "test_validateonleave.moc"
