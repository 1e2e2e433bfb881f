/*
 * Builds the state of a logged-in program for window tests. The constructor seeds the site row and
 * one employee and logs that employee in. startProgramState then copies the site row into the
 * Globals hospital values and installs a CodeSearch on the user's connection as
 * Globals::objCodeSearch. The fixture owns its CodeSearch and clears the global on destruction
 * only if it still points there. faults() later puts a FaultyConnection in front of the database
 * for the user and the code search alike.
 */
#include "tests/support/WindowFixture.h"
#include "core/Globals.h"
#include "platform/codesearch/CodeSearch.h"

WindowFixture::WindowFixture()
{
    db.addHospital();
    db.addEmployee(QString::fromLatin1(kEmployee), QStringLiteral("SANTOS"), QStringLiteral("JUAN"),
                   QStringLiteral("PW1"), QStringLiteral("00"), QStringLiteral("A"), QStringLiteral("S"));
    // The login must come before startProgramState, which reads through the logged-in user's
    // connection.
    db.loginAs(QString::fromLatin1(kEmployee));

    m_codeSearch = startProgramState(db);
}

std::unique_ptr<CodeSearch> startProgramState(TestDb& db)
{
    return startProgramState(db.user().sqlconnection());
}

std::unique_ptr<CodeSearch> startProgramState(Connection& conn)
{
    const Recordset site = conn.execute(QStringLiteral(
        "SELECT Company, Address1, MTSServerName, ClientName, GetDate() AS CurDate FROM Patient_Data..tbHospitalInfo"));
    Globals::strHospitalName = site.text(QStringLiteral("Company"));
    Globals::strHospitalAddress = site.text(QStringLiteral("Address1"));
    Globals::strMTSServerName = site.text(QStringLiteral("MTSServerName"));
    Globals::strClientName = site.text(QStringLiteral("ClientName"));
    Globals::dtmServerDate = site.value(QStringLiteral("CurDate")).toDateTime();

    auto codeSearch = std::make_unique<CodeSearch>();
    codeSearch->SearchMode = true;
    codeSearch->Initialize_Classes();
    codeSearch->setConnection(&conn);
    codeSearch->CompanyName = Globals::strHospitalName;
    Globals::objCodeSearch = codeSearch.get();
    return codeSearch;
}

WindowFixture::~WindowFixture()
{
    if (Globals::objCodeSearch == m_codeSearch.get())
        Globals::objCodeSearch = nullptr;
}

FaultyConnection& WindowFixture::faults()
{
    // Created once; later calls return the same connection, already attached.
    if (!m_faults) {
        m_faults = std::make_shared<FaultyConnection>(db.connection());
        db.user().attach(m_faults, db.settings());
        if (m_codeSearch)
            m_codeSearch->setConnection(m_faults.get());
    }
    return *m_faults;
}

QString WindowFixture::nameOf(const QDialog* window)
{
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                          : window->objectName();
}
