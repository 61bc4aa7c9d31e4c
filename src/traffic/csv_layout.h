#pragma once
#include "flight_table.h"

#include <QByteArrayView>
#include <iterator>

// The shape of the CSV file, shared by the export that writes it and the
// import that reads it back.

// The three header lines the export starts with.
inline constexpr QByteArrayView CsvHeaderLines[] = {
    "Vardel Oceanic Flight Service Station,,,,,,,,,,",
    ",,Reporting,,,,Estimating Next,,Next,               Comments,",
    "NAT,Callsign,Present,Z Time,FL,Mach,Waypoint,Z Time,Waypoint,SELCAL,Other Details",
};

// A text field of the record and its position in the record order; none for a
// column of a row that holds no field.
using TextField = QString FlightRecord::*;
struct FieldPlace {
    TextField field = nullptr;
    int position = 0;
};

// The 17 TAB-separated fields of an export row; the empty ones are written
// empty and never read.
inline constexpr FieldPlace CsvExportLayout[] = {
    {&FlightRecord::Track, 12}, {&FlightRecord::Callsign, 1}, {&FlightRecord::Selcal, 13},
    {&FlightRecord::Eqpt, 15},  {},                           {},
    {},                         {&FlightRecord::Wpt1, 2},     {&FlightRecord::Wpt1Z, 3},
    {&FlightRecord::FL, 4},     {&FlightRecord::Mach, 5},     {&FlightRecord::Wpt2, 6},
    {&FlightRecord::Wpt2Z, 7},  {&FlightRecord::Wpt3, 8},     {},
    {},                         {&FlightRecord::Notes, 16},
};
inline constexpr int CsvExportFields = int(std::size(CsvExportLayout));
inline constexpr int CsvExportCallsign = 1;

// The 11 comma-separated columns of a row the import reads by position, in the
// order of the third header line.
inline constexpr FieldPlace CsvImportColumns[] = {
    {&FlightRecord::Track, 12}, {&FlightRecord::Callsign, 1}, {&FlightRecord::Wpt1, 2},
    {&FlightRecord::Wpt1Z, 3},  {&FlightRecord::FL, 4},       {&FlightRecord::Mach, 5},
    {&FlightRecord::Wpt2, 6},   {&FlightRecord::Wpt2Z, 7},    {&FlightRecord::Wpt3, 8},
    {&FlightRecord::Selcal, 13}, {&FlightRecord::Notes, 16},
};
inline constexpr int CsvImportColumnCount = int(std::size(CsvImportColumns));
inline constexpr int CsvImportCallsign = 1;
// Pieces 0 to 2 of the position layout stand where the header lines would.
inline constexpr int FirstCsvImportPiece = 3;
