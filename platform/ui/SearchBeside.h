#pragma once
#include "platform/db/BesideCall.h"
#include "platform/ui/Failure.h"
#include "platform/ui/GridColumnFit.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Connection;
class QAbstractScrollArea;
class ListNotice;
class QLabel;
class QWidget;

// A window's list search run beside the window: the read goes to a worker
// (BesideCall), and a search that ends within a moment is shown at once, as
// if it had run on the window's thread, so that a quick search does not
// flicker. A longer one lets the window answer: its list says "Searching..."
// (under its rows, with a busy cursor on the list) and keeps the
// earlier rows until the new ones come; they are shown through the window's
// own routine (`shown`), a failure as the window tells any failure.
// A long list is read in two steps: the rows the window shows first
// (kFirstRows) come at once through `shown`, with "Searching..." still over
// the list, and then the whole list, through `shown` again; the row the
// person has gone to and the list's scroll stay where they were.
// A new search drops the one under way, and so do drop() (a command that
// uses the list) and hiding the window; a dropped search never calls back.
class SearchBeside : public QObject {
    Q_OBJECT
public:
    using Shown = std::function<void(const Recordset&)>;

    // How long start() waits for the rows before it says "Searching...";
    // the window's thread is not held meanwhile (waitForQuickRows).
    static constexpr int kQuickWaitMs = 100;
    // The rows of a long list shown before the whole list is read: a few
    // screens of the list.
    static constexpr int kFirstRows = 100;

    // `window` owns the search; `list` is the list it fills. A failure that
    // comes after start() returned is shown in `style`.
    SearchBeside(QWidget* window, QAbstractScrollArea* list, FailureStyle style = {});
    ~SearchBeside() override;

    // Starts `read` on `conn` (or beside it) and has `shown` show its rows.
    // The rows that come within kQuickWaitMs are shown before it returns,
    // and a failure by then is thrown to the caller, as the read would have
    // thrown on the window's thread. Meanwhile the window paints and
    // answers; the person's keys and clicks wait until it returns.
    void start(Connection& conn, BesideCall::Read read, Shown shown);
    // Drops the search under way, if any.
    void drop();
    bool searching() const { return m_call != nullptr; }

    // The window's count of what its search found: its box `box` ("No. of
    // Patients Searched"). Until a search has shown its count there, the box
    // is blank while "Searching..." shows: what the window showed in it
    // before (its "0" at opening) is no number a search found.
    void countIn(QLabel* box);
    // The count, set from the window's routine that shows `rows`: the rows
    // listed, shown only once they are the whole list (or the list cut at
    // its limit, whose notice tells how many were found). While the list
    // holds only the first rows of a longer one the box is blank, and so it
    // stays when the search is dropped then: the number found is not known.
    void showCount(const Recordset& rows);
    // The same for a count of the rows the list holds, `listed`: blank while
    // they are only the first rows of a longer list.
    void showListedCount(qint64 listed);

    // Tests only: every search waits for its rows, however long they take,
    // so that a test reads the list right after the search.
    static void setWaitForRowsForTests(bool wait);
    // Tests only: the rows of a long list shown first (0: kFirstRows).
    static void setFirstRowsForTests(int rows);
    // Tests only: how long start() waits for quick rows (0: kQuickWaitMs),
    // so that a test holding the worker decides whether they come in time.
    static void setQuickWaitForTests(int milliseconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Waits up to kQuickWaitMs for the read to end, serving the window's
    // events but the person's input; true when it ended.
    static bool waitForQuickRows(const BesideCall& call);
    struct Measured;
    // `read`, its rows measured for the list's columns where it runs
    // beside the window, into `measured`.
    BesideCall::Read measuring(BesideCall::Read read, std::shared_ptr<Measured> measured) const;
    void arrived(const BesideCall* call);
    void firstArrived(const BesideCall* call);
    void showSearching(bool on);
    void showNotice(const QString& text);
    void hideNotice();
    void hideNoticeWhenTheListChanges();

    // Where the person is in the list: the current cell and the scroll.
    struct Place {
        int row = -1, column = -1, scroll = 0;
        bool operator==(const Place&) const = default;
    };
    Place place() const;
    void goTo(const Place& at);

    QPointer<QAbstractScrollArea> m_list;
    FailureStyle m_style;
    std::shared_ptr<BesideCall> m_call;
    Shown m_shown;
    // The measures of the rows read by the search under way.
    std::shared_ptr<Measured> m_measured;
    // The first rows shown of the search under way, and the place in the
    // list once they were shown.
    QList<QVariantList> m_firstShown;
    Place m_firstPlace;
    bool m_showingFirst = false;
    QList<QMetaObject::Connection> m_listWatch;
    QPointer<ListNotice> m_notice;
    bool m_listHadCursor = false;
    // The count box, and whether a search has shown its count in it.
    QPointer<QLabel> m_count;
    bool m_counted = false;

    // The list kept only the first rows of a longer list when its search
    // was dropped (until the list changes or the window shows whole rows).
    bool m_keptFirst = false;
    bool listsFirstRowsOnly() const;
    // Searches started, to tell one started while an earlier was awaited.
    quint64 m_started = 0;
};
