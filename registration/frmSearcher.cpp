#include "registration/frmSearcher.h"
#include "ui_frmSearcher.h"

#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "core/RowTargets.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SearchBeside.h"
#include "platform/user/CurrentUser.h"
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

const QString kSearchPatient = QStringLiteral("SearchPatient");
const QString kSearchRequest = QStringLiteral("SearchRequest");
const QString kTaiwan = QStringLiteral("Taiwan");
const QString kSearchOutPatient = QStringLiteral("SearchOutPatient");
const QString kSearchOutConsultation = QStringLiteral("SearchOutConsultation");

const QString& mode()
{
    return Globals::strMenuMode;
}

Connection& db()
{
    return Globals::objCurrentUser->sqlconnection();
}

// The company list has no fixed column: its column n (0 code, 1 name,
// 2 account number) is column n + 1 of the grid, whose column 0 is hidden.
constexpr int kCompanyName = 2;
constexpr int kCompanyAccount = 3;
// The company list widens the left side up to this; the patient list keeps
// the rest, enough for its dates, numbers and codes.
constexpr int kCompanyListWidth = 360;

// Civil status "1".."4" chooses option 0..3; anything else none.
int civilStatusOption(const QString& code)
{
    static const QStringList codes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    return int(codes.indexOf(code));
}

int sexOption(const QString& code)
{
    if (code == QLatin1String("M"))
        return 0;
    if (code == QLatin1String("F"))
        return 1;
    return -1;
}

// A birth date as "mm/dd/yyyy"; a value that is not a date stays as it is.
QString birthDateText(const QString& value)
{
    const QDate date = ModFunc::parseDateText(value.trimmed());
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : value;
}

// The window a row opens is registered by a later subsystem; until it is,
// the person is told that it cannot be opened yet.
std::unique_ptr<RowTarget> targetOrTell(const QString& name, const QString& caption)
{
    std::unique_ptr<RowTarget> target = RowTargets::create(name);
    if (!target)
        MsgBox(QStringLiteral("The window \"%1\" is not available in this installation.").arg(caption),
               MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
    return target;
}

} // namespace

const QString frmSearcher::kEmptyListFormat = QStringLiteral(
    "   |Lastname                             |Firstname                          |Middlename               |Control No.      ");

frmSearcher::frmSearcher(QWidget* parent)
    : Window(parent)
    , ui(new Ui::frmSearcher)
{
    // A window that only shows or picks: Escape closes it.
    setEscapeCloses();
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSearcher"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    optInPatient = ui->optInPatient;
    optOutPatient = ui->optOutPatient;
    chkReceivable = ui->chkReceivable;
    txtLastName = ui->txtLastName;
    txtFirstName = ui->txtFirstName;
    txtHospNo = ui->txtHospNo;
    txtControlNo = ui->txtControlNo;
    cmdSearch = ui->cmdSearch;
    cmdClose = ui->cmdClose;
    cmdNew = ui->cmdNew;
    lblGo = ui->lblGo;
    pctCompany = ui->pctCompany;
    lblBack = ui->lblBack;
    grdCompany = ui->grdCompany;
    grdPatient = ui->grdPatient;
    lblNumber = ui->lblNumber;

    QFont link = lblGo->font();
    link.setUnderline(true);
    lblGo->setFont(link);
    QPalette linkColour = lblGo->palette();
    linkColour.setColor(QPalette::WindowText, linkColour.color(QPalette::Link));
    lblGo->setPalette(linkColour);
    QPalette bar = lblBack->palette();
    bar.setColor(QPalette::Window, bar.color(QPalette::Highlight));
    bar.setColor(QPalette::WindowText, bar.color(QPalette::HighlightedText));
    lblBack->setPalette(bar);
    pctCompany->raise();
    grdCompany->setColumnHidden(0, true);
    showEmptyList();
    setFixedSize(size());

    for (QLineEdit* box : {txtLastName, txtFirstName, txtHospNo, txtControlNo}) {
        installKeyFilter(box, [this](int key) {
            if (key == 13) {
                runGuarded([this] { search(); });
                return 0;
            }
            return ModFunc::UpperCaseKey(key);
        });
        box->installEventFilter(this);
    }
    lblGo->installEventFilter(this);
    lblBack->installEventFilter(this);
    grdCompany->installEventFilter(this);
    m_search = new SearchBeside(this, grdPatient);
    m_search->countIn(lblNumber);

    connect(cmdSearch, &QPushButton::clicked, this, guarded([this] { search(); }));
    connect(cmdClose, &QPushButton::clicked, this, [this] { unloadMe(); });
    connect(optInPatient, &QRadioButton::clicked, cmdNew, &QWidget::hide);
    connect(optOutPatient, &QRadioButton::clicked, cmdNew, &QWidget::hide);
    connect(cmdNew, &QPushButton::clicked, this, guarded([] {
        if (std::unique_ptr<RowTarget> form = RowTargets::create(QStringLiteral("frmDataEntry")))
            form->show();
    }));
    connect(grdCompany, &FlexGrid::gridDoubleClicked, this, guarded([this] { companySearch(); }));
    connect(grdPatient, &FlexGrid::gridDoubleClicked, this, guarded([this] { openCurrentRow(); }));
    connect(grdPatient, &FlexGrid::returnPressed, this, guarded([this] { openCurrentRow(); }));
}

