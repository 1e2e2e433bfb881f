/*
 * Edits the older-form final result kept in Globals::FinalResultBuffer. On load the buffer is
 * shown when it holds a loaded result or the menu mode is "SearchResult"; in "SearchRequest" only
 * the examiner appears. The doctor buttons fill a code and a name from the code search. "&Ok"
 * writes the boxes back, trimmed, and marks the buffer loaded, while "&Cancel" closes without
 * touching it.
 */
#include "older_exam/frmExamination.h"
#include "ui_frmExamination.h"

#include "core/Globals.h"
#include "general_results/GeneralResultsUi.h"
#include "general_results/PhysicalExamRecord.h"
#include "older_exam/FinalResultLifecycle.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/ui/Failure.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using ModFunc::trimBlanks;

namespace {

// The index of a letter in this text is the option's value: "U" is option 1.
const QString kCodes = QStringLiteral("FUP");   // Fit, Unfit, Pending: options 0, 1, 2

// The boxes of the buffer's first thirteen texts, in the buffer's order.
const char* const kResultBoxes[] = {"txtNXray", "txtNECG", "txtNCBC", "txtNUrin", "txtNFeca", "txtNOther",
                                    "txtFXray", "txtFECG", "txtFCBC", "txtFUrin", "txtFFeca", "txtFOther"};

// Pointers into the global buffer, paired by index with kResultBoxes, so both lists must keep one
// order.
QList<QString*> resultTexts()
{
    Globals::FinalResult& b = Globals::FinalResultBuffer;
    return {&b.strNormalXray, &b.strNormalECG, &b.strNormalCBC, &b.strNormalUrinalysis, &b.strNormalFecalysis,
            &b.strNormalOthers, &b.strFindingXray, &b.strFindingECG, &b.strFindingCBC, &b.strFindingUrinalysis,
            &b.strFindingFecalysis, &b.strFindingOthers};
}

} // namespace

frmExamination::frmExamination(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmExamination>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    txtRemarks = ui->txtRemarks;
    txtRecoMemo = ui->txtRecoMemo;
    optRecommend = new OptionGroup(this);
    optRecommend->add(ui->optRecommend_0, 0);
    optRecommend->add(ui->optRecommend_1, 1);
    optRecommend->add(ui->optRecommend_2, 2);
    // Fit is the preset, and it stays when the buffer's recommendation is not one of the three
    // letters.
    optRecommend->setValue(0);
    GeneralResultsUi::fixedDialog(this);
    ui->txtNXray->setFocus();

    connect(ui->cmdExaminer, &QPushButton::clicked, this, guarded([this] { cmdExaminer_Click(); }));
    connect(ui->cmdDeptHead, &QPushButton::clicked, this, guarded([this] { cmdDeptHead_Click(); }));
    connect(ui->cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOK_Click(); }));
    connect(ui->cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
}

frmExamination::~frmExamination() = default;

QLineEdit* frmExamination::box(const QString& name) const
{
    // Looks the box up by object name, so the names in kResultBoxes must match the form's boxes.
    return findChild<QLineEdit*>(name);
}

void frmExamination::showBuffer()
{
    const Globals::FinalResult& b = Globals::FinalResultBuffer;
    // Checking for empty first matters because QString::indexOf finds an empty text at 0, which
    // would select Fit; a text of two or more letters also leaves the preset.
    const qsizetype code = b.strRecommendation.isEmpty() ? -1 : kCodes.indexOf(b.strRecommendation);
    if (b.strRecommendation.size() == 1 && code >= 0)
        optRecommend->setValue(int(code));
    const QList<QString*> texts = resultTexts();
    for (int i = 0; i < texts.size(); ++i)
        showStoredText(box(QString::fromLatin1(kResultBoxes[i])), *texts[i]);
    txtRemarks->setPlainText(b.strRemarks);
    txtRecoMemo->setPlainText(b.strRecoMemo);
    showStoredText(ui->txtECode, b.strExaminerCode);
    showStoredText(ui->txtHCode, b.strDeptHeadCode);
    showStoredText(ui->txtExaminer, b.strExaminerName);
    showStoredText(ui->txtDeptHead, b.strDeptHeadName);
}

// A loaded final result is shown whatever the menu mode, so that "&Ok"
// never writes empty texts over it; otherwise the mode decides: the whole
// buffer in "SearchResult", the request's examiner in "SearchRequest".
void frmExamination::onLoad()
{
    const QString& mode = Globals::strMenuMode;
    if (FinalResultLifecycle::isLoaded() || mode == QLatin1String("SearchResult")) {
        showBuffer();
    } else if (mode == QLatin1String("SearchRequest")) {
        showStoredText(ui->txtECode, Globals::FinalResultBuffer.strExaminerCode);
        showStoredText(ui->txtExaminer, Globals::FinalResultBuffer.strExaminerName);
    }
}

bool frmExamination::pickDoctor(QLineEdit* code, QLineEdit* name)
{
    CodeSearch* search = Globals::objCodeSearch;
    // With no code search object, or with a listing that returns false, both boxes stay unchanged.
    if (!search || !search->SearchListing(QString(), 1))
        return false;
    const CodeSearch::Doctor& d = search->DoctorRecord;
    showStoredText(code, trimBlanks(d.ResultCode));
    // The code is trimmed, and the name is built by PhysicalExamRecord::doctorName from the
    // record's three name parts.
    showStoredText(name, PhysicalExamRecord::doctorName(d.LastName, d.FirstName, d.MiddleName));
    return true;
}

void frmExamination::cmdExaminer_Click()
{
    // The flag records a pick made in this opening, so that cmdOK_Click writes this doctor's name
    // too.
    if (pickDoctor(ui->txtECode, ui->txtExaminer))
        m_examinerPicked = true;
}

void frmExamination::cmdDeptHead_Click()
{
    if (pickDoctor(ui->txtHCode, ui->txtDeptHead))
        m_deptHeadPicked = true;
}

// Writes the buffer: the recommendation code, the trimmed texts and codes;
// a doctor picked in this opening also brings the name, so that code and
// name stay one doctor.
void frmExamination::cmdOK_Click()
{
    Globals::FinalResult& b = Globals::FinalResultBuffer;
    // qMax keeps a negative option value away from mid, so such a value writes "F", as option 0
    // does; option 2 writes "P".
    b.strRecommendation = kCodes.mid(qMax(0, optRecommend->value()), 1);
    const QList<QString*> texts = resultTexts();
    for (int i = 0; i < texts.size(); ++i)
        *texts[i] = trimBlanks(box(QString::fromLatin1(kResultBoxes[i]))->text());
    b.strRemarks = trimBlanks(txtRemarks->toPlainText());
    b.strRecoMemo = trimBlanks(txtRecoMemo->toPlainText());
    b.strExaminerCode = trimBlanks(ui->txtECode->text());
    b.strDeptHeadCode = trimBlanks(ui->txtHCode->text());
    // Without a pick the buffer keeps its stored name, since the name box was only shown, not
    // chosen.
    if (m_examinerPicked)
        b.strExaminerName = ui->txtExaminer->text();
    if (m_deptHeadPicked)
        b.strDeptHeadName = ui->txtDeptHead->text();
    // Marked loaded so that a later opening shows what was written here instead of the menu mode's
    // view.
    FinalResultLifecycle::markLoaded();
    unloadMe(QDialog::Accepted);
}

void frmExamination::cmdCancel_Click()
{
    // Closing without writing leaves the buffer and its loaded mark as they were.
    unloadMe();
}
