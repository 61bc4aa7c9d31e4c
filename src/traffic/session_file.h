#pragma once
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

// A file's bytes as they are read, a piece at a time and in order.
using PieceSink = std::function<void(QByteArrayView piece)>;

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

// The outcome of reading or writing one whole file.
struct FileOutcome {
    bool ok = false;
    QString error; // the file and the reason, when not ok
};

struct FileContents : FileOutcome {
    QByteArray bytes;
};

// Reads a file whole; a read that fails gives no bytes and says why.
FileContents ReadWholeFile(const QString &path);

// Reads a file a piece at a time into sink; a read that fails says why (the
// pieces already passed on are then no reading of the file).
FileOutcome ReadFilePieces(const QString &path, const PieceSink &sink);
using FileReader = std::function<FileOutcome(const QString &path, const PieceSink &sink)>;

// A digest of a file's bytes, read a piece at a time; empty when it cannot be
// read. Tells whether the file is still the one read earlier.
QByteArray FileDigest(const QString &path);
QByteArray BytesDigest(QByteArrayView bytes);

// Moves a file out of the way of the next save, under the first free name of
// path + ".unread1", ".unread2", ... Returns the new name, or the reason it
// could not be moved.
struct MovedAside : FileOutcome {
    QString newPath;
};
MovedAside MoveAside(const QString &path);
using FileMover = std::function<MovedAside(const QString &path)>;

struct WrittenFile : FileOutcome {
    QString keptAs; // where the file it replaced was moved, when it was to be kept
};

// Each file's outcome for itself; the CSV file is not tried when the session
// file failed.
struct SaveResult {
    WrittenFile session;
    WrittenFile csv;
};

// Writes the session file, then the CSV file, each replacing the old one only
// once complete, so a failure leaves the old file whole. An existing file
// listed in keepAside is moved aside (moveAside) once the new one is written
// and just before it takes its place, and moved back when that fails; where it
// cannot be moved, it is not replaced.
SaveResult SaveSessionFiles(const FlightTable &table, const QString &folder = SessionFolder,
                            const QStringList &keepAside = {}, const FileMover &moveAside = MoveAside);
