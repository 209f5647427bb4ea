#pragma once
// composerCommands: the entries of the composer's command list for a trigger. For "@", models only;
// for "/", saved prompts, presets, models and tools, each section capped and, once the owner typed a
// query, ranked by fuzzyScore on the titles (the models by the catalogue's own search). Building has
// no effect: effects happen only when an entry's `run` is called. Main thread only.
#include "chat/ComposerCommand.h"
#include "models/Prompt.h"
#include "text/ComposerTrigger.h"

#include <QList>
#include <QString>

#include <functional>

namespace parlane {

class APIClient;
class CatalogStore;
class ChatViewModel;

namespace ComposerCommands {

// Section caps with and without a query.
inline constexpr qsizetype promptsWithQuery = 6;
inline constexpr qsizetype promptsWithoutQuery = 5;
inline constexpr qsizetype presetsShown = 4;
inline constexpr qsizetype modelsWithQuery = 5;
inline constexpr qsizetype modelsWithoutQuery = 4;
inline constexpr qsizetype toolsWithQuery = 5;
inline constexpr qsizetype mentionModels = 8;
// How many recently used models the quick list (no query) takes.
inline constexpr qsizetype recentShown = 6;
// A prompt without variables is summed up by the start of its body.
inline constexpr qsizetype promptSubtitleCharacters = 70;

// The query of a command: spaces and tabs trimmed from both ends (a mention's query is kept as is).
QString trimmedQuery(const QString& query);

// Counts a use of the prompt on the server; best effort, its answer and failures ignored.
void markPromptUsed(APIClient& api, const QString& promptId, QObject* context);

} // namespace ComposerCommands

// The entries for `trigger`. `onPrompt` receives a saved prompt with variables, for the fill sheet;
// nothing is inserted then. `api` marks a prompt inserted as it stands as used (in the background,
// its answer ignored).
QList<ComposerCommand> composerCommands(const ComposerTrigger& trigger, ChatViewModel& chat,
                                        CatalogStore& catalog, APIClient& api,
                                        std::function<void(const Prompt&)> onPrompt);

} // namespace parlane
