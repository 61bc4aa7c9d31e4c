#pragma once
#include <QHash>
#include <QList>
#include <QString>

// What a read carries until its answer, by URL, oldest first: equal URLs are
// answered in the order they were asked.
template <typename Asked>
using PendingByUrl = QHash<QString, QList<Asked>>;

// The oldest of what was asked under url, taken out; a default value when
// nothing was (a read not asked through the list).
template <typename Asked>
Asked TakeOldest(PendingByUrl<Asked> &pending, const QString &url)
{
    const auto asked = pending.find(url);
    if (asked == pending.end())
        return {};
    const Asked oldest = asked->takeFirst();
    if (asked->isEmpty())
        pending.erase(asked);
    return oldest;
}
