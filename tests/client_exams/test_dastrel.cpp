// The Dastrel examination: its window and sub-form, the save's values, the
// reopening from the company result search, and the entry from the company
// request search, on a small database and on the demo data.
#include "client_exams/CompanyWindows.h"
#include "client_exams/DastrelLoad.h"
#include "client_exams/frmPEDastrel.h"
#include "client_exams/frmSearchCompany.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "core/MenuCommands.h"
#include "hisdb/HisDb.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/user/PasswordCipher.h"
#include "tests/client_exams/Common.h"
#include "tests/support/DemoDb.h"
#include "tests/support/MsgQueue.h"
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace ce;

namespace {

// The identity and examiner a new-entry opener writes.
void writeIdentity(frmPEDastrel& exam, const QString& id = QStringLiteral("ID200"))
{
    // The company code is read from the global when the save values are built, where it appears as
    // value 7, "C2".
    Globals::strCompanyCode = QStringLiteral("C2");
    exam.ensureLoaded();
    // The blanks around the last name, and after "H200 ", are trimmed in the save values (see
    // defaultValuesInOrder).
    exam.setBox(QStringLiteral("txtSname"), QStringLiteral(" SANTOS "));
    exam.setBox(QStringLiteral("txtFname"), QStringLiteral("ANA"));
    exam.setBox(QStringLiteral("txtMname"), QStringLiteral("REYES"));
    exam.setBox(QStringLiteral("txtContNo"), QStringLiteral("C-2"));
    exam.setBox(QStringLiteral("txtHospNo"), QStringLiteral("H200 "));
    exam.setBox(QStringLiteral("txtTransNo"), QStringLiteral("T-1"));
    exam.setBox(QStringLiteral("txtIDNum"), id);
    // The date goes out as "03/07/2026", value 105.
    exam.dtExamDate->setDateTime(QDateTime(QDate(2026, 3, 7), QTime(10, 30)));
    frmExamDastrel* sub = exam.examForm();
    sub->ensureLoaded();
    sub->setBox(QStringLiteral("txtECode"), QStringLiteral("D001"));
    sub->setBox(QStringLiteral("txtExaminer"), QStringLiteral("VILLANUEVA, RAMON SANTOS"));
}

// Every column of the stored Dastrel row as "column=value" (Null as "<null>").
QStringList storedDastrel(TestDb& db, const QString& key)
{
    return db.rowTexts(QStringLiteral("SELECT * FROM Bravik..tbPEDastrel WHERE IDNum = ?"), {key});
}

// Null becomes "<null>", so a Null and an empty string compare as different.
QStringList texts(const QVariantList& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    return out;
}

// Where each box goes: its position in the save (from 1) and the stored
// column that the reopening reads back into it. "sub." names a box of the
// sub-form; the 32 teeth are added below.
struct Placement {
    QString box;
    // The position counts from 1, so value N is at index N - 1 of the saved list.
    int position;
    QString column;
};

QList<Placement> placements()
{
    // Each entry is "box:position:column", and entries are separated by blanks. Positions 31 to 62
    // are left out because the teeth take them.
    static const char* const table =
        "txtPosition:8:Position txtChildren:9:Children txtSickDetails:10:SickDetails "
        "txtMentalDetails:11:MentalDetails txtTBDetails:12:TBDetails txtOperations:13:Operations "
        "txtSmallpox:14:Smallpox txtSuccess:15:Successful txtCTD:16:CTD txtPrevWork:17:PreviousWork "
        "txtAppearance:18:Appearance txtDevelop:19:Development txtSkin:20:Skin txtTemperature:21:Temperature "
        "txtPulse:22:Pulse txtSis:23:BP_Sistolic txtDia:24:BP_Diastolic txtUR:25:U_VisionR txtUL:26:U_VisionL "
        "txtCR:27:C_VisionR txtCL:28:C_VisionL txtBlind:29:Blind txtFields:30:Fields txtGood:63:Good "
        "txtFair:64:Fair txtBad:65:Bad txtGums:66:Gums sub.txtEars:67:Ears sub.txtHR:68:HearR "
        "sub.txtHL:69:HearL sub.txtHanded:70:Handed sub.txtEyes:71:Eyes sub.txtNose:72:Nose "
        "sub.txtTonsils:73:Tonsils sub.txtNeck:74:Neck sub.txtHeart:75:Heart sub.txtLungs:76:Lungs "
        "sub.txtInspiration:77:Inspiration sub.txtExpiration:78:Expiration sub.txtAbdomen:79:Abdomen "
        "sub.txtGentalia:80:Genitalia sub.txtVenereal:81:Venereal sub.txtHernia:82:Hernia "
        "sub.txtInguinal:83:Inguinal sub.txtVeins:84:Varicose sub.txtFlat:85:FlatFeet "
        "sub.txtHemo:86:Hemorrhoids sub.txtDefects:87:Defects sub.txtSpine:88:Spine sub.txtChest:89:Chest "
        "sub.txtNervous:90:Nervous sub.txtPattellar:91:Patellar sub.txtPupillary:92:Pupillary "
        "sub.txtRomberg:93:Romberg sub.txtSerology:94:Serology sub.txtAlbumen:95:Albumen "
        "sub.txtType:96:BloodType sub.txtSugar:97:Sugar sub.txtHemoglobin:98:Hemoglobin sub.txtFeces:99:Feces "
        "sub.txtHCode:102:DeptHead txtHt:103:Height txtWt:104:Weight txtMental:106:Mental txtTB:107:TB";
    QList<Placement> out;
    for (const QString& entry : QString::fromLatin1(table).split(QLatin1Char(' '))) {
        const QStringList p = entry.split(QLatin1Char(':'));
        // Every entry has exactly three parts. An entry without both colons would make p[1] or
        // p[2] read past the list.
        out << Placement{p[0], p[1].toInt(), p[2]};
    }
    // The teeth run 31 to 62 in the order UpperR, UpperL, LowerR, LowerL, each from 1 to 8. For
    // example, UpperL2 is 31 + 8 + 1 = 40, with box txtUpperL2 and column UpperL2.
    int position = 31;
    for (const char* group : {"UpperR", "UpperL", "LowerR", "LowerL"})
        for (int tooth = 1; tooth <= 8; ++tooth) {
            const QString name = QString::fromLatin1(group) + QString::number(tooth);
            out << Placement{"txt" + name, position++, name};
        }
    return out;
}

QLineEdit* boxOf(frmPEDastrel& exam, const QString& name)
{
    // Boxes named with "sub." are looked up on the sub-form, and all others on the main window.
    if (name.startsWith("sub."))
        return child(exam.examForm(), name.mid(4));
    return child(&exam, name);
}

} // namespace

