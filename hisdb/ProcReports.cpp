#include "hisdb/Procedures.h"

// The procedures that the menu reports read from are registered here.
void hisdb::registerReportProcedures() {}
