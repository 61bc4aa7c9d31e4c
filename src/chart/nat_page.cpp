#include "nat_page.h"

#include "codepage.h"

namespace {

bool IsTrackLine(QStringView line)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    return (blank < 0 ? line.size() : blank) == 1;
}

} // namespace

QStringList NatPageTrackLines(const QByteArray &page)
{
    const QString text = FromCodePage(page);
    QStringList tracks;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(QLatin1Char('\n')); end >= 0;
         start = end + 1, end = text.indexOf(QLatin1Char('\n'), start)) {
        QStringView line = QStringView(text).sliced(start, end - start);
        // A CR before the LF is part of the line break, not of the line's last word.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (IsTrackLine(line))
            tracks.append(line.toString());
    }
    return tracks;
}
