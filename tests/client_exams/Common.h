#pragma once
// What the client examination tests share: finding controls, clicking as a
// person clicks, and a Pyrond window opened as a new entry.
#include "client_exams/frmPEPyrond.h"
#include "core/Globals.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/OptionGroup.h"
#include "tests/support/Controls.h"
#include "tests/support/TestDb.h"

namespace ce {

using controls::child;
using controls::click;
using controls::doubleClick;
using controls::type;

inline void seedBasics(TestDb& db)
{
    db.addHospital();
    db.addEmployee(QStringLiteral("E001"), QStringLiteral("SANTOS"), QStringLiteral("JUAN"));
    db.loginAs(QStringLiteral("E001"));
    db.addDoctors();
}

// The identity a new-entry opener writes.
inline void writeIdentity(frmPEPyrond& exam, const QString& id = QStringLiteral("ID100"))
{
    Globals::strCompanyCode = QStringLiteral("P19");
    exam.ensureLoaded();
    exam.setBox(QStringLiteral("txtSname"), QStringLiteral(" DELA CRUZ "));
    exam.setBox(QStringLiteral("txtFname"), QStringLiteral("MARIA"));
    exam.setBox(QStringLiteral("txtMname"), QStringLiteral("LOPEZ"));
    exam.setBox(QStringLiteral("txtContNo"), QStringLiteral("C-1"));
    exam.setBox(QStringLiteral("txtHospNo"), QStringLiteral("H100 "));
    exam.setBox(QStringLiteral("txtTransNo"), QStringLiteral("T-9"));
    exam.setBox(QStringLiteral("txtIDNum"), id);
    exam.dtExamDate->setDateTime(QDateTime(QDate(2026, 3, 7), QTime(10, 30)));
    frmExamPyrond* sub = exam.examForm();
    sub->ensureLoaded();
    sub->setBox(QStringLiteral("txtECode"), QStringLiteral("D001"));
    sub->setBox(QStringLiteral("txtExaminer"), QStringLiteral("VILLANUEVA, RAMON SANTOS"));
}

// Every column of the stored Pyrond row as "column=value" (Null as "<null>").
inline QStringList storedPyrond(TestDb& db, const QString& key)
{
    return db.rowTexts(QStringLiteral("SELECT * FROM Bravik..tbPEPyrond WHERE IDNum = ?"), {key});
}

} // namespace ce
