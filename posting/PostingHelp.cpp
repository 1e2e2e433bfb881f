/*
 * Clears both output strings and returns false without reading the queries, caption or item, so
 * code and description must both point to strings.
 */
#include "posting/PostingHelp.h"

namespace PostingHelp {

bool findItem(const Query& exact, const Query& list, const QString& caption, const QString& item,
              QString* code, QString* description)
{
    Q_UNUSED(exact);
    Q_UNUSED(list);
    Q_UNUSED(caption);
    Q_UNUSED(item);
    code->clear();
    description->clear();
    return false;
}

} // namespace PostingHelp
