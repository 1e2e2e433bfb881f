#pragma once
// Small helpers that the embedded stored procedures share.
#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;

namespace hisdb {

// The text without leading and trailing blanks (other white space stays),
// as the server trims its keys.
QString trimBlanks(const QString& s);

// Replaces the row of `keyColumn` = `key` in `table` with `values` for
// `columns` (in that order), or adds it.
void upsert(Connection& conn, const QString& table, const QString& keyColumn, const QString& key,
            const QStringList& columns, const QVariantList& values);

} // namespace hisdb
