#include "nat_page.h"

#include <cstdint>
#include <cstdlib>

// Any page: no crash, and what comes back are single lines whose first word is one character.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray page = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = NatPageTrackLines(page);
    if (lines.size() > page.count('\n'))
        std::abort();
    for (const QString &line : lines) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (line.contains(QLatin1Char('\n')) || (blank < 0 ? line.size() : blank) != 1)
            std::abort();
    }
    return 0;
}
