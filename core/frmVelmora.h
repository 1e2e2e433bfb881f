#pragma once
#include "platform/db/MenuCatalogue.h"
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
    explicit frmVelmora(QWidget* parent = nullptr);
    // `user`: a current-user component already logged in by `logIn`, which
    // the window then owns as if its start-up had made it.
    explicit frmVelmora(std::unique_ptr<CurrentUser> user);
    ~frmVelmora() override;

    // The start-up's login on its own: a new current-user component, its
    // login window shown (with no parent, the main window not yet shown).
    // The logged-in component, or null when the login was abandoned or
    // refused. The program logs in before it builds the main window, so that
    // the login window appears without waiting for the menus.
    static std::unique_ptr<CurrentUser> logIn();

    static frmVelmora* instance();

    // The start-up; false when the program must end (login abandoned or a
    // start-up failure, which has then been reported).
    bool Form_Load();

    // A catalogue entry's action (a top menu's entry is its menu action).
    QAction* catalogueEntry(MenuId menuId) const;
    // An entry's own visibility and enabled state. (A hidden QAction also
    // reports itself disabled; the catalogue keeps the two apart.)
    void setEntryVisible(MenuId menuId, bool visible);
    void setEntryEnabled(MenuId menuId, bool enabled);
    bool entryVisible(MenuId menuId) const;
    bool entryEnabled(MenuId menuId) const;
    // The entries that are menus of the menu bar.
    static const QList<MenuId>& topMenuIds();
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
    void runCommand(MenuId menuId);
    void endProgram();

    // Indexed by MenuID (0 unused).
    std::array<QAction*, kMenuCatalogueSize + 1> m_entries{};
    std::array<bool, kMenuCatalogueSize + 1> m_visible{};
    std::array<bool, kMenuCatalogueSize + 1> m_enabled{};
    QList<QAction*> m_actions;
    QStatusBar* m_statusBar = nullptr;
    std::array<QLabel*, 4> m_panels{};
    bool m_endRequested = false;
    std::unique_ptr<CurrentUser> m_currentUser;
    std::unique_ptr<CodeSearch> m_codeSearch;
};
