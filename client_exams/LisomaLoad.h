#pragma once
#include <QString>
class Recordset;
class frmPELisoma;
class frmSearchCompanyResult;

namespace LisomaLoad {

// Reads the stored Lisoma result of `key` (trimmed) through
// spBrv_ViewResult "3" and writes it into the examination window and its
// sub-form (made hidden when there is none yet); without a row nothing
// changes. Codes are compared exactly, case counting; a Null column is
// empty text and matches no code; texts are written untrimmed.
void LoadLisomaResult(frmPELisoma& exam, const QString& key);

// Writes one stored result row into the two windows.
void fill(frmPELisoma& exam, const Recordset& row);

// The Lisoma branch of the company result search: a fresh Lisoma window
// keyed by the chosen result, which loads it itself, shown modally.
void open(frmSearchCompanyResult& search);

} // namespace LisomaLoad
