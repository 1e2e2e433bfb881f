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

// How to narrow a list that was cut: by name where the last name (and the
// first name) can be typed, or, for a company's list, by adding a last name.
inline const QString kTypeMoreOfTheName = QStringLiteral("Type more of the last name to narrow the search.");
inline const QString kTypeMoreOrFirstName =
    QStringLiteral("Type more of the last name, or add the first name, to narrow the search.");
inline const QString kAddALastName = QStringLiteral("Add a last name to narrow the search.");

// The limit in force: kListLimit unless a test lowered it, or the first
// rows a window shows while this thread reads only those (FirstRows). Such a
// read cuts its lists without counting them, and tells FirstRows it did.
int listLimit();
// Lowers the limit so that a test reaches it with a few rows; 0 restores
// kListLimit. Only tests call it.
void setListLimitForTests(int limit);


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
// with `narrowHint`. The count runs apart from the list, so that its first
// rows are shown at once: on a worker with a connection of its own
// (Recordset::counting), which sees what is committed. On any other
// connection, or inside a transaction that writes (whose rows only this
// connection sees), it is counted at once. `sourceCut` tells that the rows
// come from a source that was itself read up to the limit and found more
// (the first patients of a name, whose visits are listed): the count then
// runs, at once, even when fewer rows than the limit were listed.
Recordset limitedList(Connection& conn, const QString& sql, const QVariantList& params,
                      const QString& countSql, const QVariantList& countParams, const QString& narrowHint,
                      bool sourceCut = false);

// The same for a list read by the caller with at most listLimit() + 1 rows
// (where the limit must stand inside the statement, e.g. before the columns
// that are costly to read): cut to listLimit() and counted when it has more.
Recordset cutToLimit(Connection& conn, const Recordset& rs, const QString& countSql, const QVariantList& countParams,
                     const QString& narrowHint, bool sourceCut = false);

// The same for a list read with at most listLimit() + 1 rows whose count
// `found` the caller read with it (in the same statement).
Recordset cutToFound(const Recordset& rs, qint64 found, const QString& narrowHint);

// The same for a list read with at most listLimit() + 1 rows whose last
// column holds, on every row, how many rows the statement found in all
// (COUNT(*) OVER () before its LIMIT): that column is dropped from the list.
Recordset cutToCountColumn(const Recordset& rs, const QString& narrowHint);

} // namespace hisdb
