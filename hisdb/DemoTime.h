#pragma once
#include <QDateTime>
#include <algorithm>

namespace hisdb {

// The moment a demo database is made, and where the times the demo plans
// land. The demo plans its days at fixed hours (visits from 08:00, a posting
// a quarter of an hour after its visit, extra charges after the posting);
// made before those hours, it would hold rows of the future. A planned time
// up to shortly before the moment stays as it is; a later one is pressed,
// in the same order, into that short while before the moment, so that:
// nothing lies after the moment, every two planned times keep their order
// (an admission before its posting, the posting before its extra charges),
// and a time of today stays on today, also just after midnight.
class DemoClock {
public:
    explicit DemoClock(const QDateTime& madeAt)
        : m_madeAt(madeAt)
    {
        // Shortly before: ten minutes, or half of the day gone when less.
        const qint64 gone = QDateTime(madeAt.date(), QTime(0, 0)).msecsTo(madeAt);
        m_pressFrom = madeAt.addMSecs(-std::min<qint64>(kShortly, gone / 2));
    }

    QDateTime now() const { return m_madeAt; }
    QDate today() const { return m_madeAt.date(); }

    // Where a time the demo plans is written.
    QDateTime at(const QDateTime& planned) const
    {
        const qint64 past = m_pressFrom.msecsTo(planned);
        if (past <= 0)
            return planned;
        // Up to two days of planned times after the start of the press fit
        // into the while before the moment, in proportion.
        const qint64 room = m_pressFrom.msecsTo(m_madeAt);
        return m_pressFrom.addMSecs(std::min(past, kPlanned) * room / kPlanned);
    }

private:
    static constexpr qint64 kShortly = 10 * 60 * 1000;
    static constexpr qint64 kPlanned = 2 * 24 * 3600 * 1000LL;
    QDateTime m_madeAt, m_pressFrom;
};

} // namespace hisdb