class TestDastrel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerClientExamsWindows(); }

    // A new entry left as it opened: 105 values of the form, then the two
    // short answers; rating "A", the opener's examiner, the date alone.
    void defaultValuesInOrder()
    {
        TestDb db;
        frmPEDastrel exam;
        writeIdentity(exam);
        const QVariantList v = exam.SaveDastrelValues();
        // 107 values: 7 identity, 92 empty boxes (positions 8 to 99), then 8 more.
        QCOMPARE(v.size(), 107);
        QStringList expected{"H200", "ID200", "C-2", "SANTOS", "ANA", "REYES", "C2"};
        for (int i = 8; i <= 99; ++i)
            expected << "";
        // Position 100 is the default rating "A" and 101 the examiner code. 102 to 104 are empty,
        // 105 is the date, and 106 and 107 are the two short answers.
        expected << "A" << "D001" << "" << "" << "" << "03/07/2026" << "" << "";
        QCOMPARE(texts(v), expected);
    }

    // Each box lands in its own position of the call and in its own column
    // of the stored result: a marker per box, with blanks around it where the
    // box has room (trimmed away, but for the teeth, which go as typed).
    void everyBoxInItsPositionAndColumn()
    {
        TestDb db;
        seedBasics(db);
        frmPEDastrel exam;
        writeIdentity(exam);
        const QList<Placement> all = placements();
        QHash<QString, QString> expectedByColumn;
        QHash<int, QString> expectedByPosition;
        // 36 distinct letters, one for each box that takes a single character, so two such boxes
        // swapped would show as different letters.
        const QString singles = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJ");
        int single = 0;
        for (const Placement& p : all) {
            QLineEdit* box = boxOf(exam, p.box);
            QString marker = QString::number(p.position);
            // For example, position 8 in a box of at least three characters becomes " 8 ". A box
            // too short for the blanks keeps just the digits.
            if (box->maxLength() == 1)
                marker = singles.at(single++);
            else if (box->maxLength() >= marker.size() + 2)
                marker = " " + marker + " ";
            box->setText(marker);
            // Confirms the box took the whole marker rather than cutting it to its maximum length.
            QCOMPARE(box->text(), marker);
            // Teeth are saved as typed, and every other box trimmed, so " 8 " is expected as "8".
            const QString value = p.box.contains("Upper") || p.box.contains("Lower") ? marker : marker.trimmed();
            expectedByPosition.insert(p.position, value);
            expectedByColumn.insert(p.column, value);
        }
        // Option 3 is rating "D", which goes out as value 100 (index 99).
        exam.examForm()->optRating()->setValue(3);
        const QStringList v = texts(exam.SaveDastrelValues());
        QCOMPARE(v.size(), 107);
        for (auto it = expectedByPosition.cbegin(); it != expectedByPosition.cend(); ++it)
            QVERIFY2(v[it.key() - 1] == it.value(), qPrintable(QString("value %1: %2").arg(it.key()).arg(v[it.key() - 1])));
        QCOMPARE(v[99], QString("D"));
        QCOMPARE(v[100], QString("D001"));
        QCOMPARE(v[104], QString("03/07/2026"));

        exam.SaveDastrelResult();
        const Recordset rs = db.exec("SELECT * FROM Bravik..tbPEDastrel WHERE IDNum = 'ID200'");
        QCOMPARE(rs.recordCount(), 1);
        for (auto it = expectedByColumn.cbegin(); it != expectedByColumn.cend(); ++it)
            QVERIFY2(rs.text(it.key()) == it.value(), qPrintable(it.key() + ": " + rs.text(it.key())));
        QCOMPARE(rs.text("Rating"), QString("D"));
        QCOMPARE(rs.text("Examiner"), QString("D001"));
        QCOMPARE(rs.text("CompanyCode"), QString("C2"));
        QCOMPARE(rs.text("HospNum"), QString("H200"));
        QCOMPARE(rs.text("LastName"), QString("SANTOS"));
    }

    // One stored value at a time, reopened: what the person sees, and what
    // a save straight after stores in its place.
    void decodeAndSaveBack_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        // For "rating", shown holds the chosen option's index as text, with -1 meaning no option
        // chosen.
        QTest::addColumn<QString>("box");     // "rating": the chosen option's index
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("saved");  // invalid: Null
        const QVariant null;
        QTest::newRow("text") << "Position" << QVariant("WELDER") << "txtPosition" << "WELDER" << QVariant("WELDER");
        // Blanks show as stored when reopened but are trimmed when saved again. Blanks alone save
        // as "", and Null saves as "", not Null.
        QTest::newRow("text blanks") << "Position" << QVariant("  WELDER ") << "txtPosition" << "  WELDER " << QVariant("WELDER");
        QTest::newRow("text blank only") << "Operations" << QVariant("   ") << "txtOperations" << "   " << QVariant("");
        QTest::newRow("text Null") << "Position" << null << "txtPosition" << "" << QVariant("");
        QTest::newRow("details") << "MentalDetails" << QVariant("AUNT, 1990") << "txtMentalDetails" << "AUNT, 1990" << QVariant("AUNT, 1990");
        QTest::newRow("height") << "Height" << QVariant("5'4\"") << "txtHt" << "5'4\"" << QVariant("5'4\"");
        QTest::newRow("sub-form") << "Varicose" << QVariant("NONE") << "sub.txtVeins" << "NONE" << QVariant("NONE");
        QTest::newRow("blood type") << "BloodType" << QVariant(" O+ ") << "sub.txtType" << " O+ " << QVariant("O+");
        QTest::newRow("longer than its box") << "Tonsils" << QVariant("NOT ENLARGED") << "sub.txtTonsils" << "NOT ENLARGED"
                                             << QVariant("NOT ENLARGED");
        // A stored tooth longer than its one-character box still shows whole and saves back whole.
        QTest::newRow("tooth longer than its box") << "UpperL2" << QVariant("xv") << "txtUpperL2" << "xv" << QVariant("xv");
        QTest::newRow("sub-form Null") << "Patellar" << null << "sub.txtPattellar" << "" << QVariant("");
        QTest::newRow("upper right 1") << "UpperR1" << QVariant("x") << "txtUpperR1" << "x" << QVariant("x");
        QTest::newRow("upper left 8") << "UpperL8" << QVariant("v") << "txtUpperL8" << "v" << QVariant("v");
        QTest::newRow("lower right 5") << "LowerR5" << QVariant("o") << "txtLowerR5" << "o" << QVariant("o");
        QTest::newRow("lower left 3") << "LowerL3" << QVariant("f") << "txtLowerL3" << "f" << QVariant("f");
        // Teeth keep a blank both when shown and when saved, unlike other boxes.
        QTest::newRow("tooth blank") << "LowerL1" << QVariant(" ") << "txtLowerL1" << " " << QVariant(" ");
        QTest::newRow("tooth Null") << "UpperR8" << null << "txtUpperR8" << "" << QVariant("");
        QTest::newRow("mental answer") << "Mental" << QVariant("YES") << "txtMental" << "YES" << QVariant("YES");
        QTest::newRow("tb answer Null") << "TB" << null << "txtTB" << "" << QVariant("");
        QTest::newRow("tb answer blanks") << "TB" << QVariant(" NO ") << "txtTB" << " NO " << QVariant("NO");
        // Only the exact upper-case letters select a rating (A=0, B=1, C=2, D=3). Any other stored
        // value, Null included, selects none and is saved back unchanged.
        QTest::newRow("rating A") << "Rating" << QVariant("A") << "rating" << "0" << QVariant("A");
        QTest::newRow("rating C") << "Rating" << QVariant("C") << "rating" << "2" << QVariant("C");
        QTest::newRow("rating D") << "Rating" << QVariant("D") << "rating" << "3" << QVariant("D");
        QTest::newRow("rating lower") << "Rating" << QVariant("c") << "rating" << "-1" << QVariant("c");
        QTest::newRow("rating blank after") << "Rating" << QVariant("B ") << "rating" << "-1" << QVariant("B ");
        QTest::newRow("rating other") << "Rating" << QVariant("E") << "rating" << "-1" << QVariant("E");
        QTest::newRow("rating empty") << "Rating" << QVariant("") << "rating" << "-1" << QVariant("");
        QTest::newRow("rating Null") << "Rating" << null << "rating" << "-1" << null;
        // The date reopens as MM/dd/yyyy and is stored again with the same date and time.
        QTest::newRow("date") << "Transdate" << QVariant("2025-01-31 00:00:00") << "dtExamDate" << "01/31/2025"
                              << QVariant("2025-01-31 00:00:00");
    }
    void decodeAndSaveBack()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, box);
        QFETCH(QString, shown);
        QFETCH(QVariant, saved);
        TestDb db;
        seedBasics(db);
        {
            frmPEDastrel exam;
            writeIdentity(exam);
            // Option 1 stores "B", so a row where Rating isn't the column under test still holds a
            // known rating.
            exam.examForm()->optRating()->setValue(1);
            exam.SaveDastrelResult();
        }
        db.exec(QString("UPDATE Bravik..tbPEDastrel SET %1 = ?").arg(column), {stored});
        const Recordset rs = db.conn().call("Bravik..spBrv_ViewResult", {"1", "ID200"});
        QCOMPARE(rs.recordCount(), 1);
        frmPEDastrel exam;
        // The department head is passed as code "D007" and a name with a trailing blank. The code
        // goes to txtHCode and the name is kept as given.
        DastrelLoad::fill(exam, rs, "D001", "VILLANUEVA, RAMON SANTOS", "D007", "OCAMPO, TERESITA ");
        if (box == "rating")
            QCOMPARE(QString::number(exam.examForm()->optRating()->value()), shown);
        else if (box == "dtExamDate")
            QCOMPARE(exam.dtExamDate->date().toString("MM/dd/yyyy"), shown);
        else
            QCOMPARE(boxOf(exam, box)->text(), shown);
        QCOMPARE(exam.box("txtTransNo"), QString());
        QCOMPARE(exam.examForm()->box("txtHCode"), QString("D007"));
        QCOMPARE(exam.examForm()->box("txtDeptHead"), QString("OCAMPO, TERESITA "));

        exam.SaveDastrelResult();
        const Recordset after = db.exec("SELECT * FROM Bravik..tbPEDastrel WHERE IDNum = 'ID200'");
        // An invalid expected value means the column must be Null, not an empty string.
        if (!saved.isValid())
            QVERIFY2(after.isNull(column), qPrintable(after.text(column)));
        else
            QCOMPARE(after.text(column), saved.toString());
        // The department head code written by the fill is what gets stored in DeptHead.
        QCOMPARE(after.text("DeptHead"), QString("D007"));
    }

    // The cursor starts in the first history box; Enter moves on as Tab
    // does, along the dental chart as it is shown; Esc on the sub-form only
    // hides it.
    void keyboard()
    {
        TestDb db;
        seedBasics(db);
        ScriptedHost host;
        MsgQueue msgs;
        auto exam = std::make_unique<frmPEDastrel>();
        writeIdentity(*exam);
        QStringList focus;
        // The sub-form handler runs when the main window's cmdNext shows the sub-form. So its
        // entries ("txtEars", "txtHR", "shown") come in the middle of the main window's list.
        host.on("frmExamDastrel", [&](QDialog* w) {
            focus << w->focusWidget()->objectName();
            type(w, "txtEars", "CLEAN");
            QTest::keyClick(child(w, "txtEars"), Qt::Key_Return);
            focus << w->focusWidget()->objectName();
            // Escape does nothing in a window where findings are typed.
            QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
            focus << (w->isVisible() ? "shown" : "hidden");
            click(w, "cmdCancel");
        });
        host.on("frmPEDastrel", [&](QDialog* w) {
            focus << w->focusWidget()->objectName();
            // Return in the position box moves on to the height box, just as Tab would.
            QTest::keyClick(child(w, "txtPosition"), Qt::Key_Return);
            focus << w->focusWidget()->objectName();
            // Focus is given with a mouse reason, as a click would give it. Return then moves from
            // the first upper-left tooth on to the first upper-right one.
            child(w, "txtUpperL1")->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(child(w, "txtUpperL1"), Qt::Key_Return);
            focus << w->focusWidget()->objectName();
            click(w, "cmdNext");
            // Cancel on the sub-form kept what was typed: the ears box still reads "CLEAN".
            focus << child(static_cast<frmPEDastrel*>(w)->examForm(), "txtEars")->text();
            click(w, "cmdCancel");
        });
        showModal(exam.get());
        QCOMPARE(focus, QStringList({"txtPosition", "txtHt", "txtUpperR1", "txtEars", "txtHR", "shown", "CLEAN"}));
    }

    // The department head is picked from the doctors; a pick closed without
    // a choice changes nothing; the code is stored, the name is not.
    void doctorPicks()
    {
        TestDb db;
        seedBasics(db);
        ScriptedHost host;
        MsgQueue msgs;
        CodeSearch search;
        search.setConnection(&db.user().sqlconnection());
        // The pick windows use this global search. It is cleared after showModal because the local
        // object dies at the end of the test.
        Globals::objCodeSearch = &search;
        auto exam = std::make_unique<frmPEDastrel>();
        writeIdentity(*exam);
        QStringList seen;
        host.on("frmExamDastrel", [&](QDialog* w) {
            // once() handles only the next pick window, so it is registered before the click that
            // opens it. A second once() then handles the examiner pick.
            host.once("frmCodeSearchList", [&](QDialog* d) {
                auto* list = qobject_cast<frmCodeSearchList*>(d);
                QTest::keyClicks(list->txtSearch, "OCAMPO");
                QTest::keyClick(list->txtSearch, Qt::Key_Return);
            });
            click(w, "cmdDeptHead");
            // Cancelling the examiner pick leaves the code and name written by writeIdentity.
            host.once("frmCodeSearchList", [&](QDialog* d) { qobject_cast<frmCodeSearchList*>(d)->cmdCancel->click(); });
            click(w, "cmdExaminer");
            seen << child(w, "txtHCode")->text() << child(w, "txtDeptHead")->text() << child(w, "txtECode")->text()
                 << child(w, "txtExaminer")->text();
            click(w, "cmdOk");
        });
        host.on("frmPEDastrel", [&](QDialog* w) {
            click(w, "cmdNext");
            click(w, "cmdSave");
        });
        showModal(exam.get());
        Globals::objCodeSearch = nullptr;
        QCOMPARE(seen, QStringList({"D007", "OCAMPO, TERESITA ", "D001", "VILLANUEVA, RAMON SANTOS"}));
        // Only the codes are stored: the examiner keeps D001, and the department head becomes
        // D007.
        QCOMPARE(db.scalar("SELECT Examiner || '/' || DeptHead FROM Bravik..tbPEDastrel"), QString("D001/D007"));
    }

    // A rating the person chooses after reopening replaces the kept one.
    void chosenRatingReplacesKeptOne()
    {
        TestDb db;
        seedBasics(db);
        {
            frmPEDastrel exam;
            writeIdentity(exam);
            exam.SaveDastrelResult();
        }
        // A rating that no option decodes is kept when the row is reopened, but a chosen option
        // replaces it.
        db.exec("UPDATE Bravik..tbPEDastrel SET Rating = 'x'");
        const Recordset rs = db.conn().call("Bravik..spBrv_ViewResult", {"1", "ID200"});
        frmPEDastrel exam;
        DastrelLoad::fill(exam, rs, "D001", "", "", "");
        // The sub-form is shown so that the click reaches a visible option, then hidden again
        // before the values are read.
        exam.examForm()->show();
        click(exam.examForm(), "optRating(1)");
        exam.examForm()->hide();
        // Option 1 gives "B" at value 100 (index 99) in place of the kept "x".
        QCOMPARE(exam.SaveDastrelValues().at(99).toString(), QString("B"));
    }

    // From the menu as a person works: a new entry saved, found again by the
    // company result search, reopened with every value in place, refused
    // until "&Result Entry", then saved unchanged: the stored row is the same.
    void saveReopenSaveRoundTrip()
    {
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        QHash<QString, QString> typed;
        {
            frmPEDastrel exam;
            writeIdentity(exam);
            int n = 0;
            for (const Placement& p : placements()) {
                QLineEdit* box = boxOf(exam, p.box);
                // One-character boxes cycle through the five characters, including a blank at n %
                // 5 == 3. Other boxes get "V" followed by their index, so every value is distinct.
                box->setText(box->maxLength() == 1 ? QString("xvo f"[n % 5]) : QString("V%1").arg(n));
                typed.insert(p.box, box->text());
                ++n;
            }
            exam.examForm()->setBox("txtHCode", "D007");
            // Option 2 is rating "C", which the results list shows as "EXAMINATION RATING : C".
            exam.examForm()->optRating()->setValue(2);
            exam.SaveDastrelResult();
        }
        const QStringList first = storedDastrel(db, "ID200");
        QVERIFY(!first.isEmpty());
        QVERIFY(first.contains("Mental=" + typed["txtMental"]));
        QVERIFY(first.contains("TB=" + typed["txtTB"]));
        // UpperR4 is one of the boxes that got the blank, and the blank is stored untrimmed.
        QVERIFY(first.contains("UpperR4= "));

        host.on("frmExamDastrel", [&](QDialog* w) {
            QCOMPARE(child(w, "txtFeces")->text(), typed["sub.txtFeces"]);
            // Only the code D007 was stored, but the reopened sub-form shows the department head's
            // name again.
            QCOMPARE(child(w, "txtDeptHead")->text(), QString("OCAMPO, TERESITA "));
            click(w, "cmdOk");
        });
        int reopened = 0;
        host.on("frmPEDastrel", [&](QDialog* w) {
            ++reopened;
            QCOMPARE(child(w, "txtHospNo")->text(), QString("H200"));
            QCOMPARE(child(w, "txtMental")->text(), typed["txtMental"]);
            QCOMPARE(child(w, "txtTB")->text(), typed["txtTB"]);
            QCOMPARE(child(w, "txtUpperR4")->text(), QString(" "));
            QCOMPARE(child<DatePicker>(w, "dtExamDate")->date(), QDate(2026, 3, 7));
            click(w, "cmdSave");
            QCOMPARE(msgs.lastText(), ClientExamWindow::kRefusal);
            click(w, "cmdNext");
            click(w, "cmdSave");
        });
        host.on("frmSearchCompanyResult", [&](QDialog* w) {
            auto* s = static_cast<frmSearchCompanyResult*>(w);
            // A lower-case partial name still finds the saved patient.
            QTest::keyClicks(s->txtLastName, "san");
            click(w, "cmdSearch");
            QCOMPARE(s->lblNumber->text(), QString("1"));
            s->grdPatient->setRow(1);
            s->grdPatient_DblClick();
            QCOMPARE(s->grdResults->Rows(), 2);
            QCOMPARE(s->grdResults->TextMatrix(1, 1), QString("ID200"));
            QCOMPARE(s->grdResults->TextMatrix(1, 2), QString("03/07/2026"));
            QCOMPARE(s->grdResults->TextMatrix(1, 3), QString("EXAMINATION RATING : C"));
            s->grdResults->setRow(1);
            s->CompanyResultLoad();
            click(w, "cmdClose");
        });
        MenuCommands::run(MenuId::DastrelResult);
        QCOMPARE(reopened, 1);
        QCOMPARE(msgs.texts().last(), QString("Data successfully saved."));
        QCOMPARE(storedDastrel(db, "ID200"), first);
        // Once the round trip is over, the result-entry flag is back at 0.
        QCOMPARE(Globals::intResultEntryOpened, short(0));
    }

    // A save that fails shows the database's message; both windows keep what
    // was typed, nothing is stored, and a later save goes through.
    void failedSaveKeepsEverything()
    {
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        // Every save through this procedure fails with a database error until the real procedures
        // are registered again below.
        ProcedureRegistry::instance().add("Bravik..spBrv_SavePEDastrel", [](Connection&, const QVariantList&) -> ProcResult {
            throw DbError("disk full");
        });
        host.on("frmExamDastrel", [&](QDialog* w) {
            type(w, "txtHemoglobin", "13.5");
            click(w, "optRating(2)");
            click(w, "cmdOk");
        });
        QStringList viewers;
        host.on("frmReportView", [&](QDialog* w) { viewers << w->windowTitle(); w->close(); });
        auto exam = std::make_unique<frmPEDastrel>();
        writeIdentity(*exam);
        bool kept = false;
        host.on("frmPEDastrel", [&](QDialog* w) {
            auto* e = static_cast<frmPEDastrel*>(w);
            click(w, "cmdNext");
            type(w, "txtPosition", "WELDER");
            type(w, "txtMental", "NO");
            click(w, "cmdSave");
            // Print saves first, so it fails the same way and opens no report viewer. That is why
            // two messages mention the error.
            click(w, "cmdPrint");
            // Checked while the window is still open: the typed values, the sub-form's hemoglobin
            // and rating, and the result-entry flag must all have survived both failures.
            kept = w->isVisible() && e->box("txtPosition") == "WELDER" && e->box("txtMental") == "NO"
                && e->examForm()->box("txtHemoglobin") == "13.5" && e->examForm()->optRating()->value() == 2
                && Globals::intResultEntryOpened == 1;
            // Restores the real save procedure, so the next save stores the row.
            hisdb::registerProcedures();
            click(w, "cmdSave");
        });
        showModal(exam.get());
        QVERIFY(kept);
        QCOMPARE(viewers, QStringList());
        QCOMPARE(msgs.count(), 3);
        QVERIFY(msgs.texts().at(0).contains("disk full"));
        QVERIFY(msgs.texts().at(1).contains("disk full"));
        QCOMPARE(msgs.texts().at(2), QString("Data successfully saved."));
        // Rating option 2 was stored as "C", alongside the values typed before the failures.
        QCOMPARE(db.scalar("SELECT Position || '/' || Mental || '/' || Hemoglobin || '/' || Rating "
                           "FROM Bravik..tbPEDastrel WHERE IDNum = 'ID200'"),
                 QString("WELDER/NO/13.5/C"));
    }

    // On the demo data, as the demo supervisor: the Dastrel entry lists the
    // pending requests; a chosen one opens the window with that row written
    // in; the result is saved and printed, found again by the result search
    // with the demo's stored results, reopened with every value, and saved
    // again unchanged.
    void demoEntryFromTheMenu()
    {
        TestDb db;
        // Builds the demo data using the cipher function, then logs in as the demo supervisor.
        hisdb::createDemoData(db.conn(), &encipherDemo);
        db.loginAs("ADMIN");
        MsgQueue msgs;
        ScriptedHost host;
        QStringList row;
        QString chosenId;
        QStringList viewers;
        QString printed;
        int printedPages = 0;
        host.on("frmReportView", [&](QDialog* w) {
            viewers << w->windowTitle();
            // The report and its document may be absent, so both are checked before the text and
            // page count are read.
            if (Globals::objReport && Globals::objReport->document()) {
                printed = Globals::objReport->document()->toPlainText();
                printedPages = Globals::objReport->document()->pageCount();
            }
            w->close();
        });
        host.on("frmExamDastrel", [&](QDialog* w) {
            // The sub-form's examiner must come from columns 10 and 11 of the request chosen in
            // the list.
            QCOMPARE(child(w, "txtECode")->text(), row.value(10));
            QCOMPARE(child(w, "txtExaminer")->text(), row.value(11));
            QVERIFY(!child(w, "txtECode")->text().trimmed().isEmpty());
            type(w, "txtHemoglobin", "14.1");
            type(w, "txtType", "B+");
            click(w, "cmdOk");
        });
        host.on("frmPEDastrel", [&](QDialog* w) {
            // Pairs each identity box with the column of the chosen request row it must show.
            const QList<QPair<const char*, int>> identity{{"txtSname", 1}, {"txtFname", 2}, {"txtMname", 3},
                                                          {"txtContNo", 4}, {"txtHospNo", 5}, {"txtTransNo", 8},
                                                          {"txtIDNum", 9}};
            for (const auto& [box, col] : identity)
                QCOMPARE(child(w, box)->text(), row.value(col));
            // A new entry is stamped with today's date, not a stored one.
            QCOMPARE(child<DatePicker>(w, "dtExamDate")->date(), QDate::currentDate());
            click(w, "cmdNext");
            type(w, "txtPosition", "ASSEMBLER");
            type(w, "txtMental", "NONE");
            // Print saves and then prints. No message is expected, so the save must go through.
            click(w, "cmdPrint");
        });
        host.on("frmSearchCompany", [&](QDialog* w) {
            auto* s = static_cast<frmSearchCompany*>(w);
            QVERIFY(s->lblNumber->text().toInt() >= 1);
            QCOMPARE(s->windowTitle(), QString("Search Company ( Dastrel )"));
            for (int c = 0; c < s->grdPatient->Cols(); ++c)
                row << s->grdPatient->TextMatrix(1, c);
            // Column 9 holds the ID the result is saved under.
            chosenId = row.value(9).trimmed();
            s->grdPatient->setRow(1);
            QTest::keyClick(s->grdPatient, Qt::Key_Return);
            click(w, "cmdClose");
        });
        MenuCommands::run(MenuId::Dastrel);
        QVERIFY(!chosenId.isEmpty());
        QCOMPARE(viewers, QStringList{"Report Generation"});
        QCOMPARE(msgs.texts(), QStringList());
        // The printout is the saved result, on one page.
        QCOMPARE(printedPages, 1);
        for (const QString& t : {QString("DASTREL COMPANY"), QString("ASSEMBLER"), QString("NONE"), QString("14.1"),
                                 row.value(1).trimmed(), row.value(11).trimmed()})
            QVERIFY2(printed.contains(t), qPrintable(t + " missing from:\n" + printed));
        QCOMPARE(db.scalar("SELECT Position || '/' || Mental || '/' || Hemoglobin || '/' || BloodType || '/' || CompanyCode "
                           "FROM Bravik..tbPEDastrel WHERE IDNum = ?", {chosenId}),
                 QString("ASSEMBLER/NONE/14.1/B+/C2"));
        // The last name is taken from the first run so the result search can look for the same
        // patient.
        const QString lastName = row.value(1).trimmed();
        const QStringList first = storedDastrel(db, chosenId);

        int opened = 0;
        host.on("frmExamDastrel", [&](QDialog* w) {
            QCOMPARE(child(w, "txtHemoglobin")->text(), QString("14.1"));
            click(w, "cmdOk");
        });
        host.on("frmPEDastrel", [&](QDialog* w) {
            ++opened;
            QCOMPARE(child(w, "txtPosition")->text(), QString("ASSEMBLER"));
            QCOMPARE(child(w, "txtMental")->text(), QString("NONE"));
            click(w, "cmdNext");
            click(w, "cmdSave");
        });
        int demoResults = 0;
        host.on("frmSearchCompanyResult", [&](QDialog* w) {
            auto* s = static_cast<frmSearchCompanyResult*>(w);
            QTest::keyClicks(s->txtLastName, "%");
            // "%" is matched as itself, so the list is left with only its heading row.
            click(w, "cmdSearch");   // a literal "%": nobody
            QCOMPARE(s->grdPatient->Rows(), 1);
            s->txtLastName->clear();
            QTest::keyClicks(s->txtLastName, lastName);
            click(w, "cmdSearch");
            const int patient = [&] {
                // The demo may list several patients with this last name, so the row is found by
                // matching the hospital number in column 5.
                for (int r = 1; r < s->grdPatient->Rows(); ++r)
                    if (s->grdPatient->TextMatrix(r, 5).trimmed() == row.value(5).trimmed())
                        return r;
                return -1;
            }();
            QVERIFY(patient > 0);
            s->grdPatient->setRow(patient);
            s->grdPatient_DblClick();
            for (int r = 1; r < s->grdResults->Rows(); ++r) {
                // Only the result saved in the first run is loaded. The demo's other stored
                // results are only counted.
                if (s->grdResults->TextMatrix(r, 1).trimmed() == chosenId) {
                    s->grdResults->setRow(r);
                    s->CompanyResultLoad();
                }
            }
            // The demo's stored Dastrel results are found as well.
            demoResults = db.scalar("SELECT COUNT(*) FROM Bravik..tbPEDastrel WHERE IDNum <> ?", {chosenId}).toInt();
            click(w, "cmdClose");
        });
        MenuCommands::run(MenuId::DastrelResult);
        QCOMPARE(opened, 1);
        QVERIFY(demoResults > 0);
        // Reopening and saving unchanged must leave the row exactly as the first run stored it.
        QCOMPARE(storedDastrel(db, chosenId), first);
    }

    // The demo's stored results are listed with their rating and examiners.
    void demoResultsListed()
    {
        TestDb db;
        hisdb::createDemoData(db.conn(), &encipherDemo);
        // The results are ordered by IDNum, so the text() calls below read the first stored
        // result.
        const Recordset stored = db.exec("SELECT HospNum, LastName, IDNum FROM Bravik..tbPEDastrel ORDER BY IDNum");
        QVERIFY(stored.recordCount() >= 2);
        // Mode "0" searches patients by last name for company C2, and mode "1" lists one hospital
        // number's results.
        const Recordset patients = db.conn().call("Bravik..spBrv_SearchCompanyResult", {"0", "C2", stored.text("LastName"), ""});
        QVERIFY(patients.recordCount() >= 1);
        const Recordset results = db.conn().call("Bravik..spBrv_SearchCompanyResult", {"1", "C2", "", stored.text("HospNum")});
        QVERIFY(results.recordCount() >= 1);
        QVERIFY(results.text("Status").startsWith("EXAMINATION RATING : "));
        QVERIFY(!results.text("MedicalExaminer").isEmpty());
        QVERIFY(!results.text("DeptHeadCode").isEmpty());
        // Other companies' codes find none of them.
        QCOMPARE(db.conn().call("Bravik..spBrv_SearchCompanyResult", {"1", "P19", "", stored.text("HospNum")}).recordCount(),
                 db.exec("SELECT COUNT(*) AS n FROM Bravik..tbPEPyrond WHERE HospNum = ?", {stored.text("HospNum")}).text("n").toInt());
    }
};

QTEST_MAIN(TestDastrel)
#include "test_dastrel.moc"
