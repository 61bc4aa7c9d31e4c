#include "session_reading.h"

#include "codepage.h"
#include "csv_layout.h"
#include "numeric_text.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace {

using Decode = QString (*)(QByteArrayView);

QString FromUtf8(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

// The first of the stop bytes in [from, end), or end.
template <char... Stops>
const char *FindStop(const char *from, const char *end)
{
    while (from != end && ((*from != Stops) && ...))
        ++from;
    return from;
}

const char *FindByte(const char *from, const char *end, char stop)
{
    const void *found = std::memchr(from, stop, size_t(end - from));
    return found ? static_cast<const char *>(found) : end;
}

// Blanks and line breaks: a piece of nothing else holds nothing to lose.
bool HoldsText(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (c != ' ' && c != '\r' && c != '\n')
            return true;
    }
    return false;
}

// The most bytes a field at a position may need to give all a slot holds of
// it: four a character, as UTF-8 may take, with room for separators that clean
// into one.
qsizetype ReadableBytes(int position)
{
    return 4 * FieldLimit(position) + 4;
}

// One field's bytes as they arrive, piece by piece, kept only as far as the
// held rule can use them: a huge field is cut as it is copied, and bytes left
// out count as a cut.
class FieldBytes
{
public:
    // A new field, of which `readable` bytes are kept (none: only whether it holds any).
    void Start(qsizetype readable)
    {
        m_bytes.resize(0); // keeps the room of earlier fields
        m_readable = readable;
        m_over = false;
        m_any = false;
    }
    void Append(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        m_any = true;
        const qsizetype room = m_readable - m_bytes.size();
        if (bytes.size() > room) {
            m_over = true;
            bytes = bytes.first(room);
        }
        m_bytes.append(bytes);
    }
    bool HoldsAny() const { return m_any; }
    // The bytes, when none was left out.
    std::optional<QByteArrayView> Whole() const
    {
        return m_over ? std::nullopt : std::optional<QByteArrayView>(m_bytes);
    }
    QString Held(int position, Decode decode, bool *cut) const
    {
        if (m_over)
            *cut = true;
        return HeldField(position, decode(m_bytes), cut);
    }

private:
    QByteArray m_bytes;
    qsizetype m_readable = 0;
    bool m_over = false;
    bool m_any = false;
};

// Drops a UTF-8 byte order mark at the start of a file read in pieces, which
// may cut the mark itself; what turns out not to be the mark is passed on.
class LeadingMark
{
public:
    template <typename Sink>
    void Feed(QByteArrayView piece, const Sink &sink)
    {
        if (m_decided) {
            sink(piece);
            return;
        }
        qsizetype at = 0;
        while (at < piece.size() && m_matched < Utf8Mark.size() && piece[at] == Utf8Mark[m_matched]) {
            ++at;
            ++m_matched;
        }
        if (m_matched < Utf8Mark.size() && at == piece.size())
            return; // all of it may still be the mark
        m_decided = true;
        m_found = m_matched == Utf8Mark.size();
        if (!m_found)
            sink(Utf8Mark.first(m_matched));
        sink(piece.sliced(at));
    }
    // The file ended: a part of the mark alone is text.
    template <typename Sink>
    void Finish(const Sink &sink)
    {
        if (!m_decided)
            sink(Utf8Mark.first(m_matched));
        m_decided = true;
    }
    // How the text after it reads.
    Decode Decoder() const { return m_found ? FromUtf8 : FromCodePage; }

private:
    qsizetype m_matched = 0;
    bool m_decided = false;
    bool m_found = false;
};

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

// The session file's lines: line i into slot i, values cut at "||", lines at
// CR LF. A "|" or CR is known as part of a separator only with the byte after
// it, which may come in the next piece, so it is held back until then.
class SessionLines
{
public:
    explicit SessionLines(FlightTable &table) : m_table(table), m_values(RecordOrderFields) { StartLine(); }
    Decode decode = FromCodePage;

