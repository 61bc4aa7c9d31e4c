#include "codepage.h"
#include "session_file.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// An empty table. The tables are made once and emptied for every input: a
// fresh table of 1001 slots per input would cost most of each run.
FlightTable &EmptyTable(int which)
{
    static const auto tables = std::make_unique<std::array<FlightTable, 3>>();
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

// A load never shifts a field into another: every text field of a slot the
// load took is the held form of its own piece of the line, cut the plain way.
void CheckNoFieldShifted(const FlightTable &loaded, const QByteArray &bytes)
{
    const QStringList lines = FromCodePage(bytes).split(QStringLiteral("\r\n"));
    for (qsizetype line = 0; line + 1 < lines.size() && line < UsableSlots; ++line) {
        const QStringList pieces = lines[line].split(QStringLiteral("||"));
        if (pieces.size() < RecordOrderFields)
            continue;
        for (int position = 1; position <= RecordOrderFields; ++position) {
            if (position == 10 || position == 17) // Inbound and HandoffState are numbers
                continue;
            if (RecordField(loaded[line], position) != HeldField(position, pieces[position - 1]))
                std::abort();
        }
    }
}

} // namespace

// Any session or CSV file: no crash; no field of a loaded line lands in
// another; a table once loaded saves to a file that loads back to the same
// table; an export read into an empty table gives back every flight it holds;
// and a console that took an export reads its own export again without a change.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    FlightTable &loaded = EmptyTable(0);
    const FileReading load = LoadSessionBytes(loaded, bytes);
    CheckNoFieldShifted(loaded, bytes);
    const FileReading import = ImportCsvBytes(loaded, bytes);
    if (load.taken < 0 || load.notTaken < 0 || load.notWhole > load.taken || import.notWhole > import.taken)
        std::abort();
    const QByteArray saved = SessionFileBytes(loaded);
    FlightTable &reloaded = EmptyTable(1);
    if (!LoadSessionBytes(reloaded, saved).Whole() || SessionFileBytes(reloaded) != saved)
        std::abort();

    FlightTable &taken = EmptyTable(2);
    const FileReading first = ImportCsvBytes(taken, CsvFileBytes(reloaded));
    if (!first.Whole() || first.taken != FlightsHeld(reloaded) || FlightsHeld(taken) != first.taken)
        std::abort();
    const QByteArray exported = CsvFileBytes(taken);
    if (!ImportCsvBytes(taken, exported).Whole() || CsvFileBytes(taken) != exported)
        std::abort();
    return 0;
}
