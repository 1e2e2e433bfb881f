/*
 * Keeps the names of missing tools, each once, in a list for the whole process. A run with no
 * failures but a noted tool exits with the skip code.
 */
#include "tests/support/Skips.h"
#include <QStringList>
#include <cstdio>

namespace {
QStringList& missingTools()
{
    static QStringList tools;
    return tools;
}
} // namespace

void noteMissingTool(const QString& tool)
{
    if (!missingTools().contains(tool))
        missingTools() << tool;
}

bool missingToolNoted()
{
    return !missingTools().isEmpty();
}

int skipAwareExitCode(int failures)
{
    // Any failure wins over a skip: the failure count comes back unchanged.
    if (failures != 0 || !missingToolNoted())
        return failures;
    std::fprintf(stderr, "Skipped: missing %s\n", qPrintable(missingTools().join(QStringLiteral(", "))));
    return kSkipExitCode;
}
