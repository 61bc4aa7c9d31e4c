#pragma once
#include "mod_data.h"

#include <QList>
#include <QString>
#include <QStringView>

// Words of a track line that are read: the letter and up to 19 points.
constexpr int NatTrackWords = 20;

// A track as the chart draws it: its letter and the positions of those of its
// points that resolve, in line order.
struct NatTrack {
    QString Letter;
    QList<WaypointPosition> Points;
};

// Reads a stored track line as GetField takes its words (runs of blanks count
// as one). A point that does not resolve is left out (the lookup reports it
// once), so the track joins its neighbours; words after the twentieth are not
// read. One pass over the line, which is only counted past its twentieth word.
NatTrack ResolveNatTrack(QStringView line);
