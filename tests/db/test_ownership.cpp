#include "platform/db/Connection.h"
#include "platform/db/OdbcConnection.h"
#include "platform/db/SqliteConnection.h"
#include <QtTest>
#include <type_traits>

// A connection owns a database handle and a transaction depth: a copy would
// close the handle twice or commit through a stale depth. Copying (and
// moving) must not compile, for the base and every back end.
template <typename T>
constexpr bool notCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>
                             && !std::is_move_constructible_v<T> && !std::is_move_assignable_v<T>;

static_assert(notCopyable<Connection>);
static_assert(notCopyable<SqliteConnection>);
static_assert(notCopyable<OdbcConnection>);

// The checks above are made by the compiler; the program only reports them.
class TestOwnership : public QObject {
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestOwnership)
#include "test_ownership.moc"
