#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class SqliteConnection;

// What a worker thread needs to open a connection of its own that reads the
// embedded database beside the program's connection: the folder as the start
// names it, and the setups every connection of the program gets (its SQL
// functions and page cache). Made on the program's thread
// (Connection::readerBeside), opened on the worker's.
class ReaderSource {
public:
    using Setup = std::function<void(SqliteConnection&)>;
    struct Place {
        QString folder;
        QString named;        // the folder and where it was named ("" : the folder alone)
        QString correction;   // "correct the Folder setting" ("" : a general advice)
    };

    ReaderSource(Place place, QList<Setup> setups)
        : m_place(std::move(place))
        , m_setups(std::move(setups))
    {
    }

    // A connection that only reads (SqliteConnection::openReader), with the
    // program's setups run on it. Throws DbError when it cannot be opened.
    std::unique_ptr<SqliteConnection> open() const;
    const Place& place() const { return m_place; }

private:
    Place m_place;
    QList<Setup> m_setups;
};
