#pragma once
#include "platform/db/Connection.h"
#include <QString>
#include <functional>
#include <memory>

class QLockFile;
class QWidget;
class SqliteConnection;

// Settings of the current-user component, from one INI file (velmora.ini in
// the user's configuration folder):
//   [Database] Backend=embedded|odbc, Folder=<embedded folder>, ConnectionString=<ODBC>
//   [Cipher]   Key=<13 capital letters>, StartByte=<16..255>
// With no file, the embedded database in the user's data folder is used and a
// file is written with a new random cipher key, which the demo passwords of a
// new embedded database are then enciphered with; but when that folder
// already holds a database, no file is made (a new key would refuse every
// password) and the person is told to restore the file. A first start is one
// with neither the file nor a database: with the file kept, a missing folder
// (or one without the files) is named and nothing is made. The file made by
// a first start names no folder: the embedded database is then the one in
// the user's data folder of each start. A folder the file names must be a
// full path.
// The file may hold the ODBC password, so it is readable by its owner only,
// also while it is written, and nothing read from it is ever logged or shown
// except the folder.
struct UserComponentSettings {
    QString backend = QStringLiteral("embedded");
    QString folder;             // embedded database folder
    bool folderNamed = false;   // named by the file, not the user's data folder
    QString connectionString;   // ODBC
    QString cipherKey;
    int cipherStartByte = 0;
    // Not empty when the file could not be read or written (a message fit to show).
    QString problem;

    static QString iniPath();
    static QString defaultDataFolder();
    // Reads the INI file, creating it (with a fresh cipher key) when missing.
    // A first start holds the data folder's lock in `firstStartLock` when it
    // returns, to be kept until its database is made.
    static UserComponentSettings loadOrCreate(std::unique_ptr<QLockFile>& firstStartLock);
    bool cipherValid() const;   // 13 capital letters and a start byte in 16..255
    // A one-way check value of the cipher settings, kept with the embedded
    // database to tell settings that do not belong to it; the key cannot be
    // read back from it.
    QString cipherCheckValue() const;
};

// `text` with every password of an ODBC connection string hidden: PWD=... and
// Password=... items are masked, and so is every occurrence of the password
// values of `connectionString`. Used on any database message before it is shown.
QString withoutSecrets(const QString& text, const QString& connectionString = QString());

// The current-user component: logs the user in, owns the one connection and
// knows the logged-in employee and the employee's rights.
class CurrentUser {
public:
    CurrentUser();
    ~CurrentUser();

    // Set before ShowMain; kept, not otherwise used.
    QString PasswordDeptCode;
    // The login window is centred on it when it is visible.
    QWidget* hwndParentForm = nullptr;

    // Opens the database and shows the login window; returns when the login is over.
    // An open connection (from an earlier call, or given through attach()) is
    // used as it is, with its settings; otherwise the settings are read (or
    // created) and the database opened.
    // Failures are told to the person and leave Connected false.
    void ShowMain();
    bool Connected() const { return m_connected; }

    Connection& sqlconnection();           // throws DbError when not connected
    QString employeecode() const { return m_employeeCode; }
    QString EmployeeName() const { return m_employeeName; }
    bool CheckUserSettings() const;
    bool HAVE_RIGHTS(const QString& rightCode) const;

    // Report log-on. ServerPassword is handed to nobody: reports run on this
    // connection and never log on again.
    QString ServerName() const;
    QString UserID() const;
    QString ServerPassword() const;

    const UserComponentSettings& settings() const { return m_settings; }

    // Prepares an embedded database when it is opened: creates what is missing
    // and, when `created`, writes the demo data with passwords enciphered by `encipher`.
    using EmbeddedPreparer = std::function<void(SqliteConnection& conn, bool created,
                                                const std::function<QString(const QString&)>& encipher)>;
    static void setEmbeddedPreparer(EmbeddedPreparer preparer);
    // Called by the preparer, on the thread that opens the database, when it
    // begins to bring a database of an earlier version up to date (which
    // builds its new indexes and may take a while on a large database): until
    // the database is open, a small window says what the start is doing.
    static void announceSchemaUpgrade();

    // Checks an employee code and password against the password database;
    // on success the employee becomes the logged-in user. Throws DbError when
    // the database cannot be read.
    bool login(const QString& employeeCode, const QString& password);

    // Tests and tools: use an open connection and settings without the login window.
    void attach(std::shared_ptr<Connection> connection, const UserComponentSettings& settings);
    // Tests: make `employeeCode` the logged-in user without a password.
    void loginAs(const QString& employeeCode);

private:
    // Opens the connection of the settings, telling the person of a failure.
    // `meanwhile` runs on this thread while the embedded database opens on
    // another (the login window is built in that time).
    bool openConnection(std::unique_ptr<QLockFile> firstStartLock, const std::function<void()>& meanwhile);
    // Touches no window or message, so that it can run on another thread;
    // what the person should be told comes back in `notices`.
    std::shared_ptr<Connection> openEmbedded(const QString& folder, std::unique_ptr<QLockFile> lock,
                                             QStringList& notices);
    void loadEmployee(const QString& employeeCode);
    QString encipher(const QString& plain) const;

    UserComponentSettings m_settings;
    std::shared_ptr<Connection> m_conn;
    bool m_connected = false;
    QString m_employeeCode, m_employeeName, m_right1, m_right2;
};
