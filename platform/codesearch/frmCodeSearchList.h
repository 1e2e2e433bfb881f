#pragma once
#include "platform/ui/Window.h"
#include <QStringList>

class FlexGrid;
class QLineEdit;
class QPushButton;

// The pick list of the code-search component: a filter box over a list of
// codes. Typing filters the list (a row stays when any of its text columns
// contains the filter, letter case ignored) and makes the best match the
// current row (a text equal to the filter before a code that begins with it,
// before a text that begins with it, before the first row that contains it);
// Up, Down, Page Up and Page Down
// move in the list while the focus stays in the filter box; Enter or a
// double-click chooses the current row, Esc or Cancel closes without a choice.
// The list is the platform grid: column 0 is its blank fixed column, the
// headings are columns 1.. in order; it shows only the rows the filter lets through.
class frmCodeSearchList : public Window {
    Q_OBJECT
public:
    // `rows` hold the texts shown, one per heading; the column `rateColumn`
    // (-1: none) holds amounts, shown right-aligned and not searched.
    frmCodeSearchList(const QString& caption, const QStringList& headings, const QList<QStringList>& rows,
                      int rateColumn, const QString& filterText, QWidget* parent = nullptr);
    ~frmCodeSearchList() override;

    QLineEdit* txtSearch = nullptr;
    FlexGrid* grdList = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The index (in `rows`) of the chosen row; -1 until a row is chosen.
    int SelectedRow = -1;

    // Rows the list shows now, and the index (in `rows`) of the current one (-1: none).
    int visibleCount() const;
    int currentRow() const;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtSearch_Change();
    void setFilter(const QString& text);
    void showVisibleRows();
    void moveCurrent(int delta);
    void setCurrentVisible(int visibleRow);

    QList<QStringList> m_rows;
    static int matchRank(const QStringList& texts, const QString& needle);

    QList<QStringList> m_searchable;   // each row's searchable texts, case-folded once
    QList<int> m_visible;       // indexes in m_rows of the rows shown, in order
    int m_rateColumn = -1;
};
