// From the registration to the searches, through the real windows on the demo
// database: a clerk registers a new patient (a widow on a company plan) from
// the out-patient index by keys, with one "..." look-up; the patient search
// then finds her in every search mode and opens her in the package posting,
// the consultation and the request windows, which show her as registered.
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "hisdb/HisDb.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "registration/frmOutPatientIndex.h"
#include "registration/frmRegistration.h"
#include "registration/frmSearcher.h"
#include "tests/support/AllWindows.h"
#include "tests/support/CheckedBoxes.h"
#include "tests/support/DemoDb.h"
#include "tests/support/KeysDone.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

const QString kCompany = QStringLiteral("DASTREL ELECTRONICS CORPORATION");

// The field of the form that holds the focus (a date box's inner line edit
// counts as the date box).
QWidget* focusedField(QWidget* window)
{
    QWidget* w = window->focusWidget();
    while (w && w->parentWidget() && w->parentWidget() != window && !w->objectName().contains(QRegularExpression("^(txt|dtp|cbo|opt|cmd)")))
        w = w->parentWidget();
    return w;
}

// Presses Enter until `target` has the focus; false when it never does.
bool enterUntil(QWidget* window, QWidget* target)
{
    for (int i = 0; i < 12; ++i) {
        if (focusedField(window) == target)
            return true;
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    }
    return focusedField(window) == target;
}

// Types `text` into the field that has the focus, then Enter.
void typeAndEnter(QWidget* window, const QString& text)
{
    QTest::keyClicks(window->focusWidget(), text);
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
}

// Makes `window` the active window, as it is for the person at the keyboard.
bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Alt and the underlined letter of a button: the button clicks a moment later.
void pressShortcut(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window, key, Qt::AltModifier);
    QVERIFY(keysDone(window));
}

template <typename T = QLineEdit>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s in %s", name, qPrintable(w->objectName()));
    return c;
}

// What a window opened from the patient search showed of the patient.
struct Seen {
    QString window, hospNum, status, plan, account, company;
};

QString checkedOption(QWidget* w, const char* group, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* o = w->findChild<QRadioButton*>(QStringLiteral("%1(%2)").arg(QLatin1String(group)).arg(i));
        if (o && o->isChecked())
            return o->text();
    }
    return QString();
}

} // namespace

class TestFlowRegistration : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoWindows> demo;
    TestDb* db = nullptr;
    std::unique_ptr<ScriptedHost> host;
    std::unique_ptr<MsgQueue> msgs;
    QList<Seen> seen;

private slots:
    void initTestCase()
    {
        demo = std::make_unique<DemoWindows>();
        db = &demo->db;
        host = std::make_unique<ScriptedHost>();
        msgs = std::make_unique<MsgQueue>();
    }
    void cleanupTestCase()
    {
        msgs.reset();
        host.reset();
        db = nullptr;
        demo.reset();
    }

    void aWidowOnACompanyPlanIsShownSoEverywhere();
    void mouseCommandsStoreNoRefusedValue();
};

