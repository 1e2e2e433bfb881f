/*
 * A process-wide table from menu mode to result loader, held in a function-local static hash that
 * is created on first use.
 */
#include "general_results/ResultLoaders.h"
#include <QHash>

namespace ResultLoaders {

namespace {
QHash<QString, ResultLoader>& registry()
{
    static QHash<QString, ResultLoader> loaders;
    return loaders;
}
} // namespace

void add(const QString& menuMode, ResultLoader loader)
{
    registry().insert(menuMode, std::move(loader));
}

void remove(const QString& menuMode)
{
    registry().remove(menuMode);
}

bool has(const QString& menuMode)
{
    return registry().contains(menuMode);
}

const ResultLoader* find(const QString& menuMode)
{
    const auto it = registry().constFind(menuMode);
    // The pointer addresses the entry inside the hash, so a later add or remove can invalidate it.
    return it == registry().constEnd() ? nullptr : &it.value();
}

} // namespace ResultLoaders
