// Bravik..spBrv_SearchMedicalHistory: the stored medical history of one
// patient, read by the form family's own reader (see Procedures.h).
#include "hisdb/ProcSupport.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"
#include <QHash>

namespace hisdb {

namespace {

QHash<QString, MedicalHistorySearch>& searches()
{
    static QHash<QString, MedicalHistorySearch> readers;
    return readers;
}

ProcResult searchMedicalHistory(Connection& conn, const QVariantList& args)
{
    ProcResult r;
    const auto it = searches().constFind(trimBlanks(procArg(args, 0)));
    r.sets << (it == searches().constEnd() ? Recordset() : (*it)(conn, trimBlanks(procArg(args, 1))));
    return r;
}

} // namespace

void addMedicalHistorySearch(const QString& formType, MedicalHistorySearch search)
{
    searches().insert(formType, std::move(search));
}

void registerMedicalHistoryProcedures()
{
    ProcedureRegistry::instance().add(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"), ProcArgs::exactly(2), searchMedicalHistory);
}

} // namespace hisdb
