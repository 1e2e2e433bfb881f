#pragma once
#include "core/ModFuncRoutines.h"
#include "platform/ui/Window.h"
#include <QPointer>
#include <QString>
#include <QStringList>

class OptionGroup;
class QAbstractButton;
class QDateTime;
class Recordset;
class QLineEdit;

// What every client examination window shares (the Dastrel, Pyrond, Lisoma
// and Kelvadon windows, and the other-country window of the work-abroad
// examinations):
//
// - "&Result Entry" (cmdNext) sets Globals::intResultEntryOpened to 1 and
//   then shows the window's findings sub-form; "&Save" (cmdSave) and "Save
//   and &Print" (cmdPrint) refuse while it is 0; every unload of the window
//   (Save, Save and Print, "&Cancel", the close box) sets it to 0 and takes
//   the sub-form with it. A window without a sub-form (Kelvadon) neither
//   reads nor writes the flag.
// - Save runs the window's save routine, says "Data successfully saved."
//   and unloads; Save and Print saves, shows the client's report pages one
//   after the other and unloads, without a message. A save that fails shows
//   the database's message and leaves the window open with every entry.
// - "&View Medical History" (cmdView) copies the hospital number and the
//   three names into the history window and shows it.
// - The save call's head (hospital number, ID, control number, three names
//   trimmed, the company code unchanged) and tail (exam date "MM/dd/yyyy").
//
// A client window derives from it, builds its form, gives its setup and
// implements saveResult(); it calls wireProtocol() once its buttons exist.
class ClientExamWindow : public Window {
    Q_OBJECT
public:
    struct ReportPage {
        QString file;      // template in the program's folder
        QString caption;   // the viewer's caption
    };
    struct Setup {
        QString resultFormType;        // first report parameter ("4" Pyrond, ...)
        QList<ReportPage> reports;     // printed in turn by Save and Print
        bool usesResultEntry = true;   // false: no sub-form and no flag (Kelvadon)
    };

    explicit ClientExamWindow(Setup setup, QWidget* parent = nullptr);
    ~ClientExamWindow() override;

    const Setup& setup() const { return m_setup; }

    // The findings sub-form of this window, made (not loaded) when there is
    // none; nullptr for a window without one.
    class ClientSubForm* subForm();
    class ClientSubForm* existingSubForm() const { return m_subForm.data(); }

    // Handlers, as a person reaches them.
    void cmdNext_Click();
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();
    void cmdView_Click();

    // The text of a box of this window (by objectName), and setting it.
    QString box(const QString& name) const;
    void setBox(const QString& name, const QString& text);
    // First seven values of the save call, and the last.
    QStringList saveHead() const;
    QString saveTail() const;

    static const QString kRefusal;

protected:
    virtual class ClientSubForm* createSubForm() { return nullptr; }
    // The medical-history window, made for one showing; nullptr: none.
    virtual Window* createHistoryWindow() { return nullptr; }
    // One call of the client's save procedure; throws on failure.
    virtual void saveResult() = 0;

    // Connects cmdNext, cmdSave, cmdPrint, cmdCancel and cmdView where they exist.
    void wireProtocol();
    void onUnload(bool& cancel) override;

private:
    bool refused() const;
    void dropSubForm();

    Setup m_setup;
    QPointer<class ClientSubForm> m_subForm;
};

// A findings sub-form: "&Ok", "&Cancel" and the close box only hide it, with
// every entry kept for the next showing and the save; it is unloaded and
// destroyed only with its examination window. The "..." buttons pick the
// medical examiner (txtECode, txtExaminer) and the department head
// (txtHCode, txtDeptHead).
class ClientSubForm : public Window {
    Q_OBJECT
public:
    explicit ClientSubForm(QWidget* parent = nullptr);

    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdExaminer_Click();
    void cmdDeptHead_Click();

    QString box(const QString& name) const;
    void setBox(const QString& name, const QString& text);

    // The examination window is closing: the next unload goes through.
    void release();

    // Picks a doctor into a code box and a name box; a pick without a
    // choice changes nothing.
    static void pickDoctor(QLineEdit* code, QLineEdit* name);

protected:
    void wireProtocol();
    void onUnload(bool& cancel) override;

private:
    bool m_releasing = false;
};

namespace ClientExams {

// Trims leading and trailing blanks only; tabs and line breaks stay.
using ModFunc::trimBlanks;

// Option arrays of a form: the buttons "<base>(0)", "<base>(1)", ... of
// `window`, gathered into one group each. A group made clearable takes a
// double-click on any of its buttons as "no answer".
// The text of a line or multi-line box of `window` by objectName ("" when
// there is none), and setting it whole (showStoredText: a box's length limit
// is for typing only).
QString textOfBox(const QWidget* window, const QString& name);
void setTextOfBox(QWidget* window, const QString& name, const QString& text);

OptionGroup* optionArray(QWidget* window, const QString& base, bool clearable = false);

// Enter in a one-line box of `window` moves on to the next field, as Tab
// does (the date box keeps its own keys; many-line boxes take Enter as a
// new line).
void enterMovesNext(QWidget* window);

// A stored date as a result view returns it ("MM/dd/yyyy", or ISO with or
// without the time); invalid when the text is none.
QDateTime storedDate(const QString& text);
// True when the column of the current row holds exactly `code`: case counts,
// nothing is trimmed, and Null matches no code.
bool storedCodeIs(const Recordset& rs, const QString& column, const QString& code);

} // namespace ClientExams
