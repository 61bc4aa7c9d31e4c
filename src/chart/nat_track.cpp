/*
 * Turns a stored track line into its letter and, in line order, the positions of the points the
 * waypoint lookup resolves, skipping the rest.
 */
#include "nat_track.h"

#include "mod_DME.h"

NatTrack ResolveNatTrack(QStringView line)
{
    const LeadingFields words(line, NatTrackWords, u" ");
    NatTrack track;
    track.Letter = words.Field(1).toString();
    for (int j = 2; j <= NatTrackWords; ++j) {
        const QStringView word = words.Field(j);
        if (word.isEmpty())
            continue;
        const QString entry = LookupWaypoint(word);
        if (!entry.isEmpty())
            track.Points.append(EntryPosition(entry));
    }
    return track;
}
