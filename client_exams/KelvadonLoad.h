#pragma once
#include <QString>
class Recordset;
class frmPEKelvadon;
class frmSearchCompanyResult;

namespace KelvadonLoad {

// The examiner and department head of a stored result as the result list
// shows them.
struct Doctors {
    QString examinerCode, examinerName, deptHeadCode, deptHeadName;
};

// Writes a stored Kelvadon result (a row of spBrv_ViewResult "2") into the
// examination window: texts untrimmed, Null as empty; codes compared
// exactly (case counts, Null matches no code). Every finding box gets its
// stored finding, whatever the flag beside it, and the remarks come from the
// stored row, so that saving the reopened result again keeps both.
void fill(frmPEKelvadon& exam, const Recordset& row, const Doctors& doctors);

// The Kelvadon branch of the company result search: reads the chosen
// result, fills a fresh Kelvadon window (nothing when no row comes) and
// shows it.
void open(frmSearchCompanyResult& search);

} // namespace KelvadonLoad
