#include "platform/user/CurrentUser.h"
#include "platform/db/OdbcConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/user/PasswordCipher.h"
#include "platform/user/frmLogin.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace {

CurrentUser::EmbeddedPreparer& preparer()
{
    static CurrentUser::EmbeddedPreparer p;
    return p;
}


// The value of the first item named one of `keys` in an ODBC connection string.
QString connectionItem(const QString& connectionString, const QStringList& keys)
{
    for (const QString& part : connectionString.split(QLatin1Char(';'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed();
        for (const QString& k : keys)
            if (key.compare(k, Qt::CaseInsensitive) == 0)
                return part.mid(eq + 1).trimmed();
    }
    return {};
}

// The database files of an embedded folder, with SQLite's companions.
QStringList embeddedFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : SqliteConnection::databaseNames())
        files << dir.filePath(name + QStringLiteral(".db"));
    return files;
}

} // namespace

QString withoutSecrets(const QString& text, const QString& connectionString)
{
    return maskSecrets(text, connectionString);
}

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
    if (!exists)
        QDir().mkpath(QFileInfo(path).absolutePath());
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
        // A key that is not kept would make the passwords of a new database unusable next time.
        if (ini.status() != QSettings::NoError || !QFile::exists(path))
            s.problem = QStringLiteral("The settings file %1 cannot be written.").arg(QDir::toNativeSeparators(path));
    } else if (ini.status() != QSettings::NoError) {
        s.problem = QStringLiteral("The settings file %1 cannot be read.").arg(QDir::toNativeSeparators(path));
    }
    s.backend = ini.value(QStringLiteral("Database/Backend"), QStringLiteral("embedded")).toString().trimmed().toLower();
    s.folder = ini.value(QStringLiteral("Database/Folder")).toString().trimmed();
    if (s.folder.isEmpty())
        s.folder = defaultDataFolder();
    s.connectionString = ini.value(QStringLiteral("Database/ConnectionString")).toString();
    s.cipherKey = ini.value(QStringLiteral("Cipher/Key")).toString().trimmed();
    bool ok = false;
    s.cipherStartByte = ini.value(QStringLiteral("Cipher/StartByte")).toString().trimmed().toInt(&ok);
    if (!ok)
        s.cipherStartByte = 0;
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
    setSecretConnectionString(m_settings.connectionString);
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
    // The password row is the employee's log-in; the master, when it has the
    // employee, gives the full name.
    const Recordset rs = sqlconnection().execute(
        QStringLiteral("SELECT p.EmployeeID, p.LastName AS PasswordLastName, p.Right_Code1, p.Right_Code2, "
                       "m.LastName, m.FirstName, m.MiddleName "
                       "FROM Password..tbpasswordmain p LEFT JOIN Password..tbPasswordMaster m ON m.EmployeeID = p.EmployeeID "
                       "WHERE p.EmployeeID = ?"),
        {employeeCode.trimmed()});
    if (rs.isEmpty())
        return;
    // The code as the password database stores it.
    m_employeeCode = rs.text(QStringLiteral("EmployeeID"));
    const QString last = rs.text(QStringLiteral("LastName")).trimmed();
    if (last.isEmpty() && rs.isNull(QStringLiteral("FirstName"))) {
        m_employeeName = rs.text(QStringLiteral("PasswordLastName")).trimmed();
    } else {
        const QString first = rs.text(QStringLiteral("FirstName")).trimmed();
        const QString middle = rs.text(QStringLiteral("MiddleName")).trimmed();
        QStringList parts;
        if (!first.isEmpty())
            parts << first;
        if (!middle.isEmpty())
            parts << middle.left(1) + QStringLiteral(".");
        if (!last.isEmpty())
            parts << last;
        m_employeeName = parts.join(QLatin1Char(' '));
    }
    m_right1 = rs.text(QStringLiteral("Right_Code1")).trimmed();
    m_right2 = rs.text(QStringLiteral("Right_Code2")).trimmed();
}

// Rights: the password database gives every employee two right codes
// (Right_Code1, Right_Code2). An employee who holds any right code may open
// the user settings (CheckUserSettings); HAVE_RIGHTS(code) holds when either
// right code equals the code asked for, blanks trimmed and letter case
// ignored, as the server compares texts. Nobody holds a right while logged out.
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
    if (m_settings.backend == QLatin1String("odbc"))
        return connectionItem(m_settings.connectionString, {QStringLiteral("SERVER"), QStringLiteral("DSN")});
    return m_settings.folder;
}

