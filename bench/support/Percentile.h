#pragma once
#include <QList>
#include <algorithm>

// The value at fraction `p` (0.5: the median, 0.95: the 95th percentile) of
// the timings `v`, the nearest rank; `whenEmpty` when there are none.
inline double percentile(QList<double> v, double p, double whenEmpty = 0)
{
    if (v.isEmpty())
        return whenEmpty;
    std::sort(v.begin(), v.end());
    return v[std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size() - 1) + 0.5))];
}
