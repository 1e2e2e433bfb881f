#include "platform/db/SqliteConnection.h"
#include "platform/db/Dialect.h"
#include "platform/db/FileLayer.h"
#include "platform/db/LastStoredDay.h"
#include "platform/db/ProcedureRegistry.h"
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QTimeZone>
#include <sqlite3.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

quint64 nextSerial()
{
    static std::atomic<quint64> serial{0};
    return ++serial;
}

// Stored text as its characters, every one kept: a byte order mark that
// begins it is a character like any other (the plain decoding drops it, so
// that texts differing only there would read the same), and each byte that
// is not UTF-8 reads as U+FFFD, also at the end.
QString storedText(const char* s, qsizetype n)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(s, n));
}

// Server-like text comparison: letters without regard to case, trailing blanks ignored.
int trimmedLength(const char* s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

// One pass over both: ASCII letters are folded as they are met; from the
// first byte that is not ASCII the rest is compared as text, its case folded
// (the equal ASCII part before it decides nothing). The rest is decoded as
// the whole text would be, so that the order is the one of the whole texts.
int mssqlCollate(void*, int n1, const void* p1, int n2, const void* p2)
{
    const char* a = static_cast<const char*>(p1);
    const char* b = static_cast<const char*>(p2);
    n1 = trimmedLength(a, n1);
    n2 = trimmedLength(b, n2);
    const int n = std::min(n1, n2);
    int i = 0;
    for (; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if ((ca | cb) & 0x80)
            break;
        if (ca != cb) {
            const int la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
            const int lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
            if (la != lb)
                return la < lb ? -1 : 1;
        }
    }
    if (i == n)
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    const QString sa = storedText(a + i, n1 - i);
    const QString sb = storedText(b + i, n2 - i);
    const int c = sa.compare(sb, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// LIKE as the server's case-insensitive collation has it: every letter
// matches its other case, Ñ and ñ, É and é as well as A and a (SQLite's own
// LIKE folds only A to Z). In all else it is SQLite's LIKE: "%" is any run of
// characters, "_" any one character; the ESCAPE character, compared as
// given, makes the one after it literal, an escape that ends the pattern
// matches nothing, and an escape of "%" or "_" leaves that one no wildcard;
// text is read up to its first zero byte, and bytes that are not UTF-8 are
// read as SQLite reads them.

// The next character of zero-ended UTF-8 text, as SQLite reads it: a lead
// byte takes every continuation byte after it, and an overlong form, a
// surrogate or U+FFFE/U+FFFF reads as U+FFFD; a stray continuation byte is
// itself. 0 at the end.
char32_t nextUtf8(const unsigned char*& p)
{
    static const unsigned char leadBits[64] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00};
    uint32_t c = *p;
    if (c == 0)
        return 0;
    ++p;
    if (c < 0xC0)
        return c;
    c = leadBits[c - 0xC0];
    while ((*p & 0xC0) == 0x80)
        c = (c << 6) + (0x3F & *p++);
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
        c = 0xFFFD;
    return c;
}

char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return c <= 0x10FFFF ? QChar::toCaseFolded(c) : c;
}

// The folded characters of a text, into `out`.
void foldedText(const unsigned char* p, std::vector<char32_t>& out)
{
    out.clear();
    while (const char32_t c = nextUtf8(p))
        out.push_back(foldCase(c));
}

// A pattern compiled once for the rows of a statement that share it and its
// escape: folded literals and the two wildcards.
struct LikePattern {
    enum Kind : unsigned char { Literal, AnyOne, AnyRun };
    struct Token {
        Kind kind;
        char32_t ch;   // folded, for a literal
    };
    std::vector<Token> tokens;
    bool hasEscape = false;
    char32_t escape = 0;
    bool matchesNothing = false;   // an escape ends the pattern
};

LikePattern compileLike(const unsigned char* p, bool hasEscape, char32_t escape)
{
    LikePattern compiled;
    compiled.hasEscape = hasEscape;
    compiled.escape = escape;
    auto& tokens = compiled.tokens;
    while (const char32_t c = nextUtf8(p)) {
        if (hasEscape && c == escape) {
            const char32_t literal = nextUtf8(p);
            if (literal == 0) {
                compiled.matchesNothing = true;
                break;
            }
            tokens.push_back({LikePattern::Literal, foldCase(literal)});
        } else if (c == '%') {
            if (tokens.empty() || tokens.back().kind != LikePattern::AnyRun)
                tokens.push_back({LikePattern::AnyRun, 0});
        } else if (c == '_') {
            tokens.push_back({LikePattern::AnyOne, 0});
        } else {
            tokens.push_back({LikePattern::Literal, foldCase(c)});
        }
    }
    return compiled;
}

bool likeMatches(const std::vector<LikePattern::Token>& pat, const std::vector<char32_t>& text)
{
    // The classic wildcard walk: on a mismatch, the last "%" takes one more character.
    size_t p = 0, t = 0, starP = size_t(-1), starT = 0;
    while (t < text.size()) {
        if (p < pat.size() && pat[p].kind == LikePattern::AnyRun) {
            starP = p++;
            starT = t;
        } else if (p < pat.size() && (pat[p].kind == LikePattern::AnyOne || pat[p].ch == text[t])) {
            ++p;
            ++t;
        } else if (starP != size_t(-1)) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p].kind == LikePattern::AnyRun)
        ++p;
    return p == pat.size();
}

void serverLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The checks in SQLite's order: the pattern's length, the escape, then Null.
    if (sqlite3_value_bytes(argv[0]) > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        if (!e)
            return;   // Null
        escape = nextUtf8(e);
        if (escape == 0 || nextUtf8(e) != 0) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const unsigned char* patternText = sqlite3_value_text(argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    if (!patternText || !text)
        return;   // Null
    const bool hasEscape = argc == 3;
    // Kept with the pattern for the next rows while it stays the same (a
    // bound value); made again when the escape differs from row to row.
    const auto* pattern = static_cast<const LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<LikePattern> made;
    if (!pattern || pattern->hasEscape != hasEscape || pattern->escape != escape) {
        made = std::make_unique<LikePattern>(compileLike(patternText, hasEscape, escape));
        pattern = made.get();
    }
    bool matches = false;
    if (!pattern->matchesNothing) {
        thread_local std::vector<char32_t> folded;
        foldedText(text, folded);
        matches = likeMatches(pattern->tokens, folded);
    }
    sqlite3_result_int(ctx, matches ? 1 : 0);
    // Last: SQLite may free the pattern at once.
    if (made)
        sqlite3_set_auxdata(ctx, 0, made.release(), [](void* p) { delete static_cast<LikePattern*>(p); });
}

QVariant fromSqliteValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return storedText(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return {};
    }
}