    void Feed(QByteArrayView bytes)
    {
        const char *at = bytes.begin();
        const char *const end = bytes.end();
        while (at != end) {
            if (m_line >= UsableSlots) {
                at = CountLinesPast(at, end);
                continue;
            }
            if (const char held = std::exchange(m_held, 0)) {
                if (held == '|' && *at == '|') {
                    EndValue();
                    ++at;
                    continue;
                }
                if (held == '\r' && *at == '\n') {
                    EndLine();
                    ++at;
                    continue;
                }
                Text({&held, 1});
            }
            if (*at == '|' || *at == '\r') {
                m_held = *at++;
                m_lineHoldsBytes = m_lineHoldsBytes || m_held == '|';
                continue;
            }
            const char *const stop = FindStop<'|', '\r'>(at, end);
            Text({at, stop});
            at = stop;
        }
    }

    FileReading Finish()
    {
        // The text after the last CR LF is no line.
        if (m_held != 0 || m_lineHoldsBytes)
            ++m_reading.notTaken;
        return m_reading;
    }

private:
    void StartLine()
    {
        m_value = 0;
        m_lineHoldsBytes = false;
        m_cut = false;
        m_textPastRecord = false;
        m_bytes.Start(ReadableBytes(1));
    }

    void Text(QByteArrayView bytes)
    {
        m_lineHoldsBytes = true;
        if (m_value < RecordOrderFields)
            m_bytes.Append(bytes);
        else
            m_textPastRecord = m_textPastRecord || !bytes.isEmpty();
    }

    void EndValue()
    {
        if (m_value < RecordOrderFields)
            m_values[m_value] = m_bytes.Held(m_value + 1, decode, &m_cut);
        if (m_value < RecordOrderFields)
            ++m_value;
        if (m_value < RecordOrderFields)
            m_bytes.Start(ReadableBytes(m_value + 1));
    }

    void EndLine()
    {
        EndValue();
        if (m_lineHoldsBytes) {
            // A line of no callsign holds no flight: the slot keeps what it holds.
            if (m_value < RecordOrderFields || m_values[0].isEmpty())
                ++m_reading.notTaken;
            else
                Store(m_line);
        }
        ++m_line;
        StartLine();
    }

    void Store(int slot)
    {
        StartNewFlight(m_table, slot);
        FlightRecord &flight = m_table[slot];
        StoreRecordTexts(flight, m_values, 0);
        const std::optional<int16_t> inbound = WholeNumber(m_values[9]);
        const std::optional<int16_t> handoffState = WholeNumber(m_values[16]);
        flight.Inbound = inbound.value_or(0);
        flight.HandoffState = RoundedInt16(NumericValue(m_values[16])).value_or(0);
        flight.HandoffPeer = m_values[17];
        flight.HandoffTime = m_values[18];
        ++m_reading.taken;
        const bool whole = !m_cut && inbound && handoffState && !m_textPastRecord;
        m_reading.notWhole += whole ? 0 : 1;
    }

    // Past the table only the lines that hold anything are counted, found by their CR LF.
    const char *CountLinesPast(const char *at, const char *end)
    {
        while (at != end) {
            if (std::exchange(m_held, 0) == '\r') {
                if (*at == '\n') {
                    m_reading.notTaken += m_lineHoldsBytes ? 1 : 0;
                    m_lineHoldsBytes = false;
                    ++at;
                    continue;
                }
                m_lineHoldsBytes = true;
            }
            if (*at == '\r') {
                m_held = *at++;
                continue;
            }
            m_lineHoldsBytes = true;
            at = FindByte(at, end, '\r');
        }
        return at;
    }

    FlightTable &m_table;
    FileReading m_reading;
    int m_line = 0; // and the slot it goes to
    int m_value = 0; // values of the line ended so far, counted up to the record's 19
    char m_held = 0;
    bool m_lineHoldsBytes = false;
    bool m_cut = false;
    bool m_textPastRecord = false;
    FieldBytes m_bytes;
    QStringList m_values;
};

// A flight the lists do not show as the console's own or accepted: pending,
// sent, or of a state no list shows.
bool InTransfer(const FlightRecord &flight)
{
    return flight.InUse() && !IsListed(flight);
}

// A callsign of printable ASCII but "|", within its limit: read from bytes in
// either code, the callsign held is the bytes themselves.
bool PlainCharacter(char16_t code)
{
    return code >= u' ' && code <= u'~' && code != u'|';
}

bool PlainCallsign(QByteArrayView bytes)
{
    return bytes.size() <= FieldLimit(1)
        && std::all_of(bytes.begin(), bytes.end(), [](char c) { return PlainCharacter(uchar(c)); });
}

