#pragma once
#include "platform/ui/Window.h"
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableView;
class CodeListModel;

// The pick list of the code-search component: a filter box over a list of
// codes. Typing filters the list (a row stays when any of its text columns
// contains the filter, letter case ignored); Up, Down, Page Up and Page Down
// move in the list while the focus stays in the filter box; Enter or a
// double-click chooses the current row, Esc or Cancel closes without a choice.
class frmCodeSearchList : public Window {
    Q_OBJECT
public:
    // `rows` hold the texts shown, one per heading; the column `rateColumn`
    // (-1: none) holds amounts, shown right-aligned and not searched.
    frmCodeSearchList(const QString& caption, const QStringList& headings, const QList<QStringList>& rows,
                      int rateColumn, const QString& filterText, QWidget* parent = nullptr);
    ~frmCodeSearchList() override;

    QLineEdit* txtSearch = nullptr;
    QTableView* grdList = nullptr;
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
    void moveCurrent(int delta);
    void setCurrentVisible(int visibleRow);

    CodeListModel* m_model = nullptr;
};
