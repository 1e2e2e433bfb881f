#pragma once
#include <QDateTime>

namespace hisdb {

// A demo time that must not lie ahead of `latest` (now, less a margin): moved
// back to `latest` when it is later, but never before its own day began, so
// that a database made just after midnight still has its visits of today.
inline QDateTime notAhead(const QDateTime& at, const QDateTime& latest)
{
    const QDateTime dayStart(at.date(), QTime(0, 0));
    const QDateTime t = at > latest ? latest : at;
    return t < dayStart ? dayStart : t;
}

} // namespace hisdb
