#include "core/MainBackground.h"
#include "core/frmVelmora.h"
#include "abroad_exams/AbroadWindows.h"
#include "client_exams/CompanyWindows.h"
#include "general_results/GeneralResultsWindows.h"
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "platform/user/CurrentUser.h"
#include "registration/PatientSearchWindows.h"
#include "registration/OutPatientWindows.h"
#include "posting/PostingWindows.h"
#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    // Failures are caught by the handlers themselves (platform/ui/Failure.h):
    // none may travel through Qt's event code, so there is no catch-all here.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(velmoraIcon());   // every window of the program shows it
    QApplication::setQuitOnLastWindowClosed(true);

    // The windows that the search and the menu open by name.
    registerPostingWindows();

    // The embedded hospital database gets its schema, procedures and, when new, demo data.
    CurrentUser::setEmbeddedPreparer([](SqliteConnection& conn, bool created,
                                        const std::function<QString(const QString&)>& encipher) {
        hisdb::prepare(conn, created, encipher);
    });

    // Windows of later subsystems that earlier windows open.
    registerPatientSearchWindows();
    registerGeneralResultsWindows();
    registerOutPatientWindows();
    registerClientExamsWindows();
    registerAbroadExamsWindows();

    frmVelmora main;
    if (!main.Form_Load())
        return 0;
    // The window opens maximised; the geometry serves desktops without a window manager.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    return app.exec();
}
