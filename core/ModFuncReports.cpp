/*
 * Finds a report template file, opens and runs it against the current connection, and shows it in
 * a modal viewer. OpenReport stores the report in objReport only when the run succeeds, and
 * ShowReport reads it from there. After a failed or cancelled OpenReport, ShowReport therefore
 * shows nothing. Tests can replace the program folder through setProgramFolderForTests.
 */
#include "core/ModFuncReports.h"
#include "core/Globals.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportProgress.h"
#include "platform/report/frmReportView.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/user/CurrentUser.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Globals;

namespace {

QString& programFolderOverride()
{
    // Empty until a test sets it, so programFolder falls back on the executable's folder.
    static QString folder;
    return folder;
}

} // namespace

namespace ModFunc {

QString programFolder()
{
    const QString& folder = programFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setProgramFolderForTests(const QString& folder)
{
    programFolderOverride() = folder;
}

QString reportTemplatePath(const QString& report)
{
    QString path = report.trimmed();
    // Backslashes become slashes, e.g. "\ChargeSlip" becomes "/ChargeSlip"; when no such file
    // exists at the root, it is taken as the bare name, placed in the program folder and given
    // ".rpt".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = programFolder();
    // A bare name, or a name after the folder separator alone ("\ChargeSlip.rpt").
    const QString bare = path.startsWith(QLatin1Char('/')) && path.count(QLatin1Char('/')) == 1 && !QFileInfo::exists(path)
        ? path.mid(1)
        : path;
    if (!bare.contains(QLatin1Char('/')))
        path = QDir(folder).filePath(bare);
    // The suffix check ignores case, so "Slip.RPT" keeps its name, while "Slip.txt" becomes
    // "Slip.txt.rpt".
    if (QFileInfo(path).suffix().compare(QLatin1String("rpt"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".rpt");
    return QDir::cleanPath(path);
}

bool OpenReport(QString& strDatabase, const QString& report, const QVariantList& params)
{
    // An empty database name is replaced, and the replacement is written back to the caller's
    // variable.
    if (strDatabase.isEmpty())
        strDatabase = QStringLiteral("Bravik");

    WaitCursor wait;
    // The previous report is dropped first, so after any failure or cancellation objReport stays
    // empty.
    objReport.reset();
    QString failure;
    try {
        std::shared_ptr<Report> opened = Report::open(reportTemplatePath(report));
        opened->setHospitalName(strHospitalName);
        opened->pointAt(strDatabase);
        // Values beyond the report's parameter count are ignored; when fewer are given, only that
        // many are set.
        const int count = qMin(int(params.size()), opened->parameterCount());
        for (int i = 0; i < count; ++i)
            opened->setParameterValue(i, params[i]);
        if (!objCurrentUser)
            throw ReportError(QStringLiteral("The report \"%1\" cannot read its data: nobody is logged on.").arg(opened->name()));
        // A long report shows its progress and may be cancelled; the person
        // who cancels needs no message.
        if (!runReportShowingProgress(*opened, currentConnection()))
            return false;
        objReport = opened;
        return true;
    } catch (const ReportError& e) {
        failure = e.message();
    } catch (const DbError& e) {
        failure = QStringLiteral("The report cannot read its data: %1").arg(e.message());
    } catch (const std::exception& e) {
        failure = QStringLiteral("The report cannot be opened: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    // The wait cursor is restored before the message box appears, so the box is not shown under a
    // busy cursor.
    wait.restore();
    MsgBox(failure + QStringLiteral("\n\nThe report is not printed."), MsgIcon::Exclamation);
    return false;
}

void ShowReport(bool showGroupTree, const QString& caption, bool printAtOnce)
{
    // Nothing is shown when no report has been opened successfully.
    if (!objReport)
        return;
    // A new viewer for every report, dropped when it has closed.
    frmReportView frm;
    frm.ShowGroupTree = showGroupTree;
    frm.DirectPrint = printAtOnce;
    frm.setWindowTitle(caption);
    // The viewer gets the address of objReport itself rather than a copy of the pointer.
    frm.setReportHolder(&objReport);
    showModal(&frm);
}

} // namespace ModFunc
