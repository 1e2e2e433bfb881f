#include "platform/db/FirstRows.h"

namespace {
thread_local FirstRows* t_current = nullptr;
thread_local int t_rows = 0;
} // namespace

FirstRows::FirstRows(int rows)
    : m_outer(t_current)
    , m_outerRows(t_rows)
{
    t_current = this;
    t_rows = rows > 0 ? rows : 0;
}

FirstRows::~FirstRows()
{
    // An inner read cut short cuts the outer one too.
    if (m_outer && m_cut)
        m_outer->m_cut = true;
    t_current = m_outer;
    t_rows = m_outerRows;
}

int FirstRows::limit()
{
    return t_rows;
}

void FirstRows::cut()
{
    if (t_current)
        t_current->m_cut = true;
}

void FirstRows::readWhole()
{
    // Only this read's own limit goes: the outer one comes back with it.
    if (t_current)
        t_rows = 0;
}
