#pragma once
#include <QByteArray>
#include <QStringList>

// The track lines of a downloaded track message page, in page order: the lines
// whose first blank-separated word is one character (the track letter). The
// page is Windows-1252 text whose lines end in LF or CR LF; whatever follows
// the last line break is an unfinished line and is not read.
QStringList NatPageTrackLines(const QByteArray &page);
