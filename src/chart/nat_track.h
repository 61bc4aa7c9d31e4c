#pragma once
#include "mod_data.h"

#include <QList>
#include <QString>

// Words of a track line that are read: the letter and up to 19 points.
constexpr int NatTrackWords = 20;

// A track as the chart draws it: its letter and the positions of those of its
// points that resolve, in line order.
struct NatTrack {
    QString Letter;
    QList<WaypointPosition> Points;
};

// Reads a stored track line. A point that does not resolve is left out (the
// lookup reports it once), so the track joins its neighbours; words after the
// twentieth are not read.
NatTrack ResolveNatTrack(const QString &line);
