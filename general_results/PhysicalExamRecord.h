#pragma once
#include "core/ModFuncRoutines.h"
#include <QString>
#include <QStringList>

class Connection;
class Recordset;

// The stored general examination of one ID number: the examination record
// (Bravik..tbPhysicalExamination, saved by spBrv_SavePhysicalExamination)
// and the laboratory record (Bravik..tbPELabResults, saved by
// SavePELabResults), with the codes both windows share.
namespace PhysicalExamRecord {

// The columns of the examination save, in the order of its 66 values.
const QStringList& examColumns();
// The columns of the laboratory save, in the order of its 37 values.
const QStringList& labColumns();

// A value with its leading and trailing blanks removed (tabs and line breaks stay).
using ModFunc::trimBlanks;

// The classification read back from a stored row (its Class and, where the
// row has it, ClassChosen): 0 to 7, or -1 for no class. A Null or an
// out-of-range class is no class, and so is a 0 that was not marked as
// chosen (older rows stored "no class" as 0).
int storedClass(const Recordset& row);

// A report flag read back: true (normal) unless the stored value is false/0.
// `nullIsNormal` decides a Null.
bool storedFlag(const Recordset& row, const QString& column, bool nullIsNormal);

// "LAST, FIRST MIDDLE" of a doctor, each part trimmed.
QString doctorName(const QString& last, const QString& first, const QString& middle);
// The name of the doctor with this code ("" when unknown).
QString examinerName(Connection& conn, const QString& code);

} // namespace PhysicalExamRecord
