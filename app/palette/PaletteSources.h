#pragma once
// buildPaletteItems: the command palette's list for a query. The built-in actions, then entries made
// from the conversation list, the catalogue's models, the projects, the saved prompts and the settings
// tabs. An empty query (once spaces and tabs are trimmed) offers a short fixed selection: 8 actions,
// 5 conversations, 4 models (favourites, then the recently used, each once) and 2 settings tabs.
// Otherwise each group is ranked by fuzzyScore on the titles and capped (6, 6, 4, 5, 4), the models
// following the catalogue's own search (7). Entries the context does not offer are left out before
// anything is chosen. Keeps nothing between calls. Main thread only.
#include "palette/PaletteContext.h"
#include "palette/PaletteItem.h"

#include <QList>
#include <QString>

namespace parlane {

class ChatViewModel;

// Caps of the groups without and with a query.
namespace PaletteLimits {
inline constexpr qsizetype actionsWithoutQuery = 8;
inline constexpr qsizetype conversationsWithoutQuery = 5;
inline constexpr qsizetype modelsWithoutQuery = 4;
inline constexpr qsizetype recentModels = 6;
inline constexpr qsizetype settingsWithoutQuery = 2;
inline constexpr qsizetype actions = 6;
inline constexpr qsizetype conversations = 6;
inline constexpr qsizetype models = 7;
inline constexpr qsizetype projects = 4;
inline constexpr qsizetype prompts = 5;
inline constexpr qsizetype settings = 4;
} // namespace PaletteLimits

QList<PaletteItem> buildPaletteItems(const QString& query, const PaletteContext& context);

// What choosing a saved prompt does: in a chat, a prompt with variables starts the composer's command
// ("/" + title) when the composer is empty, or else opens the fill sheet so that the owner's text
// stays; a prompt without variables is inserted as it stands and counted as used. The composer is
// then asked for the focus. Without a chat the body waits for the next new conversation.
void choosePrompt(const Prompt& prompt, const PaletteContext& context);

} // namespace parlane
