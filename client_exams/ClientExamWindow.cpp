/*
 * Holds the shared button handling of the client examination windows and their findings sub-forms,
 * plus helpers the client forms use to read boxes, gather option arrays and parse stored values.
 * An examination window creates its sub-form lazily through subForm() and tracks it with a
 * QPointer. "Result Entry" sets the global flag, "Save" and "Save and Print" check it, and
 * onUnload clears it and destroys the sub-form. The sub-form cancels every unload except the one
 * its examination window allows through release(), so its entries survive each hiding.
 */
#include "client_exams/ClientExamWindow.h"

#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"
#include "platform/ui/WaitCursor.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ClientExams {

namespace {

// Clears a group when one of its buttons is double-clicked.
class ClearOnDoubleClick : public QObject {
public:
    // The filter is a child of the group, so it is deleted with the group and m_group never
    // outlives it.
    ClearOnDoubleClick(OptionGroup* group) : QObject(group), m_group(group) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_group->clear();
            // Returning true consumes the double-click, so the button does not handle it as well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    OptionGroup* m_group;
};

QString textOfBoxImpl(const QWidget* window, const QString& name)
{
    // findChild searches recursively; if a line box and a multi-line box share the name, the line
    // box wins.
    if (auto* line = window->findChild<QLineEdit*>(name))
        return line->text();
    if (auto* plain = window->findChild<QPlainTextEdit*>(name))
        return plain->toPlainText();
    return QString();
}

} // namespace

QString textOfBox(const QWidget* window, const QString& name)
{
    return textOfBoxImpl(window, name);
}

void setTextOfBox(QWidget* window, const QString& name, const QString& text)
{
    showStoredText(window, name, text);
}

