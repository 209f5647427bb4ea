/*
 * Maps export formats to their raw texts and back.
 */
#include "arena/ArenaExportFormat.h"

namespace parlane {

const QList<ArenaExportFormat>& allArenaExportFormats() {
    static const QList<ArenaExportFormat> formats{ArenaExportFormat::markdown, ArenaExportFormat::json};
    return formats;
}

QString rawValue(ArenaExportFormat format) {
    return format == ArenaExportFormat::markdown ? QStringLiteral("md") : QStringLiteral("json");
}

std::optional<ArenaExportFormat> arenaExportFormatFromRawValue(QStringView text) {
    // Searches by rawValue, so both directions agree; a new format must be added to the list and
    // to rawValue to be found here.
    for (ArenaExportFormat format : allArenaExportFormats()) {
        if (text == rawValue(format)) {
            return format;
        }
    }
    return std::nullopt;
}

} // namespace parlane
