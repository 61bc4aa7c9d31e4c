#include "nat_track.h"

#include "mod_DME.h"

NatTrack ResolveNatTrack(const QString &line)
{
    const QString blank = QStringLiteral(" ");
    NatTrack track;
    track.Letter = GetField(line, 1, blank);
    for (int16_t j = 2; j <= NatTrackWords; ++j) {
        const QString word = GetField(line, j, blank);
        if (word.isEmpty())
            continue;
        const QString entry = LookupWaypoint(word);
        if (!entry.isEmpty())
            track.Points.append(EntryPosition(entry));
    }
    return track;
}
