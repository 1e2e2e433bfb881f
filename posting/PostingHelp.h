#pragma once
#include <QString>
#include <QStringList>

// The posting windows' use of the shared code look-up service: an exact
// query, a list query and a caption, then the look-up of what was typed.
namespace PostingHelp {

// A procedure of the master-file database with its values in order.
struct Query {
    QString procedure;
    QStringList values;
};

// True when the exact query found the item or the person picked one from
// the list; its code and description are then in `code` and `description`.
bool findItem(const Query& exact, const Query& list, const QString& caption, const QString& item,
              QString* code, QString* description);

} // namespace PostingHelp
