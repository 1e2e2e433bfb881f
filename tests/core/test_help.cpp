// The code look-up service and its pick list: the exact query first, the
// pick list when it finds nothing, the list search's pattern rules (an
// invalid pattern included), keys and buttons of the pick list, and the one
// shared instance.
#include "core/Globals.h"
#include "core/clsHelp.h"
#include "core/frmHelpSearch.h"
#include "hisdb/Procedures.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/TestDb.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Describes a call of the package search procedure with three arguments: mode, typed code and sex.
// Sex defaults to M, so female-only packages are left out of every look-up in these tests.
HelpQuery packageQuery(const QString& mode, const QString& code, const QString& sex = QStringLiteral("M"))
{
    return {QStringLiteral("Build_file.dbo.Help_SearchAdmPackage"), {mode, code, sex}};
}

// Mode 1 is the exact query Help_FindItem tries first. Mode 2 fills the pick list when the exact
// query finds nothing. Both get the typed code. The caption's trailing blank reaches the window
// label unchanged.
void setPackageLookUp(clsHelp& help, const QString& typed)
{
    help.sqlQuery = packageQuery(QStringLiteral("1"), typed);
    help.SQLQuerySearch = packageQuery(QStringLiteral("2"), typed);
    help.HelpCaption = QStringLiteral("List Of Packages ");
}

// Casts the dialog handed over by ScriptedHost to the pick list window, so its search box, grid
// and buttons can be reached.
frmHelpSearch* pickList(QDialog* w)
{
    auto* list = qobject_cast<frmHelpSearch*>(w);
    Q_ASSERT(list);
    return list;
}

// Sends real key events, so the search box's own key and text handling runs as it would for a
// person typing.
void type(QWidget* box, const QString& text)
{
    QTest::keyClicks(box, text);
}

} // namespace

// Every test function gets a fresh database from init. Most use the shared Globals::objHelp()
// instance, so fields such as ItemCode carry from one look-up to the next unless a look-up clears
// them.
class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void patternRules_data();
    void patternRules();

    void exactQueryFindsItemAsStored();
    void exactQueryWithTwoRowsTakesFirst();
    void pickListOpensWithCaptionAndStartText();
    void typingSelectsFirstDescriptionAndPickComesBackTrimmedUpper();
    void searchTextThatIsNoPatternKeepsSelection();
    void cancelEscAndCloseAfterEarlierPickReturnFalse_data();
    void cancelEscAndCloseAfterEarlierPickReturnFalse();
    void upArrowGoesBackToSearchFromFirstRow();
    void emptyListReportsNoPick();
    void revenueCentreGivesAmount();
    void sectionExists();
    void sharedInstanceIsMadeOnceAndKept();

private:
    // Recreated for each test function by init and dropped by cleanup, so rows deleted in one test
    // are back for the next.
    std::unique_ptr<TestDb> m_db;
};

void TestHelp::init()
{
    m_db = std::make_unique<TestDb>();
    m_db->addHospital();
    // Inserts one package row. Status A is active; an empty sex is still listed for men, as the
    // pick list test shows.
    auto pkg = [&](const char* id, const char* desc, const char* sex, const char* status) {
        m_db->exec(QStringLiteral("INSERT INTO Build_file..tbCoPackage (PackageID, Description, Sex, Status) VALUES (?, ?, ?, ?)"),
                   {id, desc, sex, status});
    };
    pkg("pe01 ", "  pre-employment basic", "", "A");   // stored in small letters with blanks
    pkg("AB1", "ABDOMINAL PACKAGE", "", "A");
    pkg("AC1", "ACUTE CARE PACKAGE", "", "A");
    pkg("A1C", "A1C MONITORING", "", "A");
    pkg("ZZ9", "ABLE (OLD)", "", "I");                    // inactive: never listed
    pkg("FEM", "ABC FEMALE PACKAGE", "F", "A");           // not for men
    pkg("BAS", "BASIC PACKAGE", "", "A");
    // These two amounts, 150 + 250, add up to the 400.00 expected when AB1 is found with a revenue
    // centre.
    m_db->exec(QStringLiteral("INSERT INTO Build_file..tbCoPackageDetail (PackageID, RevenueID, ItemID, Description, Amount) "
                              "VALUES ('AB1', 'LB', 'CBC', 'CBC', 150), ('AB1', 'XR', 'CXPA', 'CHEST', 250)"));
    // The only exam item is CBC in revenue centre LB, with RateE 180 and RateF 150. GetAmount
    // returns the 180.
    m_db->exec(QStringLiteral("INSERT INTO Build_file..tbCoExamItem (RevenueID, ItemID, Description, RateE, RateF, Status) "
                              "VALUES ('LB', 'CBC', 'COMPLETE BLOOD COUNT', 180, 150, 'A')"));
}

