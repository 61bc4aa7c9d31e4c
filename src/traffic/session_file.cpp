#include "session_file.h"

#include "codepage.h"
#include "numeric_text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr QByteArrayView kLineEndBytes("\r\n");
constexpr QByteArrayView kSessionSeparator("||");
constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
constexpr int kCsvExportFields = 17;
constexpr int kFirstCsvImportChunk = 3; // chunks 0 to 2 stand where the header lines would

constexpr QByteArrayView kCsvHeaderLines[] = {
    "Vardel Oceanic Flight Service Station,,,,,,,,,,",
    ",,Reporting,,,,Estimating Next,,Next,               Comments,",
    "NAT,Callsign,Present,Z Time,FL,Mach,Waypoint,Z Time,Waypoint,SELCAL,Other Details",
};

// A text field of the record and its position in the record order; none for a
// column of a row that holds no field.
using TextField = QString FlightRecord::*;
struct FieldPlace {
    TextField field = nullptr;
    int position = 0;
};

// The 17 fields of an export row; the empty ones are written empty and never read.
constexpr FieldPlace kCsvExportLayout[] = {
    {&FlightRecord::Track, 12}, {&FlightRecord::Callsign, 1}, {&FlightRecord::Selcal, 13},
    {&FlightRecord::Eqpt, 15},  {},                           {},
    {},                         {&FlightRecord::Wpt1, 2},     {&FlightRecord::Wpt1Z, 3},
    {&FlightRecord::FL, 4},     {&FlightRecord::Mach, 5},     {&FlightRecord::Wpt2, 6},
    {&FlightRecord::Wpt2Z, 7},  {&FlightRecord::Wpt3, 8},     {},
    {},                         {&FlightRecord::Notes, 16},
};
static_assert(std::size(kCsvExportLayout) == kCsvExportFields);
constexpr int kCsvExportCallsign = 1;

// The 11 columns of a row the import reads by position, in the order of the third header line.
constexpr FieldPlace kCsvImportColumns[] = {
    {&FlightRecord::Track, 12}, {&FlightRecord::Callsign, 1}, {&FlightRecord::Wpt1, 2},
    {&FlightRecord::Wpt1Z, 3},  {&FlightRecord::FL, 4},       {&FlightRecord::Mach, 5},
    {&FlightRecord::Wpt2, 6},   {&FlightRecord::Wpt2Z, 7},    {&FlightRecord::Wpt3, 8},
    {&FlightRecord::Selcal, 13}, {&FlightRecord::Notes, 16},
};

// Cuts a text of bytes at every separator, a piece at a time, copying nothing.
class Pieces
{
public:
    Pieces(QByteArrayView text, QByteArrayView separator) : m_rest(text), m_separator(separator) {}
    // No piece is left; after Next, the piece it gave was the last, with no separator after it.
    bool Done() const { return m_done; }
    QByteArrayView Next()
    {
        const qsizetype end = m_rest.indexOf(m_separator);
        if (end < 0) {
            m_done = true;
            return m_rest;
        }
        const QByteArrayView piece = m_rest.first(end);
        m_rest = m_rest.sliced(end + m_separator.size());
        return piece;
    }

private:
    QByteArrayView m_rest;
    QByteArrayView m_separator;
    bool m_done = false;
};

// Fills every element of pieces from the text; false when it has fewer pieces.
// Later pieces are not looked at.
template <size_t N>
bool TakePieces(Pieces &text, std::array<QByteArrayView, N> &pieces)
{
    for (QByteArrayView &piece : pieces) {
        if (text.Done())
            return false;
        piece = text.Next();
    }
    return true;
}

// Whether any piece left holds anything.
bool AnyLeft(Pieces &text)
{
    bool any = false;
    while (!text.Done())
        any = !text.Next().isEmpty() || any;
    return any;
}

