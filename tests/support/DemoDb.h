#pragma once
// The demo database as the tests build it: the demo cipher settings, and a
// database in a temporary folder prepared with the demo rows.
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "platform/user/PasswordCipher.h"
#include <QString>
#include <QTemporaryDir>
#include <memory>

inline QString encipherDemo(const QString& plain)
{
    return cipherText("E", QStringLiteral("ZXCVBNMASDFGH"), plain, 201);
}

class DemoDb {
public:
    DemoDb() : m_conn(std::make_unique<SqliteConnection>(m_dir.filePath(QStringLiteral("db"))))
    {
        hisdb::prepare(*m_conn, true, &encipherDemo);
    }

    SqliteConnection& conn() { return *m_conn; }
    // The first value of a counting query.
    int count(const QString& sql) { return m_conn->execute(sql).text(0).toInt(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SqliteConnection> m_conn;
};
