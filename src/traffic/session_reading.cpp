#include "session_reading.h"

#include "numeric_text.h"
#include "bounded_reading.h"

#include <QStringList>
#include <limits>
#include <optional>
#include <utility>

namespace {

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
    explicit SessionLines(FlightTable &table) : m_writes(table), m_values(RecordOrderFields) { StartLine(); }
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
        m_writes.Keep();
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
        FlightTable &table = m_writes.ToWrite(slot);
        StartNewFlight(table, slot);
        FlightRecord &flight = table[slot];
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

    TableWrites m_writes;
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

} // namespace

struct SessionLoad::Reader {
    explicit Reader(FlightTable &table) : lines(table) {}
    LeadingMark mark;
    SessionLines lines;
};

SessionLoad::SessionLoad(FlightTable &table) : m_reader(std::make_unique<Reader>(table)) {}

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
    return m_reader->lines.Finish();
}

FileReading LoadSessionBytes(FlightTable &table, QByteArrayView bytes)
{
    SessionLoad load(table);
    load.Feed(bytes);
    return load.Finish();
}
