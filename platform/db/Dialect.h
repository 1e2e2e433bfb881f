#pragma once
#include <QString>

// Turns a statement written for the hospital's SQL Server into one the embedded
// database runs: Db..Object and Db.dbo.Object become Db.Object, a qualified
// function call (Db.dbo.fn_X(...)) loses its qualifier, ISNULL( becomes
// IFNULL(, and SELECT TOP n becomes a LIMIT. Quoted texts are left alone.
// GetDate() and the server's other functions are SQL functions of the
// embedded connection and need no rewriting.
namespace Dialect {
QString toSqlite(const QString& tsql);
}
