/*
 * Builds the informant window from its form, gathers the boxes Text1 to Text13 into Text[1] to
 * Text[13], leaving Text[0] null, and closes the window as accepted when OK is pressed.
 */
#include "registration/frmInformant.h"
#include "ui_frmInformant.h"

#include <QLineEdit>
#include <QPushButton>

frmInformant::frmInformant(QWidget* parent)
    : Window(parent)
    , ui(new Ui::frmInformant)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmInformant"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    for (int i = 1; i <= 13; ++i)
        Text[i] = findChild<QLineEdit*>(QStringLiteral("Text%1").arg(i));
    cmdOK = ui->cmdOK;
    connect(cmdOK, &QPushButton::clicked, this, [this] { unloadMe(QDialog::Accepted); });
}

frmInformant::~frmInformant() = default;
