#include "session_file.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

// Any session or CSV file: no crash, and a table once loaded saves to a file
// that loads back to the same table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    auto loaded = std::make_unique<FlightTable>();
    LoadSessionBytes(*loaded, bytes);
    ImportCsvBytes(*loaded, bytes);
    const QByteArray saved = SessionFileBytes(*loaded);
    auto reloaded = std::make_unique<FlightTable>();
    LoadSessionBytes(*reloaded, saved);
    if (SessionFileBytes(*reloaded) != saved)
        std::abort();
    CsvFileBytes(*reloaded);
    return 0;
}