bool PlainCallsign(QStringView text)
{
    return text.size() <= FieldLimit(1)
        && std::all_of(text.begin(), text.end(), [](QChar c) { return PlainCharacter(c.unicode()); });
}

// The slots of the flights held when an import starts, by held callsign, lowest
// first; each is given to one row at most.
class SlotsByCallsign
{
public:
    explicit SlotsByCallsign(const FlightTable &table)
    {
        for (int slot = 0; slot < UsableSlots; ++slot) {
            if (table[slot].InUse()) {
                const QString callsign = HeldCallsign(table[slot].Callsign);
                m_slots[callsign].append(slot);
                if (PlainCallsign(callsign))
                    m_plain.insert(callsign.toLatin1());
                ++m_left;
            }
        }
    }
    int Take(const QString &callsign)
    {
        const auto found = m_slots.find(callsign);
        if (found == m_slots.end() || found->isEmpty())
            return -1;
        --m_left;
        const int slot = found->takeFirst();
        if (found->isEmpty() && PlainCallsign(callsign))
            m_plain.remove(callsign.toLatin1());
        return slot;
    }
    // Whether a flight of the callsign is left.
    bool Holds(const QString &callsign) const
    {
        const auto found = m_slots.constFind(callsign);
        return found != m_slots.cend() && !found->isEmpty();
    }
    // The same for the bytes of a plain callsign, read without decoding them.
    bool HoldsPlain(QByteArrayView bytes) const
    {
        return m_plain.contains(QByteArray::fromRawData(bytes.data(), bytes.size()));
    }
    bool Empty() const { return m_left == 0; }

private:
    QHash<QString, QList<int>> m_slots;
    QSet<QByteArray> m_plain; // the plain callsigns among them
    int m_left = 0;
};

template <size_t N>
void StoreValues(FlightRecord &flight, const FieldPlace (&places)[N], const std::array<QString, N> &values)
{
    for (size_t i = 0; i < N; ++i) {
        if (places[i].field)
            flight.*places[i].field = values[i];
    }
}

// Whether the bytes so far start the export's three header lines (each compared
// without trailing blanks, whatever its line end), read a piece at a time.
class ExportHeader
{
public:
    enum class Verdict { Open, Export, Other };

    // Reads bytes from the file's start (after a byte order mark) until it
    // knows; returns how many of them belong to the header.
    qsizetype Read(QByteArrayView bytes)
    {
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            const char c = bytes[at];
            if (std::exchange(m_afterCr, false) && c == '\n')
                continue; // CR LF ends one line
            const QByteArrayView line = CsvHeaderLines[m_line];
            if (m_at < line.size()) {
                if (c != line[m_at]) {
                    m_verdict = Verdict::Other;
                    return at;
                }
                ++m_at;
            } else if (c == '\r' || c == '\n') {
                m_afterCr = c == '\r';
                m_at = 0;
                if (++m_line == int(std::size(CsvHeaderLines))) {
                    m_verdict = Verdict::Export;
                    return at + 1;
                }
            } else if (c != ' ' && c != '\t') {
                m_verdict = Verdict::Other;
                return at;
            }
        }
        return bytes.size();
    }
    // The file ended: its last line may be the third header line without a line end.
    void Finish()
    {
        const bool thirdWhole = m_line + 1 == int(std::size(CsvHeaderLines)) && m_at == CsvHeaderLines[m_line].size();
        if (m_verdict == Verdict::Open)
            m_verdict = thirdWhole ? Verdict::Export : Verdict::Other;
    }
    Verdict verdict() const { return m_verdict; }
    // The third line ended with a CR: an LF right after it belongs to it.
    bool EndedWithCr() const { return m_afterCr; }

private:
    Verdict m_verdict = Verdict::Open;
    int m_line = 0;
    qsizetype m_at = 0;
    bool m_afterCr = false;
};

// The export's rows after its header lines, by callsign, never by position, so
// that no row lands on another flight; a flight the import wrote is not written
// again by a later row. Rows end at CR LF, LF or CR; their fields are taken as
// the export writes them, blanks and all.
class ExportRows
{
public:
    ExportRows(FlightTable &table, Decode decode, bool afterCr)
        : m_table(table), m_decode(decode), m_held(table), m_afterCr(afterCr)
    {
        StartRow();
    }

