#include "session_file.h"

#include "codepage.h"
#include "csv_layout.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString SessionRecord(const FlightRecord &flight)
{
    return JoinedFields(flight, 1, RecordOrderFields) + kLineEnd;
}

QString CsvExportRow(const FlightRecord &flight)
{
    QStringList row;
    // A TAB or line break inside a value would split the row.
    for (const FieldPlace &place : CsvExportLayout)
        row << (place.field ? WritableField(flight.*place.field) : QString());
    return row.join(QLatin1Char('\t')) + kLineEnd;
}

} // namespace

QString SessionFilePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("quor.dat"));
}

QString CsvFilePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("quor.csv"));
}

QByteArray SessionFileBytes(const FlightTable &table)
{
    QString text;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse())
            text += SessionRecord(table[slot]);
    }
    text += kLineEnd;
    // A first callsign that begins as a byte order mark does would be read as
    // the mark: such a file goes as UTF-8 behind a mark of its own, which the
    // load drops.
    const QByteArray bytes = ToCodePage(text);
    return bytes.startsWith(Utf8Mark) ? Utf8Mark.toByteArray() + text.toUtf8() : bytes;
}

QByteArray CsvFileBytes(const FlightTable &table)
{
    QString text;
    for (const QByteArrayView header : CsvHeaderLines)
        text += QLatin1StringView(header) + kLineEnd;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse())
            text += CsvExportRow(table[slot]);
    }
    return ToCodePage(text + kLineEnd);
}

SaveResult SaveSessionFiles(const FlightTable &table, const QString &folder, const QStringList &keepAside,
                            const FileKeeper &keep)
{
    SaveResult result;
    const QString session = SessionFilePath(folder);
    result.session = ReplaceFile(session, SessionFileBytes(table), keepAside.contains(session), keep);
    if (result.session.ok) {
        const QString csv = CsvFilePath(folder);
        result.csv = ReplaceFile(csv, CsvFileBytes(table), keepAside.contains(csv), keep);
    }
    return result;
}
