#include "core/frmVelmora.h"
#include "core/Failures.h"
#include "core/Globals.h"
#include "core/MainBackground.h"
#include "core/MenuCommands.h"
#include "core/ModFuncMenus.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

namespace {

frmVelmora* g_instance = nullptr;

// The catalogue: MenuID, control, caption, parent MenuID (0: top menu), shown and enabled in the design.
struct CatalogueEntry {
    int id;
    const char* name;
    const char* caption;
    int parent;
    bool shown;
    bool enabled;
};

const CatalogueEntry kCatalogue[] = {
    {1, "mnuPEEntry", "&Registration Entry", 0, true, true},
    {2, "mnuOutPatientRegister", "&Register Out Patient", 1, true, true},
    {3, "mnuPost", "Posting of &Charges", 0, true, true},
    {4, "mnuPERegister", "&Post Package", 3, true, true},
    {5, "mnuPostCharge", "Posting of &Additional Charges", 3, true, true},
    {6, "mnuCancellation", "Request Cancellation/Reprinting", 3, true, true},
    {7, "mnuOPEntry", "&Out-patient Request", 0, false, true},
    {8, "mnuOPRequest", "Out-patient Request Entry", 7, true, true},
    {9, "mnuOPConsult", "Out-patient Consultation", 7, true, true},
    {10, "mnuAnnualEntry", "&Result Entry", 0, true, true},
    {11, "mnuAnnualPE", "&P.E. Result Entry", 10, true, true},
    {12, "mnuDastrel", "&Dastrel Annual P.E. Result Entry", 10, false, false},
    {13, "mnuKVN", "&QTRNV Annual P.E. Result Entry", 10, false, false},
    {14, "mnuLisoma", "Li&soma Annual P.E. Result Entry", 10, false, false},
    {15, "mnuPyrond", "&Pyrond Annual P.E. Result Entry", 10, false, false},
    {16, "mnuTaiwan", "&Taiwan Pre-Employment P.E. Entry", 10, false, false},
    {17, "mnuOtherCountry", "&Other Country Pre-Employment P.E. Entry", 10, false, false},
    {18, "mnuInquiry", "&Inquiry/Update", 0, true, true},
    {19, "mnuUpdate", "Inquiry/Update of Patient's Result", 18, true, true},
    {20, "mnuDastrelResult", "&Dastrel Annual P.E. Result Inquiry/Update", 18, false, false},
    {21, "mnuKVNResult", "&QTRNV Annual P.E. Result Inquiry/Update", 18, false, false},
    {22, "mnuLisomaResult", "Li&soma Annual P.E. Result Inquiry/Update", 18, false, false},
    {23, "mnuPyrondResult", "&Pyrond Annual P.E. Result Inquiry/Update", 18, false, false},
    {24, "mnuTaiwanResult", "&Taiwan Annual P.E. Result Inquiry/Update", 18, false, false},
    {25, "mnuOtherResult", "&Other Country Annual P.E. Result Inquiry/Update", 18, false, false},
    {26, "mnuReports", "R&eports", 0, true, true},
    {27, "mnuDaily", "&Daily Transaction Report", 26, true, true},
    {28, "mnuDailyCensus", "Daily Census Report (Out Patient)", 26, true, true},
    {29, "mnuCensusReport", "Census Report (per Company)", 26, true, true},
    {30, "mnuCompany", "Company", 29, true, true},
    {31, "mnuAll", "All", 29, true, true},
    {32, "mnuCensusWalkIn", "Census Report (Walkin)", 26, true, true},
};

// Separators: the entry they stand above, and whether they are shown.
struct Separator {
    const char* name;
    int above;
    bool shown;
};
const Separator kSeparators[] = {
    {"mnuSeparator3", 6, true},
    {"mnuSeparator1", 12, false},
    {"mnuSeparator2", 20, false},
};

// Status bar panel widths, from the design's twips at 96 dots per inch.
constexpr int kPanelWidths[4] = {900 / 15, 800 / 15, 1100 / 15, 4000 / 15};

} // namespace

frmVelmora::frmVelmora(QWidget* parent)
    : QMainWindow(parent)
{
    g_instance = this;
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
    // The code search reads the current user's connection: it goes first.
    if (m_codeSearch && objCodeSearch == m_codeSearch.get())
        objCodeSearch = nullptr;
    m_codeSearch.reset();
    if (m_currentUser && objCurrentUser == m_currentUser.get())
        objCurrentUser = nullptr;
    m_currentUser.reset();
}

frmVelmora* frmVelmora::instance()
{
    return g_instance;
}

const QList<int>& frmVelmora::topMenuIds()
{
    static const QList<int> ids{1, 3, 7, 10, 18, 26};
    return ids;
}

