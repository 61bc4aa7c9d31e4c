#include "nat_track.h"

#include <QVarLengthArray>

namespace {

// GetField gives nothing at all for a text of more words than this.
constexpr qsizetype MostFieldsRead = 32767;

// The words GetField gives for n = 1 to NatTrackWords: the n-th word, and for
// n one past the last word the n-th piece between single blanks.
struct LineWords {
    QVarLengthArray<QStringView, NatTrackWords> words;  // the first non-empty pieces
    QVarLengthArray<QStringView, NatTrackWords> pieces; // the first pieces, empty ones too
    qsizetype count = 0;                                // every word, counted up to one past MostFieldsRead

    QStringView Field(int n) const
    {
        if (count > MostFieldsRead)
            return {};
        if (n <= words.size())
            return words[n - 1];
        if (n == count + 1 && n <= pieces.size())
            return pieces[n - 1];
        return {};
    }
};

LineWords SplitWords(QStringView line)
{
    LineWords split;
    if (line.isEmpty())
        return split;
    qsizetype start = 0;
    while (split.count <= MostFieldsRead) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '), start);
        const QStringView piece = line.sliced(start, (blank < 0 ? line.size() : blank) - start);
        if (split.pieces.size() < NatTrackWords)
            split.pieces.append(piece);
        if (!piece.isEmpty()) {
            if (split.words.size() < NatTrackWords)
                split.words.append(piece);
            ++split.count;
        }
        if (blank < 0)
            break;
        start = blank + 1;
    }
    return split;
}

} // namespace

NatTrack ResolveNatTrack(QStringView line)
{
    const LineWords split = SplitWords(line);
    NatTrack track;
    track.Letter = split.Field(1).toString();
    for (int j = 2; j <= NatTrackWords; ++j) {
        const QStringView word = split.Field(j);
        if (word.isEmpty())
            continue;
        const QString entry = LookupWaypoint(word);
        if (!entry.isEmpty())
            track.Points.append(EntryPosition(entry));
    }
    return track;
}