frmSearcher::~frmSearcher()
{
    delete ui;
}

void frmSearcher::onLoad()
{
    showCompanyPanel(false);
    grdCompany->bind(db().execute(QStringLiteral("SELECT CompanyID AS Code, Company, Accountnum "
                                                 "FROM BUILD_FILE..tbCoCompany WHERE Status = 'A' ORDER BY Company")));
    grdCompany->setColumnHidden(0, true);
    grdCompany->showAllColumns(kCompanyListWidth);
    const bool packages = mode() == kSearchPatient;
    ui->lblCategory->setVisible(packages);
    optInPatient->setVisible(packages);
    optOutPatient->setVisible(packages);
    chkReceivable->setVisible(packages);
    txtControlNo->setEnabled(mode() != kSearchOutPatient);
    cmdNew->setEnabled(mode() != kSearchRequest && mode() != kTaiwan && mode() != kSearchOutPatient);
}

void frmSearcher::onActivate()
{
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // The last-name box takes the focus when the window opens, with its rule.
    txtLastName->setFocus(Qt::OtherFocusReason);
    focusRule(txtLastName);
}

void frmSearcher::focusRule(QLineEdit* box)
{
    if (box == txtFirstName) {
        m_searchKeyType = QStringLiteral("2");
        txtHospNo->setText(QStringLiteral("-"));
        txtControlNo->setText(QStringLiteral("-"));
        return;
    }
    m_searchKeyType = box == txtControlNo ? QStringLiteral("1") : QStringLiteral("0");
    for (QLineEdit* other : {txtLastName, txtHospNo, txtControlNo})
        other->setText(other == box ? QString() : QStringLiteral("-"));
}

