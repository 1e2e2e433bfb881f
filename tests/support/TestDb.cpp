/*
 * Builds a private embedded database for a test. It moves the XDG folders into a temporary
 * directory, registers the procedures, creates the schema, attaches a current user and publishes
 * that user through Globals; the destructor undoes this in reverse order. The other methods run
 * SQL on that connection and seed doctors, employees and a hospital row.
 */
#include "tests/support/TestDb.h"
#include "core/Globals.h"
#include "hisdb/HisDb.h"
#include "platform/user/PasswordCipher.h"
#include <QDir>

TestDb::TestDb()
{
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", QDir(m_dir.path()).filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(m_dir.path()).filePath(QStringLiteral("data")).toUtf8());

    hisdb::registerProcedures();
    m_conn = std::make_shared<SqliteConnection>(QDir(m_dir.path()).filePath(QStringLiteral("db")));
    hisdb::ensureSchema(*m_conn);

    // Globals are reset before the new user is published, so nothing an earlier test left there
    // stays. The destructor resets them first too, before releasing the user and connection they
    // pointed at.
    Globals::reset();
    m_user = std::make_unique<CurrentUser>();
    // The settings name the same database file this connection opened.
    m_user->attach(m_conn, settings());
    Globals::objCurrentUser = m_user.get();
}

TestDb::~TestDb()
{
    Globals::reset();
    m_user.reset();
    m_conn.reset();
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
    qputenv("XDG_DATA_HOME", m_oldData);
}

UserComponentSettings TestDb::settings() const
{
    UserComponentSettings s;
    s.backend = QStringLiteral("embedded");
    s.folder = QDir(m_dir.path()).filePath(QStringLiteral("db"));
    s.cipherKey = QString::fromLatin1(kCipherKey);
    s.cipherStartByte = kCipherStartByte;
    return s;
}

Recordset TestDb::exec(const QString& sql, const QVariantList& params)
{
    return m_conn->execute(sql, params);
}

QString TestDb::scalar(const QString& sql, const QVariantList& params)
{
    const Recordset rs = exec(sql, params);
    // An empty result gives an empty string; otherwise the first column of the current row.
    return rs.isEmpty() ? QString() : rs.text(0);
}

QStringList TestDb::rowTexts(const QString& sql, const QVariantList& params)
{
    const Recordset rs = exec(sql, params);
    QStringList out;
    // Only the first row is described, column by column; a query with no rows gives an empty list.
    if (rs.isEmpty())
        return out;
    for (const QString& c : rs.columns())
        out << c + QLatin1Char('=') + (rs.isNull(c) ? QStringLiteral("<null>") : rs.text(c));
    return out;
}

void TestDb::addDoctors()
{
    exec(QStringLiteral("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Status) VALUES "
                        "('D001', 'VILLANUEVA', 'RAMON', 'SANTOS', 'A'), ('D007', 'OCAMPO', 'TERESITA', '', 'A')"));
}

void TestDb::addEmployee(const QString& code, const QString& lastName, const QString& firstName,
                         const QString& password, const QString& department, const QString& right1,
                         const QString& right2)
{
    exec(QStringLiteral("INSERT INTO Password..tbPasswordMaster (EmployeeID, LastName, FirstName, MiddleName) VALUES (?, ?, ?, '')"),
         {code, lastName, firstName});
    // The password is stored enciphered with the same key and start byte that settings() hands the
    // user.
    exec(QStringLiteral("INSERT INTO Password..tbpasswordmain (EmployeeID, LastName, DepartmentID, Right_Code1, Right_Code2, Password) "
                        "VALUES (?, ?, ?, ?, ?, ?)"),
         {code, lastName, department, right1, right2,
          cipherText(QStringLiteral("E"), QString::fromLatin1(kCipherKey), password, kCipherStartByte)});
}

void TestDb::addHospital(const QString& company, const QString& address, const QString& clientName)
{
    exec(QStringLiteral("INSERT INTO Patient_Data..tbHospitalInfo (Company, Address1, MTSServerName, ClientName) VALUES (?, ?, 'MTS', ?)"),
         {company, address, clientName});
}

void TestDb::loginAs(const QString& code)
{
    m_user->loginAs(code);
}