// The next line of a text whose lines end in CR LF, LF or CR; *rest moves past its end.
QByteArrayView TakeLine(QByteArrayView *rest)
{
    const auto end = std::find_if(rest->begin(), rest->end(), [](char c) { return c == '\r' || c == '\n'; });
    const QByteArrayView line = rest->first(end - rest->begin());
    qsizetype next = line.size();
    if (end != rest->end())
        next += (*end == '\r' && end + 1 != rest->end() && end[1] == '\n') ? 2 : 1;
    *rest = rest->sliced(next);
    return line;
}

QByteArrayView WithoutTrailing(QByteArrayView text, QByteArrayView blanks)
{
    while (!text.isEmpty() && blanks.contains(text.back()))
        text.chop(1);
    return text;
}

using Decode = QString (*)(QByteArrayView);

QString FromUtf8(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

// A field of a file as a slot holds it. No more bytes are decoded than the held
// rule can keep (four a character, as UTF-8 may take, with room for separators
// that clean into one), so a huge field is cut before it is copied; bytes left
// unread count as a cut.
QString HeldFileField(int position, QByteArrayView bytes, Decode decode, bool *cut)
{
    const qsizetype readable = 4 * FieldLimit(position) + 4;
    if (bytes.size() > readable) {
        *cut = true;
        bytes = bytes.first(readable);
    }
    return HeldField(position, decode(bytes), cut);
}

// The held values of a row's fields, empty where the place holds no field.
template <size_t N>
std::array<QString, N> HeldValues(const FieldPlace (&places)[N], const std::array<QByteArrayView, N> &bytes,
                                  Decode decode, bool *cut)
{
    std::array<QString, N> values;
    for (size_t i = 0; i < N; ++i) {
        if (places[i].field)
            values[i] = HeldFileField(places[i].position, bytes[i], decode, cut);
    }
    return values;
}

template <size_t N>
void StoreValues(FlightRecord &flight, const FieldPlace (&places)[N], const std::array<QString, N> &values)
{
    for (size_t i = 0; i < N; ++i) {
        if (places[i].field)
            flight.*places[i].field = values[i];
    }
}

QString SessionRecord(const FlightRecord &flight)
{
    return JoinedFields(flight, 1, RecordOrderFields) + kLineEnd;
}

QString CsvExportRow(const FlightRecord &flight)
{
    QStringList row;
    // A TAB or line break inside a value would split the row.
    for (const FieldPlace &place : kCsvExportLayout)
        row << (place.field ? WritableField(flight.*place.field) : QString());
    return row.join(QLatin1Char('\t')) + kLineEnd;
}

// A 16-bit field from a number, rounded half to even; a value that does not fit
// reads as 0, as a text that is not a number does.
std::optional<int16_t> RoundedInt16(double value)
{
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= std::numeric_limits<int16_t>::min() && rounded <= std::numeric_limits<int16_t>::max()))
        return std::nullopt;
    return static_cast<int16_t>(rounded);
}

// A number field as a whole: blanks around it allowed, nothing else, within 16 bits.
std::optional<int16_t> WholeNumber(const QString &text)
{
    double value = 0.0;
    return ReadAsNumber(text, &value) ? RoundedInt16(value) : std::nullopt;
}

