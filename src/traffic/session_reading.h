#pragma once
#include "flight_table.h"

#include <QByteArrayView>
#include <QStringList>
#include <memory>

// The mark an editor may put at the start of a file; the text after it is UTF-8.
inline constexpr QByteArrayView Utf8Mark("\xEF\xBB\xBF");

// What a load or an import made of a file. Every field taken is held as a slot
// holds it (HeldField), read from no more of the file than that needs.
struct FileReading {
    qint64 taken = 0;    // lines or rows written into the table
    qint64 notTaken = 0; // lines, rows or pieces holding something that no slot took
    // Lines or rows taken, but not as they stand: a field cut to its limit,
    // text past the record's last value or in a column the export leaves
    // empty, a number field that is not a number.
    qint64 notWhole = 0;
    // Held flights that a row of another callsign took the slot of, and the
    // callsigns of the first NamedFlights of them, as a history line shows names.
    qint64 replaced = 0;
    QStringList replacedNames;
    static constexpr qsizetype NamedFlights = 5;
    bool Whole() const { return notTaken == 0 && notWhole == 0; }
};

// The load and the import read a file in one pass over its pieces, in order:
// Feed each piece, then Finish once. A line or row is found across the pieces'
// bounds and each field cut to what a slot holds as it is copied, so memory is
// a piece and the longest kept field, whatever the file's size; lines and rows
// past the table are counted by their ends alone. A reading destroyed before
// Finish (its file's read failed midway) takes back all it wrote, so the table
// is as it was, and the caller keeps the whole file.
//
// Every flight stored starts with a serial of its own (StartNewFlight), or, when
// a row rewrites the flight of its callsign, takes a new one (RenewFlight).

// Line i into slot i (0..999) when it cuts at "||" into at least 19 values;
// lines end at CR LF, the text after the last one is not read and shorter lines
// are skipped. A UTF-8 byte order mark at the start is dropped, and the text
// then read as UTF-8. Inbound reads as a number, 0 when it is none;
// HandoffState as the number it starts with.
class SessionLoad {
public:
    explicit SessionLoad(FlightTable &table);
    ~SessionLoad();
    void Feed(QByteArrayView piece);
    FileReading Finish();

private:
    struct Reader;
    std::unique_ptr<Reader> m_reader;
};

// The same over a file's whole bytes.
FileReading LoadSessionBytes(FlightTable &table, QByteArrayView bytes);
