/*
 * Builds the fixed-size dialog that the report date prompts derive from. The constructor sets up a
 * vertical body whose first item is a strut sized to the caption; a subclass then adds its date
 * rows and calls addButtons last. OK hands over to the subclass's okClicked and Cancel closes the
 * window, while runReport opens the template beside the executable, closes the prompt and previews
 * the report, in that order.
 */
#include "core/ReportPrompt.h"
#include "core/ModFuncReports.h"
#include "platform/ui/Failure.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/TitleWidth.h"
#include "platform/ui/ValidateOnLeave.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ReportPrompt::ReportPrompt(QWidget* parent)
    : Window(parent)
{
    setWindowTitle(QStringLiteral("Report Date Entry"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Arial"), 9));
    m_body = new QVBoxLayout(this);
    // The window's size follows the layout's size hint, so widening the strut or adding rows
    // resizes the window.
    m_body->setSizeConstraint(QLayout::SetFixedSize);
    // Keeps the fixed window as wide as its title needs.
    m_titleStrut = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_body->addSpacerItem(m_titleStrut);
    setCaption(windowTitle());
}

void ReportPrompt::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    // The strut takes the width that widthForTitle gives for the caption; invalidate makes the
    // fixed-size layout pick up the new size.
    m_titleStrut->changeSize(widthForTitle(this, caption), 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_body->invalidate();
}

DatePicker* ReportPrompt::addDateRow(const QString& label, const QString& pickerName, bool bold)
{
    auto* row = new QHBoxLayout;
    auto* lbl = new QLabel(label, this);
    QFont f(QStringLiteral("Arial"), 12);
    f.setBold(bold);
    lbl->setFont(f);
    // The same minimum on every label lines the pickers up when the labels are narrower than 110.
    lbl->setMinimumWidth(110);
    DatePicker* picker = makeDatePicker(pickerName, this);
    lbl->setBuddy(picker);
    row->addWidget(lbl);
    row->addWidget(picker, 1);
    m_body->addLayout(row);
    return picker;
}

void ReportPrompt::addButtons()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_body->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* captions[2] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions(%1)").arg(i));
        // Only OK, the default button, answers Enter; a focused Cancel does not take it.
        cmdOptions[i]->setAutoDefault(false);
        connect(cmdOptions[i], &QPushButton::clicked, this, guarded([this, i] { cmdOptions_Click(i); }));
        buttons->addWidget(cmdOptions[i]);
    }
    cmdOptions[0]->setDefault(true);   // Enter
    setEscapeButton(cmdOptions[1]);    // Esc
    setCausesValidation(cmdOptions[1], false);   // Cancel leaves a half-typed date alone
    m_body->addLayout(buttons);
}

void ReportPrompt::cmdOptions_Click(int index)
{
    if (index == 1) {
        unloadMe();
        return;
    }
    okClicked();
}

void ReportPrompt::runReport(const QString& database, const QString& templateName, const QVariantList& params,
                             const QString& caption, bool groupTree)
{
    // OpenReport shows the hourglass while the report opens and takes it down
    // before it tells of a failure, so no second one is put up here: it would
    // stay over that message.
    QString db = database;
    // db is a copy because OpenReport writes the default database name back into its first
    // argument; e.g. templateName "ChargeSlip" opens "<program folder>\ChargeSlip.rpt".
    ModFunc::OpenReport(db, ModFunc::programFolder() + QStringLiteral("\\") + templateName + QStringLiteral(".rpt"), params);
    // The prompt closes as accepted even when the open failed; objReport is then empty, so
    // ShowReport shows nothing.
    unloadMe(QDialog::Accepted);
    ModFunc::ShowReport(groupTree, caption, false);
}
