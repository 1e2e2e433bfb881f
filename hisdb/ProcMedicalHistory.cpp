// Bravik..spBrv_SearchMedicalHistory: the stored medical history of one
// examination form, read by the reader that the form registered.
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"
#include <QHash>

namespace hisdb {

namespace {

QHash<QString, MedicalHistoryView>& historyViews()
{
    static QHash<QString, MedicalHistoryView> views;
    return views;
}

ProcResult searchMedicalHistory(Connection& conn, const QVariantList& args)
{
    ProcResult r;
    const auto it = historyViews().constFind(procArg(args, 0).trimmed());
    r.sets << (it != historyViews().constEnd() ? (*it)(conn, procArg(args, 1).trimmed()) : Recordset());
    return r;
}

} // namespace

void addMedicalHistoryView(const QString& formType, MedicalHistoryView view)
{
    historyViews().insert(formType, std::move(view));
}

void registerMedicalHistoryProcedures()
{
    ProcedureRegistry::instance().add(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"), searchMedicalHistory);
}

} // namespace hisdb