// Dates are kept, and compared, as text (platform/db/LastStoredDay.h).
QString dateTimeText(const QDateTime& dt)
{
    if (afterLastStoredDay(dt.date()))
        return kEndOfLastStoredDay;
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString dateText(QDate date)
{
    if (afterLastStoredDay(date))
        return kEndOfLastStoredDay;
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

void setResult(sqlite3_context* ctx, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, v.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QByteArray b = dateTimeText(v.toDateTime()).toUtf8();
        sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

void callUserFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* fn = static_cast<SqliteConnection::SqlFunction*>(sqlite3_user_data(ctx));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args << fromSqliteValue(argv[i]);
    try {
        setResult(ctx, (*fn)(args));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        // Nothing may pass through SQLite's own frames.
        sqlite3_result_error(ctx, "A function of the database failed.", -1);
    }
}

void destroyUserFunction(void* p)
{
    delete static_cast<SqliteConnection::SqlFunction*>(p);
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QByteArray b = dateTimeText(v.toDateTime()).toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDate: {
        const QByteArray b = dateText(v.toDate()).toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

// How a column's values are read, decided once per statement from its
// declared type: a column of no declared type is an expression's.
enum class Kind { Plain, Bit, Date, Untyped };

Kind kindOf(const char* decl)
{
    if (!decl)
        return Kind::Untyped;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d == "BIT" || d == "BOOLEAN")
        return Kind::Bit;
    if (d.startsWith("DATETIME") || d == "SMALLDATETIME" || d == "DATE")
        return Kind::Date;
    return Kind::Plain;
}

// The value of `n` decimal digits at `p`, or -1 when one is not a digit.
int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// The local time of a wall-clock date and time, in the system's time zone:
// every value read is of that one kind, whose arithmetic keeps the wall
// clock across a change of clock (a fixed offset would not). The zone is
// asked of the system once: each question about plain local time makes the
// system look up its time zone again. Plain local time where the system
// names no zone.
QDateTime localDateTime(QDate date, QTime time)
{
    thread_local const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid())
        return QDateTime(date, time);
    return QDateTime(date, time, zone);
}

// A date as the database keeps it: "yyyy-MM-dd HH:mm:ss" with an optional
// fraction of one to three digits (a "T" may part date and time), or, when
// `dateOnly`, also "yyyy-MM-dd". Invalid (not such a text, or no such day or
// time) when it is none of these.
QDateTime storedDateTime(const char* s, int n, bool dateOnly)
{
    const bool withTime = n == 19 || (n >= 21 && n <= 23 && s[19] == '.');
    if (!withTime && !(dateOnly && n == 10))
        return {};
    if (s[4] != '-' || s[7] != '-')
        return {};
    const QDate date(digits(s, 4), digits(s + 5, 2), digits(s + 8, 2));
    if (!date.isValid())
        return {};
    if (!withTime)
        return localDateTime(date, QTime(0, 0));
    if ((s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':')
        return {};
    int ms = 0;
    if (n > 19) {
        ms = digits(s + 20, n - 20);
        if (ms < 0)
            return {};
        for (int i = n - 20; i < 3; ++i)
            ms *= 10;
    }
    const QTime time(digits(s + 11, 2), digits(s + 14, 2), digits(s + 17, 2), ms);
    if (!time.isValid())
        return {};
    return localDateTime(date, time);
}

QVariant columnValue(sqlite3_stmt* stmt, int col, Kind kind)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qlonglong v = sqlite3_column_int64(stmt, col);
        if (kind == Kind::Bit)
            return QVariant(v != 0);
        return QVariant(v);
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)), sqlite3_column_bytes(stmt, col));
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        const int size = sqlite3_column_bytes(stmt, col);
        // Dates are kept as text; they come back as date values, as from
        // the server: those of a date column, and those an expression gives
        // with their time.
        if (kind == Kind::Date || kind == Kind::Untyped) {
            const QDateTime dt = storedDateTime(text, size, kind == Kind::Date);
            if (dt.isValid())
                return dt;
        }
        const QString s = storedText(text, size);
        if (kind == Kind::Bit) {
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1"))
                return QVariant(true);
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
                return QVariant(false);
        }
        return s;
    }
    }
}

const QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Takes every right of group and others from a file or folder; false when
// some stay (a file of another owner).
bool makePrivate(const QString& path)
{
    const QFileDevice::Permissions perms = QFile::permissions(path);
    if (!(perms & kOthers))
        return true;
    return QFile::setPermissions(path, perms & ~kOthers) && !(QFile::permissions(path) & kOthers);
}

// Makes an empty file (an empty SQLite database) readable and writable by
// its owner only; true also when the file is there already.
bool createPrivateFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST;
    ::close(fd);
    return true;
}

// Which of the six a file is, kept in its header (SQLite's application id):
// "VM" and the database's place in the list.
int applicationId(const QString& database)
{
    return 0x564D0000 + int(SqliteConnection::databaseNames().indexOf(database)) + 1;
}

// The tables of each database in the first schema of the six files, which
// every later version kept: a file of an earlier version, made before the
// files carried their identity, holds all of them. A file with only some
// (another program's file that happens to have a table of the same name)
// is not taken for one.
const QStringList& earliestTables(const QString& database)
{
    static const QHash<QString, QStringList> tables{
        {QStringLiteral("Bravik"), {QStringLiteral("tbMenu"), QStringLiteral("tbUserSettings"),
                                    QStringLiteral("tbBravikRequest"), QStringLiteral("tbBravikCharges")}},
        {QStringLiteral("Patient_Data"), {QStringLiteral("tbHospitalInfo"), QStringLiteral("tbMaster"), QStringLiteral("tbOutpatient"),
                                          QStringLiteral("tbNumbering"), QStringLiteral("tbKnownLastName")}},
        {QStringLiteral("billing"), {QStringLiteral("tbOPDBill")}},
        {QStringLiteral("Password"), {QStringLiteral("tbPasswordMaster"), QStringLiteral("tbpasswordmain")}},
        {QStringLiteral("Build_file"), {QStringLiteral("tbCoCompany"), QStringLiteral("tbCoDoctor"), QStringLiteral("tbCoService"),
                                        QStringLiteral("tbCoAddress"), QStringLiteral("tbCoNationality"),
                                        QStringLiteral("tbCoRevenueCenter"), QStringLiteral("tbCoExamItem"),
                                        QStringLiteral("tbCoPackage"), QStringLiteral("tbCoPackageDetail")}},
        {QStringLiteral("STATION"), {QStringLiteral("XrayExams"), QStringLiteral("LaboratoryExams"), QStringLiteral("UltraExams"),
                                     QStringLiteral("CTExams"), QStringLiteral("AudioExams"), QStringLiteral("NuclearExams"),
                                     QStringLiteral("HSExams")}}};
    static const QStringList none;
    const auto it = tables.constFind(database);
    return it == tables.constEnd() ? none : *it;
}