QVariantList frmSearcher::searchValues() const
{
    const QString last = txtLastName->text().trimmed();
    const QString first = txtFirstName->text().trimmed();
    const QString hosp = txtHospNo->text().trimmed();
    const QString control = txtControlNo->text().trimmed();
    if (mode() == kSearchPatient)
        return {m_searchKeyType, last, first, hosp, control,
                optInPatient->isChecked() ? QStringLiteral("I") : QStringLiteral("O"),
                chkReceivable->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
    if (mode() == kSearchRequest || mode() == kTaiwan) {
        // A last name written with a leading dash searches by key "5", without the dash.
        const bool dash = txtLastName->text().startsWith(QLatin1Char('-')) && last.size() > 1;
        return {dash ? QStringLiteral("5") : m_searchKeyType, dash ? last.mid(1) : last, first, hosp, control, QString()};
    }
    if (mode() == kSearchOutPatient || mode() == kSearchOutConsultation)
        return {m_searchKeyType, last, first, hosp, QString()};
    return {};
}

void frmSearcher::search()
{
    QString procedure;
    if (mode() == kSearchPatient)
        procedure = QStringLiteral("Bravik..spBrv_SearchPatient_New");
    else if (mode() == kSearchRequest || mode() == kTaiwan)
        procedure = QStringLiteral("Bravik..spBrv_SearchRequestForResult");
    else if (mode() == kSearchOutPatient || mode() == kSearchOutConsultation)
        procedure = QStringLiteral("Bravik..spBrv_SearchOutPatient");
    else
        return;
    m_search->start(db(), [procedure, values = searchValues()](Connection& c) { return c.call(procedure, values); },
                    [this](const Recordset& rows) {
                        showFound(rows);
                        // A text search that finds exactly one patient opens it at
                        // once (a list cut to one row found more).
                        if (rows.recordCount() == 1 && !rows.isCut() && !grdPatient->TextMatrix(1, 1).isEmpty())
                            OpenRow(1);
                    });
}

void frmSearcher::companySearch()
{
    const int row = grdCompany->Row();
    const QString account = row >= 1 ? grdCompany->TextMatrix(row, kCompanyAccount).trimmed() : QString();
    BesideCall::Read read;
    if (mode() == kSearchPatient)
        read = [account](Connection& c) { return c.call(QStringLiteral("Bravik..spBrv_SearchByCompany"), {account}); };
    else if (mode() == kSearchRequest)
        read = [account](Connection& c) {
            Recordset rows = c.call(QStringLiteral("Bravik..spBrv_SearchRequest"),
                                    {QStringLiteral("3"), QString(), QString(), QString(), QString(), account});
            // The company panel has no name box: the name search narrows, as it
            // does the other modes' company lists.
            if (rows.isCut())
                rows.setNarrowHint(QStringLiteral("Search by last name to narrow the search."));
            return rows;
        };
    else if (mode() == kSearchOutPatient)
        read = [account](Connection& c) {
            return c.call(QStringLiteral("Bravik..spBrv_SearchOutPatient"),
                          {QStringLiteral("2"), QString(), QString(), QString(), account});
        };
    else {
        // No company search in this mode: only the count of the rows listed.
        m_search->drop();
        int listed = 0;
        for (int r = 1; r < grdPatient->Rows(); ++r)
            if (!grdPatient->TextMatrix(r, 1).isEmpty())
                ++listed;
        m_search->showListedCount(listed);
        return;
    }
    m_search->start(db(), std::move(read), [this](const Recordset& rows) { showFound(rows); });
}

void frmSearcher::showFound(const Recordset& rows)
{
    if (rows.isEmpty() && !rows.isCut())
        showEmptyList();
    else
        showRows(rows);
    m_search->showCount(rows);
}

void frmSearcher::showRows(const Recordset& rows)
{
    grdPatient->bind(rows);
}

void frmSearcher::showEmptyList()
{
    // Nothing found: no notice of an earlier search's cut stays under it.
    grdPatient->clearCut();
    grdPatient->setRows(1);
    grdPatient->setFormatString(kEmptyListFormat);
    // Found rows are sized by the same rule when they are bound: names and
    // numbers whole, the other columns cut where the screen has no room
    // beside the search panel.
    grdPatient->showAllColumns(ui->pctMenu);
    grdPatient->setRows(2);
    for (int c = 0; c < grdPatient->Cols(); ++c)
        grdPatient->setTextMatrix(1, c, QString());
}

void frmSearcher::showCompanyPanel(bool shown)
{
    // The search panel is as wide as what it shows (the company list is the
    // widest); the patient list has the rest of the window. The panel takes
    // its room before it shows, so that the window keeps its width.
    if (!shown)
        pctCompany->hide();
    QSizePolicy panel = pctCompany->sizePolicy();
    panel.setRetainSizeWhenHidden(shown);
    pctCompany->setSizePolicy(panel);
    grdPatient->showAllColumns(ui->pctMenu);
    if (shown) {
        pctCompany->show();
        pctCompany->raise();
    }
}

void frmSearcher::jumpToCompany(QChar letter)
{
    for (int r = 1; r < grdCompany->Rows(); ++r) {
        if (grdCompany->TextMatrix(r, kCompanyName).startsWith(letter)) {
            grdCompany->setRow(r);
            grdCompany->setCol(1);
            grdCompany->selectRow(r - 1);
            grdCompany->setTopRow(r);
            return;
        }
    }
}

void frmSearcher::openCurrentRow()
{
    m_search->drop();
    OpenRow(grdPatient->Row());
}

bool frmSearcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The rule runs when the person (or the program) moves into a box, not
        // when the window only becomes active again after a window it opened.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            for (QLineEdit* box : {txtLastName, txtFirstName, txtHospNo, txtControlNo})
                if (watched == box)
                    focusRule(box);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtLastName && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            grdPatient->setFocus();
            return true;
        }
        if (watched == grdCompany && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
            if (grdCompany->Row() >= 1)
                jumpToCompany(QChar(u'A' + (key->key() - Qt::Key_A)));
            return true;
        }
        // Any other typed character (a digit, a sign) changes nothing: the
        // list does not search its rows as a plain list would.
        if (watched == grdCompany && !key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblGo) {
            showCompanyPanel(true);
            txtLastName->setText(QStringLiteral("-"));
            txtHospNo->setText(QStringLiteral("-"));
            txtControlNo->setText(QStringLiteral("-"));
            return true;
        }
        if (watched == lblBack) {
            showCompanyPanel(false);
            return true;
        }
    }
    return Window::eventFilter(watched, event);
}

