/*
 * Tests the message-box layer in two halves: the handler seam that every MsgBox call passes
 * through, and the real QMessageBox that buildMessageBox makes from a call. A MsgQueue on the
 * stack records each call made while it lives and answers from the results queued on it. A call
 * with no answer left gets the first button of its set. A title that is null or empty is shown as
 * "Velmora". The real-box tests check the icon, button and default-button mapping, the result read
 * back after a click or a close, and that the box is wide enough for its title.
 */
#include "platform/ui/MsgBox.h"
#include "platform/ui/TitleWidth.h"
#include "tests/support/MsgQueue.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

// QTest::addColumn and QFETCH can only carry types known to the meta-type system, so each enum
// used as a column is declared here.
Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgButtons)
Q_DECLARE_METATYPE(MsgResult)

class TestMsgBox : public QObject {
    Q_OBJECT
private slots:
    void seamPassesCallAndDefaultsTitle_data();
    void seamPassesCallAndDefaultsTitle();
    void queuedAnswersAreUsedInOrder();
    void unansweredBoxGetsFirstButton_data();
    void unansweredBoxGetsFirstButton();
    void queueRestoresPreviousHandler();
    void realBoxIsBuiltFromCall_data();
    void realBoxIsBuiltFromCall();
    void namedDefaultButton();
    void realBoxResultFollowsButton_data();
    void realBoxResultFollowsButton();
    void realBoxShowsItsWholeTitle_data();
    void realBoxShowsItsWholeTitle();
};

void TestMsgBox::seamPassesCallAndDefaultsTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<MsgButtons>("buttons");
    // A null title and an empty one both fall back to "Velmora", while a title of one space is
    // kept as given, so only emptiness triggers the default.
    QTest::newRow("no title") << QString() << "Velmora" << MsgIcon::Critical << MsgButtons::OK;
    QTest::newRow("empty title") << "" << "Velmora" << MsgIcon::Question << MsgButtons::YesNo;
    QTest::newRow("own title") << "Warning" << "Warning" << MsgIcon::Exclamation << MsgButtons::OKCancel;
    QTest::newRow("blank title kept") << " " << " " << MsgIcon::Information << MsgButtons::YesNoCancel;
}

void TestMsgBox::seamPassesCallAndDefaultsTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, shownTitle);
    QFETCH(MsgIcon, icon);
    QFETCH(MsgButtons, buttons);
    // Created before the call so that the MsgBox below reaches this queue and is counted, not
    // shown.
    MsgQueue msgs;
    MsgBox(QStringLiteral("Saved."), icon, buttons, title);
    QCOMPARE(msgs.count(), 1);
    const MsgBoxCall call = msgs.last();
    QCOMPARE(call.text, QStringLiteral("Saved."));
    QCOMPARE(call.title, shownTitle);
    QCOMPARE(call.icon, icon);
    QCOMPARE(call.buttons, buttons);
}

void TestMsgBox::queuedAnswersAreUsedInOrder()
{
    MsgQueue msgs;
    // answer returns the queue itself, so answers can be chained; they are used first in, first
    // out.
    msgs.answer(MsgResult::No).answer(MsgResult::Cancel);
    QCOMPARE(MsgBox("first?", MsgIcon::Question, MsgButtons::YesNo), MsgResult::No);
    // The first call used one answer, leaving one pending.
    QCOMPARE(msgs.pending(), 1);
    QCOMPARE(MsgBox("second?", MsgIcon::Question, MsgButtons::YesNoCancel), MsgResult::Cancel);
    // Nothing is left in the queue, so this call falls back to Yes, the first button of YesNo, and
    // is listed as unanswered.
    QCOMPARE(MsgBox("third?", MsgIcon::Question, MsgButtons::YesNo), MsgResult::Yes);
    QCOMPARE(msgs.texts(), (QStringList{"first?", "second?", "third?"}));
    QCOMPARE(msgs.unanswered(), QStringList{"third?"});
    QCOMPARE(msgs.pending(), 0);
    // clear forgets the recorded calls, and lastText then gives a null string rather than failing.
    msgs.clear();
    QCOMPARE(msgs.count(), 0);
    QCOMPARE(msgs.lastText(), QString());
}

