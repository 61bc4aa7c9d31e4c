#pragma once
#include "csv_reading.h"
#include "file_access.h"
#include "flight_table.h"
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