void TestFlowRegistration::aWidowOnACompanyPlanIsShownSoEverywhere()
{
    // ---- Registration from the out-patient index, by keys --------------------
    bool registered = false;
    host->once(QStringLiteral("frmCodeSearchList"), [&](QDialog* d) {
        auto* list = qobject_cast<frmCodeSearchList*>(d);
        QCOMPARE(list->txtSearch->text(), QString());   // the "..." button lists every doctor
        QTest::keyClicks(list->txtSearch, QStringLiteral("villanueva"));
        QTest::keyClick(list->txtSearch, Qt::Key_Return);
    });
    host->once(QStringLiteral("frmRegistration"), [&](QDialog* d) {
        auto* r = static_cast<frmRegistration*>(d);
        QVERIFY(activate(r));
        QCOMPARE(focusedField(r), r->txtLastName);
        typeAndEnter(r, QStringLiteral("valderrama"));
        typeAndEnter(r, QStringLiteral("consuelo"));
        typeAndEnter(r, QStringLiteral("ramos"));
        // Past the admission date and time into the first tab.
        QVERIFY(enterUntil(r, r->txtHousestreet));
        QCOMPARE(r->tabOPD->currentIndex(), 0);
        typeAndEnter(r, QStringLiteral("7 rizal st"));
        typeAndEnter(r, QStringLiteral("poblacion"));
        typeAndEnter(r, QStringLiteral("4027"));   // an exact zip code: no list
        QCOMPARE(r->txtZipCodeName->text(), QStringLiteral("CALAMBA CITY, LAGUNA"));
        QCOMPARE(focusedField(r), r->txtTelNum);
        typeAndEnter(r, QStringLiteral("0917-555-0101"));
        typeAndEnter(r, QStringLiteral("03121961"));
        QCOMPARE(focusedField(r), r->cboCivilStatus);
        typeAndEnter(r, QStringLiteral("w"));
        QCOMPARE(r->cboCivilStatus->currentText(), QStringLiteral("Widow"));
        // An option group is one stop; the arrow keys choose within it.
        QCOMPARE(focusedField(r), r->optMale);
        QTest::keyClick(r->optMale, Qt::Key_Right);
        QVERIFY(r->optFemale->isChecked());
        QVERIFY(enterUntil(r, r->optHospPlan[0]));
        QTest::keyClick(r->optHospPlan[0], Qt::Key_Right);
        QVERIFY(r->optHospPlan[1]->isChecked());
        QTest::keyClick(r->optHospPlan[1], Qt::Key_Return);
        QCOMPARE(focusedField(r), r->txtAccount[0]);
        typeAndEnter(r, QStringLiteral("c2"));
        QCOMPARE(r->txtAccount[1]->text(), kCompany);
        QCOMPARE(focusedField(r), r->txtPackageCode);
        typeAndEnter(r, QStringLiteral("pe03"));
        QCOMPARE(r->txtPackageName->text(), QStringLiteral("PRE-EMPLOYMENT COMPREHENSIVE (FEMALE)"));
        QCOMPARE(focusedField(r), r->txtRemarks);
        typeAndEnter(r, QStringLiteral("annual pe"));
        QCOMPARE(r->tabOPD->currentIndex(), 1);
        QVERIFY(enterUntil(r, r->txtService[0]));
        typeAndEnter(r, QStringLiteral("6"));   // service 6, not 16
        QCOMPARE(r->txtService[1]->text(), QStringLiteral("OCCUPATIONAL MEDICINE"));
        QCOMPARE(focusedField(r), r->txtService[2]);
        // One "..." look-up: the whole list of doctors.
        QTest::mouseClick(r->cmdSearch[6], Qt::LeftButton);
        QCOMPARE(r->txtDoctor[0]->text(), QStringLiteral("D001"));
        QCOMPARE(r->txtDoctor[1]->text(), QStringLiteral("VILLANUEVA, RAMON"));
        QCOMPARE(focusedField(r), r->txtDoctor[2]);
        msgs->answer(MsgResult::OK);   // the confirmation
        pressShortcut(r, Qt::Key_R);
        registered = !r->isVisible();
    });
    host->once(QStringLiteral("frmOutPatientIndex"), [&](QDialog* d) {
        auto* index = static_cast<frmOutPatientIndex*>(d);
        QVERIFY(activate(index));
        QTest::keyClicks(index->txtName[0], QStringLiteral("valderrama"));
        msgs->answer(MsgResult::OK);   // "No Patients Found."
        pressShortcut(index, Qt::Key_S);
        pressShortcut(index, Qt::Key_N);
    });
    MenuCommands::run(MenuId::OutPatientRegister);
    QVERIFY(registered);
    const QString hospNum = db->scalar(QStringLiteral("SELECT HospNum FROM Patient_Data..tbMaster WHERE LastName = 'VALDERRAMA'"));
    QVERIFY(!hospNum.isEmpty());
    QCOMPARE(msgs->texts(), (QStringList{QStringLiteral("No Patients Found."),
                                         QStringLiteral("VALDERRAMA, CONSUELO RAMOS was admitted as Hosp. # (%1) and Case # (%2).")
                                             .arg(hospNum, db->scalar(QStringLiteral("SELECT IDNum FROM Patient_Data..tbOutpatient WHERE HospNum = ?"), {hospNum}))}));
    QCOMPARE(db->rowTexts(QStringLiteral("SELECT m.CivilStatus, m.Sex, v.HospPlan, v.AccountNum, v.ServiceID1, v.DoctorID1 "
                                         "FROM Patient_Data..tbMaster m JOIN Patient_Data..tbOutpatient v ON v.HospNum = m.HospNum "
                                         "WHERE m.HospNum = ?"), {hospNum}),
             (QStringList{"CivilStatus=3", "Sex=F", "HospPlan=C", "AccountNum=C2", "ServiceID1=6", "DoctorID1=D001"}));

    // ---- The later windows show her as registered ------------------------------
    const auto record = [&](const QString& window, const char* status, const char* plan, const char* account,
                            const char* company) {
        return [&, window, status, plan, account, company](QDialog* w) {
            Seen s{window, child(w, "txtHospNo")->text(), QString(), QString(), QString(), QString()};
            if (status)
                s.status = checkedOption(w, status, 4);
            if (plan)
                s.plan = checkedOption(w, plan, 2);
            if (account)
                s.account = child(w, account)->text();
            if (company)
                s.company = child(w, company)->text();
            seen << s;
        };
    };
    host->on(QStringLiteral("frmPERegister"), record(QStringLiteral("posting"), "optStatus", nullptr, "txtCode", "txtCompany"));
    host->on(QStringLiteral("frmOutConsultation"),
             record(QStringLiteral("consultation"), "optStatus", "optPlan", "txtCompCode", "txtCompany"));
    host->on(QStringLiteral("frmOutRequest"), record(QStringLiteral("request"), nullptr, nullptr, nullptr, nullptr));

    // Opens her row by Enter in the list, unless a text search found her
    // alone and so opened her row itself.
    const auto openHerRow = [&](frmSearcher* s, bool textSearch) {
        if (textSearch && s->lblNumber->text() == QLatin1String("1"))
            return;
        for (int r = 1; r < s->grdPatient->Rows(); ++r) {
            for (int c = 1; c < s->grdPatient->Cols(); ++c) {
                if (s->grdPatient->TextMatrix(r, c) == hospNum && s->grdPatient->TextMatrix(r, 1) == QLatin1String("VALDERRAMA")) {
                    s->grdPatient->setFocus();
                    s->grdPatient->setRow(r);
                    QTest::keyClick(s->grdPatient, Qt::Key_Return);
                    return;
                }
            }
        }
        QFAIL(qPrintable(QStringLiteral("her row is not listed (%1 rows)").arg(s->lblNumber->text())));
    };
    struct Mode {
        MenuId menu;
        QString window;
        bool byCompany;
    };
    const QList<Mode> modes{{MenuId::PERegister, QStringLiteral("posting"), true},
                            {MenuId::OPConsult, QStringLiteral("consultation"), false},
                            {MenuId::OPRequest, QStringLiteral("request"), true}};
    for (const Mode& mode : modes) {
        seen.clear();
        host->once(QStringLiteral("frmSearcher"), [&](QDialog* d) {
            auto* s = static_cast<frmSearcher*>(d);
            QVERIFY(activate(s));
            // By last name.
            QTest::keyClicks(s->txtLastName, QStringLiteral("valderrama"));
            QTest::keyClick(s->txtLastName, Qt::Key_Return);
            openHerRow(s, true);
            // By first name, with the last name kept.
            QTest::keyClick(s->txtLastName, Qt::Key_Tab);
            QTest::keyClicks(s->txtFirstName, QStringLiteral("consuelo"));
            QTest::keyClick(s->txtFirstName, Qt::Key_Return);
            openHerRow(s, true);
            // By hospital number.
            s->txtHospNo->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(s->txtHospNo, hospNum);
            QTest::keyClick(s->txtHospNo, Qt::Key_Return);
            openHerRow(s, true);
            // By her company.
            if (mode.byCompany) {
                QTest::mouseClick(s->lblGo, Qt::LeftButton);
                s->grdCompany->setFocus();
                s->grdCompany->setRow(1);
                QTest::keyClick(s->grdCompany, Qt::Key_D);
                const int row = s->grdCompany->Row();
                QCOMPARE(s->grdCompany->TextMatrix(row, 2), kCompany);
                const QRect cell = s->grdCompany->visualRect(s->grdCompany->model()->index(row - 1, 2));
                QTest::mouseDClick(s->grdCompany->viewport(), Qt::LeftButton, {}, cell.center());
                openHerRow(s, false);
            }
        });
        MenuCommands::run(mode.menu);
        QCOMPARE(seen.size(), mode.byCompany ? 4 : 3);
        for (const Seen& s : seen) {
            QCOMPARE(s.window, mode.window);
            QCOMPARE(s.hospNum, hospNum);
            if (mode.window == QLatin1String("request"))
                continue;
            QCOMPARE(s.status, QStringLiteral("Widow/er"));
            QCOMPARE(s.account, QStringLiteral("C2"));
            QCOMPARE(s.company, kCompany);
            if (mode.window == QLatin1String("consultation"))
                QCOMPARE(s.plan, QStringLiteral("COMPANY"));
        }
    }

    // A consultation saved for her is stored with her company.
    host->once(QStringLiteral("frmCodeSearchList"), [&](QDialog* d) {
        auto* list = qobject_cast<frmCodeSearchList*>(d);
        QTest::keyClicks(list->txtSearch, QStringLiteral("villanueva"));
        QTest::keyClick(list->txtSearch, Qt::Key_Return);
    });
    host->once(QStringLiteral("frmOutConsultation"), [&](QDialog* w) {
        QVERIFY(activate(w));
        child(w, "txtContNo")->setFocus();
        typeAndEnter(w, QStringLiteral("CN-90001"));
        typeAndEnter(w, QStringLiteral("ANNUAL CHECK-UP"));
        QTest::mouseClick(child<QPushButton>(w, "cmdPhysician"), Qt::LeftButton);
        msgs->answer(MsgResult::OK);   // "Data successfully saved."
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    });
    host->once(QStringLiteral("frmSearcher"), [&](QDialog* d) {
        auto* s = static_cast<frmSearcher*>(d);
        QVERIFY(activate(s));
        s->txtHospNo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(s->txtHospNo, hospNum);
        QTest::keyClick(s->txtHospNo, Qt::Key_Return);
    });
    MenuCommands::run(MenuId::OPConsult);
    QCOMPARE(db->rowTexts(QStringLiteral("SELECT ControlNum, AccountNum, DoctorID FROM Bravik..tbConsultation WHERE HospNum = ?"),
                          {hospNum}),
             (QStringList{"ControlNum=CN-90001", "AccountNum=C2", "DoctorID=D001"}));
    QCOMPARE(msgs->lastText(), QStringLiteral("Data successfully saved."));
    QVERIFY(msgs->unanswered().isEmpty());
}