void TestMsgBox::unansweredBoxGetsFirstButton_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<MsgResult>("result");
    QTest::newRow("OK") << MsgButtons::OK << MsgResult::OK;
    QTest::newRow("OKCancel") << MsgButtons::OKCancel << MsgResult::OK;
    QTest::newRow("YesNo") << MsgButtons::YesNo << MsgResult::Yes;
    QTest::newRow("YesNoCancel") << MsgButtons::YesNoCancel << MsgResult::Yes;
    QTest::newRow("RetryCancel") << MsgButtons::RetryCancel << MsgResult::Retry;
}

void TestMsgBox::unansweredBoxGetsFirstButton()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(MsgResult, result);
    MsgQueue msgs;
    // With nothing queued, the result is the first button: OK for both OK sets, Yes for both Yes
    // sets, Retry for RetryCancel.
    QCOMPARE(MsgBox("x", MsgIcon::None, buttons), result);
    QCOMPARE(msgs.shown().size(), 1);
    // Each shown entry records whether a queued answer was used, alongside the result given.
    QVERIFY(!msgs.shown().first().answered);
    QCOMPARE(msgs.shown().first().result, result);
}

// Destroying a queue puts back the handler that was active before it, so queues can nest.
void TestMsgBox::queueRestoresPreviousHandler()
{
    MsgQueue outer;
    {
        MsgQueue inner;
        MsgBox("inner");
        QCOMPARE(inner.texts(), QStringList{"inner"});
    }
    MsgBox("outer");
    // outer saw only its own call; the inner queue had taken "inner" while it lived.
    QCOMPARE(outer.texts(), QStringList{"outer"});
}

void TestMsgBox::realBoxIsBuiltFromCall_data()
{
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("qtIcon");
    QTest::addColumn<int>("qtButtons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("shownTitle");
    // Exclamation maps to QMessageBox::Warning and None to NoIcon. The default button is the first
    // of the set, and a null title shows as "Velmora".
    QTest::newRow("critical OK") << MsgIcon::Critical << MsgButtons::OK << QString()
        << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(QMessageBox::Ok) << "Velmora";
    QTest::newRow("question YesNo") << MsgIcon::Question << MsgButtons::YesNo << "Verification"
        << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes)
        << "Verification";
    QTest::newRow("exclamation OKCancel") << MsgIcon::Exclamation << MsgButtons::OKCancel << QString()
        << int(QMessageBox::Warning) << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Ok)
        << "Velmora";
    QTest::newRow("information YesNoCancel") << MsgIcon::Information << MsgButtons::YesNoCancel << "Message"
        << int(QMessageBox::Information) << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
        << int(QMessageBox::Yes) << "Message";
    QTest::newRow("none RetryCancel") << MsgIcon::None << MsgButtons::RetryCancel << QString()
        << int(QMessageBox::NoIcon) << int(QMessageBox::Retry | QMessageBox::Cancel) << int(QMessageBox::Retry)
        << "Velmora";
}

void TestMsgBox::realBoxIsBuiltFromCall()
{
    QFETCH(MsgIcon, icon);
    QFETCH(MsgButtons, buttons);
    QFETCH(QString, title);
    QFETCH(int, qtIcon);
    QFETCH(int, qtButtons);
    QFETCH(int, defaultButton);
    QFETCH(QString, shownTitle);
    // buildMessageBox hands back a box the caller owns; unique_ptr deletes it at the end of the
    // row.
    std::unique_ptr<QMessageBox> box(buildMessageBox({"Some text", icon, buttons, title}));
    QCOMPARE(box->text(), QStringLiteral("Some text"));
    QCOMPARE(int(box->icon()), qtIcon);
    QCOMPARE(int(box->standardButtons()), qtButtons);
    // standardButton turns the default push button back into its StandardButton value so that it
    // can be compared as an int.
    QCOMPARE(int(box->standardButton(box->defaultButton())), defaultButton);
    QCOMPARE(box->windowTitle(), shownTitle);
}

