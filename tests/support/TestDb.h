#pragma once
#include "platform/db/PendingCount.h"
#include "platform/db/SqliteConnection.h"
#include "platform/user/CurrentUser.h"
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A fresh embedded database in a temporary folder, with the whole schema and
// no rows: a test seeds exactly the rows that show what it checks. The
// fixture also points the user's configuration and data folders into the
// temporary folder, and makes a current user (objCurrentUser) attached to the
// database. Destroying it resets the program-wide state.
class TestDb {
public:
    // The cipher settings of every test database.
    static constexpr const char* kCipherKey = "QWERTYUIOPASD";
    static constexpr int kCipherStartByte = 77;

    TestDb();
    ~TestDb();

    SqliteConnection& conn() { return *m_conn; }
    std::shared_ptr<SqliteConnection> connection() { return m_conn; }
    CurrentUser& user() { return *m_user; }
    QString folder() const { return m_dir.path(); }
    UserComponentSettings settings() const;

    // Runs one statement (server spellings allowed: Bravik..tbMenu).
    Recordset exec(const QString& sql, const QVariantList& params = {});
    // Shorthand for a single value of the first row ("" when none).
    QString scalar(const QString& sql, const QVariantList& params = {});
    // Every column of the first row as "column=value" (Null as "<null>");
    // empty when there is no row.
    QStringList rowTexts(const QString& sql, const QVariantList& params = {});

    // Seeds an employee in the password database (master and password rows);
    // the password is enciphered with the test cipher settings.
    void addEmployee(const QString& code, const QString& lastName, const QString& firstName,
                     const QString& password = QString(), const QString& department = QStringLiteral("00"),
                     const QString& right1 = QString(), const QString& right2 = QString());
    // Seeds the site row of tbHospitalInfo.
    void addHospital(const QString& company = QStringLiteral("TEST HOSPITAL"),
                     const QString& address = QStringLiteral("1 TEST STREET"),
                     const QString& clientName = QStringLiteral("TESTSITE"));

    // Seeds the two active examining doctors: D001 VILLANUEVA, RAMON SANTOS
    // and D007 OCAMPO, TERESITA.
    void addDoctors();

    // Makes `code` the logged-in employee of objCurrentUser (no password asked).
    void loginAs(const QString& code);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig, m_oldData;
    std::shared_ptr<SqliteConnection> m_conn;
    std::unique_ptr<CurrentUser> m_user;
};

// The rows the search of `rs` found, once a count made apart from the list
// (Recordset::counting) has ended.
inline qint64 countedFound(const Recordset& rs)
{
    if (rs.counting())
        rs.counting()->wait(60000);
    return rs.foundCount();
}

// The texts of column `c` of every row of `rs`, trimmed when asked.
inline QStringList columnTexts(const Recordset& rs, int c, bool trimmed = false)
{
    QStringList out;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString text = Recordset::toText(rs.cell(r, c));
        out << (trimmed ? text.trimmed() : text);
    }
    return out;
}
