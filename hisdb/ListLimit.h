#pragma once
// How long a search's list may grow. A search lists every row it finds up to
// kListLimit; one that finds more lists the first kListLimit (in the list's
// own order) and says how many it found in all, so that the window can tell
// the person to narrow the search (Recordset::setCut, shown by the grid).
#include "platform/db/Recordset.h"
#include <QString>
#include <QVariantList>

class Connection;

namespace hisdb {

constexpr int kListLimit = 10000;

// The limit lists are cut at: kListLimit, unless a test lowered it.
int listLimit();

// Tests only: lists are cut at `limit` rows while this lives, so that a
// small fixture reaches the limit.
class ScopedListLimit {
public:
    explicit ScopedListLimit(int limit);
    ~ScopedListLimit();
    ScopedListLimit(const ScopedListLimit&) = delete;
    ScopedListLimit& operator=(const ScopedListLimit&) = delete;

private:
    int m_before;
};

// Runs `sql` (a SELECT with its ORDER BY and without a LIMIT) for at most
// listLimit() rows. When it finds more, the rows it found in all are counted
// with `countSql` (one row, one number: the same rows, through the same
// index, without the ordering and the columns) and the result is marked cut
// with `narrowHint`.
Recordset limitedList(Connection& conn, const QString& sql, const QVariantList& params,
                      const QString& countSql, const QVariantList& countParams, const QString& narrowHint);

// The same for a list read by the caller with at most listLimit() + 1 rows
// (where the limit must stand inside the statement, e.g. before the columns
// that are costly to read): cut to listLimit() and counted when it has more.
Recordset cutToLimit(Connection& conn, const Recordset& rs, const QString& countSql, const QVariantList& countParams,
                     const QString& narrowHint);

} // namespace hisdb
