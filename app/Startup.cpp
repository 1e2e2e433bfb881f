#include "app/Startup.h"
#include "abroad_exams/AbroadWindows.h"
#include "client_exams/CompanyWindows.h"
#include "core/frmVelmora.h"
#include "general_results/GeneralResultsWindows.h"
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "platform/user/CurrentUser.h"
#include "posting/PostingWindows.h"
#include "registration/OutPatientWindows.h"
#include "registration/PatientSearchWindows.h"

void registerProgram()
{
    // The windows that the search and the menu open by name.
    registerPostingWindows();

    // The embedded hospital database's procedures are registered here, on
    // this thread: the preparer below runs on the thread that opens the
    // database while the login window is built, and touches only the files
    // (schema and, when new, demo data), never a registry.
    hisdb::registerProcedures();
    CurrentUser::setEmbeddedPreparer([](SqliteConnection& conn, bool created,
                                        const std::function<QString(const QString&)>& encipher) {
        hisdb::ensureSchema(conn, &CurrentUser::announceSchemaUpgrade);
        if (created)
            hisdb::createDemoData(conn, encipher);
    });

    // Windows of later subsystems that earlier windows open.
    registerPatientSearchWindows();
    registerGeneralResultsWindows();
    registerOutPatientWindows();
    registerClientExamsWindows();
    registerAbroadExamsWindows();
}

std::unique_ptr<frmVelmora> startProgram()
{
    std::unique_ptr<CurrentUser> user = frmVelmora::logIn();
    if (!user)
        return nullptr;
    auto main = std::make_unique<frmVelmora>(std::move(user));
    if (!main->Form_Load())
        return nullptr;
    return main;
}
