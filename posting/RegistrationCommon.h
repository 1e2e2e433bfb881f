#pragma once
#include <QString>
#include <functional>

class Connection;
class OptionGroup;
class QLineEdit;
class QPushButton;
class QWidget;

// What the package registration window and its editing window share: the
// patient's boxes with their examiner, account and control-number handling,
// the case type, and the charge slip.
struct RegistrationBoxes {
    QLineEdit *txtSname = nullptr, *txtFname = nullptr, *txtMname = nullptr, *txtBirth = nullptr, *txtAge = nullptr;
    QLineEdit *txtHospNo = nullptr, *txtAdmNo = nullptr, *txtControlNo = nullptr, *txtWork = nullptr, *txtSSS = nullptr;
    QLineEdit *txtCode = nullptr, *txtCompany = nullptr, *txtDoctorID = nullptr, *txtExaminer = nullptr;
    QPushButton *cmdSearchAccount = nullptr, *cmdExaminer = nullptr, *cmdSave = nullptr, *cmdCancel = nullptr;
    OptionGroup *optStatus = nullptr, *optSex = nullptr, *optCase = nullptr;
};

namespace RegistrationCommon {

// The option buttons "<base>_0" .. "<base>_<count-1>" of a form as one array,
// renamed "<base>(0)" .. as the search window writes them.
OptionGroup* optionArray(QWidget* window, const QString& base, int count);

// Finds the boxes of a registration form by name.
RegistrationBoxes findBoxes(QWidget* window);

// The age of the birth date; empty when the birth date is not a date.
void showAge(const RegistrationBoxes& b);

// "WALKIN" exactly: the account may be typed and picked.
bool isWalkIn(const RegistrationBoxes& b);

// Bravik..spBrv_GetDoctorName: the examiner stored for the registration.
void fillMedicalExaminer(const RegistrationBoxes& b, const QString& idNum);

// The examiner pick (doctors' list).
void pickExaminer(const RegistrationBoxes& b);

// The account pick of a walk-in. A company of class "S" is refused and not
// taken; a pick without a choice says the account does not exist.
void pickAccount(const RegistrationBoxes& b);

// The control-number test on leaving the box: a number held by another
// hospital number is refused with that patient's name. True when it may stand.
bool controlNumberTest(const RegistrationBoxes& b);

// Runs `save` in one transaction that first asks `holder` who holds the
// control number in a way that refuses it (empty: nobody), so that clerks
// saving at once on several workstations never give one number to two
// patients. When it is held nothing is saved, `refuse` is called with the
// holder once the transaction has ended, and the result is false. A failure
// of `save` rolls everything back and is thrown on.
bool saveUnlessHeld(const std::function<QString(Connection&)>& holder, const std::function<void(Connection&)>& save,
                    const std::function<void(const QString& holder)>& refuse);

// Runs `save` in one transaction that first tests the control number again,
// so that clerks saving at once never give one number to two patients. A
// number taken meanwhile is refused as on leaving the box, nothing is saved
// and the result is false. A failure of `save` rolls back and is thrown on.
bool saveUnderControlNumber(const RegistrationBoxes& b, const std::function<void(Connection&)>& save);

// The case-type letter of the options: the first of options 0 to 4 that is
// on, else "U".
QString caseType(const OptionGroup& optCase);
// The option of a stored case-type letter, -1 for any other value.
int caseOption(const QString& letter);

// Asks "Data successfully saved. Do you want to print chargeslips?" and on
// Yes previews the charge slip of the reference number.
void offerChargeSlip(const QString& refNum, const QString& idNum, const QString& kind);
// Previews a charge slip ("0" per package, "1" per examination or additional charge).
void printChargeSlip(const QString& refNum, const QString& idNum, const QString& kind);

} // namespace RegistrationCommon
