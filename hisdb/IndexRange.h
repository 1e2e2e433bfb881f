#pragma once
// Name and number searches written so that SQLite finds their rows through
// the index of the column. Every text column compares under the server-like
// collation (case ignored, trailing blanks ignored), and a LIKE can never use
// such an index; the texts that begin with a prefix are instead the range of
// the index from the prefix up to the prefix followed by the highest character.
#include <QString>
#include <QVariantList>

namespace hisdb {

// The upper end of the range of texts that begin with `prefix`: every such
// text lies at or after `prefix` and before what this returns.
QString rangeEnd(const QString& prefix);

// A condition on one column with its values, to be joined with AND.
struct IndexCondition {
    QString sql;
    QVariantList params;
    bool none = false;   // the condition holds for no row: nothing need be read
};

// `column` begins with `prefix`, taken literally.
IndexCondition beginsWith(const QString& column, const QString& prefix);

// No row: an empty range of the column's index, so that a statement that
// must still run (for its columns) reads nothing.
IndexCondition nothingOf(const QString& column);

// The rows of `column LIKE text || '%'` (the text's "%" and "_" keep their
// meaning), found through the index: a range over the text before its first
// wildcard, the LIKE itself kept only where the range alone would find more
// (a wildcard, or a blank the collation would ignore). A text that begins
// with a wildcard, or an empty one, would read every row: it finds none.
IndexCondition likePrefix(const QString& column, const QString& text);

} // namespace hisdb
