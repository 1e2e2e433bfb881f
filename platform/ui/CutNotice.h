#pragma once
#include "platform/ui/ListNotice.h"
#include <memory>

class PendingCount;
class Recordset;

// The strip a list shows under its rows when it holds only the first rows
// its search found: how many were found, how many are listed, and how to
// narrow the search (a plain default when the search gives no hint). A
// result whose rows found are still being counted says so until its count
// ends, then shows the number; the count tells the notice when it ends.
// It stands under the rows as the list's other notices do (ListNotice).
class CutNotice : public ListNotice {
    Q_OBJECT
public:
    explicit CutNotice(QAbstractScrollArea* list);
    ~CutNotice() override;

    // Says what `result` leaves out: counting, cut, or nothing (hidden).
    void showFor(const Recordset& result);
    void showCut(qint64 found, qint64 listed, const QString& narrowHint = QString());
    // Takes the notice away and stops watching a count.
    void clearCut();

    static QString cutText(qint64 found, qint64 listed, const QString& narrowHint = QString());
    static QString countingText(qint64 listed, const QString& narrowHint = QString());
    static QString uncountedText(qint64 listed, const QString& failure, const QString& narrowHint = QString());

private:
    void showNotice(const QString& text);
    // The count of the shown result that is still running, and the listed
    // rows and hint its notice names.
    std::shared_ptr<const PendingCount> m_counting;
    qint64 m_countingListed = 0;
    QString m_countingHint;
    void watchCount(const Recordset& result);
    void countMayHaveEnded();
    void stopWatchingCount();
};
