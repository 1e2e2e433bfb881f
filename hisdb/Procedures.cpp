#include "hisdb/Procedures.h"
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"

namespace hisdb {

void registerFunctions(SqliteConnection& conn)
{
    Q_UNUSED(conn);
}

void registerProcedures()
{
}

void createDemoData(SqliteConnection& conn, const Encipher& encipher)
{
    Q_UNUSED(conn);
    Q_UNUSED(encipher);
}

} // namespace hisdb