QString nativeFolder(const QString& folder)
{
    return QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
}

// `detail`, the database's own words, is kept in the text when given.
QString readOnlyFolder(const QString& folder, const QString& detail = QString())
{
    return QStringLiteral("The database folder %1 is read-only%2: Velmora could not save anything there. "
                          "Give your user account write permission for the folder.")
        .arg(nativeFolder(folder), detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail));
}

bool accessible(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;   // as the program runs, not as it was started
}

bool writable(const QString& path)
{
    return accessible(path, W_OK);
}

// What keeps one of the files (`path`, in `folder`) from being opened at
// all, or "" when nothing of the kind does: a folder in its place, or
// permissions that do not let this user account read it.
QString unopenableFile(const QString& path, const QString& folder, const QString& detail = QString())
{
    const QFileInfo info(path);
    const QString words = detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail);
    if (info.isDir())
        return QStringLiteral("%1 is a folder%2, where Velmora keeps a database file of that name. Move that folder "
                              "away and restore the file from a backup (folder %3).")
            .arg(info.fileName(), words, nativeFolder(folder));
    if (info.exists() && !accessible(path, R_OK)) {
        // Only the owner may change a file's permissions: the cause is
        // another user account's owning it, which only the administrator
        // can change.
        if (info.ownerId() != ::geteuid()) {
            const QString owner = info.owner().isEmpty() ? QStringLiteral("number %1").arg(info.ownerId()) : info.owner();
            return QStringLiteral("%1 cannot be read%2: it belongs to another user account (%3), which has not let "
                                  "yours read it. Ask the computer's administrator to give the file to your user "
                                  "account (folder %4).")
                .arg(info.fileName(), words, owner, nativeFolder(folder));
        }
        return QStringLiteral("%1 cannot be read%2: its permissions do not let your user account read it. Give your "
                              "user account permission to read and write the file (folder %3).")
            .arg(info.fileName(), words, nativeFolder(folder));
    }
    return {};
}

