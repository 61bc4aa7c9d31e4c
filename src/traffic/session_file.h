#pragma once
#include "file_access.h"
#include "flight_table.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <functional>

// The session file carries the table from one run to the next; the CSV file is
// an export written with it and read back by the import. Both are Windows-1252
// text with CR LF line ends, relative to the working directory, in a folder
// that is never created.

constexpr QLatin1StringView SessionFolder("resources");

QString SessionFilePath(const QString &folder = SessionFolder); // "resources/quor.dat"
QString CsvFilePath(const QString &folder = SessionFolder);     // "resources/quor.csv"

// One SessionRecord per slot in use (the 19 fields in record order, each
// followed by "||", then CR LF), then one more CR LF.
QByteArray SessionFileBytes(const FlightTable &table);

// The three header lines, one TAB-separated row of 17 fields per slot in use,
// then one more CR LF.
QByteArray CsvFileBytes(const FlightTable &table);

// What a load or an import made of a file. Every field taken is held as a slot
// holds it (HeldField), read from no more of the file than that needs.
struct FileReading {
    int taken = 0;    // lines or rows written into the table
    int notTaken = 0; // lines or rows holding something that no slot took
    // Lines or rows taken, but not as they stand: a field cut to its limit,
    // text past the record's last value, a number field that is not a number.
    int notWhole = 0;
    bool Whole() const { return notTaken == 0 && notWhole == 0; }
};

// Line i into slot i (0..999) when it cuts at "||" into at least 19 values;
// the text after the last CR LF is not read and shorter lines are skipped.
// Inbound reads as a number, 0 when it is none; HandoffState as the number it
// starts with.
FileReading LoadSessionBytes(FlightTable &table, QByteArrayView bytes);

// A file whose three header lines are the export's (compared without a UTF-8
// byte order mark, whatever the line ends, without trailing blanks) is read by
// callsign, never by position: each row of 17 TAB-separated fields goes to the
// lowest slot holding its callsign that this import has not yet written, else
// to the lowest free slot, which starts clean; a row of other fields, of no
// callsign or finding no slot is not taken. Its last row needs no line end.
// Any other file: TAB-separated chunk i (3 up to the one before the last) into
// slot i when it has at least 11 comma columns; a chunk past slot 999 is not taken.
FileReading ImportCsvBytes(FlightTable &table, QByteArrayView bytes);

// The load and the import as one pass over pieces of the file: Feed each piece
// in order, then Finish once; the outcome is that of LoadSessionBytes or
// ImportCsvBytes over the whole file.
class SessionLoad {
public:
    explicit SessionLoad(FlightTable &table) : m_table(table) {}
    void Feed(QByteArrayView piece);
    FileReading Finish();

private:
    FlightTable &m_table;
    QByteArray m_bytes;
};

class CsvImport {
public:
    explicit CsvImport(FlightTable &table) : m_table(table) {}
    void Feed(QByteArrayView piece);
    FileReading Finish();

private:
    FlightTable &m_table;
    QByteArray m_bytes;
};

// Each file's outcome for itself; the CSV file is not tried when the session
// file failed.
struct SaveResult {
    WrittenFile session;
    WrittenFile csv;
};

// Writes the session file, then the CSV file, each put in place whole
// (ReplaceFile), so a failure leaves the old file as it was. What a path
// listed in keepAside leads to is kept under its kept name (keep) once the new
// file is written and just before it takes the path; where it cannot be kept,
// it is not replaced.
SaveResult SaveSessionFiles(const FlightTable &table, const QString &folder = SessionFolder,
                            const QStringList &keepAside = {}, const FileKeeper &keep = KeepAside);
