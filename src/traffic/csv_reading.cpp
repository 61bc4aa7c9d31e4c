#include "csv_reading.h"

#include "csv_layout.h"
#include "bounded_reading.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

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
        : m_writes(table), m_decode(decode), m_held(table), m_afterCr(afterCr)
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
        m_writes.Keep();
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
        while (m_freeSlot < UsableSlots && m_writes.Table()[m_freeSlot].InUse())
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
        FlightTable &table = m_writes.ToWrite(slot);
        if (table[slot].InUse())
            RenewFlight(table, slot);
        else
            StartNewFlight(table, slot);
        StoreValues(table[slot], CsvExportLayout, values);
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

    TableWrites m_writes;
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
    explicit PositionRows(FlightTable &table) : m_writes(table) { StartPiece(); }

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
        m_writes.Keep();
        return m_reading;
    }

    // The file is read otherwise: what was written goes.
    void TakeBack() { m_writes.TakeBack(); }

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
        FlightTable &table = m_writes.ToWrite(slot);
        FlightRecord &flight = table[slot];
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
            ClearFlightSlot(table, slot); // no flight, and nothing of one left in the slot
            return true;
        }
        if (same)
            RenewFlight(table, slot);
        else
            StartNewFlight(table, slot);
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

    TableWrites m_writes;
    FileReading m_reading;
    qint64 m_piece = 0;
    int m_column = 0; // columns ended so far
    bool m_pieceHoldsText = false;
    bool m_cut = false;
    FieldBytes m_bytes;
    std::array<QString, CsvImportColumnCount> m_values;
};

} // namespace

// Until the header lines are known to be the export's, or not, the bytes go
// both to the header and to the position layout, which reads from the file's
// first byte; the export's rows start once the header is whole, and what the
// position layout wrote meanwhile is taken back.
struct CsvImport::Reader {
    explicit Reader(FlightTable &table) : table(table), position(table) {}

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
        position.TakeBack();
        rows.emplace(table, mark.Decoder(), header.EndedWithCr());
    }

    FlightTable &table;
    LeadingMark mark;
    ExportHeader header;
    PositionRows position;
    std::optional<ExportRows> rows;
};

CsvImport::CsvImport(FlightTable &table) : m_reader(std::make_unique<Reader>(table)) {}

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
    return reader.rows ? reader.rows->Finish() : reader.position.Finish();
}

FileReading ImportCsvBytes(FlightTable &table, QByteArrayView bytes)
{
    CsvImport import(table);
    import.Feed(bytes);
    return import.Finish();
}