// "A.db is", or "A.db, B.db and C.db are".
QString namesWithVerb(const QStringList& files)
{
    return files.size() == 1
        ? files.first() + QStringLiteral(" is")
        : QStringList(files.mid(0, files.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") + files.last() + QStringLiteral(" are");
}

// Throws when some of the six files are missing (not all): the missing ones
// hold data that only a backup can give back.
void refuseIncomplete(const QString& folder, const QStringList& missing)
{
    if (missing.isEmpty() || missing.size() == SqliteConnection::databaseNames().size())
        return;
    QStringList files;
    for (const QString& name : missing)
        files << SqliteConnection::fileName(name);
    const QString list = namesWithVerb(files);
    throw DbError(QStringLiteral("The database in %1 is incomplete: %2 missing. Restore the missing %3 from a "
                                 "backup; Velmora does not make new, empty databases beside the others.")
                      .arg(nativeFolder(folder), list,
                           files.size() == 1 ? QStringLiteral("file") : QStringLiteral("files")));
}

// How the start names a folder and what it advises besides a backup, for
// a place that the start did not name.
QString namedFolder(const SqliteConnection::Place& place)
{
    return place.named.isEmpty() ? nativeFolder(place.folder) : place.named;
}

QString correction(const SqliteConnection::Place& place)
{
    return place.correction.isEmpty() ? QStringLiteral("name the folder that holds Velmora's database files in Velmora's settings")
                                      : place.correction;
}

// Thrown by a statement that would write while a procedure runs its first,
// read-only attempt: the procedure is run again holding the write lock. It
// derives from nothing that a procedure or an SQL function catches.
struct WriteNeeded {};

// The connection whose procedure runs its read-only attempt on this thread
// (a connection is used by one thread at a time), for the time of the attempt.
thread_local const sqlite3* tReadAttempt = nullptr;

class ReadAttempt {
public:
    explicit ReadAttempt(const sqlite3* db) : m_previous(tReadAttempt) { tReadAttempt = db; }
    ~ReadAttempt() { tReadAttempt = m_previous; }
    ReadAttempt(const ReadAttempt&) = delete;
    ReadAttempt& operator=(const ReadAttempt&) = delete;

private:
    const sqlite3* m_previous;
};

} // namespace

namespace {

// Thrown by a reader's statement begun while the program's connection is
// about to commit: the read is run again from its start once the commit has
// ended. It derives from nothing that a procedure catches.
struct SteppedAside {};

// Virtual machine steps between two looks at a reader's flags: a few
// microseconds of work.
constexpr int kStepsPerLook = 1000;

} // namespace

// Around a statement of the program's connection: its lock wait, if it
// meets one, is the program's wait (SaveWaits), ended with the statement.
class SqliteConnection::WaitScope {
public:
    explicit WaitScope(SqliteConnection& c)
        : m_c(c)
        , m_previous(c.m_wait)
    {
        if (!c.m_reader)
            c.m_wait = &m_wait;
        c.m_anotherProgramWaited = false;
    }
    ~WaitScope() { m_c.m_wait = m_previous; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    SqliteConnection& m_c;
    SaveWaits::Wait* m_previous;
    SaveWaits::Wait m_wait;
};

int SqliteConnection::progress(void* reader)
{
    auto* c = static_cast<SqliteConnection*>(reader);
    if (c->stopped())
        return 1;
    if (c->m_keepsPlace.load(std::memory_order_relaxed))
        return 0;
    if (c->m_stepAside.load(std::memory_order_relaxed))
        return 1;
    if (c->otherProgramCommits()) {
        c->m_stepAside.store(true);
        return 1;
    }
    return 0;
}

namespace {

// SQLite's pending lock: the byte of a database file that a connection locks
// for writing while it waits for the readers to let go so that it can
// commit; no new reader starts meanwhile.
constexpr off_t kPendingByte = 0x40000000;

// Whether a process other than this one holds the pending lock on the file
// open as `fd` (a lock of this process's connection never stands in the way
// of a lock asked here, nor does a read lock, so neither is seen).
bool pendingLockedElsewhere(int fd)
{
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kPendingByte;
    lock.l_len = 1;
    return ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

} // namespace

void SqliteConnection::findLockFiles()
{
    // The descriptor each file is read through, for looking at locks only:
    // the file layer keeps it open. It is taken only where it is proved to
    // be the file's (the same device and inode); else the reader does
    // without.
    for (const QString& name : databaseNames()) {
        const QByteArray schema = name.toUtf8();
        const int fd = FileLayer::descriptorOf(databaseFile(schema));
        const char* path = sqlite3_db_filename(m_db, schema.constData());
        struct stat open = {}, named = {};
        if (fd < 0 || !path || ::fstat(fd, &open) != 0 || ::stat(path, &named) != 0 || open.st_dev != named.st_dev
            || open.st_ino != named.st_ino)
            continue;
        m_lockFiles.emplace_back(schema, fd);
    }
}

sqlite3_file* SqliteConnection::databaseFile(const QByteArray& schema) const
{
    sqlite3_file* file = nullptr;
    if (!m_db || sqlite3_file_control(m_db, schema.constData(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return nullptr;
    return file;
}

bool SqliteConnection::otherProgramCommits(bool now)
{
    if (m_lockFiles.empty())
        return false;
    const auto time = std::chrono::steady_clock::now();
    if (!now && time < m_nextLook)
        return false;
    m_nextLook = time + std::chrono::milliseconds(1);
    // A reader holds the read locks of all its files while it reads any.
    const bool reading = std::any_of(m_lockFiles.begin(), m_lockFiles.end(), [&](const auto& file) {
        return sqlite3_txn_state(m_db, file.first.constData()) != SQLITE_TXN_NONE;
    });
    return reading && std::any_of(m_lockFiles.begin(), m_lockFiles.end(), [](const auto& file) {
        return pendingLockedElsewhere(file.second);
    });
}

bool SqliteConnection::anotherProgramLocks() const
{
    for (const QString& name : databaseNames())
        if (FileLayer::lockedByAnotherProgram(databaseFile(name.toUtf8())))
            return true;
    return false;
}

int SqliteConnection::busyWait(void* connection, int count)
{
    auto* c = static_cast<SqliteConnection*>(connection);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        c->m_busySince = now;
        c->m_anotherProgramWaited = false;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - c->m_busySince);
    const auto limit = std::chrono::milliseconds(c->m_busyTimeout);
    // What the wait is for: the person is told of another workstation only
    // when another program holds a lock.
    if (!c->m_anotherProgramWaited)
        c->m_anotherProgramWaited = c->anotherProgramLocks();
    if (waited >= limit)
        return 0;
    if (c->m_reader) {
        // A reader asked to step aside, or dropped, waits no more: it reads
        // again after the save, or not at all.
        if (c->stopped() || (c->m_stepAside.load() && !c->m_keepsPlace.load()))
            return 0;
    } else if (c->m_wait && c->m_anotherProgramWaited) {
        c->m_wait->waiting(waited);
    }
    // Short naps: the lock is taken within a few milliseconds of its release.
    const auto nap = std::min(waited < std::chrono::milliseconds(50) ? std::chrono::milliseconds(1)
                                                                      : std::chrono::milliseconds(4),
                              limit - waited);
    std::this_thread::sleep_for(nap);
    return 1;
}

QString SqliteConnection::busyText(bool anotherProgram)
{
    return anotherProgram ? QStringLiteral("Another workstation is saving to the database just now. "
                                           "Please try again in a moment.")
                          : QStringLiteral("Velmora is still saving to the database just now. "
                                           "Please try again in a moment.");
}

void SqliteConnection::refuseWhileWaiting() const
{
    // Called back from the wait handler while a statement of this connection
    // waits (for another program: the handler runs for no other wait):
    // nothing else may run on it before that statement has ended.
    if (m_wait && m_wait->inHandler())
        throw DbError(busyText(true), SQLITE_BUSY);
}

void SqliteConnection::interrupt()
{
    sqlite3_interrupt(m_db);
}

template <typename Call>
auto SqliteConnection::readWhole(Call call) -> decltype(call())
{
    if (!m_reader || m_callDepth > 0)
        return call();
    const auto interrupted = [] { return DbError(QStringLiteral("interrupted"), SQLITE_INTERRUPT); };
    // Reads again at most kReadAgainAtMost times, then keeps its place.
    int asides = 0;
    const auto keepPlace = qScopeGuard([&] { m_keepsPlace.store(false); });
    const auto leave = [&] {
        m_readingNow = false;
        return m_stepAside.exchange(false);
    };
    for (;;) {
        if (stopped())
            throw interrupted();
        m_stepAside.store(false);
        m_keepsPlace.store(asides >= kReadAgainAtMost);
        m_readingNow = true;
        ++m_callDepth;
        try {
            auto result = call();
            --m_callDepth;
            // A read that another program's commit overlapped is read again
            // after it: a procedure may have taken its stopped statement for
            // no rows. One that kept its place held its read locks throughout.
            if (!leave() || m_keepsPlace.load() || stopped())
                return result;
        } catch (const SteppedAside&) {
            --m_callDepth;
            leave();
            if (stopped())
                throw interrupted();
        } catch (...) {
            --m_callDepth;
            if (!leave() || m_keepsPlace.load() || stopped())
                throw;
        }
        ++asides;
    }
}

const QStringList& SqliteConnection::databaseNames()
{
    // Bravik first: bare object names resolve in the first attached database that has them.
    static const QStringList names{QStringLiteral("Bravik"), QStringLiteral("Patient_Data"), QStringLiteral("billing"),
                                   QStringLiteral("Password"), QStringLiteral("Build_file"), QStringLiteral("STATION")};
    return names;
}

QString SqliteConnection::fileName(const QString& database)
{
    return database + QStringLiteral(".db");
}

QString SqliteConnection::mainFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("Velmora.main"));
}

QStringList SqliteConnection::missingDatabases(const QString& folder)
{
    QStringList missing;
    const QDir dir(folder);
    for (const QString& name : databaseNames())
        if (!QFileInfo::exists(dir.filePath(fileName(name))))
            missing << name;
    return missing;
}

void SqliteConnection::removeFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList files{mainFile(folder)};
    for (const QString& name : databaseNames())
        files << dir.filePath(fileName(name));
    for (const QString& f : files)
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(f + suffix);
    // Super-journals of multi-file commits that never finished.
    for (const QString& name : dir.entryList({QFileInfo(mainFile(folder)).fileName() + QStringLiteral("-mj*")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

SqliteConnection::SqliteConnection(const QString& folder)
    : m_folder(folder)
    , m_serial(nextSerial())
{
    m_place.folder = folder;
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("Cannot create the database folder %1").arg(QDir::toNativeSeparators(folder)));
    // Patients' records and the enciphered passwords: the folder is the owner's alone.
    if (!makePrivate(folder))
        m_notices << QStringLiteral("The database folder %1 can be opened by other users of this computer, and "
                                    "Velmora could not change that. Ask the computer's administrator to make it "
                                    "accessible to your user account only.")
                         .arg(nativeFolder(folder));

    // A partial set is never completed with empty files: the missing ones
    // hold data that only a backup can give back.
    const QStringList missing = missingDatabases(folder);
    refuseIncomplete(folder, missing);
    // Files made here are readable by their owner only, whatever the umask
    // (SQLite gives its journals the mode of their database file); files
    // opened to others are closed to them, and one that cannot be (another
    // user's) is not used.
    const bool created = !missing.isEmpty();
    QStringList files{mainFile(folder)};
    for (const QString& name : databaseNames())
        files << QDir(folder).filePath(fileName(name));
    for (const QString& f : files) {
        const QString unopenable = unopenableFile(f, folder);
        if (!unopenable.isEmpty())
            throw DbError(unopenable, SQLITE_CANTOPEN);
        if (!createPrivateFile(f)) {
            if (errno == EACCES || errno == EROFS || errno == EPERM)
                throw DbError(readOnlyFolder(folder), SQLITE_READONLY);
            throw DbError(QStringLiteral("Cannot create the database file %1").arg(QDir::toNativeSeparators(f)));
        }
        if (!makePrivate(f))
            throw DbError(QStringLiteral("%1 can be read by other users of this computer and Velmora could not change "
                                         "that: the file belongs to another user account. Ask the computer's "
                                         "administrator to give it to your user account alone (folder %2).")
                              .arg(QFileInfo(f).fileName(), nativeFolder(folder)),
                          SQLITE_PERM);
    }
    open(created);
}

void SqliteConnection::setFolderNaming(const QString& named, const QString& correction)
{
    m_place.named = named;
    m_place.correction = correction;
}

QString SqliteConnection::missingFolder(const Place& place)
{
    const QFileInfo info(place.folder);
    if (info.isDir())
        return {};
    const QString problem = info.exists() ? QStringLiteral("is a file, not a folder")
        : info.isSymLink()                ? QStringLiteral("is a link to nothing")
                                          : QStringLiteral("is missing");
    return QStringLiteral("The database folder %1 %2. Restore the folder from a backup, or %3.")
        .arg(namedFolder(place), problem, correction(place));
}

QString SqliteConnection::emptyFolder(const Place& place)
{
    if (missingDatabases(place.folder).size() < databaseNames().size())
        return {};
    return QStringLiteral("The database folder %1 holds none of Velmora's database files. Restore them from a backup, "
                          "or %2.")
        .arg(namedFolder(place), correction(place));
}

std::unique_ptr<SqliteConnection> SqliteConnection::openReader(const Place& place)
{
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(place, Reader{}));
}

void SqliteConnection::addSetup(ReaderSource::Setup setup)
{
    setup(*this);
    m_setups << std::move(setup);
}

void SqliteConnection::refuseUnreadable(const Place& place)
{
    QString unusable = missingFolder(place);
    if (unusable.isEmpty())
        unusable = emptyFolder(place);
    if (!unusable.isEmpty())
        throw DbError(unusable, SQLITE_CANTOPEN);
    refuseIncomplete(place.folder, missingDatabases(place.folder));
    for (const QString& name : databaseNames()) {
        const QString unopenable = unopenableFile(QDir(place.folder).filePath(fileName(name)), place.folder);
        if (!unopenable.isEmpty())
            throw DbError(unopenable, SQLITE_CANTOPEN);
    }
}

SqliteConnection::SqliteConnection(const Place& place, Reader)
    : m_folder(place.folder)
    , m_reader(true)
    , m_serial(nextSerial())
    , m_place(place)
{
    // The folder as the start finds it, checked again when the files cannot
    // be opened: it may go between the check and the opening.
    refuseUnreadable(place);
    try {
        open(false);
    } catch (const DbError&) {
        refuseUnreadable(place);
        throw;
    }
    // The six files are read as of one moment, whatever the program commits.
    std::vector<sqlite3_file*> files;
    for (const QString& name : databaseNames())
        files.push_back(databaseFile(name.toUtf8()));
    FileLayer::readTogether(files);
    findLockFiles();
    sqlite3_progress_handler(m_db, kStepsPerLook, progress, this);
}

void SqliteConnection::open(bool created)
{
    // A reader writes no super-journal: its main database is one in memory,
    // and without SQLITE_OPEN_CREATE no file it attaches is made.
    const QByteArray path = m_reader ? QByteArray(":memory:") : QFile::encodeName(mainFile(m_folder));
    const int flags = m_reader ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.constData(), &m_db, flags, m_reader ? FileLayer::readerLayer() : FileLayer::programLayer()) != SQLITE_OK) {
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(QStringLiteral("%1 cannot be opened: %2").arg(QDir::toNativeSeparators(mainFile(m_folder)), msg));
    }
    sqlite3_busy_handler(m_db, busyWait, this);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_create_collation(m_db, "MSSQL", SQLITE_UTF8, nullptr, mssqlCollate);
    // LIKE folds every letter's case, Ñ and ñ too, as the server does.
    for (int nArgs : {2, 3})
        sqlite3_create_function_v2(m_db, "like", nArgs, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, serverLike, nullptr,
                                   nullptr, nullptr);

    try {
        m_checkingDamage = true;   // no damage scan while the files are attached
        try {
            if (!m_reader) {
                run(QStringLiteral("PRAGMA main.journal_mode=DELETE"), {});
                run(QStringLiteral("PRAGMA main.synchronous=FULL"), {});
            }
        } catch (const DbError& e) {
            const int code = e.nativeCode() & 0xff;
            if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT)
                throw;
            // Velmora.main is an empty file of Velmora's own: what else stands
            // there holds none of the database's data.
            throw DbError(QStringLiteral("%1 is not the empty file that Velmora keeps beside its database files (%2). "
                                         "It holds none of the database's data: delete it, then start Velmora again "
                                         "(folder %3).")
                              .arg(QFileInfo(mainFile(m_folder)).fileName(), e.message(), nativeFolder(m_folder)),
                          e.nativeCode());
        }
        attachAll(created);
        m_checkingDamage = false;
        run(QStringLiteral("PRAGMA foreign_keys=ON"), {});
        if (!m_reader)
            removeLeftoverJournals();
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }

    // The server's functions that the program's statements use.
    createFunction(QStringLiteral("getdate"), 0, [](const QVariantList&) {
        return QVariant(QDateTime::currentDateTime());
    });
    createFunction(QStringLiteral("upper"), 1, [](const QVariantList& a) {
        return a[0].isNull() ? QVariant() : QVariant(a[0].toString().toUpper());
    });
    createFunction(QStringLiteral("lower"), 1, [](const QVariantList& a) {
        return a[0].isNull() ? QVariant() : QVariant(a[0].toString().toLower());
    });
    createFunction(QStringLiteral("len"), 1, [](const QVariantList& a) {
        if (a[0].isNull())
            return QVariant();
        QString s = a[0].toString();
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return QVariant(qlonglong(s.size()));
    });
}

void SqliteConnection::attachAll(bool created)
{
    const QString folder = nativeFolder(m_folder);
    for (const QString& name : databaseNames()) {
        const QString file = QDir(m_folder).filePath(fileName(name));
        try {
            // Attaching reads the file's schema: a damaged file is found here.
            run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name), {file});
        } catch (const DbError& e) {
            switch (e.nativeCode() & 0xff) {
            case SQLITE_NOTADB:
                throw DbError(QStringLiteral("%1 is not a database: the file is damaged or is not one of Velmora's "
                                             "database files. Restore it from a backup (folder %2).")
                                  .arg(fileName(name), folder),
                              e.nativeCode());
            case SQLITE_CORRUPT:
                throw DbError(QStringLiteral("%1 is damaged (%2). Restore it from a backup (folder %3).")
                                  .arg(fileName(name), e.message(), folder),
                              e.nativeCode());
            case SQLITE_BUSY:
                throw;
            default:
                throw DbError(QStringLiteral("%1 cannot be opened: %2 (folder %3).").arg(fileName(name), e.message(), folder),
                              e.nativeCode());
            }
        }
        // A reader takes the file as the program's connection left it.
        if (m_reader) {
            checkIdentity(name, false);
            continue;
        }
        // Found at start-up rather than at the first save.
        if (sqlite3_db_readonly(m_db, name.toUtf8().constData()) == 1)
            throw DbError(QStringLiteral("%1 is read-only: Velmora could not save anything to it. Give your user "
                                         "account write permission for the file (folder %2).")
                              .arg(fileName(name), folder),
                          SQLITE_READONLY);
        // The rollback journal (a file left in WAL mode is checkpointed and
        // switched here), with full syncs: see the class comment.
        QString mode;
        try {
            mode = run(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(name), {}).text(0);
        } catch (const DbError& e) {
            mode = e.message();
        }
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            throw DbError(QStringLiteral("%1 is in use by another program (an older Velmora on another workstation?) "
                                         "and cannot be prepared. Close Velmora everywhere and start it again.")
                              .arg(fileName(name)),
                          SQLITE_BUSY);
        run(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(name), {});
        checkIdentity(name, created);
    }
    // Each save writes a journal beside the files: a folder that cannot be
    // written would fail only at the first save.
    if (m_reader)
        return;
    QTemporaryFile probe(QDir(m_folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open())
        throw DbError(readOnlyFolder(m_folder), SQLITE_READONLY);
}

