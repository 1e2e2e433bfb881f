#pragma once
#include <QString>
class Recordset;
class frmPEPyrond;
class frmSearchCompanyResult;

namespace PyrondLoad {

// Writes a stored Pyrond result (a row of spBrv_ViewResult "4") into the
// examination window and its sub-form, column by column by the decoding
// rules (codes compared exactly, case counting; a Null matches no code;
// texts untrimmed, Null as empty), and the examiner's and department head's
// codes and names as the result list shows them.
void fill(frmPEPyrond& exam, const Recordset& row, const QString& examinerCode, const QString& examinerName,
          const QString& deptHeadCode, const QString& deptHeadName);

// The Pyrond branch of the company result search: reads the chosen result,
// fills a fresh Pyrond window (nothing when no row comes) and shows it.
void open(frmSearchCompanyResult& search);

} // namespace PyrondLoad
