#include "codepage.h"
#include "mod_DME.h"
#include "nat_track.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

// The track as GetField reads its words, one split of the whole line per word:
// what the one-pass reading must give.
NatTrack ReferenceTrack(const QString &line)
{
    const QString blank = QStringLiteral(" ");
    NatTrack track;
    track.Letter = GetField(line, 1, blank);
    for (int16_t j = 2; j <= NatTrackWords; ++j) {
        const QString word = GetField(line, j, blank);
        const QString entry = word.isEmpty() ? QString() : LookupWaypoint(word);
        if (!entry.isEmpty())
            track.Points.append(EntryPosition(entry));
    }
    return track;
}

bool Same(const NatTrack &a, const NatTrack &b)
{
    if (a.Letter != b.Letter || a.Points.size() != b.Points.size())
        return false;
    for (qsizetype i = 0; i < a.Points.size(); ++i) {
        if (a.Points[i].Lat != b.Points[i].Lat || a.Points[i].Lon != b.Points[i].Lon)
            return false;
    }
    return true;
}

} // namespace

// The lookup logs unresolved names: into a folder of the fuzzer's own.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    LoadWaypoints();
    return 0;
}

// Any stored line: no crash, and the same track as the word-by-word reading.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = FromCodePage(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!Same(ResolveNatTrack(line), ReferenceTrack(line)))
        std::abort();
    return 0;
}