bool frmSearcher::isAlreadyCharge(QString& admissionNumber)
{
    const Recordset charged = db().call(QStringLiteral("Bravik..spBrv_CheckIFCharge"), {admissionNumber});
    if (charged.isEmpty())
        return false;
    QString package = charged.text(QStringLiteral("Package")).trimmed();
    if (package.isEmpty())
        package = charged.hasField(QStringLiteral("PackageID")) ? charged.text(QStringLiteral("PackageID")).trimmed() : QString();
    if (package.isEmpty())
        package = QStringLiteral("(unnamed)");
    MsgBox(QStringLiteral("Package ") + package + QStringLiteral(" was already charged to this patient."));
    return true;
}

void frmSearcher::OpenRow(int row)
{
    if (row < 1 || row >= grdPatient->Rows())
        return;
    auto col = [this, row](int c) { return grdPatient->TextMatrix(row, c); };
    if (col(1).isEmpty())
        return;
    // Writes the row's columns into the window's boxes, in the order given.
    auto writeTexts = [&col](RowTarget& t, std::initializer_list<std::pair<const char*, int>> boxes) {
        for (const auto& [box, c] : boxes)
            t.setText(QString::fromLatin1(box), col(c));
    };

    if (mode() == kSearchPatient) {
        QString admission = col(13);
        QString name = QStringLiteral("frmPERegister");
        QString caption = QStringLiteral("Registration Entry");
        if (isAlreadyCharge(admission)) {
            if (MsgBox(QStringLiteral("Do you want to edit information?"), MsgIcon::Information, MsgButtons::YesNo,
                       QStringLiteral("Message")) != MsgResult::Yes)
                return;
            name = QStringLiteral("frmPERegisterEditing");
            caption = QStringLiteral("Registration Entry Editing");
        }
        std::unique_ptr<RowTarget> t = targetOrTell(name, caption);
        if (!t)
            return;
        writeTexts(*t, {{"txtSname", 1}, {"txtFname", 2}, {"txtMname", 3}, {"txtControlNo", 4}, {"txtHospNo", 5}});
        t->selectOption(QStringLiteral("optStatus"), civilStatusOption(col(6)));
        t->selectOption(QStringLiteral("optSex"), sexOption(col(7)));
        t->setText(QStringLiteral("txtBirth"), birthDateText(col(8)));
        writeTexts(*t, {{"txtWork", 9}, {"txtSSS", 10}, {"txtCode", 11}, {"txtCompany", 12}, {"txtAdmNo", 13}});
        t->show();
    } else if (mode() == kSearchRequest) {
        // A later window reads the examiner of the request it was opened for.
        Globals::strExaminerCode = col(10);
        Globals::strExaminerName = col(11);
        std::unique_ptr<RowTarget> t = targetOrTell(QStringLiteral("frmPhysicalExamination"),
                                                    QStringLiteral("Pre-Employement / Annual Physical Examination Entry"));
        if (!t)
            return;
        t->setProperty(QStringLiteral("IDNum"), col(9));   // before any box: the window's load reads it
        writeTexts(*t, {{"txtSname", 1}, {"txtFname", 2}, {"txtMname", 3}, {"txtContNo", 4}, {"txtHospNo", 5},
                         {"txtIDNum", 9}, {"txtCode", 6}, {"txtCompany", 7}, {"txtTransNo", 8}});
        t->setDateTime(QStringLiteral("dtExamDate"), QDateTime::currentDateTime());
        t->show();
    } else if (mode() == kTaiwan) {
        Globals::strExaminerCode = col(10);
        Globals::strExaminerName = col(11);
        std::unique_ptr<RowTarget> t = targetOrTell(QStringLiteral("frmPETaiwan"), QStringLiteral("Pre-Employment ( Taiwan Form )"));
        if (!t)
            return;
        writeTexts(*t, {{"txtSname", 1}, {"txtFname", 2}, {"txtMname", 3}, {"txtContNo", 4}, {"txtHospNo", 5},
                         {"txtIDNum", 9}, {"txtTransNo", 8}});
        t->setDateTime(QStringLiteral("dtExamDate"), QDateTime::currentDateTime());
        t->show();
    } else if (mode() == kSearchOutPatient) {
        std::unique_ptr<RowTarget> t = targetOrTell(QStringLiteral("frmOutRequest"), QStringLiteral("Out-Patient Request Entry"));
        if (!t)
            return;
        writeTexts(*t, {{"txtSname", 1}, {"txtFname", 2}, {"txtMname", 3}, {"txtHospNo", 4}});
        t->show();
    } else if (mode() == kSearchOutConsultation) {
        std::unique_ptr<RowTarget> t = targetOrTell(QStringLiteral("frmOutConsultation"), QStringLiteral("Out-Patient Consultation Form"));
        if (!t)
            return;
        writeTexts(*t, {{"txtSname", 1}, {"txtFname", 2}, {"txtMname", 3}, {"txtHospNo", 4}});
        t->selectOption(QStringLiteral("optStatus"), civilStatusOption(col(5)));
        t->selectOption(QStringLiteral("optSex"), sexOption(col(6)));
        t->setText(QStringLiteral("txtBirth"), birthDateText(col(7)));
        writeTexts(*t, {{"txtStreet", 12}, {"txtBarangay", 13}, {"txtTown", 14}});
        // A plan whose account is the hospital number itself is personal.
        if (col(4).trimmed() != col(10).trimmed()) {
            t->selectOption(QStringLiteral("optPlan"), 1);
            writeTexts(*t, {{"txtCompCode", 10}, {"txtCompany", 11}});
        } else {
            t->selectOption(QStringLiteral("optPlan"), 0);
        }
        t->show();
    }
}
