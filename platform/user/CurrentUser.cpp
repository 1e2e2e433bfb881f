#include "platform/user/CurrentUser.h"
#include "platform/db/OdbcConnection.h"
#include "platform/db/SafeFile.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/StartNote.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitCursor.h"
#include "platform/user/PasswordCipher.h"
#include "platform/user/frmLogin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QPromise>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>
#include <future>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

const QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The settings text of a first start, written whole and on the disk before
// the start goes on, readable by its owner only: the file is never readable
// by others, a start killed while writing it leaves no half-written file, and
// a full disk is told, not found later as a key that was never kept. It
// names no database folder: the folder follows the user's data folder (a
// copied home, or another XDG_DATA_HOME, uses its own files) unless the
// person names one. The values are capitals and a number, which the INI
// format (read back through QSettings) takes as they are. Returns the
// system's reason when the file cannot be written, else nothing.
QString writeFirstSettings(const QString& path, const QString& key, int startByte)
{
    const QByteArray text = "[Cipher]\nKey=" + key.toLatin1() + "\nStartByte=" + QByteArray::number(startByte)
        + "\n\n[Database]\nBackend=embedded\n";
    QString error;
    SafeFile::writeWhole(path, text, SafeFile::Access::OwnerOnly, &error);
    return error;
}

// Beside the database files: present while a new database is made, so that
// a start killed meanwhile is found by the next one.
QString creatingMark(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Velmora.creating"));
}

// Makes a file's creation or removal in `folder` durable: the mark must
// never be lost to a power cut while the settings or saves that follow it
// are kept.
bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// One start at a time decides, under this lock of the database folder,
// whether the database is new, half made or complete, and makes it when it
// is new: a second start waits for the first, then finds its settings and
// its database. The lock is held only while the files are checked, opened
// or made, never while a message waits for the person. Null when the folder
// cannot be written (opening names it).
std::unique_ptr<QLockFile> lockFolder(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Velmora.lock"));
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);   // only a lock of a program that has ended is stale
    // Another start holding the folder for more than a moment is bringing
    // the database up to date (or making it): the wait is said meanwhile.
    bool locked = lock->tryLock(250);
    if (!locked && lock->error() == QLockFile::LockFailedError) {
        StartNote::say(StartNote::Reason::OtherStartUpdating);
        locked = lock->tryLock(120000);
    }
    if (locked) {
        ::chmod(QFile::encodeName(path).constData(), 0600);   // a data folder's file, as the others
        return lock;
    }
    if (lock->error() == QLockFile::PermissionError)
        return nullptr;
    // Said as it is: the other start is making a new database (its mark is
    // in the folder) or opening the existing one.
    qint64 pid = 0;
    QString host, app;
    const QString who = lock->getLockInfo(&pid, &host, &app)
        ? QStringLiteral("Another Velmora (process %1 on %2)").arg(pid).arg(host)
        : QStringLiteral("Another Velmora");
    const QString native = QDir::toNativeSeparators(folder);
    if (QFileInfo::exists(creatingMark(folder)))
        throw DbError(QStringLiteral("%1 has been making a new database in %2 for two minutes and has not finished. "
                                     "Please try again in a moment.")
                          .arg(who, native));
    throw DbError(QStringLiteral("%1 has been opening the database in %2 for two minutes and has not finished. "
                                 "Close that Velmora, then start Velmora again.")
                      .arg(who, native));
}

// A data folder of the program's own making is its owner's alone.
bool makeDataFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return true;
}

