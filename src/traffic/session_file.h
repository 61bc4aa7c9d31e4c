#pragma once
#include "flight_table.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <functional>

// The session file carries the table from one run to the next; the CSV file is
// an export written with it and read back by the import in a layout of its own.
// Both are Windows-1252 text with CR LF line ends, relative to the working
// directory, in a folder that is never created.

constexpr QLatin1StringView SessionFolder("resources");

QString SessionFilePath(const QString &folder = SessionFolder); // "resources/quor.dat"
QString CsvFilePath(const QString &folder = SessionFolder);     // "resources/quor.csv"

// One SessionRecord per slot in use (the 19 fields in record order, each
// followed by "||", then CR LF), then one more CR LF.
QByteArray SessionFileBytes(const FlightTable &table);

// The three header lines, one TAB-separated row of 17 fields per slot in use,
// then one more CR LF.
QByteArray CsvFileBytes(const FlightTable &table);

// Line i into slot i (0..999) when it cuts at "||" into at least 19 values;
// the text after the last CR LF is not read. Returns the number of slots
// written; unreadLines, when given, receives the number of lines holding
// anything that were not loaded (too few values, no slot, after the last CR LF).
int LoadSessionBytes(FlightTable &table, const QByteArray &bytes, int *unreadLines = nullptr);

// A file as CsvFileBytes writes it (the three header lines, then only lines of
// 17 TAB-separated fields or empty ones) gives back its rows: each row's fields
// to the flight holding its callsign, else to the lowest free slot, which
// starts clean; a row that finds neither is counted in rowsWithoutSlot, when
// given. Any other file: TAB-separated chunk i (3 up to the one before the
// last, at most 999) into slot i when it has at least 11 comma columns.
// Returns the number of slots written.
int ImportCsvBytes(FlightTable &table, const QByteArray &bytes, int *rowsWithoutSlot = nullptr);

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
using FileReader = std::function<FileContents(const QString &path)>;

// Moves a file that could not be read out of the way of the next save, under
// the first free name of path + ".unread1", ".unread2", ... Returns the new
// name, or the reason it could not be moved.
struct MovedAside : FileOutcome {
    QString newPath;
};
MovedAside MoveAside(const QString &path);

// Each file's outcome for itself; the CSV file is not tried when the session
// file failed.
struct SaveResult {
    FileOutcome session;
    FileOutcome csv;
};

// Writes the session file, then the CSV file, each replacing the old one only
// once complete, so a failure leaves the old file whole. Files listed in
// keep are never replaced: they are the failure.
SaveResult SaveSessionFiles(const FlightTable &table, const QString &folder = SessionFolder,
                            const QStringList &keep = {});