// A question whose safe answer is No can make No the button Enter presses.
void TestMsgBox::namedDefaultButton()
{
    // The fifth member names the default button, here No rather than the first button.
    MsgBoxCall call{"Revoke?", MsgIcon::Critical, MsgButtons::YesNo, "Notification", MsgResult::No};
    std::unique_ptr<QMessageBox> box(buildMessageBox(call));
    QCOMPARE(box->standardButton(box->defaultButton()), QMessageBox::No);
    call.defaultButton = MsgResult::Cancel;   // not one of its buttons: the first
    box.reset(buildMessageBox(call));
    QCOMPARE(box->standardButton(box->defaultButton()), QMessageBox::Yes);

    MsgBoxCall seen;
    // setMsgBoxHandler returns the handler it replaces. It is put back straight after the call so
    // that the lambda, which captures a local by reference, is not left installed.
    const MsgBoxHandler previous = setMsgBoxHandler([&](const MsgBoxCall& c) {
        seen = c;
        return MsgResult::No;
    });
    // The five-argument MsgBox passes the named default through to whatever handler is installed.
    MsgBox("Restore?", MsgIcon::Critical, MsgButtons::YesNo, "Notification", MsgResult::No);
    setMsgBoxHandler(previous);
    QCOMPARE(seen.defaultButton, MsgResult::No);
}

void TestMsgBox::realBoxResultFollowsButton_data()
{
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<int>("click");   // 0: closed without a button
    QTest::addColumn<MsgResult>("result");
    QTest::newRow("OK") << MsgButtons::OK << int(QMessageBox::Ok) << MsgResult::OK;
    QTest::newRow("Cancel") << MsgButtons::OKCancel << int(QMessageBox::Cancel) << MsgResult::Cancel;
    QTest::newRow("Yes") << MsgButtons::YesNo << int(QMessageBox::Yes) << MsgResult::Yes;
    QTest::newRow("No") << MsgButtons::YesNoCancel << int(QMessageBox::No) << MsgResult::No;
    QTest::newRow("Retry") << MsgButtons::RetryCancel << int(QMessageBox::Retry) << MsgResult::Retry;
    // A box closed without a button gives Cancel if the set has one, No for YesNo, and OK for a
    // box that has only OK.
    QTest::newRow("closed notice") << MsgButtons::OK << 0 << MsgResult::OK;
    QTest::newRow("closed OKCancel") << MsgButtons::OKCancel << 0 << MsgResult::Cancel;
    QTest::newRow("closed YesNo") << MsgButtons::YesNo << 0 << MsgResult::No;
    QTest::newRow("closed YesNoCancel") << MsgButtons::YesNoCancel << 0 << MsgResult::Cancel;
}

void TestMsgBox::realBoxResultFollowsButton()
{
    QFETCH(MsgButtons, buttons);
    QFETCH(int, click);
    QFETCH(MsgResult, result);
    // The box is never shown or executed; a click on its button is enough for messageBoxResult to
    // read back.
    std::unique_ptr<QMessageBox> box(buildMessageBox({"?", MsgIcon::Question, buttons, QString()}));
    if (click)
        box->button(QMessageBox::StandardButton(click))->click();
    QCOMPARE(messageBoxResult(*box, buttons), result);
}

// A short message under a long title: the box is wide enough for the whole title.
void TestMsgBox::realBoxShowsItsWholeTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // An empty title is shown as the default one, which must fit as well.
    QTest::newRow("default title") << "Invalid date..." << "";
    QTest::newRow("long title") << "No Patients Found." << "OPD Registration System - Patient Master Index";
    // Here the text alone makes the box wide, so the title check must hold without any widening
    // for the title.
    QTest::newRow("long text") << QString(120, QChar('x')) << "Message";
}

void TestMsgBox::realBoxShowsItsWholeTitle()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    std::unique_ptr<QMessageBox> box(buildMessageBox({text, MsgIcon::Exclamation, MsgButtons::OK, title}));
    // Shown first, so that the layout has settled the width that is measured.
    box->show();
    QVERIFY2(box->width() >= widthForTitle(box.get(), box->windowTitle()),
             qPrintable(QStringLiteral("%1 wide for \"%2\"").arg(box->width()).arg(box->windowTitle())));
    box->close();
}

// Creates the application the widgets need, then runs every private slot with each of its data
// rows.
QTEST_MAIN(TestMsgBox)
#include "test_msgbox.moc"
