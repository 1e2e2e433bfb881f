/*
 * Holds what the package registration window and its editing window share, all working on a
 * RegistrationBoxes set found by object name. The examiner and account picks go through the global
 * code search and write their results with showStoredText, while the stored examiner comes from a
 * Bravik procedure. The control number is checked twice through otherHolder: by controlNumberTest
 * when the box is left, and again by saveUnderControlNumber inside the save transaction. A
 * patient's own number is never counted as a duplicate. Case-type letters are mapped to and from
 * option indexes, and the charge-slip helpers ask and then preview the report.
 */
#include "posting/RegistrationCommon.h"
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "core/ModFuncRoutines.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/Connection.h"
#include "platform/ui/StoredText.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/WaitCursor.h"
#include "platform/user/CurrentUser.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace RegistrationCommon {

OptionGroup* optionArray(QWidget* window, const QString& base, int count)
{
    auto* group = new OptionGroup(window);
    // Every button from base_0 to base_(count-1) must exist: the assert stops only a debug build,
    // and the renaming below dereferences the button either way.
    for (int i = 0; i < count; ++i) {
        auto* button = window->findChild<QRadioButton*>(QStringLiteral("%1_%2").arg(base).arg(i));
        Q_ASSERT(button);
        button->setObjectName(OptionGroup::arrayName(base, i));
        group->add(button, i);
    }
    return group;
}

RegistrationBoxes findBoxes(QWidget* w)
{
    // A name missing from the form leaves its pointer null. The three option groups are never set
    // here; the caller fills them with optionArray.
    RegistrationBoxes b;
    auto edit = [w](const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name)); };
    auto push = [w](const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); };
    b.txtSname = edit("txtSname");
    b.txtFname = edit("txtFname");
    b.txtMname = edit("txtMname");
    b.txtBirth = edit("txtBirth");
    b.txtAge = edit("txtAge");
    b.txtHospNo = edit("txtHospNo");
    b.txtAdmNo = edit("txtAdmNo");
    b.txtControlNo = edit("txtControlNo");
    b.txtWork = edit("txtWork");
    b.txtSSS = edit("txtSSS");
    b.txtCode = edit("txtCode");
    b.txtCompany = edit("txtCompany");
    b.txtDoctorID = edit("txtDoctorID");
    b.txtExaminer = edit("txtExaminer");
    b.cmdSearchAccount = push("cmdSearchAccount");
    b.cmdExaminer = push("cmdExaminer");
    b.cmdSave = push("cmdSave");
    b.cmdCancel = push("cmdCancel");
    return b;
}

void showAge(const RegistrationBoxes& b)
{
    // An empty birth date leaves the age box as it was. Only a non-empty one that GetAgeFromDate
    // rejects by throwing clears it.
    if (b.txtBirth->text().isEmpty())
        return;
    try {
        b.txtAge->setText(QString::number(ModFunc::GetAgeFromDate(b.txtBirth->text())));
    } catch (const std::exception&) {
        // A birth date that is not a date has no age.
        b.txtAge->clear();
    }
}

bool isWalkIn(const RegistrationBoxes& b)
{
    // The comparison is exact and untrimmed, so "walkin" or "WALKIN " is not a walk-in.
    return b.txtAdmNo->text() == QLatin1String("WALKIN");
}

void fillMedicalExaminer(const RegistrationBoxes& b, const QString& idNum)
{
    const Recordset rs = Globals::objCurrentUser->sqlconnection().call(QStringLiteral("Bravik..spBrv_GetDoctorName"), {idNum});
    // With no row for the id, both examiner boxes keep whatever they held.
    if (rs.isEmpty())
        return;
    showStoredText(b.txtDoctorID, rs.text(QStringLiteral("DoctorId")));
    showStoredText(b.txtExaminer, rs.text(QStringLiteral("Doctor")));
}

void pickExaminer(const RegistrationBoxes& b)
{
    CodeSearch& search = *Globals::objCodeSearch;
    if (!search.SearchListing(QString(), 1))
        return;
    const CodeSearch::Doctor& d = search.DoctorRecord;
    showStoredText(b.txtDoctorID, d.ResultCode.trimmed());
    // Each part is trimmed and joined as "LAST, FIRST MIDDLE". With an empty middle name the text
    // still ends in the space.
    showStoredText(b.txtExaminer, d.LastName.trimmed() + QStringLiteral(", ") + d.FirstName.trimmed() + QLatin1Char(' ')
                                       + d.MiddleName.trimmed());
}

