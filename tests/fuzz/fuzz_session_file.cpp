#include "codepage.h"
#include "session_file.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

// An empty table. The tables are made once and emptied for every input: a
// fresh table of 1001 slots per input would cost most of each run.
FlightTable &EmptyTable(int which)
{
    static const auto tables = std::make_unique<std::array<FlightTable, 6>>();
    FlightTable &table = (*tables)[which];
    table.fill(FlightRecord());
    return table;
}

int FlightsHeld(const FlightTable &table)
{
    int held = 0;
    for (int slot = 0; slot < UsableSlots; ++slot)
        held += table[slot].InUse() ? 1 : 0;
    return held;
}

// Stops the run on a broken rule, naming it.
void Require(bool rule, const char *what)
{
    if (rule)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// A load never shifts a field into another: every text field of a slot the
// load took is the held form of its own piece of the line, cut the plain way.
void CheckNoFieldShifted(const FlightTable &loaded, const QString &text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype line = 0; line + 1 < lines.size() && line < UsableSlots; ++line) {
        const QStringList pieces = lines[line].split(QStringLiteral("||"));
        if (pieces.size() < RecordOrderFields || pieces[0].isEmpty()) // a line of no callsign holds no flight
            continue;
        for (int position = 1; position <= RecordOrderFields; ++position) {
            if (position == 10 || position == 17) // Inbound and HandoffState are numbers
                continue;
            Require(RecordField(loaded[line], position) == HeldField(position, pieces[position - 1]), "no field shifted");
        }
    }
}

// The next line of a text whose lines end in CR LF, LF or CR; *rest moves past its end.
QByteArrayView TakeLine(QByteArrayView *rest)
{
    const auto end = std::find_if(rest->begin(), rest->end(), [](char c) { return c == '\r' || c == '\n'; });
    const QByteArrayView line = rest->first(end - rest->begin());
    qsizetype next = line.size();
    if (end != rest->end())
        next += (*end == '\r' && end + 1 != rest->end() && end[1] == '\n') ? 2 : 1;
    *rest = rest->sliced(next);
    return line;
}

bool HoldsText(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c != ' ' && c != '\r' && c != '\n'; });
}

// How many lines, rows or pieces of a CSV file the import must account for,
// taken or counted as not taken, worked out over the whole bytes: the
// non-empty lines after the export's header lines, or else every piece from
// the fourth on (the last included) that holds more than blanks and line breaks.
qint64 CsvUnitsToAccountFor(QByteArrayView bytes)
{
    QByteArrayView rest = bytes.startsWith(Utf8Mark) ? bytes.sliced(Utf8Mark.size()) : bytes;
    const char *const header[] = {
        "Vardel Oceanic Flight Service Station,,,,,,,,,,",
        ",,Reporting,,,,Estimating Next,,Next,               Comments,",
        "NAT,Callsign,Present,Z Time,FL,Mach,Waypoint,Z Time,Waypoint,SELCAL,Other Details",
    };
    bool exported = true;
    for (const char *line : header) {
        if (!exported || rest.isEmpty()) {
            exported = false;
            break;
        }
        QByteArrayView taken = TakeLine(&rest);
        while (!taken.isEmpty() && (taken.back() == ' ' || taken.back() == '\t'))
            taken.chop(1);
        exported = taken == QByteArrayView(line);
    }
    qint64 units = 0;
    if (exported) {
        while (!rest.isEmpty())
            units += TakeLine(&rest).isEmpty() ? 0 : 1;
        return units;
    }
    qsizetype index = 0;
    for (qsizetype start = 0; start <= bytes.size(); ++index) {
        qsizetype end = bytes.indexOf('\t', start);
        if (end < 0)
            end = bytes.size();
        units += index >= 3 && HoldsText(bytes.sliced(start, end - start)) ? 1 : 0;
        start = end + 1;
    }
    return units;
}

