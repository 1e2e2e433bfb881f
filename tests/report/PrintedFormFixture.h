#pragma once
// What the printed examination form tests share: a fresh database with the
// hospital's name and two doctors (D1 and D2), every message box recorded,
// and a template opened as an examination window opens it.
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"
#include <QFileInfo>
#include <QTextDocument>
#include <memory>

class PrintedFormFixture {
public:
    std::unique_ptr<TestDb> db;
    std::unique_ptr<MsgQueue> msgs;

    // Points OpenReport at the folder of the given template; returns that
    // folder (empty when the template is missing).
    static QString useTemplateFolder(const QString& templatePath)
    {
        const QString folder = templatePath.isEmpty() ? QString() : QFileInfo(templatePath).absolutePath();
        ModFunc::setProgramFolderForTests(folder);
        return folder;
    }

    // A fresh database seeded with the hospital's name and the two doctors.
    void setUp()
    {
        msgs.reset();
        db = std::make_unique<TestDb>();
        msgs = std::make_unique<MsgQueue>();
        Globals::strHospitalName = QStringLiteral("VELMORA GENERAL HOSPITAL");
        db->exec(QStringLiteral("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName) "
                                "VALUES ('D1', 'REYES', 'ANA', 'B'), ('D2', 'LIM', 'JOSEFINA', 'C')"));
    }

    void tearDown()
    {
        msgs.reset();
        db.reset();
    }

    // Opens `report` of the examination database with the window's values.
    bool open(const QString& report, const QVariantList& values)
    {
        QString database = QStringLiteral("Bravik");
        return ModFunc::OpenReport(database, report, values);
    }

    // The text of the template opened last.
    static QString text() { return Globals::objReport->document()->toPlainText(); }

    // The text of the first message box shown (empty when none was).
    QString firstBoxText() const { return msgs->count() == 0 ? QString() : msgs->shown().first().call.text; }

    // Opens `report` and returns its text, or "<not opened: first box>".
    QString print(const QString& report, const QVariantList& values)
    {
        if (!open(report, values))
            return QStringLiteral("<not opened: %1>").arg(firstBoxText());
        return text();
    }

    // The values of a save: `count` empty ones but the hospital number
    // "H1" and the ID number at the front.
    static QVariantList blankSave(int count, const QString& id)
    {
        QVariantList v;
        for (int n = 1; n <= count; ++n)
            v << QString();
        v[0] = QStringLiteral("H1");
        v[1] = id;
        return v;
    }
};
