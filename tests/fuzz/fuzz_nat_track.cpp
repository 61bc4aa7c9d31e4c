#include "codepage.h"
#include "mod_DME.h"
#include "nat_track.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

// The field splitter as it reads when written plainly: the whole text split
// into pieces for every field asked for. The one-pass reading must agree.
QString SplitField(const QString &text, int n, const QString &delimiter)
{
    if (text.isEmpty() || delimiter.isEmpty())
        return {};
    const QStringList raw = text.split(delimiter, Qt::KeepEmptyParts);
    QStringList fields;
    for (const QString &piece : raw) {
        if (!piece.isEmpty())
            fields.append(piece);
    }
    const qsizetype m = fields.size();
    if (m > 32767 || n < 1)
        return {};
    if (n <= m)
        return fields.at(n - 1);
    if (n == m + 1 && raw.size() > m)
        return raw.at(n - 1);
    return {};
}

// The track read word by word with the plain splitter.
NatTrack ReferenceTrack(const QString &line)
{
    const QString blank = QStringLiteral(" ");
    NatTrack track;
    track.Letter = SplitField(line, 1, blank);
    for (int j = 2; j <= NatTrackWords; ++j) {
        const QString word = SplitField(line, j, blank);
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

// Any stored line: no crash, and the same track and fields as the plain
// splitter gives, with the blank of a track line and the comma of a table entry.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = FromCodePage(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!Same(ResolveNatTrack(line), ReferenceTrack(line)))
        std::abort();
    for (const QString &delimiter : {QStringLiteral(" "), QStringLiteral(","), QStringLiteral("||")}) {
        for (int16_t n = 0; n <= NatTrackWords + 2; ++n) {
            if (GetField(line, n, delimiter) != SplitField(line, n, delimiter))
                std::abort();
        }
    }
    return 0;
}
