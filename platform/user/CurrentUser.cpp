#include "platform/user/CurrentUser.h"
#include "platform/db/SqliteConnection.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

namespace {
CurrentUser::EmbeddedPreparer& preparer()
{
    static CurrentUser::EmbeddedPreparer p;
    return p;
}
} // namespace

QString UserComponentSettings::iniPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("velmora.ini"));
}

QString UserComponentSettings::defaultDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("velmora"));
}

bool UserComponentSettings::cipherValid() const
{
    static const QRegularExpression capitals(QStringLiteral("^[A-Z]{13}$"));
    return capitals.match(cipherKey).hasMatch() && cipherStartByte >= 16 && cipherStartByte <= 255;
}

UserComponentSettings UserComponentSettings::loadOrCreate()
{
    UserComponentSettings s;
    const QString path = iniPath();
    const bool exists = QFile::exists(path);
    QSettings ini(path, QSettings::IniFormat);
    if (!exists) {
        // A first start: the embedded database and a cipher key of this installation's own.
        QString key;
        for (int i = 0; i < 13; ++i)
            key += QChar(char16_t(u'A' + QRandomGenerator::system()->bounded(26)));
        ini.setValue(QStringLiteral("Database/Backend"), QStringLiteral("embedded"));
        ini.setValue(QStringLiteral("Database/Folder"), defaultDataFolder());
        ini.setValue(QStringLiteral("Cipher/Key"), key);
        ini.setValue(QStringLiteral("Cipher/StartByte"), 16 + QRandomGenerator::system()->bounded(240));
        ini.sync();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    s.backend = ini.value(QStringLiteral("Database/Backend"), QStringLiteral("embedded")).toString().trimmed().toLower();
    s.folder = ini.value(QStringLiteral("Database/Folder"), defaultDataFolder()).toString();
    s.connectionString = ini.value(QStringLiteral("Database/ConnectionString")).toString();
    s.cipherKey = ini.value(QStringLiteral("Cipher/Key")).toString();
    s.cipherStartByte = ini.value(QStringLiteral("Cipher/StartByte")).toInt();
    return s;
}

CurrentUser::CurrentUser() = default;
CurrentUser::~CurrentUser() = default;

void CurrentUser::setEmbeddedPreparer(EmbeddedPreparer p)
{
    preparer() = std::move(p);
}

Connection& CurrentUser::sqlconnection()
{
    if (!m_conn)
        throw DbError(QStringLiteral("The database connection is not open."));
    return *m_conn;
}

void CurrentUser::attach(std::shared_ptr<Connection> connection, const UserComponentSettings& settings)
{
    m_conn = std::move(connection);
    m_settings = settings;
}

void CurrentUser::loginAs(const QString& employeeCode)
{
    loadEmployee(employeeCode);
    m_connected = true;
}

void CurrentUser::loadEmployee(const QString& employeeCode)
{
    m_employeeCode = employeeCode;
    m_employeeName.clear();
    m_right1.clear();
    m_right2.clear();
    const Recordset rs = sqlconnection().execute(
        QStringLiteral("SELECT m.LastName, m.FirstName, m.MiddleName, p.Right_Code1, p.Right_Code2 "
                       "FROM Password..tbPasswordMaster m LEFT JOIN Password..tbpasswordmain p ON p.EmployeeID = m.EmployeeID "
                       "WHERE m.EmployeeID = ?"),
        {employeeCode.trimmed()});
    if (rs.isEmpty())
        return;
    const QString middle = rs.text(QStringLiteral("MiddleName")).trimmed();
    m_employeeName = rs.text(QStringLiteral("FirstName")).trimmed()
        + (middle.isEmpty() ? QString() : QStringLiteral(" ") + middle.left(1) + QStringLiteral("."))
        + QStringLiteral(" ") + rs.text(QStringLiteral("LastName")).trimmed();
    m_right1 = rs.text(QStringLiteral("Right_Code1")).trimmed();
    m_right2 = rs.text(QStringLiteral("Right_Code2")).trimmed();
}

bool CurrentUser::CheckUserSettings() const
{
    return m_connected && (!m_right1.isEmpty() || !m_right2.isEmpty());
}

bool CurrentUser::HAVE_RIGHTS(const QString& rightCode) const
{
    const QString code = rightCode.trimmed();
    if (!m_connected || code.isEmpty())
        return false;
    return m_right1.compare(code, Qt::CaseInsensitive) == 0 || m_right2.compare(code, Qt::CaseInsensitive) == 0;
}

QString CurrentUser::ServerName() const
{
    return m_settings.backend == QLatin1String("odbc") ? QStringLiteral("odbc") : m_settings.folder;
}

QString CurrentUser::UserID() const
{
    return m_employeeCode;
}

QString CurrentUser::ServerPassword() const
{
    return {};
}

void CurrentUser::openConnection()
{
}

bool CurrentUser::login(const QString& employeeCode, const QString& password)
{
    Q_UNUSED(employeeCode);
    Q_UNUSED(password);
    return false;
}

void CurrentUser::ShowMain()
{
}
