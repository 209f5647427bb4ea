#pragma once
// WindowCommand: the requests the menu sends to the key window, and ExportFormat, the formats a chat
// screen exports its conversation in. Both travel by their ids, compared whole and case-sensitively.
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

// In the order of the id lookup.
enum class WindowCommand {
    newConversation,
    search,
    palette,
    focusComposer,
    modelPicker,
    panelInspector,
    panelTimeline,
    panelLens,
    panelBranches,
    explorer,
    arena,
    constellation,
};

const QList<WindowCommand>& allWindowCommands();
// "newConversation", "search", "palette", "focusComposer", "modelPicker", "panelInspector",
// "panelTimeline", "panelLens", "panelBranches", "explorer", "arena", "constellation".
QString commandId(WindowCommand command);
// The command whose id equals `id` exactly; spaces, other letter cases and prefixes match nothing.
std::optional<WindowCommand> windowCommandFromId(QStringView id);

enum class ExportFormat { markdown, pdf, json };

const QList<ExportFormat>& allExportFormats();
// "markdown", "pdf", "json".
QString formatId(ExportFormat format);
// The format whose id equals `id` exactly ("md", "PDF" and file extensions match nothing).
std::optional<ExportFormat> exportFormatFromId(QStringView id);

} // namespace parlane