void TestHelp::cleanup()
{
    m_db.reset();
}

// The rows cover the list search's wildcards: * any run, ? one character, # one digit, [..] a set
// or range, and [!..] a negated set. Every other character, dots and regex symbols included,
// matches itself.
void TestHelp::patternRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("prefix") << "ABDOMINAL" << "AB*" << true;
    QTest::newRow("not prefix") << "BASIC" << "AB*" << false;
    QTest::newRow("empty text matches anything") << "" << "*" << true;
    QTest::newRow("question mark one char") << "ACUTE" << "A?U*" << true;
    QTest::newRow("question mark needs a char") << "AC" << "AC?*" << false;
    QTest::newRow("hash is a digit") << "A1C" << "A#C*" << true;
    QTest::newRow("hash not a letter") << "ABC" << "A#C*" << false;
    QTest::newRow("bracket list") << "BASIC" << "[A-C]AS*" << true;
    QTest::newRow("bracket list misses") << "DASH" << "[A-C]AS*" << false;
    QTest::newRow("negated list") << "DASH" << "[!A-C]AS*" << true;
    QTest::newRow("dot is literal") << "AXB" << "A.B*" << false;
    QTest::newRow("regex characters literal") << "A+B (X)" << "A+B (*" << true;
    // An unclosed bracket makes the pattern invalid, and an invalid pattern matches nothing, not
    // even text that would fit it literally.
    QTest::newRow("unbalanced bracket") << "A[B" << "A[*" << false;
    QTest::newRow("unbalanced bracket alone") << "[" << "[" << false;
    // A range with reversed bounds matches no character.
    QTest::newRow("backward range") << "B" << "[Z-A]*" << false;
    // An empty bracket pair takes up no character of the text, so A[]B* matches AB.
    QTest::newRow("empty list") << "AB" << "A[]B*" << true;
    // A closing bracket with no opening one is an ordinary character.
    QTest::newRow("closing bracket alone is literal") << "A]" << "A]*" << true;
}

void TestHelp::patternRules()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    // patternMatches is static, so the rules are checked without opening the window.
    QCOMPARE(frmHelpSearch::patternMatches(text, pattern), matches);
}

void TestHelp::exactQueryFindsItemAsStored()
{
    ScriptedHost host;
    clsHelp& help = Globals::objHelp();
    setPackageLookUp(help, QStringLiteral("PE01"));
    // The exact query finds the row stored as "pe01 " from the typed PE01, and no window opens.
    QVERIFY(help.Help_FindItem(QStringLiteral("PE01"), QString()));
    // The exact query's row is copied as stored, with no trimming or upper-casing.
    QCOMPARE(help.ItemCode, QStringLiteral("pe01 "));
    QCOMPARE(help.ItemDescription, QStringLiteral("  pre-employment basic"));
    // No revenue centre was given, so no amount is set.
    QCOMPARE(help.ItemAmount, QString());
    QVERIFY(host.opened().isEmpty());
}

void TestHelp::exactQueryWithTwoRowsTakesFirst()
{
    // Registers a procedure returning two rows, to see which one Help_FindItem keeps.
    ProcedureRegistry::instance().add(QStringLiteral("Build_file..Test_TwoRows"), [](Connection&, const QVariantList&) {
        ProcResult r;
        r.sets << Recordset({QStringLiteral("Code"), QStringLiteral("Description")},
                            {{QStringLiteral("X1"), QStringLiteral("FIRST")}, {QStringLiteral("X2"), QStringLiteral("SECOND")}});
        return r;
    });
    ScriptedHost host;
    clsHelp help;
    // The query names the procedure with .dbo. while the registry key uses ..; the call still
    // finds it.
    help.sqlQuery = {QStringLiteral("Build_file.dbo.Test_TwoRows"), {}};
    QVERIFY(help.Help_FindItem(QStringLiteral("X"), QString()));
    QCOMPARE(help.ItemCode, QStringLiteral("X1"));
    QCOMPARE(help.ItemDescription, QStringLiteral("FIRST"));
    QVERIFY(host.opened().isEmpty());
}

