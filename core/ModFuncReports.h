#pragma once
#include <QString>
#include <QVariantList>

// Report output: every printout opens its template with OpenReport and shows it
// with ShowReport, one report at a time (Globals::objReport).
namespace ModFunc {

// Opens the report template `report` and readies it in objReport:
// - an empty database name becomes "Bravik", written back to `strDatabase`;
// - `report` is the template's name ("ChargeSlip" or "ChargeSlip.rpt"), looked
//   up in the program's folder, or a path to the file ("\" and "/" both work);
// - the report prints strHospitalName, every table is pointed at the database,
//   and the parameter fields take the values in order (surplus values are
//   ignored, fields beyond the list keep no value, an empty list fills none);
// - the data is read at once on the current user's connection, under the
//   hourglass; a report that takes more than a moment shows its progress and
//   may be cancelled, which leaves objReport empty and returns false without
//   a message.
// When the template is missing or unreadable, a table location cannot be
// re-pointed, a value is refused or a query fails, the person is told in a
// message box, objReport is left empty (so ShowReport shows nothing) and the
// result is false.
bool OpenReport(QString& strDatabase, const QString& report, const QVariantList& params);

// Shows objReport in a new modal viewer window with the caption, with or
// without the group tree; returns when the viewer has closed, which releases
// objReport. Without an open report it does nothing.
void ShowReport(bool showGroupTree, const QString& caption, bool printAtOnce = false);

// The program's folder, where the report templates lie (beside the executable).
QString programFolder();
// Tests: use another folder ("" gives the executable's folder back).
void setProgramFolderForTests(const QString& folder);
// The path OpenReport opens for `report` (see OpenReport).
QString reportTemplatePath(const QString& report);

} // namespace ModFunc
