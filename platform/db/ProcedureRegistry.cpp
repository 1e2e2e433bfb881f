#include "platform/db/ProcedureRegistry.h"
#include <QRegularExpression>

ProcedureRegistry& ProcedureRegistry::instance()
{
    static ProcedureRegistry registry;
    return registry;
}

QString ProcedureRegistry::normalise(const QString& name, const QString& defaultDatabase)
{
    QString n = name.trimmed();
    n.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // Db..Proc, Db.dbo.Proc, Db.Proc, dbo.Proc, Proc
    static const QRegularExpression dbo(QStringLiteral("\\.\\s*dbo\\s*\\."), QRegularExpression::CaseInsensitiveOption);
    n.replace(dbo, QStringLiteral("."));
    n.replace(QStringLiteral(".."), QStringLiteral("."));
    if (n.startsWith(QStringLiteral("dbo."), Qt::CaseInsensitive))
        n = n.mid(4);
    if (!n.contains(QLatin1Char('.')))
        n = defaultDatabase + QLatin1Char('.') + n;
    return n.toLower();
}

void ProcedureRegistry::add(const QString& qualifiedName, ProcedureFn fn)
{
    const QString key = normalise(qualifiedName);
    m_procs.insert(key, std::move(fn));
    m_readers.remove(key);
}

void ProcedureRegistry::addReader(const QString& qualifiedName, ProcedureFn fn)
{
    const QString key = normalise(qualifiedName);
    m_procs.insert(key, std::move(fn));
    m_readers.insert(key);
}

bool ProcedureRegistry::readsOnly(const QString& name, const QString& defaultDatabase) const
{
    return m_readers.contains(normalise(name, defaultDatabase));
}

const ProcedureFn* ProcedureRegistry::find(const QString& name, const QString& defaultDatabase) const
{
    auto it = m_procs.constFind(normalise(name, defaultDatabase));
    return it == m_procs.constEnd() ? nullptr : &it.value();
}

QString procArg(const QVariantList& args, int i)
{
    if (i < 0 || i >= args.size())
        return {};
    const QVariant& v = args[i];
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}