// The same reading fed in pieces of random sizes, from a source seeded by the input.
template <typename Reader>
FileReading FedInPieces(FlightTable &table, QByteArrayView bytes)
{
    std::minstd_rand sizes(uint32_t(bytes.size()) * 2654435761u + uint32_t(bytes.isEmpty() ? 0 : bytes.front()));
    Reader reader(table);
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype size = std::min<qsizetype>(bytes.size() - at, qsizetype(sizes() % (sizes() % 4 == 0 ? 4096 : 5)));
        reader.Feed(bytes.sliced(at, size));
        at += size;
    }
    return reader.Finish();
}

bool SameReading(const FileReading &a, const FileReading &b)
{
    return a.taken == b.taken && a.notTaken == b.notTaken && a.notWhole == b.notWhole && a.replaced == b.replaced
        && a.replacedNames == b.replacedNames;
}

bool SameTables(const FlightTable &a, const FlightTable &b)
{
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (a[slot].InUse() != b[slot].InUse())
            return false;
    }
    return SessionFileBytes(a) == SessionFileBytes(b);
}

// Every flight a reading stored took a serial of its own; a free slot holds none.
bool EveryFlightHasASerial(const FlightTable &table)
{
    for (int slot = 0; slot < UsableSlots; ++slot) {
        if (table[slot].InUse() != (table[slot].Serial != 0))
            return false;
    }
    return true;
}

} // namespace

// Any session or CSV file: no crash; no field of a loaded line lands in
// another; read in pieces of any sizes, as whole bytes; a byte order mark
// changes only how the text decodes; every line, row or piece the import does
// not take is counted; a table once loaded saves to a file that loads back to
// the same table; an export read into an empty table gives back every flight
// it holds; and a console that took an export reads its own export again
// without a change.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    FlightTable &loaded = EmptyTable(0);
    const FileReading load = LoadSessionBytes(loaded, bytes);
    // The whole text's decoding drops one mark at its start.
    CheckNoFieldShifted(loaded, bytes.startsWith(Utf8Mark) ? QString::fromUtf8(bytes) : FromCodePage(bytes));
    Require(load.taken >= 0 && load.notTaken >= 0 && load.notWhole <= load.taken && EveryFlightHasASerial(loaded),
            "load counts and serials");
    FlightTable &inPieces = EmptyTable(3);
    Require(SameReading(FedInPieces<SessionLoad>(inPieces, bytes), load) && SameTables(inPieces, loaded),
            "load in pieces");
    if (!bytes.startsWith(Utf8Mark)) {
        FlightTable &marked = EmptyTable(4);
        const FileReading withMark = LoadSessionBytes(marked, Utf8Mark.toByteArray() + bytes);
        Require(withMark.taken == load.taken && withMark.notTaken == load.notTaken, "load with a mark");
        for (int slot = 0; slot < UsableSlots; ++slot)
            Require(marked[slot].InUse() == loaded[slot].InUse(), "slots with a mark");
    }

    FlightTable &importedInPieces = EmptyTable(5);
    importedInPieces = loaded;
    const FileReading import = ImportCsvBytes(loaded, bytes);
    Require(import.notWhole <= import.taken && import.replacedNames.size() == std::min<qint64>(import.replaced, 5),
            "import counts");
    Require(import.taken + import.notTaken == CsvUnitsToAccountFor(bytes), "import accounts for every unit");
    Require(EveryFlightHasASerial(loaded), "import serials");
    Require(SameReading(FedInPieces<CsvImport>(importedInPieces, bytes), import) && SameTables(importedInPieces, loaded),
            "import in pieces");

    const QByteArray saved = SessionFileBytes(loaded);
    FlightTable &reloaded = EmptyTable(1);
    Require(LoadSessionBytes(reloaded, saved).Whole() && SessionFileBytes(reloaded) == saved, "save and load");

    FlightTable &taken = EmptyTable(2);
    const FileReading first = ImportCsvBytes(taken, CsvFileBytes(reloaded));
    Require(first.Whole() && first.taken == FlightsHeld(reloaded) && FlightsHeld(taken) == first.taken,
            "export into an empty table");
    const QByteArray exported = CsvFileBytes(taken);
    Require(exported == CsvFileBytes(reloaded), "export round trip");
    Require(ImportCsvBytes(taken, exported).Whole() && CsvFileBytes(taken) == exported, "own export again");
    return 0;
}
