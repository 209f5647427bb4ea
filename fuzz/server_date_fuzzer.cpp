// Any text as a server date: what reads is within the years 1 to 9999 and writes a text that reads
// back to the same instant.
#include "FuzzSupport.h"

#include "models/ServerDate.h"

using namespace parlane;
using parlane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<QDateTime> date = ServerDate::parse(fuzz::textOf(fuzz::bytesOf(data, size)));
    if (!date) {
        return 0;
    }
    require(date->isValid() && date->timeSpec() == Qt::UTC);
    require(date->date().year() >= 1 && date->date().year() <= 9999);
    const QString written = ServerDate::format(*date);
    require(ServerDate::parse(written) == date);
    require(ServerDate::decode(ServerDate::encode(*date)).ok());
    return 0;
}
