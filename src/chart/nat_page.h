#pragma once
#include <QByteArray>
#include <QStringList>

// The track lines a message keeps: the 101 that NatTrackLines holds.
inline constexpr qsizetype KeptNatTrackLines = 101;

// The track lines of a downloaded track message page: the lines whose first
// blank-separated word is one character (the track letter).
struct NatPageLines {
    QStringList Kept;    // the first of them, at most as many as asked for, in page order
    qsizetype Count = 0; // all of them, kept or not
};

// Reads the page in one pass over its bytes; only the kept lines become text.
// The page is Windows-1252 text whose lines end in LF or CR LF; whatever
// follows the last line break is an unfinished line and is not read.
NatPageLines NatPageTrackLines(const QByteArray &page, qsizetype keep = KeptNatTrackLines);
