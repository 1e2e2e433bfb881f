#pragma once
// What the client examination tests share: finding controls, clicking as a
// person clicks, and a Pyrond window opened as a new entry.
#include "client_exams/frmPEPyrond.h"
#include "core/Globals.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/OptionGroup.h"
#include "tests/support/TestDb.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

namespace ce {

template <typename T = QLineEdit>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

inline void type(QWidget* w, const QString& box, const QString& text)
{
    if (auto* plain = w->findChild<QPlainTextEdit*>(box)) {
        plain->clear();
        QTest::keyClicks(plain, text);
        return;
    }
    QLineEdit* edit = child(w, box);
    edit->clear();
    QTest::keyClicks(edit, text);
}

inline void click(QWidget* w, const QString& button)
{
    auto* b = child<QAbstractButton>(w, button);
    const bool mark = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, mark ? QPoint(8, b->height() / 2) : QPoint());
}

inline void doubleClick(QWidget* w, const QString& button)
{
    auto* b = child<QAbstractButton>(w, button);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

inline void seedBasics(TestDb& db)
{
    db.addHospital();
    db.addEmployee(QStringLiteral("E001"), QStringLiteral("SANTOS"), QStringLiteral("JUAN"));
    db.loginAs(QStringLiteral("E001"));
    db.exec(QStringLiteral("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Status) VALUES "
                           "('D001', 'VILLANUEVA', 'RAMON', 'SANTOS', 'A'), ('D007', 'OCAMPO', 'TERESITA', '', 'A')"));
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
    const Recordset rs = db.exec(QStringLiteral("SELECT * FROM Bravik..tbPEPyrond WHERE IDNum = ?"), {key});
    QStringList out;
    if (rs.isEmpty())
        return out;
    for (const QString& c : rs.columns())
        out << c + QLatin1Char('=') + (rs.isNull(c) ? QStringLiteral("<null>") : rs.text(c));
    return out;
}

} // namespace ce