void SqliteConnection::checkIdentity(const QString& name, bool created)
{
    const int expected = applicationId(name);
    const int id = run(QStringLiteral("PRAGMA %1.application_id").arg(name), {}).value(0).toInt();
    if (id == expected)
        return;
    const QString mark = QStringLiteral("PRAGMA %1.application_id = %2").arg(name).arg(expected);
    const QString folder = nativeFolder(m_folder);
    if (id == 0) {
        if (created) {
            run(mark, {});
            return;
        }
        if (run(QStringLiteral("PRAGMA %1.page_count").arg(name), {}).value(0).toInt() == 0)
            throw DbError(QStringLiteral("%1 is empty: it holds none of the database's data. Restore it from a "
                                         "backup (folder %2).")
                              .arg(fileName(name), folder),
                          SQLITE_NOTADB);
        const QStringList& earliest = earliestTables(name);
        if (std::all_of(earliest.begin(), earliest.end(), [&](const QString& t) { return hasTable(name, t); })) {
            if (!m_reader)
                run(mark, {});
            return;
        }
    }
    for (const QString& other : databaseNames())
        if (id == applicationId(other))
            throw DbError(QStringLiteral("%1 is a copy of %2, not the file of that name. Restore %1 from a backup "
                                         "(folder %3).")
                              .arg(fileName(name), fileName(other), folder),
                          SQLITE_NOTADB);
    throw DbError(QStringLiteral("%1 is not one of Velmora's database files. Restore it from a backup (folder %2).")
                      .arg(fileName(name), folder),
                  SQLITE_NOTADB);
}

