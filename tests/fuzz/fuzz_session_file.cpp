#include "session_file.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

// Any session or CSV file: no crash; a table once loaded saves to a file that
// loads back to the same table; and a console that took an export reads its
// own export again without a change.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    auto loaded = std::make_unique<FlightTable>();
    int unreadLines = 0;
    LoadSessionBytes(*loaded, bytes, &unreadLines);
    int withoutSlot = 0;
    ImportCsvBytes(*loaded, bytes, &withoutSlot);
    if (unreadLines < 0 || withoutSlot < 0)
        std::abort();
    const QByteArray saved = SessionFileBytes(*loaded);
    auto reloaded = std::make_unique<FlightTable>();
    LoadSessionBytes(*reloaded, saved, &unreadLines);
    if (SessionFileBytes(*reloaded) != saved || unreadLines != 0)
        std::abort();

    auto taken = std::make_unique<FlightTable>();
    ImportCsvBytes(*taken, CsvFileBytes(*reloaded));
    const QByteArray exported = CsvFileBytes(*taken);
    ImportCsvBytes(*taken, exported, &withoutSlot);
    if (CsvFileBytes(*taken) != exported || withoutSlot != 0)
        std::abort();
    return 0;
}
