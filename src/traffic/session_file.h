#pragma once
#include "flight_table.h"
#include "csv_reading.h"
#include "session_reading.h"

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
// followed by "||", then CR LF), then one more CR LF; in UTF-8 behind a byte
// order mark only where the code page's bytes would begin as the mark does.
QByteArray SessionFileBytes(const FlightTable &table);

// The three header lines, one TAB-separated row of 17 fields per slot in use,
// then one more CR LF.
QByteArray CsvFileBytes(const FlightTable &table);

// A file's bytes as they are read, a piece at a time and in order.
using PieceSink = std::function<void(QByteArrayView piece)>;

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
