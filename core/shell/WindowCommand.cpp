/*
 * Maps window commands and export formats to their text ids and back. Each id table is indexed by
 * the enumerator's integer value, so its entries must stay in the order of the enum: `search` is 1
 * and reads the second id. The reverse lookups scan the full list and answer none when no id
 * matches.
 */
#include "shell/WindowCommand.h"

namespace parlane {
namespace {

constexpr QStringView commandIds[] = {
    u"newConversation", u"search",    u"palette",       u"focusComposer", u"modelPicker", u"panelInspector",
    u"panelTimeline",   u"panelLens", u"panelBranches", u"explorer",      u"arena",       u"constellation",
};

constexpr QStringView formatIds[] = {u"markdown", u"pdf", u"json"};

} // namespace

const QList<WindowCommand>& allWindowCommands() {
    static const QList<WindowCommand> all = [] {
        QList<WindowCommand> list;
        // The list is as long as the id table, so a command added to the enum without an id would
        // be left out here, and `commandId` would index past the table's end.
        for (int index = 0; index < int(std::size(commandIds)); ++index) {
            list.append(WindowCommand(index));
        }
        return list;
    }();
    return all;
}

QString commandId(WindowCommand command) {
    return commandIds[int(command)].toString();
}

std::optional<WindowCommand> windowCommandFromId(QStringView id) {
    for (WindowCommand command : allWindowCommands()) {
        if (commandIds[int(command)] == id) {
            return command;
        }
    }
    return std::nullopt;
}

const QList<ExportFormat>& allExportFormats() {
    static const QList<ExportFormat> all = {ExportFormat::markdown, ExportFormat::pdf, ExportFormat::json};
    return all;
}

QString formatId(ExportFormat format) {
    return formatIds[int(format)].toString();
}

std::optional<ExportFormat> exportFormatFromId(QStringView id) {
    for (ExportFormat format : allExportFormats()) {
        if (formatIds[int(format)] == id) {
            return format;
        }
    }
    return std::nullopt;
}

} // namespace parlane