// Line of the session file into a slot, as a new flight; false, the slot
// untouched, when it has fewer than 19 values. *whole says whether it was taken
// as it stands.
bool LoadSessionLine(FlightTable &table, int slot, QByteArrayView line, bool *whole)
{
    Pieces pieces(line, kSessionSeparator);
    std::array<QByteArrayView, RecordOrderFields> bytes;
    if (!TakePieces(pieces, bytes))
        return false;
    StartNewFlight(table, slot);
    FlightRecord &flight = table[slot];
    bool cut = false;
    QStringList values;
    for (int i = 0; i < RecordOrderFields; ++i)
        values.append(HeldFileField(i + 1, bytes[i], FromCodePage, &cut));
    StoreRecordTexts(flight, values, 0);
    const std::optional<int16_t> inbound = WholeNumber(values[9]);
    const std::optional<int16_t> handoffState = WholeNumber(values[16]);
    flight.Inbound = inbound.value_or(0);
    flight.HandoffState = RoundedInt16(NumericValue(values[16])).value_or(0);
    flight.HandoffPeer = values[17];
    flight.HandoffTime = values[18];
    *whole = !cut && inbound && handoffState && !AnyLeft(pieces);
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

// The slots of the flights held when an import starts, by held callsign, lowest
// first; each is given to one row at most.
class SlotsByCallsign
{
public:
    explicit SlotsByCallsign(const FlightTable &table)
    {
        for (int slot = 0; slot < UsableSlots; ++slot) {
            if (table[slot].InUse())
                m_slots[HeldCallsign(table[slot].Callsign)].append(slot);
        }
    }
    int Take(const QString &callsign)
    {
        const auto found = m_slots.find(callsign);
        return found == m_slots.end() || found->isEmpty() ? -1 : found->takeFirst();
    }

private:
    QHash<QString, QList<int>> m_slots;
};

// The text after the export's three header lines, or none when the file does
// not start with them.
std::optional<QByteArrayView> CsvExportBody(QByteArrayView bytes)
{
    QByteArrayView rest = bytes.startsWith(kUtf8Mark) ? bytes.sliced(kUtf8Mark.size()) : bytes;
    for (const QByteArrayView header : kCsvHeaderLines) {
        if (rest.isEmpty() || WithoutTrailing(TakeLine(&rest), " \t") != header)
            return std::nullopt;
    }
    return rest;
}

// The 17 fields of an export row; false when it has other fields. Empty fields
// after the 17th (a trailing TAB) are no fields.
bool SplitExportRow(QByteArrayView line, std::array<QByteArrayView, kCsvExportFields> &fields)
{
    Pieces pieces(line, "\t");
    return TakePieces(pieces, fields) && !AnyLeft(pieces);
}

// Rows go to flights by callsign, never by position, so that no row lands on
// another flight; a flight the import wrote is not written again by a later row.
FileReading ImportCsvExportRows(FlightTable &table, QByteArrayView body, Decode decode)
{
    SlotsByCallsign held(table);
    int freeSlot = 0; // slots only fill here, so the lowest free one only moves up
    FileReading reading;
    while (!body.isEmpty()) {
        // Blanks after a row are no part of it; a line of blanks is no row.
        const QByteArrayView line = WithoutTrailing(TakeLine(&body), " ");
        if (WithoutTrailing(line, " \t").isEmpty())
            continue;
        std::array<QByteArrayView, kCsvExportFields> fields;
        bool cut = false;
        if (!SplitExportRow(line, fields)) {
            ++reading.notTaken;
            continue;
        }
        const std::array<QString, kCsvExportFields> values = HeldValues(kCsvExportLayout, fields, decode, &cut);
        const QString &callsign = values[kCsvExportCallsign];
        int slot = callsign.isEmpty() ? -1 : held.Take(callsign);
        if (slot < 0 && !callsign.isEmpty()) {
            while (freeSlot < UsableSlots && table[freeSlot].InUse())
                ++freeSlot;
            if (freeSlot < UsableSlots) {
                slot = freeSlot;
                ClearRecordFields(table[slot]);
            }
        }
        if (slot < 0) {
            ++reading.notTaken;
            continue;
        }
        StoreValues(table[slot], kCsvExportLayout, values);
        ++reading.taken;
        reading.notWhole += cut ? 1 : 0;
    }
    return reading;
}

// TAB-separated chunk i into slot i, whatever the slot held.
FileReading ImportCsvChunks(FlightTable &table, QByteArrayView bytes)
{
    FileReading reading;
    Pieces chunks(bytes, "\t");
    for (int index = 0; !chunks.Done(); ++index) {
        Pieces columns(chunks.Next(), ",");
        std::array<QByteArrayView, std::size(kCsvImportColumns)> fields;
        // The chunk after the last TAB is never read.
        if (index < kFirstCsvImportChunk || chunks.Done() || !TakePieces(columns, fields))
            continue;
        if (index >= UsableSlots) {
            ++reading.notTaken;
            continue;
        }
        bool cut = false;
        StoreValues(table[index], kCsvImportColumns, HeldValues(kCsvImportColumns, fields, FromCodePage, &cut));
        ++reading.taken;
        reading.notWhole += cut ? 1 : 0;
    }
    return reading;
}

template <typename Outcome = FileOutcome>
Outcome Failure(const QString &path, const QString &reason)
{
    Outcome failed;
    failed.error = path + QStringLiteral(": ") + reason;
    return failed;
}

// Writes every byte: a short write is tried again, so that a failure comes
// with the system's own reason ("No space left on device").
bool WriteAll(QFileDevice &file, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

WrittenFile WriteWholeFile(const QString &path, const QByteArray &bytes, bool keepOld, const FileMover &moveAside)
{
    QSaveFile file(path);
    // Unbuffered, so that a failed write is seen before the old file is touched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !WriteAll(file, bytes))
        return Failure<WrittenFile>(path, file.errorString());
    WrittenFile written;
    if (keepOld && QFileInfo::exists(path)) {
        const MovedAside moved = moveAside(path);
        if (!moved.ok) {
            file.cancelWriting();
            return Failure<WrittenFile>(path, QStringLiteral("to be kept, but not moved aside (") + moved.error
                                                  + QStringLiteral("), so not replaced"));
        }
        written.keptAs = moved.newPath;
    }
    if (!file.commit()) {
        const QString reason = file.errorString();
        if (!written.keptAs.isEmpty())
            QFile::rename(written.keptAs, path);
        return Failure<WrittenFile>(path, reason);
    }
    written.ok = true;
    return written;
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
    QString text;
    for (const QByteArrayView header : kCsvHeaderLines)
        text += QLatin1StringView(header) + kLineEnd;
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse())
            text += CsvExportRow(table[slot]);
    }
    return ToCodePage(text + kLineEnd);
}

