/*
 * Keeps two process-wide registries keyed by menu mode: the entry windows the company request
 * search opens, and the result loaders the company result search runs. Each lives in a
 * function-local static, so it exists from the first registration whatever the order of static
 * initialisation. The pointers find() returns point into these containers and may be invalidated
 * by the next add() or remove() of the same registry. ClientRowTarget sends dotted box names to a
 * window's findings sub-form.
 */
#include "client_exams/CompanyWindows.h"
#include "client_exams/ClientExamWindow.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace CompanyEntryWindows {

namespace {
QHash<QString, CompanyEntryWindow>& entries()
{
    static QHash<QString, CompanyEntryWindow> e;
    return e;
}
} // namespace

void add(const QString& menuMode, CompanyEntryWindow window)
{
    entries().insert(menuMode, std::move(window));
}

void remove(const QString& menuMode)
{
    entries().remove(menuMode);
}

const CompanyEntryWindow* find(const QString& menuMode)
{
    const auto it = entries().constFind(menuMode);
    return it == entries().constEnd() ? nullptr : &*it;
}

} // namespace CompanyEntryWindows

ClientRowTarget::ClientRowTarget(ClientExamWindow* window)
    : WindowRowTarget(window)
    , m_client(window)
{
}

void ClientRowTarget::setText(const QString& box, const QString& value)
{
    // Only the first dot splits the name, and the part before it is not compared with any sub-form
    // name: "frmExamDastrel.txtECode" writes txtECode into whatever subForm() returns, and the
    // write is dropped when that is null.
    const qsizetype dot = box.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        WindowRowTarget::setText(box, value);
        return;
    }
    m_client->ensureLoaded();
    if (ClientSubForm* form = m_client->subForm()) {
        form->ensureLoaded();
        form->setBox(box.mid(dot + 1), value);
    }
}

namespace CompanyResultLoaders {

namespace {
struct Entry {
    int rank;
    QString mode;
    Qt::CaseSensitivity cs;
    Loader loader;
};
std::vector<Entry>& loaders()
{
    static std::vector<Entry> l;
    return l;
}
} // namespace

void add(int rank, const QString& menuMode, Loader loader, Qt::CaseSensitivity cs)
{
    // Removing first keeps one entry per mode; remove() compares exactly, so a mode that differs
    // only in case from a case-insensitive entry is added beside it.
    remove(menuMode);
    auto& l = loaders();
    Entry entry{rank, menuMode, cs, std::move(loader)};
    // upper_bound puts a new entry after every entry of equal rank: with ranks 1, 2, 4 a rank-3
    // loader goes before 4, and a second rank-2 loader goes after the first.
    const auto at = std::upper_bound(l.begin(), l.end(), rank, [](int r, const Entry& e) { return r < e.rank; });
    l.insert(at, std::move(entry));
}

void remove(const QString& menuMode)
{
    auto& l = loaders();
    l.erase(std::remove_if(l.begin(), l.end(), [&](const Entry& e) { return e.mode == menuMode; }), l.end());
}

const Loader* find(const QString& menuMode)
{
    for (const Entry& e : loaders())
        if (QString::compare(e.mode, menuMode, e.cs) == 0)
            return &e.loader;
    return nullptr;
}

} // namespace CompanyResultLoaders
