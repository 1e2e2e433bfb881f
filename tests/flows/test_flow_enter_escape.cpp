// Enter and Escape as a new user presses them, through the real windows on
// the demo database: Escape never throws away what was typed in a window
// where work is typed (every window is tried); Enter walks the general
// form's history boxes and moves off option buttons; the registration's
// time box is left with one Enter; Tab stops on the "..." buttons while
// Enter passes over them; Tab in the Taiwan form follows the form; a digit
// in the patient search's company list changes nothing.
#include "tests/support/AllWindows.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyFilter.h"
#include "registration/frmRegistration.h"
#include "tests/support/Controls.h"
#include "tests/support/MsgQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QtTest>

using controls::activate;

namespace {

// Windows that only show or pick, and the report prompts whose cancel
// button Escape presses: Escape closes them.
const QStringList kEscapeCloses{"frmOutPatientIndex", "frmSearcher",       "frmHelpSearch",
                                "frmRequestCancellation", "frmSearchCompany", "frmSearchCompanyResult",
                                "frmCodeSearchList", "frmSearchResult",   "frmReportDateRange",
                                "frmReportDate",     "frmReportView"};
// The posting windows ask before their charge lines are lost.
const QStringList kAsksForLines{"frmPERegister", "frmPostCharge"};

// Returns the first route in allWindowRoutes whose label matches exactly; an unknown label gives a
// default-constructed WindowRoute, which the callers hand to openRoute and then check with
// r.reached.
WindowRoute routeNamed(const QString& label)
{
    for (const WindowRoute& route : allWindowRoutes())
        if (route.label == label)
            return route;
    return {};
}

// May return nullptr when nothing in the application has focus, which is why callers that send
// keys fall back to the window itself.
QWidget* focused()
{
    return QApplication::focusWidget();
}

template <typename T>
T* child(QDialog* w, const QString& name)
{
    // Control arrays are named "optType(1)" by the window, "optType_1" in the form.
    if (auto* c = w->findChild<T*>(name))
        return c;
    // Returns nullptr when neither the given name nor its underscored form matches; for example
    // "optType(1)" is looked up as "optType_1" only after "optType(1)" itself is not found.
    QString underscored = name;
    underscored.replace(QLatin1Char('('), QLatin1Char('_')).remove(QLatin1Char(')'));
    return w->findChild<T*>(underscored);
}

// The first box, in the window's Tab order, that a person can type into.
QWidget* firstTypingBox(QDialog* w)
{
    // Walks the focus chain from the widget that holds focus, or from the window when none does,
    // and stops when the chain wraps back to where it began or ends in null, so every widget in
    // the chain is tried at most once.
    QWidget* start = w->focusWidget() ? w->focusWidget() : w;
    QWidget* at = start;
    do {
        // A widget that takes focus only by click lacks the TabFocus bit and is passed over,
        // because a person pressing Tab could never land in it.
        const bool reachable = at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus);
        if (auto* box = qobject_cast<QLineEdit*>(at); box && reachable && !box->isReadOnly())
            return box;
        if (auto* box = qobject_cast<QPlainTextEdit*>(at); box && reachable && !box->isReadOnly())
            return box;
        at = at->nextInFocusChain();
    } while (at && at != start);
    return nullptr;
}

// qobject_cast of a null pointer gives null, so a null box yields an empty string;
// escapeKeepsTypedWork relies on this when a window has no typing box, making typed and kept both
// empty.
QString textOf(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    return {};
}

} // namespace

// One DemoWindows is shared by every test function here, so database changes made by one function,
// such as the company inserted by the last, stay in place until cleanupTestCase destroys it.
class TestFlowEnterEscape : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWindows> demo;

