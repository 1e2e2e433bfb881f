#pragma once
#include "platform/ui/Window.h"
#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
namespace Ui { class frmInformant; }

// A window of employer, responsible-party and informant boxes with an OK
// button; nothing fills or reads its boxes.
class frmInformant : public Window {
    Q_OBJECT
public:
    explicit frmInformant(QWidget* parent = nullptr);
    ~frmInformant() override;

    std::array<QLineEdit*, 14> Text{};   // Text[1] .. Text[13]
    QPushButton* cmdOK = nullptr;

private:
    std::unique_ptr<Ui::frmInformant> ui;
};
