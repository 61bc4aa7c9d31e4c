#pragma once
#include "session_reading.h"

// The CSV import, read as the session load is, in one pass over pieces.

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
    std::unique_ptr<Reader> m_reader;
};

// The same over a file's whole bytes.
FileReading ImportCsvBytes(FlightTable &table, QByteArrayView bytes);
