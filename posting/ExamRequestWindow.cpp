/*
 * Runs the examination request window for subclasses that supply doctorCode. bindControls finds
 * the widgets of a form already set up, and has to run before onLoad, which uses the lblExam and
 * lstExams arrays. onLoad fills the seven section lists with unchecked, checkable entries.
 * Checking an entry adds a pick to lstAddExams and unchecking removes it; each pick carries its
 * section and its row in the section list. Save calls the log-book procedure once per pick inside
 * inTransaction, then closes as accepted.
 */
#include "posting/ExamRequestWindow.h"

#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/WindowFit.h"
#include "platform/user/CurrentUser.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

struct Section {
    const char* code;
    const char* heading;
    const char* table;
};

// The position in this array is the section index used for the labels, the lists and the
// SectionRole of each pick. Reordering it changes which table fills which list.
const Section kSectionList[ExamRequestWindow::kSections] = {
    {"XR", " X-Ray Section", "STATION..XrayExams"},
    {"LB", " Laboratory Section", "STATION..LaboratoryExams"},
    {"US", " Ultrasound Section", "STATION..UltraExams"},
    {"CT", " CT-Scan Section", "STATION..CTExams"},
    {"AU", " Audiometry Section", "STATION..AudioExams"},
    {"NU", " Nuclear Section", "STATION..NuclearExams"},
    {"HS", " Heart Station Section", "STATION..HSExams"},
};

// The shown tab is teal with pale yellow text; the others are black with white text.
const QColor kTabBack(0, 128, 128), kTabText(255, 255, 192);

void paintTab(QLabel* tab, bool shown)
{
    QPalette p = tab->palette();
    p.setColor(QPalette::Window, shown ? kTabBack : QColor(Qt::black));
    p.setColor(QPalette::WindowText, shown ? kTabText : QColor(Qt::white));
    tab->setPalette(p);
}

} // namespace

QString ExamRequestWindow::SectionCode(int index)
{
    return QLatin1String(kSectionList[index].code);
}

QString ExamRequestWindow::SectionHeading(int index)
{
    return QLatin1String(kSectionList[index].heading);
}

QString ExamRequestWindow::SectionTable(int index)
{
    return QLatin1String(kSectionList[index].table);
}

ExamRequestWindow::ExamRequestWindow(QWidget* parent)
    : Window(parent)
{
}

void ExamRequestWindow::bindControls(double addedFontPoints)
{
    txtHospNo = findChild<QLineEdit*>(QStringLiteral("txtHospNo"));
    txtSname = findChild<QLineEdit*>(QStringLiteral("txtSname"));
    txtFname = findChild<QLineEdit*>(QStringLiteral("txtFname"));
    txtMname = findChild<QLineEdit*>(QStringLiteral("txtMname"));
    lstAddExams = findChild<QListWidget*>(QStringLiteral("lstAddExams"));
    lblHeading = findChild<QLabel*>(QStringLiteral("lblHeading"));
    cmdSave = findChild<QPushButton*>(QStringLiteral("cmdSave"));
    cmdCancel = findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    QFont font(QStringLiteral("Arial"));
    // The value is used as the point size itself.
    font.setPointSizeF(addedFontPoints);
    lstAddExams->setFont(font);
    // The code behind an entry's blanks stays out of sight.
    keepFromScrollingSideways(lstAddExams);
    for (int i = 0; i < kSections; ++i) {
        lblExam[i] = findChild<QLabel*>(QStringLiteral("lblExam_%1").arg(i));
        // After renaming, the lookups above no longer find these controls, so bindControls works
        // once per form.
        lblExam[i]->setObjectName(QStringLiteral("lblExam(%1)").arg(i));
        lblExam[i]->installEventFilter(this);
        lstExams[i] = findChild<QListWidget*>(QStringLiteral("lstExams_%1").arg(i));
        lstExams[i]->setObjectName(QStringLiteral("lstExams(%1)").arg(i));
        // Entries sort by their text, which starts with the description, so a stored position is a
        // row in the sorted list.
        lstExams[i]->setSortingEnabled(true);
        keepFromScrollingSideways(lstExams[i]);
        // The section lists share one place under one heading: each is named
        // by its own section's heading.
        lstExams[i]->setAccessibleName(SectionHeading(i).trimmed());
        connect(lstExams[i], &QListWidget::itemChanged, this,
                guarded([this, i](QListWidgetItem* entry) { entryChanged(i, entry); }));
    }
    // One section list shows at a time, in the place they share.
    lblExam_Click(0);
    connect(lstAddExams, &QListWidget::itemDoubleClicked, this, guarded([this] { lstAddExams_DblClick(); }));
    connect(cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
}

void ExamRequestWindow::onLoad()
{
    // Whatever the database fill does, the requested list is cleared and the first section is
    // shown afterwards.
    runGuarded([this] {
        Connection& c = Globals::objCurrentUser->sqlconnection();
        for (int i = 0; i < kSections; ++i) {
            // The blocker keeps filling the list from running entryChanged for each new entry.
            const QSignalBlocker quiet(lstExams[i]);
            lstExams[i]->clear();
            const Recordset rs = c.execute(QStringLiteral("SELECT Description, Code FROM %1").arg(SectionTable(i)));
            for (const QVariantList& row : rs.rows()) {
                // An entry reads as a description of at most 35 characters, then 150 blanks, then
                // the code padded to 4 characters.
                const QString description = Recordset::toText(row.value(0)).left(35);
                const QString code = Recordset::toText(row.value(1));
                auto* entry = new QListWidgetItem(description + QString(150, QLatin1Char(' ')) + ModFunc::PadRight(code, 4));
                entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                entry->setCheckState(Qt::Unchecked);
                // Trimmed copies are kept as item data, so Save reads them instead of parsing the
                // text.
                entry->setData(CodeRole, code.trimmed());
                entry->setData(DescriptionRole, description.trimmed());
                lstExams[i]->addItem(entry);
            }
        }
    });
    // Picks from before the reload refer to rows that may have changed, so they are dropped.
    lstAddExams->clear();
    lblExam_Click(0);
}

bool ExamRequestWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A press on any tab label acts as a tab click and is consumed.
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < kSections; ++i)
            if (watched == lblExam[i]) {
                lblExam_Click(i);
                return true;
            }
    return Window::eventFilter(watched, event);
}

