#pragma once
#include "platform/db/BesideCall.h"
#include "platform/ui/Failure.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Connection;
class QAbstractScrollArea;
class QLabel;
class QWidget;

// A window's list search run beside the window: the read goes to a worker
// (BesideCall), and a search that ends within a moment is shown at once, as
// if it had run on the window's thread, so that a quick search does not
// flicker. A longer one lets the window answer: its list says "Searching..."
// (over the list's foot, with a busy cursor on the list) and keeps the
// earlier rows until the new ones come; they are shown through the window's
// own routine (`shown`), a failure as the window tells any failure.
// A new search drops the one under way, and so do drop() (a command that
// uses the list) and hiding the window; a dropped search never calls back.
class SearchBeside : public QObject {
    Q_OBJECT
public:
    using Shown = std::function<void(const Recordset&)>;

    // How long start() waits on the window's thread for the rows.
    static constexpr int kQuickWaitMs = 100;

    // `window` owns the search; `list` is the list it fills. A failure that
    // comes after start() returned is shown in `style`.
    SearchBeside(QWidget* window, QAbstractScrollArea* list, FailureStyle style = {});
    ~SearchBeside() override;

    // Starts `read` on `conn` (or beside it) and has `shown` show its rows.
    // The rows that come within kQuickWaitMs are shown before it returns,
    // and a failure by then is thrown to the caller, as the read would have
    // thrown on the window's thread.
    void start(Connection& conn, BesideCall::Read read, Shown shown);
    // Drops the search under way, if any.
    void drop();
    bool searching() const { return m_call != nullptr; }

    // Tests only: every search waits for its rows, however long they take,
    // so that a test reads the list right after the search.
    static void setWaitForRowsForTests(bool wait);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrived(const BesideCall* call);
    void showSearching(bool on);

    QPointer<QAbstractScrollArea> m_list;
    FailureStyle m_style;
    std::shared_ptr<BesideCall> m_call;
    Shown m_shown;
    QLabel* m_notice = nullptr;
    bool m_listHadCursor = false;
};
