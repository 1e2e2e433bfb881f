/*
 * Keeps the embedded database's procedures under a normalised name and checks each call's count of
 * values against the count stated for that procedure. Names go through normalise both when they
 * are registered and on every lookup, so both sides meet on the same lower-case key. Every query
 * (find, args, resolve and serverValues) goes through the one private lookup, entry. The registry
 * is a single static instance.
 */
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/DbError.h"
#include <QRegularExpression>

ProcedureRegistry& ProcedureRegistry::instance()
{
    static ProcedureRegistry registry;
    return registry;
}

QString ProcedureRegistry::normalise(const QString& name, const QString& defaultDatabase)
{
    // Traced: "[Bravik].[dbo].[TbMenu]" loses its brackets, then ".dbo." becomes ".", giving
    // "bravik.tbmenu". "dbo.TbMenu" loses its leading "dbo." and gains the default database,
    // giving the same key.
    QString n = name.trimmed();
    n.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // Db..Proc, Db.dbo.Proc, Db.Proc, dbo.Proc, Proc
    static const QRegularExpression dbo(QStringLiteral("\\.\\s*dbo\\s*\\."), QRegularExpression::CaseInsensitiveOption);
    // The pattern needs a dot on each side, so a leading "dbo." is not matched here and is
    // stripped below.
    n.replace(dbo, QStringLiteral("."));
    n.replace(QStringLiteral(".."), QStringLiteral("."));
    if (n.startsWith(QStringLiteral("dbo."), Qt::CaseInsensitive))
        n = n.mid(4);
    if (!n.contains(QLatin1Char('.')))
        n = defaultDatabase + QLatin1Char('.') + n;
    return n.toLower();
}

bool ProcArgs::accepts(int count) const
{
    if (count < least)
        return false;
    if (most >= 0 && count > most)
        return false;
    // With most -1 there is no upper bound. For pairsAfter(1), a count of 3 passes because (3-1)%2
    // is 0, while a count of 4 fails.
    return (count - least) % step == 0;
}

namespace {

QString values(int n)
{
    return n == 1 ? QStringLiteral("1 value") : QStringLiteral("%1 values").arg(n);
}

} // namespace

QString ProcArgs::text() const
{
    if (step == 2)
        return values(least) + QStringLiteral(" followed by pairs of values");
    if (least == most)
        return values(least);
    // For between(66, 67) this gives "66 or 67 values".
    if (most == least + 1)
        return QStringLiteral("%1 or %2").arg(least).arg(values(most));
    return QStringLiteral("%1 to %2").arg(least).arg(values(most));
}

void ProcedureRegistry::add(const QString& qualifiedName, ProcArgs args, ProcedureFn fn)
{
    Procedure p;
    p.fn = std::move(fn);
    p.args = args;
    // A fresh Procedure is inserted, so registering again also resets its writes flag.
    m_procs.insert(normalise(qualifiedName), std::move(p));
}

void ProcedureRegistry::add(const QString& qualifiedName, ProcedureFn fn)
{
    const QString key = normalise(qualifiedName);
    Procedure p;
    p.fn = std::move(fn);
    // The earlier count is carried over; a name not registered before gets no count and accepts
    // any number of values.
    if (auto it = m_procs.constFind(key); it != m_procs.constEnd())
        p.args = it->args;
    m_procs.insert(key, std::move(p));
}

const Procedure* ProcedureRegistry::entry(const QString& name, const QString& defaultDatabase) const
{
    auto it = m_procs.constFind(normalise(name, defaultDatabase));
    // The pointer stays valid only until the hash is next changed.
    return it == m_procs.constEnd() ? nullptr : &it.value();
}

const ProcedureFn* ProcedureRegistry::find(const QString& name, const QString& defaultDatabase) const
{
    const Procedure* p = entry(name, defaultDatabase);
    return p ? &p->fn : nullptr;
}

std::optional<ProcArgs> ProcedureRegistry::args(const QString& name, const QString& defaultDatabase) const
{
    const Procedure* p = entry(name, defaultDatabase);
    return p ? p->args : std::nullopt;
}

const Procedure& ProcedureRegistry::resolve(const QString& name, int count, const QString& defaultDatabase) const
{
    const Procedure* p = entry(name, defaultDatabase);
    if (!p)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    // A procedure with no stated count passes any count.
    if (p->args && !p->args->accepts(count))
        throw DbError(QStringLiteral("The procedure %1 takes %2 but was called with %3; nothing was done.")
                          .arg(name, p->args->text(), values(count)));
    return *p;
}

QStringList ProcedureRegistry::names() const
{
    QStringList out = m_procs.keys();
    out.sort();
    return out;
}

QVariantList ProcedureRegistry::serverValues(const QString& name, const QVariantList& values,
                                             const QString& defaultDatabase) const
{
    const Procedure* p = entry(name, defaultDatabase);
    // Example: serverThenOwn(3, 5) called with 5 values sends the first 3. An unknown name sends
    // all values unchanged.
    if (p && p->args && p->args->ownAfterLeast && values.size() > p->args->least)
        return values.mid(0, p->args->least);
    return values;
}

QString procArg(const QVariantList& args, int i)
{
    // An index out of range or a Null value both give "".
    if (i < 0 || i >= args.size())
        return {};
    const QVariant& v = args[i];
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}