void SqliteConnection::removeLeftoverJournals()
{
    // A crash can leave a super-journal that no journal names (killed while
    // a multi-file commit wrote it) and journals that SQLite ignores (killed
    // before their header was written): nothing would ever use or remove them.
    const QDir dir(m_folder);
    QStringList patterns{QFileInfo(mainFile(m_folder)).fileName() + QStringLiteral("-mj*"),
                         QFileInfo(mainFile(m_folder)).fileName() + QStringLiteral("-journal")};
    for (const QString& name : databaseNames())
        patterns << fileName(name) + QStringLiteral("-journal");
    if (dir.entryList(patterns, QDir::Files | QDir::Hidden).isEmpty())
        return;
    // With every file's write lock held no other program is inside a save,
    // and SQLite has rolled back every hot journal as it took the locks: what
    // is left belongs to no save.
    const int timeout = m_busyTimeout;
    m_busyTimeout = 0;
    try {
        run(QStringLiteral("BEGIN IMMEDIATE"), {});
        for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
        run(QStringLiteral("ROLLBACK"), {});
    } catch (const DbError&) {
        // another program is saving: a later start removes them
    }
    m_busyTimeout = timeout;
}

void SqliteConnection::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = std::max(0, milliseconds);
}

DbError SqliteConnection::failure(int rc, const QString& message)
{
    if ((rc & 0xff) != SQLITE_INTERRUPT)
        m_failed = true;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
        // A lock held longer than the connection waits: another program's,
        // or (in a reader) the program's own commit.
        return DbError(busyText(m_anotherProgramWaited || anotherProgramLocks()), rc);
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return DbError(storageFailure(rc, message), rc);
    case SQLITE_FULL:
        return DbError(QStringLiteral("The disk that holds the database folder %1 is full (%2): nothing was saved. "
                                      "Make room on that disk and try again.")
                           .arg(nativeFolder(m_folder), message),
                       rc);
    case SQLITE_ERROR:
        // The person's search text, which became a LIKE pattern, was too long.
        if (message.contains(QLatin1String("pattern too complex")))
            return DbError(QStringLiteral("The search text is too long. Type fewer characters and search again."), rc);
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: {
        const QString name = damagedDatabase();
        if (!name.isEmpty())
            return DbError(QStringLiteral("%1 is damaged (%2). Restore it from a backup.").arg(fileName(name), message), rc);
        break;
    }
    default:
        break;
    }
    return DbError(message, rc);
}

