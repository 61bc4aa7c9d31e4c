#include "session_file.h"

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

} // namespace

// Any session or CSV file: no crash; a table once loaded saves to a file that
// loads back to the same table; and a console that took an export reads its
// own export again without a change.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    FlightTable &loaded = EmptyTable(0);
    int unreadLines = 0;
    LoadSessionBytes(loaded, bytes, &unreadLines);
    int withoutSlot = 0;
    ImportCsvBytes(loaded, bytes, &withoutSlot);
    if (unreadLines < 0 || withoutSlot < 0)
        std::abort();
    const QByteArray saved = SessionFileBytes(loaded);
    FlightTable &reloaded = EmptyTable(1);
    LoadSessionBytes(reloaded, saved, &unreadLines);
    if (SessionFileBytes(reloaded) != saved || unreadLines != 0)
        std::abort();

    FlightTable &taken = EmptyTable(2);
    ImportCsvBytes(taken, CsvFileBytes(reloaded));
    const QByteArray exported = CsvFileBytes(taken);
    ImportCsvBytes(taken, exported, &withoutSlot);
    if (CsvFileBytes(taken) != exported || withoutSlot != 0)
        std::abort();
    return 0;
}