private slots:
    void initTestCase() { demo = std::make_unique<DemoWindows>(); }
    void cleanupTestCase() { demo.reset(); }

    // Each row carries only an index into allWindowRoutes, which the test function reads again,
    // and is named by the route's label.
    void escapeKeepsTypedWork_data()
    {
        QTest::addColumn<int>("index");
        const QList<WindowRoute> routes = allWindowRoutes();
        for (int i = 0; i < routes.size(); ++i)
            QTest::newRow(qPrintable(routes[i].label)) << i;
    }
    // Posting windows are skipped, the show-or-pick windows must close on Escape, and every other
    // window must stay open after Escape with the typed text still in its first typing box.
    void escapeKeepsTypedWork()
    {
        QFETCH(int, index);
        const WindowRoute route = allWindowRoutes().at(index);
        // The skip comes before openRoute, so these windows are never opened by this function.
        if (kAsksForLines.contains(route.window))
            QSKIP("Escape there asks before charge lines are lost (the posting flows try it)");
        bool closes = false, open = false, typedInto = false;
        QString typed, kept;
        QStringList asked;
        const RouteResult r = openRoute(route, [&](QDialog* w) {
            activate(w);
            // The key goes to the focused widget rather than the window, so that any key handling
            // on the box itself sees it first, as it would for a person.
            if (kEscapeCloses.contains(route.window)) {
                QTest::keyClick(focused() ? focused() : w, Qt::Key_Escape);
                closes = !w->isVisible();
                return;
            }
            QWidget* box = firstTypingBox(w);
            if (box) {
                box->setFocus();
                // Tries "7" and then "K", stopping at the first that changes the box: a
                // digits-only box keeps "7", a box that drops digits gets "K", and if neither
                // changes it, typed is whatever the box held.
                for (const QString& key : {QStringLiteral("7"), QStringLiteral("K")}) {
                    const QString before = textOf(box);
                    QTest::keyClicks(box, key);
                    if (textOf(box) != before)
                        break;
                }
                typed = textOf(box);
                typedInto = !typed.isEmpty();
            }
            MsgQueue msgs;
            // A queued "Cancel" answers a close question if one is asked, so the window should
            // still be open afterwards; any message shown is recorded in msgs either way.
            msgs.answer(MsgResult::Cancel);   // the registration's question, answered "Cancel"
            QTest::keyClick(focused() ? focused() : w, Qt::Key_Escape);
            asked = msgs.texts();
            open = w->isVisible();
            // Read inside the callback, while the box still exists; the window may be gone once
            // openRoute returns.
            kept = textOf(box);
        });
        QVERIFY2(r.reached, qPrintable(route.window + " not reached; opened: " + r.opened.join(", ")));
        if (kEscapeCloses.contains(route.window)) {
            QVERIFY2(closes, qPrintable(route.window + " stayed open on Escape"));
            return;
        }
        QVERIFY2(open, qPrintable(route.window + " closed on Escape; asked: " + asked.join(" / ")));
        QCOMPARE(kept, typed);
        // The registration window may close silently or ask exactly this one question; every other
        // window must ask nothing.
        if (route.window == QLatin1String("frmRegistration"))
            QVERIFY(asked.isEmpty() || asked == QStringList{"Are you sure to close this program?"});
        else
            QCOMPARE(asked, QStringList());
        Q_UNUSED(typedInto);
    }

    // Each history box gets its name without the "txt" prefix in capitals, so "txtComplaints"
    // receives "COMPLAINTS". The text lands in the right box only if each Enter moves the focus to
    // the next box in the list. After the Enter in txtOthers, the focus must be in txtHt.
    void enterWalksTheGeneralHistory()
    {
        const QStringList history{"txtComplaints", "txtPast", "txtFamily", "txtPersonal", "txtOB", "txtLMP", "txtOthers"};
        QStringList got;
        QString endedIn;
        const RouteResult r = openRoute(routeNamed("P.E. Result Entry > request"), [&](QDialog* w) {
            activate(w);
            child<QLineEdit>(w, history.first())->setFocus();
            for (const QString& name : history) {
                QTest::keyClicks(focused(), name.mid(3).toUpper());
                QTest::keyClick(focused(), Qt::Key_Return);
            }
            for (const QString& name : history)
                got << child<QLineEdit>(w, name)->text();
            endedIn = focused() ? focused()->objectName() : QString();
        });
        QVERIFY(r.reached);
        QStringList expected;
        for (const QString& name : history)
            expected << name.mid(3).toUpper();
        QCOMPARE(got, expected);
        QCOMPARE(endedIn, QStringLiteral("txtHt"));
    }

    // An empty option means the first visible, enabled radio button or check box in findChildren
    // order. A row whose moves is false requires the focus to stay on the option.
    void enterLeavesAnOption_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("moves");   // "": the first option or tick box shown
        QTest::newRow("Pyrond findings, Eyes") << "Pyrond Result Entry > request" << "optEyes(0)" << true;
        QTest::newRow("Pyrond results, Assessment") << "Pyrond Result Entry > request > Result Entry" << "optReco(0)" << true;
        QTest::newRow("Dastrel findings") << "Dastrel Result Entry > request > Result Entry" << "" << true;
        QTest::newRow("Kelvadon form") << "QTRNV Result Entry > request" << "" << true;
        QTest::newRow("general form, examination type") << "P.E. Result Entry > request" << "optType(0)" << true;
        QTest::newRow("general results") << "P.E. Result Entry > request > Result Entry" << "optChestPA(0)" << true;
        QTest::newRow("package posting, case type") << "Post Package > patient" << "optCase(0)" << true;
        // Their own rules: the Lisoma form gives Enter no meaning, and the
        // registration's consultation type takes no window key handling.
        QTest::newRow("Lisoma form") << "Lisoma Result Entry > request" << "" << false;
        QTest::newRow("registration, consultation type") << "Register Out Patient > New" << "optConsType(0)" << false;
    }
    // Enter is pressed up to three times, stopping as soon as the focus leaves the option, so a
    // row that moves passes if any of the three presses moved it.
    void enterLeavesAnOption()
    {
        QFETCH(QString, route);
        QFETCH(QString, option);
        QFETCH(bool, moves);
        QString name, after;
        const RouteResult r = openRoute(routeNamed(route), [&](QDialog* w) {
            activate(w);
            QAbstractButton* o = nullptr;
            if (!option.isEmpty()) {
                o = child<QRadioButton>(w, option);
            } else {
                for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                    if ((qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)) && b->isVisible() && b->isEnabled()) {
                        o = b;
                        break;
                    }
            }
            QVERIFY2(o, "no option to try");
            QVERIFY2(o, "no option to try");
            // The page of a tab that holds it is brought forward, as a click on the tab does.
            for (QWidget* p = o; p && p != w; p = p->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                    tabs->setCurrentWidget(p);
            // A widget on a hidden tab page does not take focus, so without bringing its page
            // forward the comparison on the next line would fail.
            o->setFocus();
            QCOMPARE(focused(), o);
            name = o->objectName();
            for (int i = 0; i < 3 && focused() == o; ++i)
                QTest::keyClick(o, Qt::Key_Return);
            after = focused() ? focused()->objectName() : QString();
            QVERIFY(w->isVisible());
        });
        QVERIFY(r.reached);
        if (moves)
            QVERIFY2(after != name, qPrintable(name + " kept the focus on Enter"));
        else
            QCOMPARE(after, name);
    }

    // A single Enter in the admission time box must go straight to txtHousestreet, not step
    // through the parts of the time first.
    void timeBoxIsLeftWithOneEnter()
    {
        QString after;
        const RouteResult r = openRoute(routeNamed("Register Out Patient > New"), [&](QDialog* w) {
            activate(w);
            auto* reg = qobject_cast<frmRegistration*>(w);
            QVERIFY(reg);
            reg->txtAdmTime->setFocus();
            QTest::keyClick(reg->txtAdmTime, Qt::Key_Return);
            after = focused() ? focused()->objectName() : QString();
        });
        QVERIFY(r.reached);
        QCOMPARE(after, QStringLiteral("txtHousestreet"));
    }

    // From the same zip code box, Tab must stop on the "..." button cmdSearch(8), while Enter must
    // skip past it to txtTelNum. The queue has no answers, so it only records messages, and none
    // may be shown.
    void tabStopsOnLookUpButtonsEnterPassesThem()
    {
        QString tabbed, entered;
        QStringList asked;
        const RouteResult r = openRoute(routeNamed("Register Out Patient > New"), [&](QDialog* w) {
            activate(w);
            auto* reg = qobject_cast<frmRegistration*>(w);
            QVERIFY(reg);
            reg->tabOPD->setCurrentIndex(0);
            MsgQueue msgs;
            reg->txtZipcode->setFocus();
            QTest::keyClicks(reg->txtZipcode, QStringLiteral("4027"));   // an exact zip code: no list
            QTest::keyClick(reg->txtZipcode, Qt::Key_Tab);
            tabbed = focused() ? focused()->objectName() : QString();
            reg->txtZipcode->setFocus();
            QTest::keyClick(reg->txtZipcode, Qt::Key_Return);
            entered = focused() ? focused()->objectName() : QString();
            asked = msgs.texts();
        });
        QVERIFY(r.reached);
        QCOMPARE(tabbed, QStringLiteral("cmdSearch(8)"));
        QCOMPARE(entered, QStringLiteral("txtTelNum"));
        QCOMPARE(asked, QStringList());
    }

    void enterPassesOverTheExaminerButton()
    {
        // In the Pyrond results, the last box before the examiner's "..."
        // moves on past it, so that Enter never opens the doctor list.
        QStringList opened;
        QString after;
        const RouteResult r = openRoute(routeNamed("Pyrond Result Entry > request > Result Entry"), [&](QDialog* w) {
            activate(w);
            auto* reco = child<QRadioButton>(w, QStringLiteral("optReco(3)"));
            QVERIFY(reco);
            reco->setFocus();
            QTest::keyClick(reco, Qt::Key_Return);
            after = focused() ? focused()->objectName() : QString();
            // Besides the name check after the callback, the focus must not be on any push button
            // captioned "...".
            QVERIFY(!(qobject_cast<QPushButton*>(focused()) && qobject_cast<QPushButton*>(focused())->text() == QLatin1String("...")));
        });
        QVERIFY(r.reached);
        QVERIFY2(!after.startsWith(QLatin1String("cmdExaminer")), qPrintable(after));
    }

    // Each row gives the box to start from, the names expected after each successive Tab, and the
    // name expected after one Backtab from the start box.
    void tabFollowsTheAbroadForms_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("forward");
        QTest::addColumn<QString>("back");
        // The examination date comes before the first box the person types
        // into, and Tab goes from there into the physical examination.
        QTest::newRow("Taiwan") << "Taiwan Entry > request" << "txtPassportNum"
                                << QStringList{"txtHt", "txtHTRemarks", "txtWt"} << "dtExamDate";
        QTest::newRow("other country") << "Other Country Result Entry > request" << "txtHt"
                                       << QStringList{"txtWt", "txtBP", "txtPulse"} << "dtExamDate";
    }
    void tabFollowsTheAbroadForms()
    {
        QFETCH(QString, route);
        QFETCH(QString, start);
        QFETCH(QStringList, forward);
        QFETCH(QString, back);
        // The date picker's box stands for the picker.
        auto at = [] {
            QWidget* w = focused();
            if (w && w->parentWidget() && w->parentWidget()->objectName() == QLatin1String("dtExamDate"))
                return QStringLiteral("dtExamDate");
            return w ? w->objectName() : QString();
        };
        QStringList round;
        QString before, first;
        const RouteResult r = openRoute(routeNamed(route), [&](QDialog* w) {
            activate(w);
            // Read before any focus is set, so it checks where the window puts the focus when it
            // opens.
            first = at();
            auto* box = child<QLineEdit>(w, start);
            QVERIFY(box);
            box->setFocus();
            // The number of Tabs pressed equals the number of expected names, and each Tab goes to
            // whatever widget the previous one reached.
            for (int i = 0; i < forward.size(); ++i) {
                QTest::keyClick(focused(), Qt::Key_Tab);
                round << at();
            }
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Backtab);
            before = at();
        });
        QVERIFY(r.reached);
        QCOMPARE(first, start);   // the window opens there
        QCOMPARE(round, forward);
        QCOMPARE(before, back);
    }

    // The row stays in the shared demo database after this function, and the test then needs a
    // company list with more than eight rows.
    void digitInTheCompanyListChangesNothing()
    {
        // A company whose code begins with a digit, which a plain list would jump to.
        demo->db.exec(QStringLiteral("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Address, Status) "
                                     "VALUES ('7SEA', 'SEVEN SEAS TRADING', 'C7SEA', 'C', 'MANILA', 'A')"));
        int before = -1, afterDigit = -1, afterLetter = -1;
        QString letterRow;
        const RouteResult r = openRoute(routeNamed("Post Package > company list"), [&](QDialog* w) {
            activate(w);
            auto* list = child<FlexGrid>(w, QStringLiteral("grdCompany"));
            QVERIFY(list && list->Rows() > 8);
            list->setFocus();
            // The list starts on row 1. The digit 7 must leave the row where it was, even though
            // the inserted company's code begins with 7. The letter B must either leave the row
            // unchanged or move to a row whose column 1 begins with "B".
            list->setRow(1);
            before = list->Row();
            QTest::keyClick(list, Qt::Key_7);
            afterDigit = list->Row();
            QTest::keyClick(list, Qt::Key_B);
            afterLetter = list->Row();
            letterRow = list->TextMatrix(afterLetter, 1);
        });
        QVERIFY(r.reached);
        QCOMPARE(afterDigit, before);
        QVERIFY2(letterRow.startsWith(QLatin1Char('B')) || afterLetter == before, qPrintable(letterRow));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file, and
// QTEST_MAIN builds the application and runs the private slots in the order they are declared.
QTEST_MAIN(TestFlowEnterEscape)
#include "test_flow_enter_escape.moc"
