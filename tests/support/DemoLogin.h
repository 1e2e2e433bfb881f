#pragma once
// The login window answered as a person would: the demo supervisor's code
// and password typed, then OK; a login still open after OK is cancelled, so
// that a refused login ends the start instead of waiting.
#include "platform/ui/ModalHost.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

inline void answerLoginAsSupervisor(ScriptedHost& host)
{
    host.on("frmLogin", [](QDialog* d) {
        QTest::keyClicks(d->findChild<QLineEdit*>("txtEmployeeCode"), "ADMIN");
        QTest::keyClicks(d->findChild<QLineEdit*>("txtPassword"), "admin");
        d->findChild<QPushButton*>("cmdOK")->click();
        if (d->isVisible())
            d->findChild<QPushButton*>("cmdCancel")->click();
    });
}
