#pragma once
// ArenaExportFormat: the documents a stored comparison exports to; the raw value travels in the
// export request.
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

enum class ArenaExportFormat { markdown, json };

// Every case, in menu order: Markdown, then JSON.
const QList<ArenaExportFormat>& allArenaExportFormats();
// "md" or "json".
QString rawValue(ArenaExportFormat format);
// The case of exactly "md" or "json"; absent for any other text (case-sensitive).
std::optional<ArenaExportFormat> arenaExportFormatFromRawValue(QStringView text);

} // namespace parlane