    void Feed(QByteArrayView bytes)
    {
        const char *at = bytes.begin();
        const char *const end = bytes.end();
        while (at != end) {
            if (std::exchange(m_afterCr, false) && *at == '\n') {
                ++at;
                continue;
            }
            if (m_full) {
                at = CountRowsPast(at, end);
                continue;
            }
            if (*at == '\r' || *at == '\n') {
                m_afterCr = *at++ == '\r';
                EndRow();
                continue;
            }
            if (m_refused) {
                at = FindStop<'\r', '\n'>(at, end);
                continue;
            }
            if (*at == '\t') {
                ++at;
                m_rowHoldsBytes = true;
                m_refused = m_field == CsvExportCallsign && !MayBeTaken();
                if (m_field < CsvExportFields)
                    StartField(m_field + 1);
                continue;
            }
            const char *const stop = FindStop<'\t', '\r', '\n'>(at, end);
            Text({at, stop});
            at = stop;
        }
    }

    FileReading Finish()
    {
        // The last row needs no line end.
        if (m_rowHoldsBytes) {
            if (m_full)
                ++m_reading.notTaken;
            else
                EndRow();
        }
        return m_reading;
    }

private:
    void StartRow()
    {
        m_rowHoldsBytes = false;
        m_textPastRow = false;
        m_refused = false;
        StartField(0);
    }

    void StartField(int field)
    {
        m_field = field;
        if (field < CsvExportFields) {
            const FieldPlace &place = CsvExportLayout[field];
            m_fields[field].Start(place.field ? ReadableBytes(place.position) : 0);
        }
    }

    void Text(QByteArrayView bytes)
    {
        m_rowHoldsBytes = true;
        if (m_field < CsvExportFields)
            m_fields[m_field].Append(bytes);
        else
            m_textPastRow = true;
    }

    void EndRow()
    {
        if (m_rowHoldsBytes) { // an empty line is no row
            if (m_refused || m_field + 1 < CsvExportFields || m_textPastRow || !TakeRow())
                ++m_reading.notTaken;
        }
        StartRow();
    }

    // The lowest free slot, or -1. Slots only fill here, so it only moves up.
    int FreeSlot()
    {
        while (m_freeSlot < UsableSlots && m_table[m_freeSlot].InUse())
            ++m_freeSlot;
        return m_freeSlot < UsableSlots ? m_freeSlot : -1;
    }

    // The lowest held flight of the callsign this import has not written, else
    // the lowest free slot; -1 when neither is left.
    int SlotFor(const QString &callsign)
    {
        const int held = m_held.Take(callsign);
        return held >= 0 ? held : FreeSlot();
    }

    // Whether a slot is left for the row of the callsign just read: once the
    // table is full, a row of no held callsign is refused without reading on.
    bool MayBeTaken()
    {
        if (FreeSlot() >= 0)
            return true;
        const FieldBytes &callsign = m_fields[CsvExportCallsign];
        if (const std::optional<QByteArrayView> bytes = callsign.Whole(); bytes && PlainCallsign(*bytes))
            return m_held.HoldsPlain(*bytes);
        bool cut = false;
        return m_held.Holds(callsign.Held(1, m_decode, &cut));
    }

    bool TakeRow()
    {
        bool cut = false;
        const QString callsign = m_fields[CsvExportCallsign].Held(1, m_decode, &cut);
        const int slot = callsign.isEmpty() ? -1 : SlotFor(callsign);
        if (slot < 0)
            return false;
        std::array<QString, CsvExportFields> values;
        for (int i = 0; i < CsvExportFields; ++i) {
            const FieldPlace &place = CsvExportLayout[i];
            if (place.field)
                values[i] = m_fields[i].Held(place.position, m_decode, &cut);
            else
                cut = cut || m_fields[i].HoldsAny(); // a column the export leaves empty is never read
        }
        if (m_table[slot].InUse())
            RenewFlight(m_table, slot);
        else
            StartNewFlight(m_table, slot);
        StoreValues(m_table[slot], CsvExportLayout, values);
        ++m_reading.taken;
        m_reading.notWhole += cut ? 1 : 0;
        m_full = m_held.Empty() && FreeSlot() < 0;
        return true;
    }

