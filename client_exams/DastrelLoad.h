#pragma once
#include <QString>
class Recordset;
class frmPEDastrel;
class frmSearchCompanyResult;

namespace DastrelLoad {

// Writes a stored Dastrel result (a row of spBrv_ViewResult "1") into the
// examination window and its sub-form: texts as stored (Null as empty,
// nothing trimmed), the tooth columns in tooth order, the examination date,
// the rating (kept as stored when it is none of "A" to "D"), the answers to
// the mental-illness and tuberculosis questions, and the examiner's and
// department head's codes and names as the result list shows them.
void fill(frmPEDastrel& exam, const Recordset& row, const QString& examinerCode, const QString& examinerName,
          const QString& deptHeadCode, const QString& deptHeadName);

// The Dastrel branch of the company result search: reads the chosen result,
// fills a fresh Dastrel window (nothing when no row comes) and shows it.
void open(frmSearchCompanyResult& search);

} // namespace DastrelLoad