void TestHelp::pickListOpensWithCaptionAndStartText()
{
    ScriptedHost host;
    QString caption, search, windowTitle;
    int rows = 0, current = -1;
    QStringList codes;
    host.on(QStringLiteral("frmHelpSearch"), [&](QDialog* w) {
        frmHelpSearch* list = pickList(w);
        caption = list->lblCaption->text();
        windowTitle = list->windowTitle();
        search = list->txtSearch->text();
        rows = list->gridRecord->Rows();
        current = list->gridRecord->Row();
        for (int r = 1; r < rows; ++r)
            codes << list->gridRecord->TextMatrix(r, 1).trimmed();
        QCOMPARE(list->gridRecord->TextMatrix(0, 1), QStringLiteral("Code"));
        QCOMPARE(list->gridRecord->TextMatrix(0, 2), QStringLiteral("Description"));
        // Escape leaves without a pick, so Help_FindItem returns false below.
        QTest::keyClick(list->txtSearch, Qt::Key_Escape);
    });
    clsHelp& help = Globals::objHelp();
    setPackageLookUp(help, QStringLiteral("ac"));
    // No package code is "ac", so the exact query finds nothing and the pick list opens.
    QVERIFY(!help.Help_FindItem(QStringLiteral("ac"), QString()));
    QCOMPARE(caption, QStringLiteral("List Of Packages "));
    QCOMPARE(windowTitle, QStringLiteral("Help Search"));
    // The typed code becomes the search text, upper-cased.
    QCOMPARE(search, QStringLiteral("AC"));
    // Active packages open to men, by name; the description "ACUTE ..." is the first beginning with AC.
    QCOMPARE(codes, (QStringList{"pe01", "A1C", "AB1", "AC1", "BAS"}));
    // Rows count from 1 below the header: pe01 is 1, A1C 2, AB1 3, AC1 4 and BAS 5. The leading
    // blanks of pe01's description put it first.
    QCOMPARE(current, 4);
    // Leaving the list without a pick clears the item fields.
    QCOMPARE(help.ItemCode, QString());
    QCOMPARE(help.ItemDescription, QString());
}

void TestHelp::typingSelectsFirstDescriptionAndPickComesBackTrimmedUpper()
{
    ScriptedHost host;
    QString shown;
    int afterAB = -1, afterNoMatch = -1;
    host.on(QStringLiteral("frmHelpSearch"), [&](QDialog* w) {
        frmHelpSearch* list = pickList(w);
        type(list->txtSearch, QStringLiteral("ab"));
        shown = list->txtSearch->text();
        afterAB = list->gridRecord->Row();
        type(list->txtSearch, QStringLiteral("x"));   // no description begins with ABX
        afterNoMatch = list->gridRecord->Row();
        // " pre-employment basic" is picked from the list: trimmed and upper-cased.
        list->txtSearch->setText(QStringLiteral("PRE"));
        // Return in the search box picks the selected row, which for PRE is pe01 in row 1.
        QTest::keyClick(list->txtSearch, Qt::Key_Return);
    });
    clsHelp& help = Globals::objHelp();
    setPackageLookUp(help, QString());
    QVERIFY(help.Help_FindItem(QString(), QString()));
    QCOMPARE(shown, QStringLiteral("AB"));
    QCOMPARE(afterAB, 3);
    // A search text that matches no description leaves the earlier selection, AB1, in place.
    QCOMPARE(afterNoMatch, 3);
    // A pick from the list comes back trimmed and upper-cased, unlike the exact query's result in
    // exactQueryFindsItemAsStored.
    QCOMPARE(help.ItemCode, QStringLiteral("PE01"));
    QCOMPARE(help.ItemDescription, QStringLiteral("PRE-EMPLOYMENT BASIC"));
    // pickList() returns the same window after it has closed, and isSelectOk still records that a
    // row was picked.
    QVERIFY(help.pickList()->isSelectOk);
}