QString CurrentUser::UserID() const
{
    if (m_settings.backend == QLatin1String("odbc"))
        return connectionItem(m_settings.connectionString, {QStringLiteral("UID"), QStringLiteral("User ID")});
    return m_employeeCode;
}

QString CurrentUser::ServerPassword() const
{
    return {};
}

QString CurrentUser::encipher(const QString& plain) const
{
    return cipherText(QStringLiteral("E"), m_settings.cipherKey, plain, m_settings.cipherStartByte);
}

bool CurrentUser::openConnection()
{
    const UserComponentSettings& s = m_settings;
    const QString iniPath = QDir::toNativeSeparators(UserComponentSettings::iniPath());
    try {
        WaitCursor wait;
        if (s.backend == QLatin1String("odbc")) {
            if (s.connectionString.trimmed().isEmpty())
                throw DbError(QStringLiteral("No ODBC connection string is set in %1.").arg(iniPath));
            m_conn = std::make_shared<OdbcConnection>(s.connectionString);
        } else if (s.backend == QLatin1String("embedded") || s.backend.isEmpty()) {
            const QString folder = s.folder.isEmpty() ? UserComponentSettings::defaultDataFolder() : s.folder;
            const QStringList files = embeddedFiles(folder);
            const bool created = std::none_of(files.begin(), files.end(), [](const QString& f) { return QFile::exists(f); });
            auto conn = std::make_shared<SqliteConnection>(folder);
            if (preparer()) {
                try {
                    preparer()(*conn, created, [this](const QString& plain) { return encipher(plain); });
                } catch (...) {
                    // A half-made new database would never get its demo data:
                    // remove it so that the next start makes it again.
                    conn.reset();
                    if (created)
                        for (const QString& f : files)
                            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                                QFile::remove(f + suffix);
                    throw;
                }
            }
            m_conn = std::move(conn);
        } else {
            throw DbError(QStringLiteral("The database type \"%1\" in %2 is not known; use embedded or odbc.")
                              .arg(s.backend, iniPath));
        }
    } catch (const std::exception& e) {
        m_conn.reset();
        const auto* db = dynamic_cast<const DbError*>(&e);
        const QString message = db ? db->message() : QString::fromLocal8Bit(e.what());
        MsgBox(QStringLiteral("The database cannot be opened:\n") + withoutSecrets(message, s.connectionString),
               MsgIcon::Critical);
        return false;
    }
    return true;
}

bool CurrentUser::login(const QString& employeeCode, const QString& password)
{
    const QString code = employeeCode.trimmed();
    if (!m_conn || code.isEmpty() || !m_settings.cipherValid())
        return false;
    // The stored password is the cipher text; compare cipher texts, both bound.
    const Recordset rs = sqlconnection().execute(
        QStringLiteral("SELECT EmployeeID FROM Password..tbpasswordmain WHERE EmployeeID = ? AND Password = ?"),
        {code, encipher(password)});
    if (rs.isEmpty())
        return false;
    loadEmployee(rs.text(QStringLiteral("EmployeeID")));
    m_connected = true;
    return true;
}

void CurrentUser::ShowMain()
{
    m_connected = false;
    m_employeeCode.clear();
    m_employeeName.clear();
    m_right1.clear();
    m_right2.clear();

    if (!m_conn) {
        m_settings = UserComponentSettings::loadOrCreate();
        setSecretConnectionString(m_settings.connectionString);
        if (!m_settings.problem.isEmpty()) {
            MsgBox(m_settings.problem, MsgIcon::Critical);
            return;
        }
    }
    // Checked before a new database is made: its passwords are enciphered with it.
    if (!m_settings.cipherValid()) {
        MsgBox(QStringLiteral("The password cipher settings in %1 are not valid: the key must be 13 capital "
                              "letters and the starting byte a number from 16 to 255.")
                   .arg(QDir::toNativeSeparators(UserComponentSettings::iniPath())),
               MsgIcon::Critical);
        return;
    }
    if (!m_conn && !openConnection())
        return;

    QWidget* parent = hwndParentForm && hwndParentForm->isVisible() ? hwndParentForm : nullptr;
    frmLogin window(*this, parent);
    showModal(&window);
    if (!window.LoggedIn())
        m_connected = false;
}
