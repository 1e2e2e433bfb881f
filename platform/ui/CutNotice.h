#pragma once
#include <QLabel>
#include <memory>

class PendingCount;
class Recordset;

// The strip a list shows under its rows when it holds only the first rows
// its search found: how many were found, how many are listed, and how to
// narrow the search (a plain default when the search gives no hint). A
// result whose rows found are still being counted says so until its count
// ends, then shows the number; the count tells the notice when it ends.
// The list makes room for the strip and places it (changed() tells it when
// the strip shows or goes).
class CutNotice : public QLabel {
    Q_OBJECT
public:
    explicit CutNotice(QWidget* list);
    ~CutNotice() override;

    // Says what `result` leaves out: counting, cut, or nothing (hidden).
    void showFor(const Recordset& result);
    void showCut(qint64 found, qint64 listed, const QString& narrowHint = QString());
    // Takes the notice away and stops watching a count.
    void clearCut();
    // The text shown, "" while hidden.
    QString notice() const;

    static QString cutText(qint64 found, qint64 listed, const QString& narrowHint = QString());
    static QString countingText(qint64 listed, const QString& narrowHint = QString());
    static QString uncountedText(qint64 listed, const QString& failure, const QString& narrowHint = QString());

signals:
    // The strip was shown or taken away: the list makes or gives back its room.
    void changed();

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
