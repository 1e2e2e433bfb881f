#pragma once
#include <QMainWindow>
#include <QList>
#include <array>
#include <memory>

class CodeSearch;
class CurrentUser;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;

// The main window: the program's entry point and its only modeless window.
// Its start-up logs the user in, reads the site row, prepares the code-search
// component, fills the status bar and applies the menu catalogue and rights.
// It owns the current-user and code-search components that its start-up
// makes (objCurrentUser and objCodeSearch point to them): destroying the
// window closes the connection.
class frmVelmora : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kCatalogueSize = 32;

    explicit frmVelmora(QWidget* parent = nullptr);
    ~frmVelmora() override;

    static frmVelmora* instance();

    // The start-up; false when the program must end (login abandoned or a
    // start-up failure, which has then been reported).
    bool Form_Load();

    // Catalogue entry 1..32 (a top menu's entry is its menu action).
    QAction* catalogueEntry(int menuId) const;
    // An entry's own visibility and enabled state. (A hidden QAction also
    // reports itself disabled; the catalogue keeps the two apart.)
    void setEntryVisible(int menuId, bool visible);
    void setEntryEnabled(int menuId, bool enabled);
    bool entryVisible(int menuId) const;
    bool entryEnabled(int menuId) const;
    static const QList<int>& topMenuIds();
    QAction* action(const QString& objectName) const;   // any menu entry, separators included

    // Status bar sbMenu: panels 1 to 4.
    QStatusBar* sbMenu() const { return m_statusBar; }
    QString panelText(int panel) const;

    // The "Exit Application" command; true when the person confirmed.
    bool mnuExitApp_Click();
    bool endRequested() const { return m_endRequested; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void runCommand(int menuId);
    void endProgram();

    std::array<QAction*, kCatalogueSize + 1> m_entries{};
    std::array<bool, kCatalogueSize + 1> m_visible{};
    std::array<bool, kCatalogueSize + 1> m_enabled{};
    QList<QAction*> m_actions;
    QStatusBar* m_statusBar = nullptr;
    std::array<QLabel*, 4> m_panels{};
    bool m_endRequested = false;
    std::unique_ptr<CurrentUser> m_currentUser;
    std::unique_ptr<CodeSearch> m_codeSearch;
};
