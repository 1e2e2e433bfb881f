#pragma once
#include "core/clsHelp.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Window.h"
#include <optional>

namespace Ui { class frmHelpSearch; }
class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The pick list of the code look-up service ("Help Search"): lists the rows
// of a query, places the selection on the first row whose description
// begins with the search text, and hands back the row the person picks.
// The one window object lives for the run; isSelectOk, Code and Description
// keep their values after it closes.
class frmHelpSearch : public Window {
    Q_OBJECT
public:
    explicit frmHelpSearch(QWidget* parent = nullptr);
    ~frmHelpSearch() override;

    QString GetCaption;      // shown in the title band
    HelpQuery SQL_Command;   // fills the list
    QString Code;            // of the row picked, trimmed and upper-cased
    QString Description;
    bool isSelectOk = false;
    QString SearchString;    // the search text the window starts with

    // The rows of SQL_Command, or nothing when it has none.
    std::optional<Recordset> Load_GridRecord();

    // Whether a description matches the search pattern: "*" any run of
    // characters, "?" any one character, "#" any one digit, [A-C] / [!A-C]
    // one character of (or not of) the list. A pattern that is not valid (an
    // opening bracket without its closing one) matches nothing.
    static bool patternMatches(const QString& text, const QString& pattern);

    QLabel* lblCaption = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtSearch = nullptr;
    FlexGrid* gridRecord = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FindInList();
    void highlightCurrentRow();
    void select();
    void cancel();

    Ui::frmHelpSearch* ui;
};
