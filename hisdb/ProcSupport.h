#pragma once
// Small helpers that the embedded stored procedures share.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;
class Recordset;

namespace hisdb {

// The text without leading and trailing blanks (other white space stays),
// as the server trims its keys.
QString trimBlanks(const QString& s);

// Replaces the row of `keyColumn` = `key` in `table` with `values` for
// `columns` (in that order), or adds it.
void upsert(Connection& conn, const QString& table, const QString& keyColumn, const QString& key,
            const QStringList& columns, const QVariantList& values);

// `text` with the LIKE wildcards and the escape character escaped, for a
// pattern written with ESCAPE '\': the person's text is matched literally.
QString likeLiteral(const QString& text);

// The SQL of a doctor's "LAST, FIRST MIDDLE" from the tbCoDoctor row joined
// as `alias`; empty when no doctor was joined.
QString doctorNameSql(const QString& alias);

// The company result search's patient list over the stored results in
// `table`: the patients whose last name begins with `lastName` (matched
// literally), one row each from their newest result (LastName, FirstName,
// MiddleName, ControlNum, HospNum). With `companyCode` only that company's
// results count; without it every stored result does. The table has an index
// on its last name (after the company code when one is given) and one on
// (HospNum[, CompanyCode], Transdate, IDNum) that finds a patient's newest
// result at once. A name that finds more patients than the list limit lists
// the first and says how many it found.
Recordset newestResultPatients(Connection& conn, const QString& table, const QString& lastName,
                               const QString* companyCode = nullptr);

// The date and time a procedure stamps on what it saves: now, or, on the
// thread that writes a new database's demo data, the moment that demo is
// made (StampTimeAt), so that nothing the demo saves lies after it.
QDateTime stampTime();

// While it lives, the saves of this thread are stamped `at`.
class StampTimeAt {
public:
    explicit StampTimeAt(const QDateTime& at);
    ~StampTimeAt();
    StampTimeAt(const StampTimeAt&) = delete;
    StampTimeAt& operator=(const StampTimeAt&) = delete;

private:
    QDateTime m_before;
};

} // namespace hisdb
