/*
 * The main window. The constructor builds the menu bar from kMenuCatalogue plus fixed Options and
 * Exit menus, and a four-panel status bar. Form_Load then logs the user in, reads the site row
 * into the globals, prepares the code-search component, fills the status panels and applies menu
 * visibility and rights. The window registers itself as the global instance and the owner of
 * shared windows, and owns any CurrentUser or CodeSearch it creates; on destruction it clears the
 * globals that still point at them. Closing the window or using Exit ends the event loop.
 */
#include "core/frmVelmora.h"
#include "core/Globals.h"
#include "core/MainBackground.h"
#include "core/MenuCommands.h"
#include "core/ModFuncMenus.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/ui/Failure.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SharedWindow.h"
#include "platform/user/CurrentUser.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

using namespace Globals;

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that window;
// instance() returns it.
frmVelmora* g_instance = nullptr;

// Separators: the entry they stand above, and whether they are shown.
struct Separator {
    const char* name;
    MenuId above;
    bool shown;
};
// mnuSeparator3 is shown above Cancellation; the other two are added hidden. A separator is added
// only when its entry sits in a parent menu.
const Separator kSeparators[] = {
    {"mnuSeparator3", MenuId::Cancellation, true},
    {"mnuSeparator1", MenuId::Dastrel, false},
    {"mnuSeparator2", MenuId::DastrelResult, false},
};

// Status bar panel widths, from the design's twips at 96 dots per inch.
constexpr int kPanelWidths[4] = {900 / 15, 800 / 15, 1100 / 15, 4000 / 15};

// Steps 1-4 of the start-up on a current-user component: the login window
// unless the user is logged in already.
void logInWith(CurrentUser& user, QWidget* parentForm)
{
    user.PasswordDeptCode = QStringLiteral("ZB");
    user.hwndParentForm = parentForm;
    // A user who is already connected is not shown the login window again.
    if (!user.Connected())
        user.ShowMain();
}

} // namespace

// Delegates to the plain constructor, then takes ownership of the user; a null user leaves
// objCurrentUser as it was, and Form_Load creates one if none is set.
frmVelmora::frmVelmora(std::unique_ptr<CurrentUser> user)
    : frmVelmora()
{
    m_currentUser = std::move(user);
    if (m_currentUser)
        objCurrentUser = m_currentUser.get();
}

frmVelmora::frmVelmora(QWidget* parent)
    : QMainWindow(parent)
{
    // instance() returns this window from here on.
    g_instance = this;
    // The windows kept for the run belong to the main window.
    setSharedWindowOwner(this);
    setObjectName(QStringLiteral("frmVelmora"));
    setWindowTitle(QStringLiteral("Visual Quildra - Velmora Medicine"));
    setWindowIcon(velmoraIcon());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(pal);
    setAutoFillBackground(true);
    setCentralWidget(new MainBackground(this));

    buildMenus();

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("sbMenu"));
    // Panels 1 and 3 are fixed labels; panels 2 and 4 are filled by Form_Load with the ID and
    // name. The last panel gets stretch 1, so it takes the spare width.
    const char* fixed[4] = {"User I.D. :", "", "User Name :", ""};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(QString::fromLatin1(fixed[i]), m_statusBar);
        m_panels[i]->setObjectName(QStringLiteral("sbMenuPanel%1").arg(i + 1));
        m_panels[i]->setMinimumWidth(kPanelWidths[i]);
        m_statusBar->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    setStatusBar(m_statusBar);
}

frmVelmora::~frmVelmora()
{
    if (g_instance == this)
        g_instance = nullptr;
    // Ownership is released only if this window still holds it.
    if (sharedWindowOwner() == this)
        setSharedWindowOwner(nullptr);
    // The code search reads the current user's connection: it goes first.
    if (m_codeSearch && objCodeSearch == m_codeSearch.get())
        objCodeSearch = nullptr;
    m_codeSearch.reset();
    // The global is cleared only if it points at the user this window owns.
    if (m_currentUser && objCurrentUser == m_currentUser.get())
        objCurrentUser = nullptr;
    m_currentUser.reset();
}

// Shows the login without a parent and returns the user only when it connected; otherwise returns
// nullptr.
std::unique_ptr<CurrentUser> frmVelmora::logIn()
{
    auto user = std::make_unique<CurrentUser>();
    logInWith(*user, nullptr);
    if (!user->Connected())
        return nullptr;
    return user;
}

