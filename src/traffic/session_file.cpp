#include "session_file.h"

#include "codepage.h"
#include "numeric_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <QStringTokenizer>
#include <algorithm>
#include <iterator>
#include <limits>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kSessionSeparator = QStringLiteral("||");
constexpr int kCsvExportFields = 17;
constexpr int kCsvImportColumns = 11;
constexpr int kFirstCsvImportChunk = 3; // chunks 0 to 2 stand where the header lines would

const QString CsvHeader = QStringLiteral(
    "Vardel Oceanic Flight Service Station,,,,,,,,,,\r\n"
    ",,Reporting,,,,Estimating Next,,Next,               Comments,\r\n"
    "NAT,Callsign,Present,Z Time,FL,Mach,Waypoint,Z Time,Waypoint,SELCAL,Other Details\r\n");

QString SessionRecord(const FlightRecord &flight)
{
    return JoinedFields(flight, 1, RecordOrderFields) + kLineEnd;
}

// The 17 fields of an export row; the empty ones are written empty and never read.
using TextField = QString FlightRecord::*;
constexpr TextField kCsvExportLayout[] = {
    &FlightRecord::Track, &FlightRecord::Callsign, &FlightRecord::Selcal, &FlightRecord::Eqpt,
    nullptr,              nullptr,                 nullptr,               &FlightRecord::Wpt1,
    &FlightRecord::Wpt1Z, &FlightRecord::FL,       &FlightRecord::Mach,   &FlightRecord::Wpt2,
    &FlightRecord::Wpt2Z, &FlightRecord::Wpt3,     nullptr,               nullptr,
    &FlightRecord::Notes,
};
static_assert(std::size(kCsvExportLayout) == kCsvExportFields);
constexpr int kCsvExportCallsign = 1;

QString CsvExportRow(const FlightRecord &flight)
{
    QStringList row;
    // A TAB or line break inside a value would split the row.
    for (const TextField field : kCsvExportLayout)
        row << (field ? WritableField(flight.*field) : QString());
    return row.join(QLatin1Char('\t')) + kLineEnd;
}

void StoreCsvExportRow(FlightRecord &flight, const QStringList &fields)
{
    for (int i = 0; i < kCsvExportFields; ++i) {
        if (kCsvExportLayout[i])
            flight.*kCsvExportLayout[i] = fields[i];
    }
}

// A 16-bit field from a number, rounded half to even; a value that does not fit
// reads as 0, as a text that is not a number does.
int16_t RoundedInt16(double value)
{
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= std::numeric_limits<int16_t>::min() && rounded <= std::numeric_limits<int16_t>::max()))
        return 0;
    return static_cast<int16_t>(rounded);
}

int16_t WholeNumberOrZero(const QString &text)
{
    double value = 0.0;
    ReadAsNumber(text, &value);
    return RoundedInt16(value);
}

void StoreSessionRecord(FlightRecord &flight, const QStringList &values)
{
    StoreRecordTexts(flight, values, 0);
    flight.Inbound = WholeNumberOrZero(values[9]);
    flight.HandoffState = RoundedInt16(NumericValue(values[16]));
    flight.HandoffPeer = values[17];
    flight.HandoffTime = values[18];
}

void StoreCsvImportRow(FlightRecord &flight, const QStringList &columns)
{
    flight.Track = columns[0];
    flight.Callsign = columns[1];
    flight.Wpt1 = columns[2];
    flight.Wpt1Z = columns[3];
    flight.FL = columns[4];
    flight.Mach = columns[5];
    flight.Wpt2 = columns[6];
    flight.Wpt2Z = columns[7];
    flight.Wpt3 = columns[8];
    flight.Selcal = columns[9];
    flight.Notes = columns[10];
}

// The lines after the header of a text that starts with it, up to the last
// CR LF: the text after that is not read.
QStringView CsvExportBody(QStringView text)
{
    const QStringView body = text.sliced(CsvHeader.size());
    const qsizetype end = body.lastIndexOf(kLineEnd);
    return end < 0 ? QStringView() : body.first(end);
}

// A file the export wrote: the header lines, then only rows and empty lines.
// Checked whole before any row is taken, without holding the rows.
bool IsCsvExport(QStringView text)
{
    if (!text.startsWith(CsvHeader))
        return false;
    for (const QStringView line : qTokenize(CsvExportBody(text), kLineEnd)) {
        if (!line.isEmpty() && line.count(QLatin1Char('\t')) != kCsvExportFields - 1)
            return false;
    }
    return true;
}

// A free slot may keep values of whatever left it; a flight taken into it
// starts without them (no transfer state, route or origin of another flight).
void ClearRecordFields(FlightRecord &flight)
{
    StoreRecordTexts(flight, QStringList(RecordOrderFields), 0);
    flight.Inbound = 0;
    flight.HandoffState = HandoffNone;
    flight.HandoffPeer.clear();
    flight.HandoffTime.clear();
}

