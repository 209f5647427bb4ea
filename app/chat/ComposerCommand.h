#pragma once
// ComposerCommand: one entry of the composer's "/" and "@" list — a saved prompt, a preset, a model or
// a tool switch — with the action that choosing it performs. A plain value: the list is built afresh
// from the catalogue and the chat's settings every time (composerCommands), so its state marks are
// always current. Also: the French label and the symbol of a server tool, which the tools popover
// shows too.
#include "models/AIModel.h"

#include <QString>

#include <functional>
#include <optional>

namespace parlane {

struct ComposerCommand {
    // The section of an entry; its title is the section's heading (shown upper-cased).
    enum class Kind { prompt, preset, model, tool };

    // "prompt:" + id, "preset:" + id, "model:" + id, "tool:web", "tool:all" or "tool:" + a tool name.
    QString id;
    Kind kind = Kind::prompt;
    // What the query is matched against.
    QString title;
    QString subtitle;
    // The row's symbol, unless it shows a model's mark.
    QString systemImage;
    std::optional<AIModel> model;
    // Absent: no state mark; otherwise a filled or an empty circle.
    std::optional<bool> isOn;
    std::function<void()> run;

    static QString sectionTitle(Kind kind);
};

// "Recherche web", "Python"… for the tools the application knows, the name itself otherwise: a tool
// the server adds is told from the others only by its name.
QString toolLabel(const QString& name);
// The symbol of a tool; "wrench.and.screwdriver" for the ones the application does not know.
QString toolSymbol(const QString& name);

} // namespace parlane
