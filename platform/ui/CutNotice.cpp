/*
 * Shows the strip under a list that holds only the first rows of a search. showFor picks one of
 * three states from a Recordset: a count still running is watched, a finished cut shows found and
 * listed numbers, and anything else takes the notice away. While a count runs, m_counting,
 * m_countingListed and m_countingHint keep what the notice names; the count calls
 * countMayHaveEnded when done, and that shows the final text from those kept values. showFor and
 * clearCut stop any earlier watch first, so a stale count cannot overwrite the notice.
 */
#include "platform/ui/CutNotice.h"
#include "platform/db/PendingCount.h"
#include "platform/db/Recordset.h"

#include <QLocale>

namespace {

// A number of rows as the notice writes it ("10,000").
QString rowsText(qint64 rows)
{
    // The English locale groups thousands with commas: 10000 becomes "10,000".
    return QLocale(QLocale::English).toString(rows);
}

// How to narrow the search: the search's own hint, or a plain one.
QString narrowing(const QString& narrowHint)
{
    return narrowHint.isEmpty() ? QStringLiteral("Type more of what you search for to narrow the search.") : narrowHint;
}

} // namespace

CutNotice::CutNotice(QAbstractScrollArea* list)
    : ListNotice(list, QStringLiteral("cutNotice"))
{
}

CutNotice::~CutNotice()
{
    // Stops the count's notification so it never calls back into a destroyed notice.
    stopWatchingCount();
}

QString CutNotice::cutText(qint64 found, qint64 listed, const QString& narrowHint)
{
    return QStringLiteral("%1 found; only the first %2 are listed. %3").arg(rowsText(found), rowsText(listed), narrowing(narrowHint));
}

QString CutNotice::countingText(qint64 listed, const QString& narrowHint)
{
    return QStringLiteral("Still counting; only the first %1 are listed. %2").arg(rowsText(listed), narrowing(narrowHint));
}

QString CutNotice::uncountedText(qint64 listed, const QString& failure, const QString& narrowHint)
{
    return QStringLiteral("Only the first %1 are listed; what the search found could not be counted (%2). %3")
        .arg(rowsText(listed), failure, narrowing(narrowHint));
}

void CutNotice::showFor(const Recordset& result)
{
    stopWatchingCount();
    if (result.counting())
        watchCount(result);
    else if (result.isCut())
        showCut(result.foundCount(), result.recordCount(), result.narrowHint());
    else
        clearCut();
}

void CutNotice::showCut(qint64 found, qint64 listed, const QString& narrowHint)
{
    showNotice(cutText(found, listed, narrowHint));
}

void CutNotice::showNotice(const QString& text)
{
    setToolTip(text);
    say(text);
}

void CutNotice::watchCount(const Recordset& result)
{
    m_counting = result.counting();
    m_countingListed = result.recordCount();
    m_countingHint = result.narrowHint();
    // A count already done when the result arrives goes straight to its final text, with no "still
    // counting" text and no callback.
    if (m_counting->isDone()) {
        countMayHaveEnded();
        return;
    }
    showNotice(countingText(m_countingListed, m_countingHint));
    m_counting->notifyWhenDone(this, [this] { countMayHaveEnded(); });
}

void CutNotice::countMayHaveEnded()
{
    // A callback for a count no longer watched, or not yet done, changes nothing.
    if (!m_counting || !m_counting->isDone())
        return;
    const qint64 found = m_counting->found();
    const QString failure = m_counting->failure();
    // Copied because stopWatchingCount below clears the members.
    const qint64 listed = m_countingListed;
    const QString hint = m_countingHint;
    stopWatchingCount();
    // A failed count shows the listed rows and the failure instead of a number found.
    if (!failure.isEmpty())
        showNotice(uncountedText(listed, failure, hint));
    else if (found > listed)
        showCut(found, listed, hint);
    else
        clearCut();   // rows were taken away meanwhile: the list holds all there are
}

void CutNotice::stopWatchingCount()
{
    if (m_counting)
        m_counting->stopNotifying(this);
    m_counting.reset();
    m_countingHint.clear();
    m_countingListed = 0;
}

void CutNotice::clearCut()
{
    stopWatchingCount();
    takeAway();
}
