#include "nat_page.h"

#include <cstdint>
#include <cstdlib>

// Any page: no crash; the lines kept are the first of those counted, each a
// single line whose first word is one character.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype keep = data[0] % 8; // few kept, so that many are only counted
    const QByteArray page = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const NatPageLines lines = NatPageTrackLines(page, keep);
    if (lines.Count > page.count('\n') || lines.Kept.size() != std::min(keep, lines.Count))
        std::abort();
    for (const QString &line : lines.Kept) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (line.contains(QLatin1Char('\n')) || (blank < 0 ? line.size() : blank) != 1)
            std::abort();
    }
    return 0;
}