    // Once no slot can take a row, the rows left are counted: each run of bytes
    // between line breaks is one.
    const char *CountRowsPast(const char *at, const char *end)
    {
        while (at != end) {
            if (*at == '\r' || *at == '\n') {
                m_reading.notTaken += m_rowHoldsBytes ? 1 : 0;
                m_rowHoldsBytes = false;
                ++at;
                continue;
            }
            m_rowHoldsBytes = true;
            at = FindStop<'\r', '\n'>(at, end);
        }
        return at;
    }

    FlightTable &m_table;
    Decode m_decode;
    SlotsByCallsign m_held;
    int m_freeSlot = 0;
    bool m_full = false; // no slot can take a row any more
    FileReading m_reading;
    bool m_afterCr = false;
    bool m_rowHoldsBytes = false;
    bool m_textPastRow = false; // text in a field after the 17th
    bool m_refused = false;     // no slot can take the row: the rest of it is not read
    int m_field = 0;            // CsvExportFields once past the row's last field
    std::array<FieldBytes, CsvExportFields> m_fields;
};

// The import's own layout: the text cut at every TAB into pieces numbered from
// 0, piece i (from 3) into slot i when it cuts at "," into 11 columns or more.
// A piece is known for a row only at the TAB after it, so the piece after the
// last TAB is never read.
class PositionRows
{
public:
    explicit PositionRows(FlightTable &table) : m_table(table) { StartPiece(); }

    void Feed(QByteArrayView bytes)
    {
        const char *at = bytes.begin();
        const char *const end = bytes.end();
        while (at != end) {
            if (m_piece < FirstCsvImportPiece) {
                at = FindByte(at, end, '\t');
                if (at != end) {
                    ++at;
                    ++m_piece;
                }
                continue;
            }
            if (m_piece >= UsableSlots) {
                at = CountPiecesPast(at, end);
                continue;
            }
            if (*at == '\t') {
                ++at;
                EndPiece();
                continue;
            }
            if (*at == ',') {
                ++at;
                m_pieceHoldsText = true;
                EndColumn();
                continue;
            }
            const char *const stop = FindStop<'\t', ','>(at, end);
            m_pieceHoldsText = m_pieceHoldsText || HoldsText({at, stop});
            if (m_column < CsvImportColumnCount)
                m_bytes.Append({at, stop});
            at = stop;
        }
    }

    FileReading Finish()
    {
        if (m_piece >= FirstCsvImportPiece && m_pieceHoldsText)
            ++m_reading.notTaken;
        return m_reading;
    }

private:
    void StartPiece()
    {
        m_column = 0;
        m_pieceHoldsText = false;
        m_cut = false;
        m_bytes.Start(ReadableBytes(CsvImportColumns[0].position));
    }

    void EndColumn()
    {
        if (m_column >= CsvImportColumnCount)
            return; // columns after the 11th are not read
        m_values[m_column] = m_bytes.Held(CsvImportColumns[m_column].position, FromCodePage, &m_cut);
        if (++m_column < CsvImportColumnCount)
            m_bytes.Start(ReadableBytes(CsvImportColumns[m_column].position));
    }

    void EndPiece()
    {
        EndColumn();
        const bool row = m_column == CsvImportColumnCount;
        if (row ? !StoreRow(int(m_piece)) : m_pieceHoldsText)
            ++m_reading.notTaken;
        ++m_piece;
        StartPiece();
    }

    // The row into its slot, whatever the slot held, but never over a flight in
    // transfer of another callsign: that flight would be lost to both consoles.
    bool StoreRow(int slot)
    {
        FlightRecord &flight = m_table[slot];
        const QString &callsign = m_values[CsvImportCallsign];
        const bool same = flight.InUse() && callsign == HeldCallsign(flight.Callsign);
        if (!same && InTransfer(flight))
            return false;
        if (!same && flight.InUse()) {
            if (m_reading.replacedNames.size() < FileReading::NamedFlights)
                m_reading.replacedNames.append(ShownName(flight.Callsign));
            ++m_reading.replaced;
        }
        ++m_reading.taken;
        if (callsign.isEmpty()) {
            ClearFlightSlot(m_table, slot); // no flight, and nothing of one left in the slot
            return true;
        }
        if (same)
            RenewFlight(m_table, slot);
        else
            StartNewFlight(m_table, slot);
        StoreValues(flight, CsvImportColumns, m_values);
        m_reading.notWhole += m_cut ? 1 : 0;
        return true;
    }

