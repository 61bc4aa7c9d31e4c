#pragma once
#include "flight_table.h"

#include <QByteArrayView>
#include <QStringList>
#include <memory>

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
// past the table are counted by their ends alone. Nothing reaches the table
// before Finish: a read that fails midway (Finish never called) leaves the table
// as it was, and the whole file is kept by the caller.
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
    FlightTable &m_table;
    std::unique_ptr<Reader> m_reader;
};

// A file whose three header lines are the export's (after a UTF-8 byte order
// mark, which makes the rest UTF-8; whatever the line ends; without trailing
// blanks) is read by callsign, never by position: each row, as the export
// writes it, of 17 TAB-separated fields (empty fields after them aside) goes
// to the lowest slot holding its callsign that this import has not yet
// written, else to the lowest free slot; a row of other fields, of no callsign
// or finding no slot is not taken. Its last row needs no line end.
// Any other file is read by position: TAB-separated piece i (from 3, the last
// one never read) into slot i when it has at least 11 comma columns. A row of
// the flight's own callsign rewrites its fields, one of another callsign stores
// a new flight (the flight replaced is named) unless the slot holds a flight in
// transfer, and an empty callsign frees the slot; a piece of no row (blanks
// and line breaks aside), past slot 999 or refused is not taken.
class CsvImport {
public:
    explicit CsvImport(FlightTable &table);
    ~CsvImport();
    void Feed(QByteArrayView piece);
    FileReading Finish();

private:
    struct Reader;
    FlightTable &m_table;
    std::unique_ptr<Reader> m_reader;
};

// The same over a file's whole bytes.
FileReading LoadSessionBytes(FlightTable &table, QByteArrayView bytes);
FileReading ImportCsvBytes(FlightTable &table, QByteArrayView bytes);
