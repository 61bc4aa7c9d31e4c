#pragma once
#include "codepage.h"
#include "flight_table.h"
#include "session_reading.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <bitset>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

// What the session load and the CSV import share to read a file a piece at a
// time: fields cut as they are copied, a byte order mark found across pieces,
// and writes into the table that a reading not finished takes back.

using Decode = QString (*)(QByteArrayView);

// A field as UTF-8, read as it would be within the whole text: a mark that
// begins it is a character of it, and an unfinished sequence that ends it one
// more character not in the code page.
inline QString FromUtf8(QByteArrayView bytes)
{
    QStringDecoder decode(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decode(bytes);
}

// The first of the stop bytes in [from, end), or end.
template <char... Stops>
const char *FindStop(const char *from, const char *end)
{
    while (from != end && ((*from != Stops) && ...))
        ++from;
    return from;
}

inline const char *FindByte(const char *from, const char *end, char stop)
{
    const void *found = std::memchr(from, stop, size_t(end - from));
    return found ? static_cast<const char *>(found) : end;
}

// Blanks and line breaks: a piece of nothing else holds nothing to lose.
inline bool HoldsText(QByteArrayView bytes)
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
inline qsizetype ReadableBytes(int position)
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

// Writes into the table that a reading not finished takes back: the first
// write to a slot keeps what the slot held. A reading that fails midway (its
// file read stops, Finish never called) thus leaves the table as it was, and
// the caller keeps the whole file; one fed within one procedure is never seen
// half done.
class TableWrites
{
public:
    explicit TableWrites(FlightTable &table) : m_table(table) {}
    TableWrites(const TableWrites &) = delete;
    TableWrites &operator=(const TableWrites &) = delete;
    ~TableWrites() { TakeBack(); }

    const FlightTable &Table() const { return m_table; }
    // The table, to write into the slot.
    FlightTable &ToWrite(int slot)
    {
        if (!m_kept.test(size_t(slot))) {
            m_kept.set(size_t(slot));
            m_before.emplace_back(slot, m_table[slot]);
        }
        return m_table;
    }
    // The reading is done: what it wrote stays.
    void Keep()
    {
        m_before.clear();
        m_kept.reset();
    }
    // Every slot written holds again what it held before.
    void TakeBack()
    {
        for (auto &[slot, before] : m_before)
            m_table[slot] = std::move(before);
        Keep();
    }

private:
    FlightTable &m_table;
    std::bitset<FlightSlots> m_kept;
    std::vector<std::pair<int, FlightRecord>> m_before;
};