void pickAccount(const RegistrationBoxes& b)
{
    CodeSearch& search = *Globals::objCodeSearch;
    // A false result, whether the code is unknown or the clerk closes the list without choosing,
    // gives the same "does not exist" message and leaves both boxes unchanged.
    if (!search.SearchListing(b.txtCode->text().trimmed(), 3)) {
        MsgBox(QStringLiteral("Account Code does not exist..."), MsgIcon::Critical);
        return;
    }
    const CodeSearch::Company& co = search.CompanyRecord;
    if (co.Class == QLatin1String("S")) {
        // An account that may not be charged is not taken into the boxes.
        MsgBox(QStringLiteral("Invalid Account Code..."), MsgIcon::Critical);
        return;
    }
    showStoredText(b.txtCode, co.AccountNumber);
    showStoredText(b.txtCompany, co.CompanyName);
}

namespace {

// The other patient who holds the control number of the boxes, as
// "LAST, FIRST"; empty when the number is free or held by this patient.
QString otherHolder(Connection& c, const RegistrationBoxes& b)
{
    const Recordset rs = c.call(QStringLiteral("Bravik..spBrv_DuplicateControlNo"), {b.txtControlNo->text().trimmed()});
    // Sameness is judged on the trimmed hospital number, so a patient re-saved under their own
    // control number passes.
    if (rs.isEmpty() || rs.text(QStringLiteral("HospNum")) == b.txtHospNo->text().trimmed())
        return QString();
    return rs.text(QStringLiteral("LastName")) + QStringLiteral(", ") + rs.text(QStringLiteral("FirstName"));
}

void refuseControlNumber(const RegistrationBoxes& b, const QString& holder)
{
    MsgBox(QStringLiteral("You have entered a duplicate Control No.\n(%1)").arg(holder), MsgIcon::Exclamation, MsgButtons::OK,
           QStringLiteral("Message"));
    // Clearing and refocusing puts the clerk back into the box, where leaving it runs the test
    // again on the new number.
    b.txtControlNo->clear();
    b.txtControlNo->setFocus();
}

} // namespace

bool controlNumberTest(const RegistrationBoxes& b)
{
    const QString holder = otherHolder(Globals::objCurrentUser->sqlconnection(), b);
    if (holder.isEmpty())
        return true;
    refuseControlNumber(b, holder);
    return false;
}

bool saveUnlessHeld(const std::function<QString(Connection&)>& holder, const std::function<void(Connection&)>& save,
                    const std::function<void(const QString& holder)>& refuse)
{
    Connection& c = Globals::objCurrentUser->sqlconnection();
    QString held;
    // The message waits until the transaction has ended, so no clerk's answer
    // keeps the database locked.
    inTransaction(c, [&] {
        // held is captured by reference so that it can be read after the transaction, when the
        // refusal message is shown. When it is non-empty, save is never called and the transaction
        // ends with nothing written.
        held = holder(c);
        if (held.isEmpty())
            save(c);
    });
    // An exception from holder or save leaves through inTransaction before this point, so refuse
    // is called only for a real holder.
    if (held.isEmpty())
        return true;
    refuse(held);
    return false;
}

bool saveUnderControlNumber(const RegistrationBoxes& b, const std::function<void(Connection&)>& save)
{
    return saveUnlessHeld([&b](Connection& c) { return otherHolder(c, b); }, save,
                          [&b](const QString& holder) { refuseControlNumber(b, holder); });
}

QString caseType(const OptionGroup& optCase)
{
    static const char* const letters[] = {"P", "A", "E", "C", "O"};
    // Option 5, which the registration form has, is not in this table, so it gives "U" just as no
    // option does. Example: option 2 on gives "E".
    for (int i = 0; i < 5; ++i)
        if (optCase.button(i) && optCase.button(i)->isChecked())
            return QLatin1String(letters[i]);
    return QStringLiteral("U");
}

int caseOption(const QString& letter)
{
    static const QString letters = QStringLiteral("PAECOU");
    // The size check matters because indexOf of an empty string would return 0 and read as "P".
    // With it, "E" gives 2, "U" gives 5, and "", "PA" or a lower-case "p" give -1.
    if (letter.size() != 1)
        return -1;
    return int(letters.indexOf(letter));
}

void printChargeSlip(const QString& refNum, const QString& idNum, const QString& kind)
{
    QString database = QStringLiteral("Bravik");
    bool opened = false;
    {
        // The wait cursor lives only in this block, so it is gone before the preview shows. The
        // preview appears only when OpenReport reports success.
        WaitCursor wait;
        opened = ModFunc::OpenReport(database, QStringLiteral("\\ChargeSlip.rpt"),
                                     {Globals::strHospitalName, Globals::strHospitalAddress, refNum, idNum, kind});
    }
    if (opened)
        ModFunc::ShowReport(false, QStringLiteral("Chargelip Printing..."), false);
}

void offerChargeSlip(const QString& refNum, const QString& idNum, const QString& kind)
{
    if (MsgBox(QStringLiteral("Data successfully saved. Do you want to print chargeslips?"), MsgIcon::Question,
               MsgButtons::YesNo, QStringLiteral("Message"))
        == MsgResult::Yes)
        printChargeSlip(refNum, idNum, kind);
}

} // namespace RegistrationCommon
