#pragma once
// Name and number searches written so that SQLite finds their rows through
// the index of the column. Every text column compares under the server-like
// collation (case ignored, trailing blanks ignored), and a LIKE can never use
// such an index; the texts that begin with a prefix are instead the range of
// the index from the prefix up to the first text after all of them.
#include <QString>
#include <QVariantList>

namespace hisdb {

// A condition on one column with its values, to be joined with AND.
struct IndexCondition {
    QString sql;
    QVariantList params;
    bool none = false;   // the condition holds for no row: nothing need be read
};

// The range of the texts that begin with `prefix` under the text columns'
// collation: every such text lies at or after `from` and before `to`; a null
// `to` when no text follows them all. `exact` when the range holds no other
// text (it does not for a prefix that ends in a blank, which the collation
// ignores).
struct PrefixRange {
    QString from, to;
    bool exact = true;
};
PrefixRange prefixRange(const QString& prefix);

// `column` begins with `prefix`, taken literally. An empty prefix, or one of
// blanks only, finds nothing.
IndexCondition beginsWith(const QString& column, const QString& prefix);

// No row: an empty range of the column's index, so that a statement that
// must still run (for its columns) reads nothing.
IndexCondition nothingOf(const QString& column);

// The table of a name column and the index that leads with the column. A
// text that begins with a wildcard reads that index whole (never the table)
// and takes the rows by their row id.
struct NameIndex {
    QString table;   // "Patient_Data..tbMaster"
    QString index;   // "ixMasterNames"
};

// The rows of `column LIKE text || '%'` (the text's "%" and "_" keep their
// meaning), found through the index: a range over the text before its first
// wildcard, the LIKE itself kept only where the range alone would find more
// (a wildcard, or a blank the collation would ignore). A text that begins
// with a wildcard is matched on every entry of `index`; without an index, or
// for a text of wildcards and blanks only, it finds none.
IndexCondition likePrefix(const QString& column, const QString& text, const NameIndex& index = {});

// The same rows as likePrefix, as a condition on rows read already (their
// row ids come from elsewhere): a text that begins with a wildcard is
// matched on each row's own column, not by reading the whole index again.
IndexCondition likePrefixOfRowsRead(const QString& column, const QString& text);

} // namespace hisdb