QDateTime storedDate(const QString& text)
{
    // Formats are tried in order and the first valid parse wins; empty or unmatched text falls
    // through to an invalid QDateTime.
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime d = QDateTime::fromString(text, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

bool storedCodeIs(const Recordset& rs, const QString& column, const QString& code)
{
    // The Null check comes first, so a Null column never compares equal, even to an empty code.
    return !rs.isNull(column) && rs.text(column) == code;
}

OptionGroup* optionArray(QWidget* window, const QString& base, bool clearable)
{
    auto* group = new OptionGroup(window);
    // Gathering stops at the first missing index: with buttons "(0)", "(1)" and "(3)", only 0 and
    // 1 join the group.
    for (int i = 0;; ++i) {
        auto* button = window->findChild<QRadioButton*>(OptionGroup::arrayName(base, i));
        if (!button)
            break;
        group->add(button, i);
    }
    group->setObjectName(base);
    if (clearable) {
        // One filter, owned by the group, serves every button in it.
        auto* filter = new ClearOnDoubleClick(group);
        for (int i = 0; group->button(i); ++i)
            group->button(i)->installEventFilter(filter);
    }
    return group;
}

void enterMovesNext(QWidget* window)
{
    installEnterWalksForm(window);
}

} // namespace ClientExams

using ClientExams::trimBlanks;

const QString ClientExamWindow::kRefusal =
    QStringLiteral("You must enter or view first result entry option to save complete data.");

ClientExamWindow::ClientExamWindow(Setup setup, QWidget* parent)
    : Window(parent)
    , m_setup(std::move(setup))
{
}

ClientExamWindow::~ClientExamWindow()
{
    dropSubForm();
}

ClientSubForm* ClientExamWindow::subForm()
{
    if (!m_setup.usesResultEntry)
        return nullptr;
    // Because m_subForm is a QPointer, a sub-form destroyed elsewhere reads as null here, and the
    // next call creates a fresh one.
    if (!m_subForm)
        m_subForm = createSubForm();   // a window of its own: its boxes share names with ours
    return m_subForm.data();
}

void ClientExamWindow::wireProtocol()
{
    auto wire = [this](const char* name, void (ClientExamWindow::*handler)()) {
        // A button the form lacks is skipped, and each click reaches its handler through the
        // member pointer inside guarded().
        if (auto* button = findChild<QPushButton*>(QString::fromLatin1(name)))
            connect(button, &QPushButton::clicked, this, guarded([this, handler] { (this->*handler)(); }));
    };
    wire("cmdNext", &ClientExamWindow::cmdNext_Click);
    wire("cmdSave", &ClientExamWindow::cmdSave_Click);
    wire("cmdPrint", &ClientExamWindow::cmdPrint_Click);
    wire("cmdCancel", &ClientExamWindow::cmdCancel_Click);
    wire("cmdView", &ClientExamWindow::cmdView_Click);
}

// The flag is set before the sub-form shows, so it holds even when the
// person dismisses the sub-form at once.
void ClientExamWindow::cmdNext_Click()
{
    ClientSubForm* form = subForm();
    // Windows without result entry get nullptr here, so the flag is never touched.
    if (!form)
        return;
    Globals::intResultEntryOpened = 1;
    showModal(form);
}

bool ClientExamWindow::refused() const
{
    // Windows without result entry never refuse; the others refuse until cmdNext_Click has set the
    // flag.
    if (!m_setup.usesResultEntry || Globals::intResultEntryOpened != 0)
        return false;
    MsgBox(kRefusal, MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
    return true;
}

void ClientExamWindow::cmdSave_Click()
{
    if (refused())
        return;
    // If saveResult throws, the message and the unload below are never reached, so the window
    // stays open.
    saveResult();
    MsgBox(QStringLiteral("Data successfully saved."), MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
    unloadMe(QDialog::Accepted);
}

// Saves, then shows each report page in turn; the window closes once the
// last viewer has closed. A page that cannot be opened (the person is told
// why) ends the printing; the result is saved already.
void ClientExamWindow::cmdPrint_Click()
{
    if (refused())
        return;
    {
        // The braces limit the wait cursor to the save, so it is gone before any report viewer
        // shows.
        WaitCursor wait;
        saveResult();
    }
    // Every page gets the same two parameters: the setup's form type and the trimmed ID number.
    const QVariantList params{m_setup.resultFormType, trimBlanks(box(QStringLiteral("txtIDNum")))};
    for (const ReportPage& page : m_setup.reports) {
        QString database = QStringLiteral("Bravik");
        if (!ModFunc::OpenReport(database, page.file, params))
            break;
        ModFunc::ShowReport(false, page.caption, false);
    }
    unloadMe(QDialog::Accepted);
}

void ClientExamWindow::cmdCancel_Click()
{
    unloadMe();
}

void ClientExamWindow::cmdView_Click()
{
    // The unique_ptr destroys the history window when this method returns, after its modal showing
    // ends.
    std::unique_ptr<Window> history(createHistoryWindow());
    if (!history)
        return;
    // The window is loaded before the copy so that its boxes exist; the hospital number goes from
    // txtHospNo into a box named txtHospNum.
    history->ensureLoaded();
    ClientExams::setTextOfBox(history.get(), QStringLiteral("txtHospNum"), box(QStringLiteral("txtHospNo")));
    for (const char* name : {"txtSname", "txtFname", "txtMname"})
        ClientExams::setTextOfBox(history.get(), QString::fromLatin1(name), box(QString::fromLatin1(name)));
    showModal(history.get());
}

QString ClientExamWindow::box(const QString& name) const
{
    return ClientExams::textOfBox(this, name);
}

void ClientExamWindow::setBox(const QString& name, const QString& text)
{
    ClientExams::setTextOfBox(this, name, text);
}

QStringList ClientExamWindow::saveHead() const
{
    QStringList v;
    // A missing box gives "" through textOfBox, so the list always holds six trimmed entries
    // before the company code.
    for (const char* name : {"txtHospNo", "txtIDNum", "txtContNo", "txtSname", "txtFname", "txtMname"})
        v << trimBlanks(box(QString::fromLatin1(name)));
    v << Globals::strCompanyCode;
    return v;
}

QString ClientExamWindow::saveTail() const
{
    // A DatePicker is preferred over a QDateTimeEdit of the same name; with neither present, the
    // tail is empty.
    if (auto* picker = findChild<DatePicker*>(QStringLiteral("dtExamDate")))
        return picker->date().toString(QStringLiteral("MM/dd/yyyy"));
    if (auto* edit = findChild<QDateTimeEdit*>(QStringLiteral("dtExamDate")))
        return edit->date().toString(QStringLiteral("MM/dd/yyyy"));
    return QString();
}

void ClientExamWindow::dropSubForm()
{
    if (!m_subForm)
        return;
    // release() must come first; otherwise the sub-form's onUnload would cancel its own unload.
    m_subForm->release();
    if (m_subForm->isLoaded())
        m_subForm->unloadMe();
    delete m_subForm.data();
}

// However the window closes, the flag goes back to 0 and the sub-form goes
// with it, so that entries made for one examinee never reach another's.
void ClientExamWindow::onUnload(bool& cancel)
{
    // This handler never cancels the window's unload.
    Q_UNUSED(cancel);
    if (!m_setup.usesResultEntry)
        return;
    Globals::intResultEntryOpened = 0;
    dropSubForm();
}

// ---------------------------------------------------------------------------

ClientSubForm::ClientSubForm(QWidget* parent)
    : Window(parent)
{
}

void ClientSubForm::wireProtocol()
{
    auto wire = [this](const char* name, void (ClientSubForm::*handler)()) {
        if (auto* button = findChild<QPushButton*>(QString::fromLatin1(name)))
            connect(button, &QPushButton::clicked, this, guarded([this, handler] { (this->*handler)(); }));
    };
    wire("cmdOk", &ClientSubForm::cmdOk_Click);
    wire("cmdCancel", &ClientSubForm::cmdCancel_Click);
    wire("cmdExaminer", &ClientSubForm::cmdExaminer_Click);
    wire("cmdDeptHead", &ClientSubForm::cmdDeptHead_Click);
}

void ClientSubForm::cmdOk_Click()
{
    done(QDialog::Accepted);   // hidden, still loaded with every entry
}

// Hides exactly as "&Ok" does: nothing typed is undone.
void ClientSubForm::cmdCancel_Click()
{
    done(QDialog::Rejected);
}

void ClientSubForm::pickDoctor(QLineEdit* code, QLineEdit* name)
{
    CodeSearch* search = Globals::objCodeSearch;
    // A missing search object or a search without a choice returns before either box is written.
    if (!search || !search->SearchListing(QString(), 1))
        return;
    const CodeSearch::Doctor& d = search->DoctorRecord;
    showStoredText(code, trimBlanks(d.ResultCode));
    // The name is built as "Last, First Middle", with each part trimmed of blanks.
    showStoredText(name, trimBlanks(d.LastName) + QStringLiteral(", ") + trimBlanks(d.FirstName) + QLatin1Char(' ')
                  + trimBlanks(d.MiddleName));
}

void ClientSubForm::cmdExaminer_Click()
{
    pickDoctor(findChild<QLineEdit*>(QStringLiteral("txtECode")), findChild<QLineEdit*>(QStringLiteral("txtExaminer")));
}

void ClientSubForm::cmdDeptHead_Click()
{
    pickDoctor(findChild<QLineEdit*>(QStringLiteral("txtHCode")), findChild<QLineEdit*>(QStringLiteral("txtDeptHead")));
}

QString ClientSubForm::box(const QString& name) const
{
    return ClientExams::textOfBox(this, name);
}

void ClientSubForm::setBox(const QString& name, const QString& text)
{
    ClientExams::setTextOfBox(this, name, text);
}

void ClientSubForm::release()
{
    // The flag is never reset, so once set, every later unload goes through.
    m_releasing = true;
}

// The close box hides the sub-form like "&Ok": what an opener or a reopening
// wrote into it stays for the save. Only its examination window unloads it.
void ClientSubForm::onUnload(bool& cancel)
{
    if (m_releasing)
        return;
    // Cancelling keeps the sub-form loaded, and done() hides it only if it is shown.
    cancel = true;
    if (isVisible())
        done(QDialog::Rejected);
}