// A value that a coded box refuses is never stored by a click on "&Register"
// or "Save/&Print" given right after another page was chosen, while the
// focus stays where the pick list left it (the click moves no focus): the
// click runs the box's check itself, whose refusal shows with the box's page
// in front; the box keeps the focus and nothing is stored.
void TestFlowRegistration::mouseCommandsStoreNoRefusedValue()
{
    using namespace checkedboxes;
    ScriptedHost lists;
    MsgQueue told;
    QStringList faults;
    int tried = 0;
    bool ran = false;
    lists.once(QStringLiteral("frmOutPatientIndex"), [&](QDialog* d) {
        auto* index = static_cast<frmOutPatientIndex*>(d);
        QVERIFY(activate(index));
        QTest::keyClicks(index->txtName[0], QStringLiteral("lagdameo"));
        told.answer(MsgResult::OK);   // "No Patients Found."
        pressShortcut(index, Qt::Key_S);
        pressShortcut(index, Qt::Key_N);
    });
    lists.once(QStringLiteral("frmRegistration"), [&](QDialog* d) {
        auto* r = static_cast<frmRegistration*>(d);
        QVERIFY(activate(r));
        // A whole registration, every coded box holding a code it takes.
        const auto put = [&](QWidget* box, const QString& value) {
            bringIntoView(box);
            typingTarget(box)->setFocus(Qt::TabFocusReason);
            typeInto(box, value);
            return validateBox(box);
        };
        QVERIFY(put(r->txtLastName, QStringLiteral("LAGDAMEO")));
        QVERIFY(put(r->txtFirstName, QStringLiteral("ROSARIO")));
        QVERIFY(put(r->txtHousestreet, QStringLiteral("9 MABINI ST")));
        QVERIFY(put(r->txtBirthDate, QStringLiteral("05151980")));
        QTest::mouseClick(r->optFemale, Qt::LeftButton);
        QTest::mouseClick(r->optHospPlan[1], Qt::LeftButton);
        QVERIFY(put(r->txtPackageCode, QStringLiteral("PE03")));
        struct Coded {
            QWidget* box;
            QString taken;
        };
        const QList<Coded> coded{{r->txtZipcode, QStringLiteral("4027")},
                                 {r->txtAccount[0], QStringLiteral("C2")},
                                 {r->txtService[0], QStringLiteral("6")},
                                 {r->txtDoctor[0], QStringLiteral("D001")}};
        for (const Coded& c : coded)
            QVERIFY2(put(c.box, c.taken), qPrintable(c.box->objectName() + " " + told.texts().join(" / ")));

        // Where the box was each time its refusal showed.
        QWidget* checked = nullptr;
        QStringList seenAt;
        const auto note = [&] {
            if (checked)
                seenAt << (checked->isVisible() ? QStringLiteral("in front") : QStringLiteral("out of sight"));
        };
        lists.on(QStringLiteral("frmCodeSearchList"), [&](QDialog*) { note(); });   // closed unpicked: refused
        const MsgBoxHandler queue = setMsgBoxHandler(nullptr);
        setMsgBoxHandler([&](const MsgBoxCall& call) {
            note();
            return queue(call);
        });
        // Whatever ends the walk, the list and the boxes are answered as before.
        struct Restore {
            ScriptedHost& lists;
            const MsgBoxHandler& queue;
            ~Restore()
            {
                setMsgBoxHandler(queue);
                lists.on(QStringLiteral("frmCodeSearchList"), {});
            }
        } restore{lists, queue};
        QPushButton* const commands[] = {r->cmdSave, r->cmdPrint};
        for (const Coded& c : coded) {
            for (const char* hider : {"header", "Ctrl+Tab"}) {
                for (QPushButton* command : commands) {
                    const QString label = QStringLiteral("%1 \"0\", %2, click %3: ")
                                              .arg(c.box->objectName(), QLatin1String(hider), command->objectName());
                    ++tried;
                    QVERIFY(activate(r));
                    bringIntoView(c.box);
                    c.box->clearFocus();   // the person comes into the box afresh
                    c.box->setFocus(Qt::TabFocusReason);
                    typeInto(c.box, QStringLiteral("0"));
                    const QString before = changes(*db);
                    const int refusals = int(seenAt.size());
                    checked = c.box;
                    if (QByteArray(hider) == "header") {
                        const int other = 1 - pageOf(r->tabOPD, c.box);
                        QTest::mouseClick(r->tabOPD->tabBar(), Qt::LeftButton, {},
                                          r->tabOPD->tabBar()->tabRect(other).center());
                    } else {
                        QTest::keyClick(c.box, Qt::Key_Tab, Qt::ControlModifier);
                    }
                    QTRY_VERIFY2(seenAt.size() > refusals, qPrintable(label + "the page change ran no check"));
                    // The focus stays with the window the pick list left it to.
                    QDialog elsewhere;
                    elsewhere.show();
                    elsewhere.activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
                    QTest::mouseClick(command, Qt::LeftButton);
                    QCoreApplication::processEvents();
                    checked = nullptr;
                    if (!r->isVisible()) {
                        faults << label + "the command ran and stored \"" + textOf(c.box) + "\"";
                        return;
                    }
                    if (changes(*db) != before)
                        faults << label + "something was stored";
                    if (seenAt.size() < refusals + 2)
                        faults << label + "the click ran no check";
                    if (seenAt.mid(refusals).contains(QStringLiteral("out of sight")))
                        faults << label + "a refusal showed with the box out of sight";
                    if (!c.box->isVisible() || r->focusWidget() != c.box)
                        faults << label + "the box is not back in view with the focus";
                    if (textOf(c.box) != QLatin1String("0"))
                        faults << label + "the box shows \"" + textOf(c.box) + "\"";
                    elsewhere.hide();
                    QVERIFY(activate(r));
                    QVERIFY2(put(c.box, c.taken), qPrintable(label + "the good code is refused again"));
                }
            }
        }
        told.answer(MsgResult::OK);
        QTest::mouseClick(r->cmdCancel, Qt::LeftButton);   // "Are you sure to close this program?"
        ran = !r->isVisible();
    });
    MenuCommands::run(MenuId::OutPatientRegister);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    QVERIFY(ran);
    QCOMPARE(tried, 16);
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster WHERE LastName = 'LAGDAMEO'")),
             QStringLiteral("0"));
}

QTEST_MAIN(TestFlowRegistration)
#include "test_flow_registration.moc"
