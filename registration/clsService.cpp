/*
 * Looks up a service's name and a doctor's names by code through the current user's connection,
 * each time the code changes. A blank code, or one the database returns no row for, clears the
 * code and the names; a failed call shows its message and leaves the new code with the old names.
 */
#include "registration/clsService.h"
#include "platform/ui/Failure.h"
#include "core/Globals.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"

void clsService::setCode(const QString& code)
{
    // Setting the same code again does no lookup, even after a failed one.
    if (code == m_code)
        return;
    m_code = code;
    if (code.trimmed().isEmpty()) {
        m_code.clear();
        m_name.clear();
        return;
    }
    try {
        const Recordset rs = Globals::objCurrentUser->sqlconnection().call(
            QStringLiteral("Patient_Data..sp_Adm_LoadService"), {code});
        if (rs.isEmpty()) {
            m_code.clear();
            m_name.clear();
        } else {
            m_name = rs.text(QStringLiteral("Service"));
        }
    } catch (const std::exception& e) {
        // The code stays set, the name as it was.
        MsgBox(failureText(e), MsgIcon::None, MsgButtons::OK, QString());
    }
}

QString clsDoctor::CompleteName() const
{
    // Last and first names are trimmed but the middle name is appended as stored; last "A", first
    // "B", middle "C" give "A, B, C", and with no middle name "A, B".
    QString name = m_last.trimmed() + QStringLiteral(", ") + m_first.trimmed();
    if (!m_middle.trimmed().isEmpty())
        name += QStringLiteral(", ") + m_middle;
    return name;
}

void clsDoctor::setCode(const QString& code)
{
    if (code == m_code)
        return;
    m_code = code;
    if (code.trimmed().isEmpty()) {
        m_code.clear();
        m_last.clear();
        m_first.clear();
        m_middle.clear();
        return;
    }
    try {
        const Recordset rs = Globals::objCurrentUser->sqlconnection().call(
            QStringLiteral("Patient_Data..sp_Adm_LoadDoctor"), {code});
        if (rs.isEmpty()) {
            m_code.clear();
            m_last.clear();
            m_first.clear();
            m_middle.clear();
        } else {
            m_last = rs.text(QStringLiteral("LastName"));
            m_first = rs.text(QStringLiteral("FirstName"));
            m_middle = rs.text(QStringLiteral("MiddleName"));
        }
    } catch (const std::exception& e) {
        MsgBox(failureText(e), MsgIcon::None, MsgButtons::OK, QString());
    }
}
