#pragma once
#include <QLabel>
#include <functional>

class QAbstractScrollArea;
class QAccessibleEvent;

// A notice a list shows about its rows ("Searching...", what a search left
// out): a strip under the rows, never over one. The list keeps the room its
// shown notices take under its rows (the bottom margin of its viewport), so
// that its last visible row, and the current row scrolled into view, stay
// clear of them; several notices stand one under another, each wrapped to
// the list's width.
// A screen reader hears them: the list's accessible description is what its
// notices say, and each change is announced (the description changed, and
// an alert from the notice that was shown).
class ListNotice : public QLabel {
    Q_OBJECT
public:
    ListNotice(QAbstractScrollArea* list, const QString& objectName);
    ~ListNotice() override;

    // Shows `text` under the list's rows.
    void say(const QString& text);
    // Takes the notice away.
    void takeAway();
    // The text shown, "" while hidden.
    QString notice() const;

    // The room the shown notices of `list` take under its rows, at its
    // present width.
    static int roomUnder(const QAbstractScrollArea* list);
    // Keeps that room under the rows of `list` and lays its notices in it.
    // A list that sets its own viewport margins (FlexGrid) calls it after
    // setting them; any other list is kept by the notices themselves.
    static void keepRoom(QAbstractScrollArea* list);

    // Tests: sees every event sent to a screen reader about the notices
    // (sent as well); an empty function removes it. Where the platform has no
    // screen reader bridge (offscreen), this is the only place to see them.
    static void setAnnouncedHookForTests(std::function<void(QAccessibleEvent*)> hook);

signals:
    // The notice was shown, changed or taken away.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* list() const;
    // Tells the list's accessible description what its notices say now.
    static void describe(QAbstractScrollArea* list);
};