void ExamRequestWindow::lblExam_Click(int index)
{
    for (int i = 0; i < kSections; ++i) {
        paintTab(lblExam[i], i == index);
        lstExams[i]->setVisible(i == index);
    }
    lblHeading->setText(SectionHeading(index));
    m_shown = index;
}

// Checking an examination requests it once; unchecking it takes the
// request back, so that no examination is logged twice.
void ExamRequestWindow::entryChanged(int section, QListWidgetItem* entry)
{
    const int position = lstExams[section]->row(entry);
    if (entry->checkState() != Qt::Checked) {
        removePicks(section, position);
        return;
    }
    // An entry already picked is removed before its new pick is added, so a repeated Checked
    // signal still leaves only one pick.
    removePicks(section, position);
    // A pick's text is the entry text, then its position padded to 4 characters, then the section
    // code.
    auto* pick = new QListWidgetItem(entry->text() + ModFunc::PadRight(QString::number(position), 4) + SectionCode(section));
    pick->setData(CodeRole, entry->data(CodeRole));
    pick->setData(DescriptionRole, entry->data(DescriptionRole));
    pick->setData(SectionRole, section);
    pick->setData(PositionRole, position);
    pick->setToolTip(entry->data(DescriptionRole).toString());
    lstAddExams->addItem(pick);
}

void ExamRequestWindow::removePicks(int section, int position)
{
    // The loop walks backwards so that takeItem does not shift rows that have not been visited
    // yet.
    for (int row = lstAddExams->count() - 1; row >= 0; --row) {
        const QListWidgetItem* pick = lstAddExams->item(row);
        if (pick->data(SectionRole).toInt() == section && pick->data(PositionRole).toInt() == position)
            delete lstAddExams->takeItem(row);
    }
}

void ExamRequestWindow::lstAddExams_DblClick()
{
    QListWidgetItem* pick = lstAddExams->currentItem();
    // The current item may be unselected; only a selected pick is acted on.
    if (!pick || !pick->isSelected())
        return;
    const int section = pick->data(SectionRole).toInt(), position = pick->data(PositionRole).toInt();
    QListWidgetItem* entry = section >= 0 && section < kSections ? lstExams[section]->item(position) : nullptr;
    // Unchecking fires itemChanged, whose entryChanged removes the pick. The other branch covers a
    // pick whose entry is missing or already unchecked.
    if (entry && entry->checkState() == Qt::Checked)
        entry->setCheckState(Qt::Unchecked);   // which takes the request back
    else
        delete lstAddExams->takeItem(lstAddExams->row(pick));
}

void ExamRequestWindow::cmdSave_Click()
{
    Connection& c = Globals::objCurrentUser->sqlconnection();
    const QString user = Globals::objCurrentUser->employeecode().trimmed();
    inTransaction(c, [&] {
        for (int row = 0; row < lstAddExams->count(); ++row) {
            const QListWidgetItem* pick = lstAddExams->item(row);
            // The current row follows the pick being logged.
            lstAddExams->setCurrentRow(row);
            c.call(QStringLiteral("Bravik..spBrv_Save2LogBook"),
                   {txtHospNo->text().trimmed(), pick->data(CodeRole).toString(), pick->data(DescriptionRole).toString(),
                    SectionCode(pick->data(SectionRole).toInt()), doctorCode(), user});
        }
    });
    unloadMe(QDialog::Accepted);
}

void ExamRequestWindow::cmdCancel_Click()
{
    unloadMe();
}
