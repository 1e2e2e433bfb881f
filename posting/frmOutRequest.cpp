/*
 * Builds the generated request form, hands it to ExamRequestWindow's shared binding, and fixes the
 * window's size to the layout's hint.
 */
#include "posting/frmOutRequest.h"
#include "ui_frmOutRequest.h"

frmOutRequest::frmOutRequest(QWidget* parent)
    : ExamRequestWindow(parent)
    , ui(std::make_unique<Ui::frmOutRequest>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmOutRequest"));
    bindControls(8.25);
    setFixedSize(sizeHint());
}

frmOutRequest::~frmOutRequest() = default;
