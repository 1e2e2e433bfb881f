#pragma once
// A fresh embedded database in a folder of its own under `dir`, for a test
// case that seeds just the rows it needs.
#include "platform/db/SqliteConnection.h"
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

inline std::unique_ptr<SqliteConnection> scratchConnection(const QTemporaryDir& dir)
{
    return std::make_unique<SqliteConnection>(dir.filePath(QStringLiteral("db%1").arg(QRandomGenerator::global()->generate())));
}