frmVelmora* frmVelmora::instance()
{
    return g_instance;
}

const QList<MenuId>& frmVelmora::topMenuIds()
{
    // Built once, on the first call, in catalogue order; entries without a parent are the
    // top-level menus.
    static const QList<MenuId> ids = [] {
        QList<MenuId> top;
        for (const MenuCatalogueEntry& e : kMenuCatalogue)
            if (!e.parent)
                top << e.id;
        return top;
    }();
    return ids;
}

void frmVelmora::buildMenus()
{
    QMap<MenuId, QMenu*> menus;
    // Each child looks up its parent's QMenu in menus, so every parent must come before its
    // children in kMenuCatalogue.
    for (const MenuCatalogueEntry& e : kMenuCatalogue) {
        QAction* act = nullptr;
        const QString caption = QString::fromLatin1(e.caption);
        QMenu* parentMenu = e.parent ? menus.value(*e.parent) : nullptr;
        for (const Separator& s : kSeparators) {
            if (s.above == e.id && parentMenu) {
                QAction* sep = parentMenu->addSeparator();
                sep->setObjectName(QString::fromLatin1(s.name));
                sep->setVisible(s.shown);
                m_actions << sep;
            }
        }
        // An entry becomes a submenu when some catalogue entry names it as parent; otherwise it is
        // a command that runs its id.
        const bool hasChildren = std::any_of(kMenuCatalogue.begin(), kMenuCatalogue.end(),
                                             [&](const MenuCatalogueEntry& c) { return c.parent == e.id; });
        if (hasChildren) {
            QMenu* m = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
            m->setObjectName(QString::fromLatin1(e.name));
            menus.insert(e.id, m);
            act = m->menuAction();
        } else {
            act = parentMenu->addAction(caption);
            const MenuId id = e.id;
            connect(act, &QAction::triggered, this, guarded([this, id] { runCommand(id); }));
        }
        act->setObjectName(QString::fromLatin1(e.name));
        // m_entries is indexed by menu number. The two setters below then record and apply the
        // catalogue's default state.
        m_entries[menuNumber(e.id)] = act;
        setEntryVisible(e.id, e.shown);
        setEntryEnabled(e.id, e.enabled);
        m_actions << act;
    }

    // Outside the catalogue: always shown and enabled.
    QMenu* options = menuBar()->addMenu(QStringLiteral("Op&tions"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    options->menuAction()->setObjectName(QStringLiteral("mnuOptions"));
    QAction* userSettings = options->addAction(QStringLiteral("&User Settings"));
    userSettings->setObjectName(QStringLiteral("mnuUserSettings"));
    connect(userSettings, &QAction::triggered, this, guarded([] { MenuCommands::userSettings(); }));

    QMenu* exitMenu = menuBar()->addMenu(QStringLiteral("&Exit"));
    exitMenu->setObjectName(QStringLiteral("mnuExit"));
    exitMenu->menuAction()->setObjectName(QStringLiteral("mnuExit"));
    QAction* exitApp = exitMenu->addAction(QStringLiteral("Exit Application"));
    exitApp->setObjectName(QStringLiteral("mnuExitApp"));
    connect(exitApp, &QAction::triggered, this, guarded([this] { mnuExitApp_Click(); }));
    m_actions << options->menuAction() << userSettings << exitMenu->menuAction() << exitApp;
}

QAction* frmVelmora::catalogueEntry(MenuId menuId) const
{
    // An id whose number is out of range gives null, so the setters do nothing and the getters
    // return false.
    return isMenuNumber(menuNumber(menuId)) ? m_entries[menuNumber(menuId)] : nullptr;
}

void frmVelmora::setEntryVisible(MenuId menuId, bool visible)
{
    if (QAction* a = catalogueEntry(menuId)) {
        // The flag is stored beside the action, so entryVisible reports the state set through this
        // method.
        m_visible[menuNumber(menuId)] = visible;
        a->setVisible(visible);
    }
}

void frmVelmora::setEntryEnabled(MenuId menuId, bool enabled)
{
    if (QAction* a = catalogueEntry(menuId)) {
        m_enabled[menuNumber(menuId)] = enabled;
        a->setEnabled(enabled);
    }
}

bool frmVelmora::entryVisible(MenuId menuId) const
{
    return catalogueEntry(menuId) && m_visible[menuNumber(menuId)];
}

bool frmVelmora::entryEnabled(MenuId menuId) const
{
    return catalogueEntry(menuId) && m_enabled[menuNumber(menuId)];
}

QAction* frmVelmora::action(const QString& objectName) const
{
    // Searches in creation order, separators included; the first action with that name wins.
    for (QAction* a : m_actions)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

QString frmVelmora::panelText(int panel) const
{
    // Panels are numbered from 1. For example, panelText(2) gives the user ID set by Form_Load,
    // and 0 or 5 give an empty string.
    return panel >= 1 && panel <= 4 ? m_panels[panel - 1]->text() : QString();
}

void frmVelmora::runCommand(MenuId menuId)
{
    MenuCommands::run(menuId);
}

// Returns false when the login is abandoned or any step throws; thrown errors are shown with the
// start-up prefix.
bool frmVelmora::Form_Load()
{
    try {
        // 1-4: the current-user component logs the user in.
        if (!objCurrentUser) {
            // A user is created only when none was set by the other constructor or elsewhere.
            m_currentUser = std::make_unique<CurrentUser>();
            objCurrentUser = m_currentUser.get();
        }
        logInWith(*objCurrentUser, this);
        // 5: an abandoned or refused login ends the program silently.
        if (!objCurrentUser->Connected())
            return false;

        // 6: the site row.
        Recordset rs = currentConnection().execute(
            QStringLiteral("Select *, GetDate() as CurDate From Patient_Data..tbHospitalInfo"));
        // All five columns are checked before any global is written, so a missing value leaves the
        // globals unchanged.
        if (rs.isEmpty())
            throw DbError(QStringLiteral("The hospital information (Patient_Data..tbHospitalInfo) has no row."));
        const char* columns[] = {"Company", "Address1", "CurDate", "MTSServerName", "ClientName"};
        for (const char* col : columns)
            if (rs.isNull(QString::fromLatin1(col)))
                throw DbError(QStringLiteral("The hospital information has no value for %1.").arg(QString::fromLatin1(col)));
        strHospitalName = rs.text(QStringLiteral("Company"));
        strHospitalAddress = rs.text(QStringLiteral("Address1"));
        // The server's time at load; the report prompts preset their dates from dtmServerDate.
        dtmServerDate = rs.value(QStringLiteral("CurDate")).toDateTime();
        strMTSServerName = rs.text(QStringLiteral("MTSServerName"));
        strClientName = rs.text(QStringLiteral("ClientName"));

        // 7: the code-search component.
        if (!objCodeSearch) {
            m_codeSearch = std::make_unique<CodeSearch>();
            objCodeSearch = m_codeSearch.get();
        }
        // The component is set up on the current user's connection, which is why the destructor
        // releases it before the user.
        objCodeSearch->MTS_Server = QString();
        objCodeSearch->SearchMode = true;
        objCodeSearch->Initialize_Classes();
        objCodeSearch->setConnection(&currentConnection());
        objCodeSearch->CompanyName = strHospitalName;

        // 8: the logged-in employee, as the component gives it.
        m_panels[1]->setText(objCurrentUser->employeecode());
        // Indices 1 and 3 are panels 2 and 4, beside the fixed "User I.D. :" and "User Name :"
        // labels.
        m_panels[3]->setText(objCurrentUser->EmployeeName());

        // 9: the menu catalogue and the user's rights.
        ModFunc::HideMainMenus();
        ModFunc::DisableAllMenus();
        ModFunc::ApplyMenuVisibility();
        // The user's rights are applied last, after every entry was hidden, disabled and then
        // given its catalogue visibility.
        ModFunc::ApplyUserMenuRights();
    } catch (const std::exception& e) {
        showFailure(e, FailureStyle{QStringLiteral("Velmora cannot start:\n")});
        return false;
    }
    return true;
}

bool frmVelmora::mnuExitApp_Click()
{
    if (MsgBox(QStringLiteral("Do you really want to exit ?"), MsgIcon::Question, MsgButtons::YesNo,
               QStringLiteral("Exit Application")) != MsgResult::Yes)
        return false;
    endProgram();
    return true;
}

void frmVelmora::endProgram()
{
    // QCoreApplication::exit(0) makes the running event loop return 0 once control gets back to
    // it.
    m_endRequested = true;
    QCoreApplication::exit(0);
}

void frmVelmora::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program without asking.
    event->accept();
    // Unlike the Exit menu, closing the window asks for no confirmation.
    endProgram();
}
