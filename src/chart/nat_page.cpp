#include "nat_page.h"

#include "codepage.h"

namespace {

// Windows-1252 gives one character a byte, so the first word's length can be
// told from the bytes: one byte, then a blank or the end of the line.
bool IsTrackLine(QByteArrayView line)
{
    return !line.isEmpty() && line.front() != ' ' && (line.size() == 1 || line.at(1) == ' ');
}

} // namespace

NatPageLines NatPageTrackLines(const QByteArray &page, qsizetype keep)
{
    NatPageLines lines;
    const QByteArrayView bytes(page);
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; start = end + 1, end = bytes.indexOf('\n', start)) {
        QByteArrayView line = bytes.sliced(start, end - start);
        // A CR before the LF is part of the line break, not of the line's last word.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!IsTrackLine(line))
            continue;
        if (lines.Count < keep)
            lines.Kept.append(FromCodePage(line));
        ++lines.Count;
    }
    return lines;
}
