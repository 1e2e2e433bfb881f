#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>

class SqliteConnection;

// What a worker thread needs to open a connection of its own that reads the
// embedded database beside the program's connection: the folder as the start
// names it, and the setups every connection of the program gets (its SQL
// functions and page cache). Made on the program's thread
// (Connection::readerBeside), opened on the worker's.
//
// A reader's page cache is what makes a search quick once the indexes it
// seeks are in it: a work takes an idle reader kept from an earlier work
// beside the same connection (take) and gives it back when it ends
// (giveBack), so that the next search starts warm. A kept reader whose
// files were written since (by any save) is not used again: a new one is
// opened. A reader's cache is smaller than the
// program's (kReaderCacheKib of each database): two of them work and are
// kept beside it. A reader idle for kIdleTime is closed, and so are all
// when a window closes (closeIdle), their memory given back to the system.
class ReaderSource {
public:
    using Setup = std::function<void(SqliteConnection&)>;
    struct Place {
        QString folder;
        QString named;        // the folder and where it was named ("" : the folder alone)
        QString correction;   // "correct the Folder setting" ("" : a general advice)
    };

    // `origin`: the connection the readers are opened beside (its serial);
    // 0 keeps no reader between works.
    ReaderSource(Place place, QList<Setup> setups, quint64 origin = 0)
        : m_place(std::move(place))
        , m_setups(std::move(setups))
        , m_origin(origin)
    {
    }

    // A new connection that only reads (SqliteConnection::openReader), with
    // the program's setups run on it and its page cache bounded
    // (kReaderCacheKib). Throws DbError when it cannot be opened.
    std::unique_ptr<SqliteConnection> open() const;
    // A reader for one work: an idle one of the same connection whose six
    // files are still those the folder as named holds, unwritten since it
    // was given back, else a new one (open). A folder whose files were
    // moved, replaced or made unusable fails as a new reader fails.
    std::unique_ptr<SqliteConnection> take() const;
    // A work's reader once the work has ended: kept idle for the next work
    // when it is as it was opened (no failure, nothing under way) and fewer
    // than kIdleReaders of its connection are idle; else closed. Readers of
    // a connection that has closed are closed too.
    void giveBack(std::unique_ptr<SqliteConnection> reader) const;
    // A search with a count beside it reads on two readers at once.
    static constexpr int kIdleReaders = 2;
    // A reader's page cache for each database at most, in KiB: the pages of
    // a name index and its table that a search repeated reads again.
    static constexpr int kReaderCacheKib = 8192;
    // How long a reader is kept idle.
    static constexpr std::chrono::milliseconds kIdleTime{5000};
    // Closes every idle reader: the pages a window's searches read go back
    // when it closes.
    static void closeIdle();
    // Tests: how long a reader is kept idle from now on.
    static void setIdleTimeForTests(std::chrono::milliseconds idleTime);

    const Place& place() const { return m_place; }

private:
    // A reader lets go of more than this of its pages: the memory goes back.
    static constexpr qint64 kTrimAfterBytes = 4 << 20;
    // giveBack's keeping: the bytes of pages the reader keeps idle, 0 where
    // it was closed.
    qint64 keep(std::unique_ptr<SqliteConnection> reader) const;
    // Each of the reader's six open files as it is now (device, inode, size,
    // write and change times), empty where one is gone; with `folder`, the
    // files of that folder as named, empty where one is not the file open.
    static QByteArray filesMark(const SqliteConnection& reader, const QString& folder = {});

    Place m_place;
    QList<Setup> m_setups;
    quint64 m_origin = 0;
};
