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
