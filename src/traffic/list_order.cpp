/*
 * Compares lines without regard to case and sorts a list stably, skipping the sort when already
 * ordered.
 */
#include "list_order.h"

#include <algorithm>

bool ListBoxLess(const QString &left, const QString &right)
{
    return QString::compare(left, right, Qt::CaseInsensitive) < 0;
}

void SortLikeListBox(QStringList &lines)
{
    if (!std::is_sorted(lines.begin(), lines.end(), ListBoxLess))
        std::stable_sort(lines.begin(), lines.end(), ListBoxLess);
}