void TestHelp::searchTextThatIsNoPatternKeepsSelection()
{
    ScriptedHost host;
    int before = -1, after = -1, afterWildcard = -1;
    host.on(QStringLiteral("frmHelpSearch"), [&](QDialog* w) {
        frmHelpSearch* list = pickList(w);
        type(list->txtSearch, QStringLiteral("ac"));
        before = list->gridRecord->Row();
        type(list->txtSearch, QStringLiteral("["));   // an opening bracket without its closing one
        after = list->gridRecord->Row();
        list->txtSearch->setText(QStringLiteral("A#C"));
        // Once the text is a valid pattern again, wildcards apply at once: A#C moves the selection
        // to A1C in row 2.
        afterWildcard = list->gridRecord->Row();
        list->cmdSelect->click();
    });
    clsHelp& help = Globals::objHelp();
    setPackageLookUp(help, QString());
    QVERIFY(help.Help_FindItem(QString(), QString()));
    QCOMPARE(before, 4);
    // The invalid pattern AC[ moves nothing; the selection stays on AC1.
    QCOMPARE(after, 4);
    QCOMPARE(afterWildcard, 2);
    QCOMPARE(help.ItemCode, QStringLiteral("A1C"));
}

void TestHelp::cancelEscAndCloseAfterEarlierPickReturnFalse_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel button") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
}

void TestHelp::cancelEscAndCloseAfterEarlierPickReturnFalse()
{
    QFETCH(int, how);
    ScriptedHost host;
    clsHelp& help = Globals::objHelp();
    setPackageLookUp(help, QStringLiteral("B"));
    // The first look-up picks BAS, so ItemCode is set before the look-up that is left without a
    // pick.
    host.once(QStringLiteral("frmHelpSearch"), [](QDialog* w) { pickList(w)->cmdSelect->click(); });
    QVERIFY(help.Help_FindItem(QStringLiteral("B"), QString()));
    QCOMPARE(help.ItemCode, QStringLiteral("BAS"));

    host.once(QStringLiteral("frmHelpSearch"), [how](QDialog* w) {
        frmHelpSearch* list = pickList(w);
        if (how == 0)
            list->cmdCancel->click();
        else if (how == 1)
            QTest::keyClick(list->gridRecord, Qt::Key_Escape);
        else
            list->close();
    });
    // All three ways out count as no pick, and the earlier BAS is cleared from both item fields.
    QVERIFY(!help.Help_FindItem(QStringLiteral("B"), QString()));
    QCOMPARE(help.ItemCode, QString());
    QCOMPARE(help.ItemDescription, QString());
    QVERIFY(!help.pickList()->isSelectOk);
    // No pick list window stays open after any of the three ways out.
    QVERIFY(host.leftOpen().isEmpty());
}

void TestHelp::upArrowGoesBackToSearchFromFirstRow()
{
    ScriptedHost host;
    QWidget *afterDown = nullptr, *afterFirstUp = nullptr, *afterSecondUp = nullptr;
    int rowAfterDown = -1, rowAfterFirstUp = -1;
    host.on(QStringLiteral("frmHelpSearch"), [&](QDialog* w) {
        frmHelpSearch* list = pickList(w);
        w->activateWindow();
        // The window must be active for focus moves to show up in QApplication::focusWidget.
        QVERIFY(QTest::qWaitForWindowActive(w));
        list->txtSearch->setFocus();
        type(list->txtSearch, QStringLiteral("A1"));   // row 2
        QTest::keyClick(list->txtSearch, Qt::Key_Down);
        afterDown = QApplication::focusWidget();
        rowAfterDown = list->gridRecord->Row();
        QTest::keyClick(list->gridRecord, Qt::Key_Up);
        afterFirstUp = QApplication::focusWidget();
        rowAfterFirstUp = list->gridRecord->Row();
        QTest::keyClick(list->gridRecord, Qt::Key_Up);
        afterSecondUp = QApplication::focusWidget();
        list->cmdCancel->click();
    });
    clsHelp& help = Globals::objHelp();
    setPackageLookUp(help, QString());
    QVERIFY(!help.Help_FindItem(QString(), QString()));
    frmHelpSearch* list = help.pickList();
    // Down only moves focus into the grid; the selection stays on A1C in row 2.
    QCOMPARE(rowAfterDown, 2);
    QCOMPARE(afterDown, static_cast<QWidget*>(list->gridRecord));
    QCOMPARE(rowAfterFirstUp, 1);
    QCOMPARE(afterFirstUp, static_cast<QWidget*>(list->gridRecord));
    // At row 1, Up leaves the grid and returns focus to the search box instead of moving onto the
    // header row.
    QCOMPARE(afterSecondUp, static_cast<QWidget*>(list->txtSearch));
}