// Rows go to flights by callsign, never by position, so that no row lands on
// another flight; the slots taken by earlier rows are looked up like the rest.
int ImportCsvExportRows(FlightTable &table, QStringView text, int *rowsWithoutSlot)
{
    QHash<QString, int> held; // callsign -> lowest slot holding it
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse() && !held.contains(table[slot].Callsign))
            held.insert(table[slot].Callsign, slot);
    }
    int freeSlot = 0; // slots only fill here, so the lowest free one only moves up
    int written = 0;
    int withoutSlot = 0;
    for (const QStringView line : qTokenize(CsvExportBody(text), kLineEnd)) {
        if (line.isEmpty())
            continue;
        const QStringList fields = line.toString().split(QLatin1Char('\t'));
        const QString &callsign = fields[kCsvExportCallsign];
        if (callsign.isEmpty())
            continue; // no flight to give the row to
        int slot = held.value(callsign, -1);
        if (slot < 0) {
            while (freeSlot < UsableSlots && table[freeSlot].InUse())
                ++freeSlot;
            if (freeSlot == UsableSlots) {
                ++withoutSlot;
                continue;
            }
            slot = freeSlot;
            ClearRecordFields(table[slot]);
            held.insert(callsign, slot);
        }
        StoreCsvExportRow(table[slot], fields);
        ++written;
    }
    if (rowsWithoutSlot)
        *rowsWithoutSlot = withoutSlot;
    return written;
}

FileOutcome Failure(const QString &path, const QString &reason)
{
    return {false, path + QStringLiteral(": ") + reason};
}

FileOutcome WriteWholeFile(const QString &path, const QByteArray &bytes, const QStringList &keep)
{
    if (keep.contains(path))
        return Failure(path, QStringLiteral("not read whole and not moved aside, so not replaced"));
    QSaveFile file(path);
    // Unbuffered, so that a failed write is seen by commit, which then keeps the old file.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() && file.commit())
        return {true, {}};
    return Failure(path, file.errorString());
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
    return ToCodePage(text + kLineEnd);
}

QByteArray CsvFileBytes(const FlightTable &table)
{
    QString text = CsvHeader;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse())
            text += CsvExportRow(table[slot]);
    }
    return ToCodePage(text + kLineEnd);
}

int LoadSessionBytes(FlightTable &table, const QByteArray &bytes, int *unreadLines)
{
    const QStringList lines = FromCodePage(bytes).split(kLineEnd);
    const int endSlot = std::min<int>(lines.size() - 1, UsableSlots);
    int loaded = 0;
    int unread = 0;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        if (line < endSlot) {
            const QStringList values = lines[line].split(kSessionSeparator);
            if (values.size() >= RecordOrderFields) {
                StoreSessionRecord(table[line], values);
                ++loaded;
                continue;
            }
        }
        if (!lines[line].isEmpty())
            ++unread;
    }
    if (unreadLines)
        *unreadLines = unread;
    return loaded;
}

int ImportCsvBytes(FlightTable &table, const QByteArray &bytes, int *rowsWithoutSlot)
{
    const QString text = FromCodePage(bytes);
    if (IsCsvExport(text))
        return ImportCsvExportRows(table, text, rowsWithoutSlot);
    if (rowsWithoutSlot)
        *rowsWithoutSlot = 0;
    const QStringList chunks = text.split(QLatin1Char('\t'));
    const int endSlot = std::min<int>(chunks.size() - 1, UsableSlots);
    int imported = 0;
    for (int slot = kFirstCsvImportChunk; slot < endSlot; ++slot) {
        const QStringList columns = chunks[slot].split(QLatin1Char(','));
        if (columns.size() < kCsvImportColumns)
            continue;
        StoreCsvImportRow(table[slot], columns);
        ++imported;
    }
    return imported;
}

FileContents ReadWholeFile(const QString &path)
{
    QFile file(path);
    FileContents contents;
    if (file.open(QIODevice::ReadOnly)) {
        contents.bytes = file.readAll();
        if (file.error() == QFileDevice::NoError) {
            contents.ok = true;
            return contents;
        }
    }
    contents.bytes.clear();
    contents.error = Failure(path, file.errorString()).error;
    return contents;
}

MovedAside MoveAside(const QString &path)
{
    MovedAside moved;
    for (int n = 1;; ++n) {
        const QString candidate = path + QStringLiteral(".unread") + QString::number(n);
        if (QFileInfo::exists(candidate))
            continue;
        QFile file(path);
        if (file.rename(candidate)) {
            moved.ok = true;
            moved.newPath = candidate;
        } else {
            moved.error = Failure(path, file.errorString()).error;
        }
        return moved;
    }
}

SaveResult SaveSessionFiles(const FlightTable &table, const QString &folder, const QStringList &keep)
{
    SaveResult result;
    result.session = WriteWholeFile(SessionFilePath(folder), SessionFileBytes(table), keep);
    if (result.session.ok)
        result.csv = WriteWholeFile(CsvFilePath(folder), CsvFileBytes(table), keep);
    return result;
}