QString SqliteConnection::storageFailure(int rc, const QString& message)
{
    // The folder and the files as they are now: they may have been moved or
    // made read-only since the database was opened.
    const QString folder = nativeFolder(m_folder);
    if (!QFileInfo(m_folder).isDir())
        return QStringLiteral("The database folder %1 is missing (%2): it was moved or removed while Velmora was "
                              "running, and nothing can be saved. Put the folder back, then start Velmora again.")
            .arg(folder, message);
    // Files moved or removed from the folder are gone, not read-only.
    QStringList gone;
    if (!QFileInfo::exists(mainFile(m_folder)))
        gone << QFileInfo(mainFile(m_folder)).fileName();
    for (const QString& name : missingDatabases(m_folder))
        gone << fileName(name);
    if (!gone.isEmpty()) {
        const bool one = gone.size() == 1;
        return QStringLiteral("%1 missing from the database folder %2 (%3): %4 moved or removed while Velmora was "
                              "running, and nothing can be saved. Put %5 back, then start Velmora again.")
            .arg(namesWithVerb(gone), folder, message, one ? QStringLiteral("it was") : QStringLiteral("they were"),
                 one ? QStringLiteral("the file") : QStringLiteral("the files"));
    }
    if (!writable(m_folder))
        return readOnlyFolder(m_folder, message);
    for (const QString& name : databaseNames()) {
        const QString unopenable = unopenableFile(QDir(m_folder).filePath(fileName(name)), m_folder, message);
        if (!unopenable.isEmpty())
            return unopenable;
    }
    for (const QString& name : databaseNames())
        if (!writable(QDir(m_folder).filePath(fileName(name))) || sqlite3_db_readonly(m_db, name.toUtf8().constData()) == 1)
            return QStringLiteral("%1 is read-only (%2): Velmora could not save to it. Give your user account write "
                                  "permission for the file (folder %3).")
                .arg(fileName(name), message, folder);
    if ((rc & 0xff) == SQLITE_READONLY)
        return QStringLiteral("The database in the folder %1 could not be written (%2).").arg(folder, message);
    return QStringLiteral("The database files in the folder %1 could not be read or written (%2). Check that the disk "
                          "that holds the folder is there and working, then try again.")
        .arg(folder, message);
}

QString SqliteConnection::damagedDatabase()
{
    if (m_checkingDamage)
        return {};
    m_checkingDamage = true;
    QString found;
    for (const QString& name : databaseNames()) {
        try {
            if (run(QStringLiteral("PRAGMA %1.quick_check(1)").arg(name), {}).text(0) != QLatin1String("ok"))
                found = name;
        } catch (const DbError&) {
            found = name;
        }
        if (!found.isEmpty())
            break;
    }
    m_checkingDamage = false;
    return found;
}

SqliteConnection::~SqliteConnection()
{
    if (!m_reader)
        closeIdleReaders(m_serial);
    if (m_db)
        sqlite3_close_v2(m_db);
}

void SqliteConnection::createFunction(const QString& name, int nArgs, SqlFunction fn)
{
    auto* holder = new SqlFunction(std::move(fn));
    const int rc = sqlite3_create_function_v2(m_db, name.toUtf8().constData(), nArgs, SQLITE_UTF8, holder,
                                              callUserFunction, nullptr, nullptr, destroyUserFunction);
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
}

Recordset SqliteConnection::execute(const QString& sql, const QVariantList& params)
{
    refuseWhileWaiting();
    const QString statement = Dialect::toSqlite(sql);
    return readWhole([&] { return run(statement, params); });
}

template <typename Statement>
void SqliteConnection::letGoForTheSave(Statement& stmt)
{
    // A reader stopped for a save lets go of its read locks at once, before
    // its rows read so far are freed and before its call unwinds: the save
    // waits for nothing else. Its transaction wrote nothing; the call's own
    // end of it then finds none.
    stmt.reset();
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Recordset SqliteConnection::run(const QString& sql, const QVariantList& params)
{
    if (!m_db)
        throw DbError(QStringLiteral("The connection is closed."));
    // Preparing may wait too: it reads the schema under a read lock.
    const WaitScope waitScope(*this);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &raw, &tail);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw failure(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
    if (!stmt)
        return {};   // empty statement
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";")
        throw DbError(QStringLiteral("Only one statement can be run at a time."));
    if (tReadAttempt == m_db && !sqlite3_stmt_readonly(stmt.get()))
        throw WriteNeeded{};
    if (m_preparedHook)
        m_preparedHook();
    // A reader's statement that reads waits for the save under way (this
    // program's or another's); one that ends its transaction lets go of
    // its locks.
    if (m_reader && !m_keepsPlace.load() && sqlite3_column_count(stmt.get()) > 0) {
        if (!m_stepAside.load() && otherProgramCommits(true))
            m_stepAside.store(true);
        if (m_stepAside.load()) {
            letGoForTheSave(stmt);
            throw SteppedAside{};
        }
    }

    const int expected = sqlite3_bind_parameter_count(stmt.get());
    if (params.size() != expected)
        throw DbError(QStringLiteral("The statement has %1 parameters but %2 values were given.").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt.get(), i + 1, params[i]);

    const int cols = sqlite3_column_count(stmt.get());
    QStringList names;
    QList<Kind> kinds;
    for (int c = 0; c < cols; ++c) {
        names << QString::fromUtf8(sqlite3_column_name(stmt.get(), c));
        kinds << kindOf(sqlite3_column_decltype(stmt.get(), c));
    }
    QList<QVariantList> rows;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row << columnValue(stmt.get(), c, kinds[c]);
        rows << row;
    }
    if (rc != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        if (m_reader && m_stepAside.load() && !m_keepsPlace.load())
            letGoForTheSave(stmt);
        throw failure(rc, message);
    }
    const int affected = (cols == 0 && !sqlite3_stmt_readonly(stmt.get())) ? sqlite3_changes(m_db) : -1;
    return Recordset(names, rows, affected);
}