void TestHelp::emptyListReportsNoPick()
{
    // With every package removed, both queries return nothing and the list opens with no data
    // rows.
    m_db->exec(QStringLiteral("DELETE FROM Build_file..tbCoPackage"));
    ScriptedHost host;
    bool stillOpen = false;
    host.on(QStringLiteral("frmHelpSearch"), [&](QDialog* w) {
        frmHelpSearch* list = pickList(w);
        list->cmdSelect->click();
        QTest::keyClick(list->txtSearch, Qt::Key_Return);
        QTest::keyClick(list->gridRecord, Qt::Key_Return);
        // The Select button, Return in the search box and Return in the grid all do nothing on an
        // empty list; the window stays open until Cancel.
        stillOpen = list->isVisible();
        list->cmdCancel->click();
    });
    clsHelp& help = Globals::objHelp();
    setPackageLookUp(help, QStringLiteral("X"));
    QVERIFY(!help.Help_FindItem(QStringLiteral("X"), QString()));
    QVERIFY(stillOpen);
    QCOMPARE(help.ItemCode, QString());
}

void TestHelp::revenueCentreGivesAmount()
{
    ScriptedHost host;
    clsHelp& help = Globals::objHelp();
    // Found by the exact query: RateE of its row.
    setPackageLookUp(help, QStringLiteral("AB1"));
    QVERIFY(help.Help_FindItem(QStringLiteral("AB1"), QStringLiteral("LB")));
    QCOMPARE(help.ItemAmount, QStringLiteral("400.00"));
    // Picked from the list: the rate of the item in the revenue centre, "0.00" when it has none.
    setPackageLookUp(help, QStringLiteral("BASIC"));
    host.once(QStringLiteral("frmHelpSearch"), [](QDialog* w) { pickList(w)->cmdSelect->click(); });
    QVERIFY(help.Help_FindItem(QStringLiteral("BASIC"), QStringLiteral("LB")));
    QCOMPARE(help.ItemCode, QStringLiteral("BAS"));
    QCOMPARE(help.ItemAmount, QStringLiteral("0.00"));
    // GetAmount also works on its own: LB and CBC give the RateE of 180, formatted with two
    // decimals.
    QCOMPARE(help.GetAmount(QStringLiteral("LB"), QStringLiteral("CBC")), QStringLiteral("180.00"));
    // Without a revenue centre the amount stays empty.
    host.once(QStringLiteral("frmHelpSearch"), [](QDialog* w) { pickList(w)->cmdSelect->click(); });
    QVERIFY(help.Help_FindItem(QStringLiteral("BASIC"), QString()));
    // The earlier 0.00 is not kept: without a revenue centre, ItemAmount is reset to empty.
    QCOMPARE(help.ItemAmount, QString());
}

void TestHelp::sectionExists()
{
    clsHelp& help = Globals::objHelp();
    QVERIFY(help.SectionExists(QStringLiteral("LB"), QStringLiteral("CBC")));
    // CBC is listed in tbCoExamItem only under LB, so the same item under XR is not found.
    QVERIFY(!help.SectionExists(QStringLiteral("XR"), QStringLiteral("CBC")));
}

void TestHelp::sharedInstanceIsMadeOnceAndKept()
{
    clsHelp& first = Globals::objHelp();
    ScriptedHost host;
    setPackageLookUp(first, QStringLiteral("none"));
    // A marker on the first instance shows later that the same object, with its state, is
    // returned.
    first.ServerName = QStringLiteral("kept");
    QVERIFY(!first.Help_FindItem(QStringLiteral("none"), QString()));
    frmHelpSearch* window = first.pickList();
    QVERIFY(window);
    // A second look-up that opens the pick list again.
    QVERIFY(!first.Help_FindItem(QStringLiteral("none"), QString()));
    QCOMPARE(&Globals::objHelp(), &first);
    QCOMPARE(Globals::objHelp().ServerName, QStringLiteral("kept"));
    // The second pick list reuses the window object of the first.
    QCOMPARE(first.pickList(), window);   // one window object for the run
}

// Unlike the cipher test, this needs a full GUI application, because the pick list windows are
// shown.
QTEST_MAIN(TestHelp)
#include "test_help.moc"