    // Past the table a piece is only looked at for whether it holds anything.
    const char *CountPiecesPast(const char *at, const char *end)
    {
        while (at != end) {
            if (*at == '\t') {
                m_reading.notTaken += m_pieceHoldsText ? 1 : 0;
                m_pieceHoldsText = false;
                ++at;
                ++m_piece;
                continue;
            }
            const char *const stop = FindByte(at, end, '\t');
            m_pieceHoldsText = m_pieceHoldsText || HoldsText({at, stop});
            at = stop;
        }
        return at;
    }

    FlightTable &m_table;
    FileReading m_reading;
    qint64 m_piece = 0;
    int m_column = 0; // columns ended so far
    bool m_pieceHoldsText = false;
    bool m_cut = false;
    FieldBytes m_bytes;
    std::array<QString, CsvImportColumnCount> m_values;
};

// The flights a reader stores, kept from the table until the reading is done.
std::unique_ptr<FlightTable> Staged(const FlightTable &table)
{
    return std::make_unique<FlightTable>(table);
}

} // namespace

struct SessionLoad::Reader {
    explicit Reader(const FlightTable &table) : staged(Staged(table)), lines(*staged) {}
    std::unique_ptr<FlightTable> staged;
    LeadingMark mark;
    SessionLines lines;
};

SessionLoad::SessionLoad(FlightTable &table) : m_table(table), m_reader(std::make_unique<Reader>(table)) {}

SessionLoad::~SessionLoad() = default;

void SessionLoad::Feed(QByteArrayView piece)
{
    m_reader->mark.Feed(piece, [this](QByteArrayView bytes) {
        m_reader->lines.decode = m_reader->mark.Decoder();
        m_reader->lines.Feed(bytes);
    });
}

FileReading SessionLoad::Finish()
{
    m_reader->mark.Finish([this](QByteArrayView bytes) { m_reader->lines.Feed(bytes); });
    const FileReading reading = m_reader->lines.Finish();
    m_table = std::move(*m_reader->staged);
    return reading;
}

// Until the header lines are known to be the export's, or not, the bytes go
// both to the header and to the position layout, which reads from the file's
// first byte; the export's rows start once the header is whole.
struct CsvImport::Reader {
    explicit Reader(const FlightTable &table)
        : table(table), positionTable(Staged(table)), position(*positionTable)
    {
    }

    void Feed(QByteArrayView bytes)
    {
        if (rows) {
            rows->Feed(bytes);
            return;
        }
        if (header.verdict() == ExportHeader::Verdict::Open) {
            const qsizetype read = header.Read(bytes);
            if (header.verdict() == ExportHeader::Verdict::Export) {
                StartRows();
                rows->Feed(bytes.sliced(read));
                return;
            }
        }
        position.Feed(bytes);
    }

    void StartRows()
    {
        rowsTable = Staged(table);
        rows.emplace(*rowsTable, mark.Decoder(), header.EndedWithCr());
    }

    const FlightTable &table;
    LeadingMark mark;
    ExportHeader header;
    std::unique_ptr<FlightTable> positionTable;
    PositionRows position;
    std::unique_ptr<FlightTable> rowsTable;
    std::optional<ExportRows> rows;
};

CsvImport::CsvImport(FlightTable &table) : m_table(table), m_reader(std::make_unique<Reader>(table)) {}

CsvImport::~CsvImport() = default;

void CsvImport::Feed(QByteArrayView piece)
{
    m_reader->mark.Feed(piece, [this](QByteArrayView bytes) { m_reader->Feed(bytes); });
}

FileReading CsvImport::Finish()
{
    Reader &reader = *m_reader;
    reader.mark.Finish([&reader](QByteArrayView bytes) { reader.Feed(bytes); });
    reader.header.Finish();
    if (!reader.rows && reader.header.verdict() == ExportHeader::Verdict::Export)
        reader.StartRows();
    const FileReading reading = reader.rows ? reader.rows->Finish() : reader.position.Finish();
    m_table = std::move(reader.rows ? *reader.rowsTable : *reader.positionTable);
    return reading;
}

FileReading LoadSessionBytes(FlightTable &table, QByteArrayView bytes)
{
    SessionLoad load(table);
    load.Feed(bytes);
    return load.Finish();
}

FileReading ImportCsvBytes(FlightTable &table, QByteArrayView bytes)
{
    CsvImport import(table);
    import.Feed(bytes);
    return import.Finish();
}