FileReading LoadSessionBytes(FlightTable &table, QByteArrayView bytes)
{
    FileReading reading;
    Pieces lines(bytes, kLineEndBytes);
    for (int slot = 0; !lines.Done(); ++slot) {
        const QByteArrayView line = lines.Next();
        if (line.isEmpty())
            continue;
        bool whole = true;
        // The text after the last CR LF is no line.
        if (lines.Done() || slot >= UsableSlots || !LoadSessionLine(table, slot, line, &whole)) {
            ++reading.notTaken;
            continue;
        }
        ++reading.taken;
        reading.notWhole += whole ? 0 : 1;
    }
    return reading;
}

FileReading ImportCsvBytes(FlightTable &table, QByteArrayView bytes)
{
    if (const std::optional<QByteArrayView> body = CsvExportBody(bytes))
        return ImportCsvExportRows(table, *body, bytes.startsWith(kUtf8Mark) ? FromUtf8 : FromCodePage);
    return ImportCsvChunks(table, bytes);
}

void SessionLoad::Feed(QByteArrayView piece)
{
    m_bytes.append(piece);
}

FileReading SessionLoad::Finish()
{
    return LoadSessionBytes(m_table, m_bytes);
}

void CsvImport::Feed(QByteArrayView piece)
{
    m_bytes.append(piece);
}

FileReading CsvImport::Finish()
{
    return ImportCsvBytes(m_table, m_bytes);
}

FileOutcome ReadFilePieces(const QString &path, const PieceSink &sink)
{
    const FileContents contents = ReadWholeFile(path);
    constexpr qsizetype kPiece = 64 * 1024;
    for (qsizetype at = 0; contents.ok && at < contents.bytes.size(); at += kPiece)
        sink(QByteArrayView(contents.bytes).sliced(at, std::min(kPiece, contents.bytes.size() - at)));
    return contents;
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

QByteArray FileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

QByteArray BytesDigest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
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

SaveResult SaveSessionFiles(const FlightTable &table, const QString &folder, const QStringList &keepAside,
                            const FileMover &moveAside)
{
    SaveResult result;
    const QString session = SessionFilePath(folder);
    result.session = WriteWholeFile(session, SessionFileBytes(table), keepAside.contains(session), moveAside);
    if (result.session.ok) {
        const QString csv = CsvFilePath(folder);
        result.csv = WriteWholeFile(csv, CsvFileBytes(table), keepAside.contains(csv), moveAside);
    }
    return result;
}
