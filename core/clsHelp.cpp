/*
 * Runs the look-up queries on the current user's connection. When the exact query finds nothing,
 * it falls back to the pick-list window, which is made once and reused.
 */
#include "core/clsHelp.h"
#include "core/Globals.h"
#include "core/frmHelpSearch.h"
#include "platform/db/Connection.h"
#include "platform/ui/ModalHost.h"
#include "platform/user/CurrentUser.h"
#include <QCoreApplication>

namespace {

Recordset runQuery(const HelpQuery& query)
{
    QVariantList values;
    // Each text is bound as a QVariant, in the given order.
    for (const QString& v : query.values)
        values << v;
    return Globals::currentConnection().call(query.procedure, values);
}

} // namespace

clsHelp::clsHelp() = default;

clsHelp::~clsHelp()
{
    // The window is a widget: it can only go while the application still runs
    // (at the end of the program it simply goes with the process).
    if (QCoreApplication::instance())
        delete m_pickList;
}

QString clsHelp::formatAmount(double amount)
{
    // E.g. 1234.5 gives "1234.50".
    return QString::number(amount, 'f', 2);
}

bool clsHelp::Help_FindItem(const QString& item, const QString& revenueCenter)
{
    // Cleared first, so a look-up that finds nothing and picks nothing leaves them empty.
    ItemCode.clear();
    ItemDescription.clear();
    ItemAmount.clear();

    // The exact query runs as the caller set it; `item` only seeds the pick list's search text.
    const Recordset exact = runQuery(sqlQuery);
    if (!exact.isEmpty()) {
        ItemCode = exact.text(QStringLiteral("Code"));
        ItemDescription = exact.text(QStringLiteral("Description"));
        if (!revenueCenter.isEmpty())
            ItemAmount = formatAmount(exact.value(QStringLiteral("RateE")).toDouble());
        return true;
    }

    if (!m_pickList)
        m_pickList = new frmHelpSearch;
    m_pickList->GetCaption = HelpCaption;
    m_pickList->SQL_Command = SQLQuerySearch;
    m_pickList->SearchString = item;
    // Blocks until the pick list closes; its fields then hold the choice.
    showModal(m_pickList);
    if (!m_pickList->isSelectOk)
        return false;
    ItemCode = m_pickList->Code;
    ItemDescription = m_pickList->Description;
    if (!revenueCenter.isEmpty())
        ItemAmount = GetAmount(revenueCenter, ItemCode);
    return true;
}

QString clsHelp::GetAmount(const QString& revenueCenter, const QString& code)
{
    const Recordset rs = runQuery({QStringLiteral("Build_file.dbo.Help_SearchExams"),
                                   {QStringLiteral("1"), revenueCenter, code}});
    if (rs.isEmpty())
        return QStringLiteral("0.00");
    return formatAmount(rs.value(QStringLiteral("RateE")).toDouble());
}

bool clsHelp::SectionExists(const QString& revenueCenter, const QString& section)
{
    // Here the section comes before the revenue centre, the reverse of GetAmount's order.
    return !runQuery({QStringLiteral("Build_file.dbo.Help_SearchSection"),
                      {QStringLiteral("1"), section, revenueCenter}})
                .isEmpty();
}