void SqliteConnection::exec(const char* sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("The connection is closed."));
    if (tReadAttempt == m_db)
        throw WriteNeeded{};   // a script may write
    const WaitScope waitScope(*this);
    char* err = nullptr;
    if (const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err); rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw failure(sqlite3_extended_errcode(m_db), msg);
    }
}

void SqliteConnection::executeScript(const QString& script)
{
    refuseWhileWaiting();
    exec(script.toUtf8().constData());
}

bool SqliteConnection::hasTable(const QString& database, const QString& table)
{
    refuseWhileWaiting();
    if (!databaseNames().contains(database, Qt::CaseInsensitive))
        return false;
    const Recordset rs = run(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE").arg(database), {table});
    return !rs.isEmpty();
}

namespace {

// One statement that reads every file's header, so that its read lock is
// taken (in the order the files are attached) and kept to the end of the
// transaction.
const QString& allReadLocks()
{
    static const QString sql = [] {
        QStringList reads;
        for (const QString& name : SqliteConnection::databaseNames())
            reads << QStringLiteral("(SELECT 1 FROM %1.sqlite_master LIMIT 1)").arg(name);
        return QStringLiteral("SELECT ") + reads.join(QStringLiteral(", "));
    }();
    return sql;
}

} // namespace

ProcResult SqliteConnection::callProc(const QString& name, const QVariantList& values, int outputCount)
{
    refuseWhileWaiting();
    // A call with the wrong number of values is refused before anything runs.
    const Procedure& proc = ProcedureRegistry::instance().resolve(name, int(values.size()));
    return readWhole([&] { return runProc(proc, values, outputCount); });
}

ProcResult SqliteConnection::runProc(const Procedure& proc, const QVariantList& values, int outputCount)
{

    // A procedure either does all its work or none of it: outside a
    // transaction it has one of its own, inside one a savepoint.
    const auto runWith = [&](const QString& begin, bool readLocksFirst = false) {
        const bool outer = m_transDepth == 0;
        const QString sp = QStringLiteral("proc%1").arg(++m_savepoint);
        run(outer ? begin : QStringLiteral("SAVEPOINT ") + sp, {});
        ProcResult result;
        try {
            ++m_transDepth;
            if (readLocksFirst)
                run(allReadLocks(), {});
            result = proc.fn(*this, values);
            --m_transDepth;
        } catch (...) {
            --m_transDepth;
            try {
                if (outer)
                    run(QStringLiteral("ROLLBACK"), {});
                else {
                    run(QStringLiteral("ROLLBACK TO ") + sp, {});
                    run(QStringLiteral("RELEASE ") + sp, {});
                }
            } catch (...) {
            }
            throw;
        }
        try {
            run(outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + sp, {});
        } catch (...) {
            try { run(outer ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TO ") + sp, {}); } catch (...) {}
            throw;
        }
        return result;
    };

    // Every procedure first runs in a read transaction, which takes no write
    // lock. Its first statement that would write stops it before that
    // statement runs (WriteNeeded, from run()); it is then undone and run
    // again from the start holding the write lock, and so are its later
    // calls. A read lock is thus never upgraded to the write lock, which
    // fails at once while another workstation is saving.
    //
    // The read attempt holds the read locks of the files it reads until it
    // ends. A commit takes its locks file by file in the order the files are
    // attached; a reader holding a later file's lock while waiting for an
    // earlier one would wait on the commit while the commit waits on it. So
    // the attempt takes every file's read lock at its start, in that same
    // order, in one statement (SQLite locks a statement's files in attached
    // order), and needs none later.
    ProcResult result;
    if (m_transDepth > 0 || proc.writes->load()) {
        result = runWith(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        try {
            const ReadAttempt attempt(m_db);
            result = runWith(QStringLiteral("BEGIN"), true);
        } catch (const WriteNeeded&) {
            proc.writes->store(true);
            result = runWith(QStringLiteral("BEGIN IMMEDIATE"));
        }
    }
    while (result.outputs.size() < outputCount)
        result.outputs << QVariant();
    return result;
}

void SqliteConnection::beginTrans()
{
    refuseWhileWaiting();
    if (m_transDepth == 0)
        run(QStringLiteral("BEGIN IMMEDIATE"), {});
    else
        run(QStringLiteral("SAVEPOINT trans%1").arg(m_transDepth), {});
    ++m_transDepth;
}

void SqliteConnection::commitTrans()
{
    refuseWhileWaiting();
    if (m_transDepth == 0)
        throw DbError(QStringLiteral("No transaction is active."));
    --m_transDepth;
    if (m_transDepth > 0) {
        run(QStringLiteral("RELEASE trans%1").arg(m_transDepth), {});
        return;
    }
    try {
        run(QStringLiteral("COMMIT"), {});
    } catch (...) {
        // A refused COMMIT (a deferred constraint, a full disk) leaves the
        // transaction open: undo it, so that nothing of it stays behind and
        // the connection takes the next transaction.
        try { run(QStringLiteral("ROLLBACK"), {}); } catch (...) {}
        throw;
    }
}

void SqliteConnection::rollbackTrans()
{
    refuseWhileWaiting();
    if (m_transDepth == 0)
        throw DbError(QStringLiteral("No transaction is active."));
    --m_transDepth;
    if (m_transDepth == 0) {
        run(QStringLiteral("ROLLBACK"), {});
    } else {
        run(QStringLiteral("ROLLBACK TO trans%1").arg(m_transDepth), {});
        run(QStringLiteral("RELEASE trans%1").arg(m_transDepth), {});
    }
}
