/*
 * Caches each reply line's report by its bytes for reuse by identical later lines, up to
 * MaxRemembered entries.
 */
#include "repeated_lines.h"

const LineReport *RepeatedLines::Earlier(QByteArrayView line) const
{
    const auto earlier = m_lines.constFind(line);
    return earlier == m_lines.constEnd() ? nullptr : &*earlier;
}

void RepeatedLines::Remember(QByteArrayView line, const LineReport &report)
{
    if (m_lines.size() < MaxRemembered)
        m_lines.insert(line, report);
}
