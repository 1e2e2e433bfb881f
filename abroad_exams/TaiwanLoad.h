#pragma once
#include <QString>

class Recordset;
class frmPETaiwan;
class frmSearchResult;

namespace TaiwanLoad {

// Writes a stored Taiwan result (a row of spBrv_ViewResult "5") into the
// examination window and its findings dialog by the decoding rules: codes
// compared exactly and case counting, Null as the empty text; the methods
// compared trimmed, "OTHERS-", "P-" and "A-" giving back the text after
// them. The stored examination date, the department head's code and the
// remark of every body area (normal ones included) come back too, so that a
// save after a reopening stores the result unchanged.
void fill(frmPETaiwan& exam, const Recordset& row);

} // namespace TaiwanLoad

// The result inquiry's loader of the mode "TaiwanResult": reads the chosen
// result, fills a fresh Taiwan window (nothing from the record when no row
// comes back), takes the examiner's name and code and the department head's
// name from the result list, and shows the window.
void LoadTaiwanResult(frmSearchResult& inquiry);
