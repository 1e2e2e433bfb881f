/*
 * Implements what the medical-history windows share: the save and cancel wiring, a one-time read
 * of the stored history on first activation, and the save. Subclasses supply fill() and
 * saveValues(). Setup chooses the form type, the save procedure, the confirmation message and the
 * failure style. m_historyRead ties onLoad() and onActivate() together: onLoad() clears it, and
 * the first activation after that sets it and reads.
 */
#include "client_exams/MedicalHistoryWindow.h"

#include "client_exams/ClientExamWindow.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"

#include <QLineEdit>
#include <QPushButton>

using ClientExams::trimBlanks;

const QString MedicalHistoryWindow::kNoHospitalNumber =
    QStringLiteral("The patient has no hospital number; the medical history cannot be saved.");

MedicalHistoryWindow::MedicalHistoryWindow(Setup setup, QWidget* parent)
    : Window(parent)
    , m_setup(std::move(setup))
{
}

void MedicalHistoryWindow::wireHistory()
{
    // Each box is hidden only if a child of that name exists, so a window lacking one of them is
    // still wired.
    for (const char* name : {"txtHospNum", "txtSname", "txtFname", "txtMname"})
        if (auto* hidden = findChild<QLineEdit*>(QString::fromLatin1(name)))
            hidden->hide();
    if (auto* save = findChild<QPushButton*>(QStringLiteral("cmdSave")))
        connect(save, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }, m_setup.failures));
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("cmdCancel")))
        connect(cancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
}

QString MedicalHistoryWindow::box(const QString& name) const
{
    return ClientExams::textOfBox(this, name);
}

void MedicalHistoryWindow::setBox(const QString& name, const QString& text)
{
    ClientExams::setTextOfBox(this, name, text);
}

void MedicalHistoryWindow::onLoad()
{
    m_historyRead = false;
}

void MedicalHistoryWindow::onActivate()
{
    if (m_historyRead)
        return;
    // The flag is set before the read, so an empty or failed read is not retried on a later
    // activation.
    m_historyRead = true;
    // A number made only of blanks counts as none, and the search receives the trimmed number.
    const QString hospNum = trimBlanks(box(QStringLiteral("txtHospNum")));
    if (hospNum.isEmpty())
        return;
    // Activation runs from the event loop: a failed read is shown here and
    // closes the window, so that its presets are never saved over a stored
    // history that could not be read.
    const bool read = runGuarded([&] {
        const Recordset rs = Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"),
                                                               {m_setup.formType, hospNum});
        if (!rs.isEmpty())
            fill(rs);
    }, m_setup.failures);
    if (!read)
        unloadMe();
}

void MedicalHistoryWindow::cmdSave_Click()
{
    const QStringList values = saveValues();
    // The first value is checked untrimmed: only an empty text is refused, and nothing is sent to
    // the database in that case.
    if (values.isEmpty() || values.first().isEmpty()) {
        MsgBox(kNoHospitalNumber, MsgIcon::Exclamation, MsgButtons::OK, QStringLiteral("Message"));
        return;
    }
    Globals::currentConnection().call(m_setup.saveProcedure, QVariantList(values.begin(), values.end()));
    if (m_setup.confirmSaved)
        MsgBox(QStringLiteral("Data successfully saved."), MsgIcon::Information, MsgButtons::OK,
               QStringLiteral("Message"));
    unloadMe(QDialog::Accepted);
}

void MedicalHistoryWindow::cmdCancel_Click()
{
    unloadMe();
}