void frmVelmora::buildMenus()
{
    QMap<int, QMenu*> menus;
    for (const CatalogueEntry& e : kCatalogue) {
        QAction* act = nullptr;
        const QString caption = QString::fromLatin1(e.caption);
        QMenu* parentMenu = e.parent ? menus.value(e.parent) : nullptr;
        for (const Separator& s : kSeparators) {
            if (s.above == e.id && parentMenu) {
                QAction* sep = parentMenu->addSeparator();
                sep->setObjectName(QString::fromLatin1(s.name));
                sep->setVisible(s.shown);
                m_actions << sep;
            }
        }
        const bool hasChildren = std::any_of(std::begin(kCatalogue), std::end(kCatalogue),
                                             [&](const CatalogueEntry& c) { return c.parent == e.id; });
        if (hasChildren) {
            QMenu* m = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
            m->setObjectName(QString::fromLatin1(e.name));
            menus.insert(e.id, m);
            act = m->menuAction();
        } else {
            act = parentMenu->addAction(caption);
            const int id = e.id;
            connect(act, &QAction::triggered, this, [this, id] { runCommand(id); });
        }
        act->setObjectName(QString::fromLatin1(e.name));
        m_entries[e.id] = act;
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
    connect(userSettings, &QAction::triggered, this, [] { MenuCommands::UserSettings(); });

    QMenu* exitMenu = menuBar()->addMenu(QStringLiteral("&Exit"));
    exitMenu->setObjectName(QStringLiteral("mnuExit"));
    exitMenu->menuAction()->setObjectName(QStringLiteral("mnuExit"));
    QAction* exitApp = exitMenu->addAction(QStringLiteral("Exit Application"));
    exitApp->setObjectName(QStringLiteral("mnuExitApp"));
    connect(exitApp, &QAction::triggered, this, [this] { mnuExitApp_Click(); });
    m_actions << options->menuAction() << userSettings << exitMenu->menuAction() << exitApp;
}

QAction* frmVelmora::catalogueEntry(int menuId) const
{
    return menuId >= 1 && menuId <= kCatalogueSize ? m_entries[menuId] : nullptr;
}

void frmVelmora::setEntryVisible(int menuId, bool visible)
{
    if (QAction* a = catalogueEntry(menuId)) {
        m_visible[menuId] = visible;
        a->setVisible(visible);
    }
}

void frmVelmora::setEntryEnabled(int menuId, bool enabled)
{
    if (QAction* a = catalogueEntry(menuId)) {
        m_enabled[menuId] = enabled;
        a->setEnabled(enabled);
    }
}

bool frmVelmora::entryVisible(int menuId) const
{
    return catalogueEntry(menuId) && m_visible[menuId];
}

bool frmVelmora::entryEnabled(int menuId) const
{
    return catalogueEntry(menuId) && m_enabled[menuId];
}

QAction* frmVelmora::action(const QString& objectName) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

QString frmVelmora::panelText(int panel) const
{
    return panel >= 1 && panel <= 4 ? m_panels[panel - 1]->text() : QString();
}

void frmVelmora::runCommand(int menuId)
{
    MenuCommands::Run(menuId);
}

bool frmVelmora::Form_Load()
{
    try {
        // 1-4: the current-user component logs the user in.
        if (!objCurrentUser) {
            m_currentUser = std::make_unique<CurrentUser>();
            objCurrentUser = m_currentUser.get();
        }
        objCurrentUser->PasswordDeptCode = QStringLiteral("ZB");
        objCurrentUser->hwndParentForm = this;
        if (!objCurrentUser->Connected())
            objCurrentUser->ShowMain();
        // 5: an abandoned or refused login ends the program silently.
        if (!objCurrentUser->Connected())
            return false;

        // 6: the site row.
        Recordset rs = objCurrentUser->sqlconnection().execute(
            QStringLiteral("Select *, GetDate() as CurDate From Patient_Data..tbHospitalInfo"));
        if (rs.isEmpty())
            throw DbError(QStringLiteral("The hospital information (Patient_Data..tbHospitalInfo) has no row."));
        const char* columns[] = {"Company", "Address1", "CurDate", "MTSServerName", "ClientName"};
        for (const char* col : columns)
            if (rs.isNull(QString::fromLatin1(col)))
                throw DbError(QStringLiteral("The hospital information has no value for %1.").arg(QString::fromLatin1(col)));
        strHospitalName = rs.text(QStringLiteral("Company"));
        strHospitalAddress = rs.text(QStringLiteral("Address1"));
        dtmServerDate = rs.value(QStringLiteral("CurDate")).toDateTime();
        strMTSServerName = rs.text(QStringLiteral("MTSServerName"));
        strClientName = rs.text(QStringLiteral("ClientName"));

        // 7: the code-search component.
        if (!objCodeSearch) {
            m_codeSearch = std::make_unique<CodeSearch>();
            objCodeSearch = m_codeSearch.get();
        }
        objCodeSearch->MTS_Server = QString();
        objCodeSearch->SearchMode = true;
        objCodeSearch->Initialize_Classes();
        objCodeSearch->setConnection(&objCurrentUser->sqlconnection());
        objCodeSearch->CompanyName = strHospitalName;

        // 8: the logged-in employee, as the component gives it.
        m_panels[1]->setText(objCurrentUser->employeecode());
        m_panels[3]->setText(objCurrentUser->EmployeeName());

        // 9: the menu catalogue and the user's rights.
        ModFunc::HideMainMenus();
        ModFunc::DisableAllMenus();
        ModFunc::ApplyMenuVisibility();
        ModFunc::ApplyUserMenuRights();
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Velmora cannot start:\n") + Failures::TextOf(e), MsgIcon::Critical);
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
    m_endRequested = true;
    QCoreApplication::exit(0);
}

void frmVelmora::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program without asking.
    event->accept();
    endProgram();
}
