/*
 * Shared wiring for company search forms. The last-name box runs the search on Enter, upper-cases
 * the other keys, and hands Up and Down to the result list. showList rebinds the list to a
 * recordset under a heading, with signals blocked throughout.
 */
#include "client_exams/CompanySearchUi.h"

#include "core/ModFuncRoutines.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Failure.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

namespace {

// Up and Down in the box move the focus to the list.
class ArrowsToList : public QObject {
public:
    // The filter is parented to the box, so it lives exactly as long as the box it watches.
    ArrowsToList(QLineEdit* box, FlexGrid* list)
        : QObject(box)
        , m_list(list)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // m_list is a QPointer, so once the list is destroyed the arrows reach the box as usual.
        if (event->type() == QEvent::KeyPress && m_list) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                m_list->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<FlexGrid> m_list;
};

} // namespace

namespace CompanySearchUi {

void wireLastNameBox(QLineEdit* box, FlexGrid* list, std::function<void()> search)
{
    installKeyFilter(box, [search = std::move(search)](int key) {
        // 13 is the carriage return; every other key passes through ModFunc::UpperCaseKey.
        if (key == 13) {
            runGuarded(search);
            return 0;
        }
        return ModFunc::UpperCaseKey(key);
    });
    new ArrowsToList(box, list);
}

void showList(FlexGrid* list, const Recordset& rs, const QString& heading)
{
    // The blocker keeps the list from emitting signals while it is rebound, and releases them at
    // the end of the function.
    const QSignalBlocker block(list);
    list->bind(rs);
    list->setFormatString(heading);
    list->fitColumnsToText();
    list->showAllColumns();
    // An empty recordset still leaves one row and puts the current row on 0; otherwise row 1, the
    // first data row, becomes current.
    if (rs.isEmpty())
        list->setRows(1);
    list->setRow(rs.isEmpty() ? 0 : 1);
}

} // namespace CompanySearchUi