// This process holds the cipher key and patients' records: no core dump
// may carry them. (The files of the data folder and the settings file are
// made for their owner alone one by one; the umask stays the person's, for
// what the person saves elsewhere.)
void protectProcess()
{
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

QString restoreAdvice()
{
    return QStringLiteral("Restore the velmora.ini file that was used with this database (its [Cipher] section: "
                          "Key and StartByte) from a backup, then start Velmora again.");
}

// Told as it is, without the "cannot be opened" preamble.
struct PlainFailure {
    QString text;
};

// Keeps a one-way check value of the cipher settings in the embedded
// database (the key cannot be read back from it) and compares it at every
// opening: settings that do not belong to the database would refuse every
// password. A database without one (made by an earlier version) gets it.
bool cipherSettingsMatch(SqliteConnection& conn, const UserComponentSettings& s)
{
    // Read outside a transaction: one that takes the write lock of the six
    // files is committed through the super-journal, with its syncs, even
    // when it writes nothing.
    const auto stored = [&] {
        return conn.hasTable(QStringLiteral("Password"), QStringLiteral("tbCipherCheck"))
            ? conn.execute(QStringLiteral("SELECT CheckValue FROM Password..tbCipherCheck"))
            : Recordset();
    };
    const QString expected = s.cipherCheckValue();
    Recordset rs = stored();
    if (rs.isEmpty())
        inTransaction(conn, [&] {
            conn.executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS Password.tbCipherCheck (CheckValue VARCHAR(64) NOT NULL)"));
            rs = stored();
            if (rs.isEmpty())
                conn.execute(QStringLiteral("INSERT INTO Password..tbCipherCheck (CheckValue) VALUES (?)"), {expected});
        });
    return rs.isEmpty() || rs.text(0) == expected;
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

QString UserComponentSettings::cipherCheckValue() const
{
    // SHA-256 of the key text and starting byte with the house's fixed salt.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("Velmora cipher settings check 1\n"));
    hash.addData(cipherKey.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(QByteArray::number(cipherStartByte));
    return QString::fromLatin1(hash.result().toHex());
}

UserComponentSettings UserComponentSettings::loadOrCreate(std::unique_ptr<QLockFile>& firstStartLock)
{
    UserComponentSettings s;
    const QString path = iniPath();
    const QString nativePath = QDir::toNativeSeparators(path);
    if (!QFile::exists(path)) {
        // No settings: a first start, unless a database is kept in the data
        // folder. Decided under the folder's lock, and rechecked there: two
        // first starts at once make one key and one database.
        const QString folder = defaultDataFolder();
        if (!makeDataFolder(folder)) {
            const QFileInfo inTheWay(folder);
            s.problem = QStringLiteral("Cannot create the database folder %1%2.")
                            .arg(QDir::toNativeSeparators(folder),
                                 inTheWay.exists() || inTheWay.isSymLink()
                                     ? QStringLiteral(": a file of that name is in the way")
                                     : QStringLiteral(": its parent folder cannot be written"));
            return s;
        }
        try {
            firstStartLock = lockFolder(folder);
        } catch (const DbError& e) {
            s.problem = e.message();
            return s;
        }
        if (!QFile::exists(path)) {
            // Lost settings beside a kept database: a new key would refuse every password.
            if (!QFileInfo::exists(creatingMark(folder))
                && SqliteConnection::missingDatabases(folder).size() < SqliteConnection::databaseNames().size()) {
                s.problem = QStringLiteral("The settings file %1 is missing, but a Velmora database is in %2. %3 "
                                           "New settings are not made for an existing database: nobody could log in with them.")
                                .arg(nativePath, QDir::toNativeSeparators(folder), restoreAdvice());
                return s;
            }
            // A first start: the embedded database and a cipher key of this
            // installation's own. The mark comes first, so that settings never
            // stand beside a half-made database that is not marked.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QString key;
            for (int i = 0; i < 13; ++i)
                key += QChar(char16_t(u'A' + QRandomGenerator::system()->bounded(26)));
            // A key that is not kept would make the passwords of a new database unusable next time.
            QString error;
            if (SafeFile::writeWhole(creatingMark(folder), QByteArray(), SafeFile::Access::OwnerOnly, &error))
                error = writeFirstSettings(path, key, 16 + QRandomGenerator::system()->bounded(240));
            if (!error.isEmpty()) {
                s.problem = QStringLiteral("The settings file %1 cannot be written: %2.").arg(nativePath, error);
                return s;
            }
        }
    }
    // The file may hold the ODBC password and holds the cipher key.
    if ((QFile::permissions(path) & kOthers)
        && (!QFile::setPermissions(path, QFile::permissions(path) & ~kOthers) || (QFile::permissions(path) & kOthers))) {
        s.problem = QStringLiteral("The settings file %1 can be read by other users of this computer and Velmora "
                                   "could not change that: the file belongs to another user account. Ask the "
                                   "computer's administrator to give it to your user account alone.")
                        .arg(nativePath);
        return s;
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        s.problem = QStringLiteral("The settings file %1 cannot be read.").arg(nativePath);
        return s;
    }
    s.backend = ini.value(QStringLiteral("Database/Backend"), QStringLiteral("embedded")).toString().trimmed().toLower();
    s.folder = ini.value(QStringLiteral("Database/Folder")).toString().trimmed();
    s.folderNamed = !s.folder.isEmpty();
    if (!s.folderNamed)
        s.folder = defaultDataFolder();
    // A relative folder would be taken from wherever the program was started.
    if (QDir::isRelativePath(s.folder) && s.backend != QLatin1String("odbc")) {
        s.problem = QStringLiteral("The database folder \"%1\" in %2 is not a full path. Give the whole path of "
                                   "the folder, from the root folder (/).")
                        .arg(s.folder, nativePath);
        return s;
    }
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

void CurrentUser::announceSchemaUpgrade()
{
    StartNote::say(StartNote::Reason::Updating);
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

std::shared_ptr<Connection> CurrentUser::openEmbedded(const QString& folder, std::unique_ptr<QLockFile> lock,
                                                      QStringList& notices)
{
    // Settings without their database: a lost or moved folder is never
    // replaced by a new, empty database.
    const QString nativeIni = QDir::toNativeSeparators(UserComponentSettings::iniPath());
    // The folder and where it comes from: the settings file, or the user's
    // data folder when the file names none.
    const QString namedFolder = m_settings.folderNamed
        ? QStringLiteral("%1, named in %2,").arg(QDir::toNativeSeparators(folder), nativeIni)
        : QStringLiteral("%1 (the user's data folder: %2 names no Folder)").arg(QDir::toNativeSeparators(folder), nativeIni);
    const QString correct = m_settings.folderNamed
        ? QStringLiteral("correct the Folder setting")
        : QStringLiteral("name the folder that holds Velmora's database files as Folder= in the "
                         "[Database] section of %1").arg(nativeIni);
    // The workers' connections name the folder in the same words.
    const SqliteConnection::Place place{folder, namedFolder, correct};
    if (!lock) {
        if (const QString missing = SqliteConnection::missingFolder(place); !missing.isEmpty())
            throw PlainFailure{missing};
        lock = lockFolder(folder);
    }
    // A new database is made completely or not at all: the mark stays in the
    // folder while it is made, so that one found with the mark (the program
    // was killed while making it) is removed and made again.
    const bool created = QFileInfo::exists(creatingMark(folder));
    if (!created)
        if (const QString empty = SqliteConnection::emptyFolder(place); !empty.isEmpty())
            throw PlainFailure{empty};
    if (created)
        SqliteConnection::removeFiles(folder);
    auto conn = std::make_shared<SqliteConnection>(folder);
    conn->setFolderNaming(namedFolder, correct);
    try {
        if (preparer())
            preparer()(*conn, created, [this](const QString& plain) { return encipher(plain); });
        if (!cipherSettingsMatch(*conn, m_settings))
            throw PlainFailure{QStringLiteral("The settings in %1 do not belong to the database in %2: its passwords "
                                              "were enciphered with another cipher key or starting byte, so every "
                                              "password would be refused. %3")
                                   .arg(nativeIni, QDir::toNativeSeparators(folder), restoreAdvice())};
    } catch (...) {
        // A half-made new database would never get its demo data: remove it
        // so that the next start makes it again.
        conn.reset();
        if (created)
            SqliteConnection::removeFiles(folder);
        throw;
    }
    if (created && (!QFile::remove(creatingMark(folder)) || !syncFolder(folder)))
        throw DbError(QStringLiteral("Cannot remove %1").arg(QDir::toNativeSeparators(creatingMark(folder))));
    notices = conn->notices();
    return conn;
}

bool CurrentUser::openConnection(std::unique_ptr<QLockFile> firstStartLock, const std::function<void()>& meanwhile)
{
    const UserComponentSettings& s = m_settings;
    const QString iniPath = QDir::toNativeSeparators(UserComponentSettings::iniPath());
    QStringList notices;
    try {
        WaitCursor wait;
        if (s.backend == QLatin1String("odbc")) {
            if (s.connectionString.trimmed().isEmpty())
                throw DbError(QStringLiteral("No ODBC connection string is set in %1.").arg(iniPath));
            meanwhile();
            m_conn = std::make_shared<OdbcConnection>(s.connectionString);
        } else if (s.backend == QLatin1String("embedded") || s.backend.isEmpty()) {
            // Opening and checking the files takes about as long as building
            // the login window: the two are done at once. The future waits
            // for the thread also when `meanwhile` throws.
            const QString folder = s.folder.isEmpty() ? UserComponentSettings::defaultDataFolder() : s.folder;
            StartNote::say(StartNote::Reason::None);
            QPromise<std::shared_ptr<Connection>> promise;
            const QFuture<std::shared_ptr<Connection>> opened = promise.future();
            promise.start();   // running from here: a wait never takes it for done
            const std::future<void> opening =
                std::async(std::launch::async, [this, folder, lock = std::move(firstStartLock), &notices, &promise]() mutable {
                    try {
                        promise.addResult(openEmbedded(folder, std::move(lock), notices));
                    } catch (...) {
                        promise.setException(std::current_exception());
                    }
                    promise.finish();
                });
            meanwhile();
            m_conn = StartNote::await(opened);
        } else {
            throw DbError(QStringLiteral("The database type \"%1\" in %2 is not known; use embedded or odbc.")
                              .arg(s.backend, iniPath));
        }
    } catch (const PlainFailure& f) {
        m_conn.reset();
        firstStartLock.reset();   // no message with the folder's lock held
        MsgBox(f.text, MsgIcon::Critical);
        return false;
    } catch (const std::exception& e) {
        m_conn.reset();
        firstStartLock.reset();
        showFailure(e, FailureStyle{QStringLiteral("The database cannot be opened:\n")});
        return false;
    }
    firstStartLock.reset();
    for (const QString& notice : notices)
        MsgBox(notice, MsgIcon::Exclamation);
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
    protectProcess();
    m_connected = false;
    m_employeeCode.clear();
    m_employeeName.clear();
    m_right1.clear();
    m_right2.clear();

    // Held from a first start's settings to its complete database.
    std::unique_ptr<QLockFile> firstStartLock;
    // Every message of the start is shown with the folder's lock let go: a
    // second start meanwhile goes on at once instead of waiting on a window
    // that waits for the person.
    const auto refuse = [&](const QString& text) {
        firstStartLock.reset();
        MsgBox(text, MsgIcon::Critical);
    };
    if (!m_conn) {
        m_settings = UserComponentSettings::loadOrCreate(firstStartLock);
        setSecretConnectionString(m_settings.connectionString);
        if (!m_settings.problem.isEmpty()) {
            refuse(m_settings.problem);
            return;
        }
    }
    // Checked before a new database is made: its passwords are enciphered with it.
    if (!m_settings.cipherValid()) {
        refuse(QStringLiteral("The password cipher settings in %1 are not valid: the key must be 13 capital "
                              "letters and the starting byte a number from 16 to 255.")
                   .arg(QDir::toNativeSeparators(UserComponentSettings::iniPath())));
        return;
    }
    QWidget* parent = hwndParentForm && hwndParentForm->isVisible() ? hwndParentForm : nullptr;
    std::unique_ptr<frmLogin> window;
    const auto buildWindow = [&] { window = std::make_unique<frmLogin>(*this, parent); };
    if (!m_conn && !openConnection(std::move(firstStartLock), buildWindow))
        return;
    if (!window)
        buildWindow();
    showModal(window.get());
    if (!window->loggedIn())
        m_connected = false;
}
