/*
 * Builds the generated form and exposes its control-number box to the opener. It then hands the
 * form to ExamRequestWindow's shared binding and fixes the window's size.
 */
#include "posting/frmOtherRequest.h"
#include "ui_frmOtherRequest.h"

frmOtherRequest::frmOtherRequest(QWidget* parent)
    : ExamRequestWindow(parent)
    , ui(std::make_unique<Ui::frmOtherRequest>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmOtherRequest"));
    txtControlNo = ui->txtControlNo;
    bindControls(9);
    setFixedSize(sizeHint());
}

frmOtherRequest::~frmOtherRequest() = default;
