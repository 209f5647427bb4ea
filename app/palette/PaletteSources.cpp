/*
 * Gathers the palette's entries from the actions, the stores of the environment and the settings
 * tabs, and gives each one a closure that carries out the choice. buildPaletteItems trims the
 * query, then either takes a short selection or ranks each group, and joins the groups in section
 * order. Long sources go through sourceEntries, which ranks the raw records before it makes any
 * entry. The closures run after the list is built, when the chat or the window may have gone, so
 * most of them hold guarded pointers and copies of ids. The context's offers filter is applied
 * before a group is capped, so a refused entry never uses up a place.
 */
#include "palette/PaletteSources.h"

#include "catalog/CatalogStore.h"
#include "catalog/FuzzyScore.h"
#include "catalog/ModelQuery.h"
#include "catalog/RecentModels.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerCommands.h"
#include "chat/ConversationStore.h"
#include "design/ModelTexts.h"
#include "models/Format.h"
#include "palette/PaletteActions.h"
#include "services/AppEnvironment.h"
#include "services/AppShortcuts.h"
#include "shell/WindowModel.h"
#include "text/PromptTemplate.h"

#include <QSet>

#include <memory>

namespace parlane {

namespace {

using PaletteSourcesSection = PaletteItem::Section;

// Without an offers filter in the context, the list comes back unchanged.
QList<PaletteItem> offered(QList<PaletteItem> items, const PaletteContext& context) {
    if (context.offers) {
        items.removeIf([&context](const PaletteItem& item) { return !context.offers(item); });
    }
    return items;
}

// With a chat in the context, choosing the entry changes that chat's model. If there is none, or
// it has been destroyed since, the window goes to the models library with this model selected.
PaletteItem modelItem(const AIModel& model, const PaletteContext& context) {
    const QPointer<ChatViewModel> chat = context.chat;
    const QPointer<WindowModel> window = &context.window;
    return PaletteItem{QStringLiteral("model:") + model.id,
                       PaletteSourcesSection::models,
                       model.displayName,
                       priceSummary(model),
                       QStringLiteral("cpu"),
                       model,
                       [chat, window, model] {
                           if (chat) {
                               chat->setModel(model);
                           } else if (window) {
                               window->setExplorerModelId(model.id);
                               window->setDestination(Destination::library(LibrarySection::models));
                           }
                       }};
}

// Entries of a data source, the first `limit` offered: in the source's order without a query, else
// ranked by title (fuzzyScore, ties in the source's order). The sources are long (thousands of
// conversations), so they are ranked before any entry is made and entries are made only for those kept.
template <typename Source, typename TitleOf, typename Make>
QList<PaletteItem> sourceEntries(const QList<Source>& sources, QStringView query, qsizetype limit,
                                 TitleOf titleOf, Make make, const PaletteContext& context) {
    // Pointers avoid copying the records. They lead into `sources`, which the callers pass within
    // a single return statement, so even a temporary list lasts until the entries are made.
    QList<const Source*> candidates;
    candidates.reserve(sources.size());
    for (const Source& source : sources) {
        candidates.append(&source);
    }
    if (!query.isEmpty()) {
        candidates = rankByFuzzyTitle(candidates, query,
                                      [&titleOf](const Source* source) { return titleOf(*source); });
    }
    QList<PaletteItem> items;
    for (const Source* source : candidates) {
        // Tested before the next entry is made, so nothing is built past the last one kept.
        // Refused entries do not count: with a limit of 5 and two refusals on the way, the loop
        // reads seven records.
        if (items.size() >= limit) {
            break;
        }
        // The filter judges a finished entry, so the entry has to be made before it can be
        // refused.
        PaletteItem item = make(*source);
        if (!context.offers || context.offers(item)) {
            items.append(std::move(item));
        }
    }
    return items;
}

// The function that makes entries may hold the context by reference because it runs only during
// this call. The action stored in an entry runs later, so it takes a guarded window and its own
// copy of the id.
QList<PaletteItem> conversationItems(QStringView query, qsizetype limit, const PaletteContext& context) {
    const QPointer<WindowModel> window = &context.window;
    return sourceEntries(
        context.environment.conversations().items(), query, limit,
        [](const Conversation& conversation) { return QStringView(conversation.title); },
        [&context, window](const Conversation& conversation) {
            return PaletteItem{QStringLiteral("conv:") + conversation.id,
                               PaletteSourcesSection::conversations,
                               conversation.title,
                               Format::relative(conversation.lastActivityAt(), context.now),
                               QStringLiteral("bubble.left"),
                               std::nullopt,
                               [window, id = conversation.id] {
                                   if (window) {
                                       window->setDestination(Destination::chat(id));
                                   }
                               }};
        },
        context);
}

// Serves both as the text shown and as the text a query is ranked against, so the fixed words take
// part in the match along with the project's name.
QString projectTitle(const Project& project) {
    return QStringLiteral("Nouvelle conversation dans « ") + project.name + QStringLiteral(" »");
}

QList<PaletteItem> projectItems(QStringView query, qsizetype limit, const PaletteContext& context) {
    const QPointer<WindowModel> window = &context.window;
    const QPointer<AppEnvironment> environment = &context.environment;
    return sourceEntries(
        context.environment.catalog().projects(), query, limit, projectTitle,
        [window, environment](const Project& project) {
            // Only an absent count gives "Projet"; a known count of zero reads "0 conversations".
            const QString subtitle = project.conversationCount ? QString::number(*project.conversationCount) +
                                                                     QStringLiteral(" conversations")
                                                               : QStringLiteral("Projet");
            return PaletteItem{QStringLiteral("project:") + project.id,
                               PaletteSourcesSection::projects,
                               projectTitle(project),
                               subtitle,
                               QStringLiteral("folder"),
                               std::nullopt,
                               [window, environment, id = project.id] {
                                   // Both are used below, so the choice does nothing once either
                                   // has been destroyed.
                                   if (!window || !environment) {
                                       return;
                                   }
                                   // The new conversation comes first because the draft key is
                                   // read from the window afterwards. The project is then set on
                                   // the chat model found under that key, with no conversation id
                                   // yet; reading the key earlier could put the project on another
                                   // draft.
                                   window->newConversation();
                                   environment->chatModel(std::nullopt, window->draftKey()).setProjectId(id);
                               }};
        },
        context);
}

QList<PaletteItem> promptItems(QStringView query, qsizetype limit, const PaletteContext& context) {
    // One copy of the context for all the prompt entries.
    const auto shared = std::make_shared<const PaletteContext>(context);
    return sourceEntries(
        context.environment.catalog().prompts(), query, limit,
        [](const Prompt& prompt) { return QStringView(prompt.title); },
        [shared](const Prompt& prompt) {
            // The same test as in choosePrompt, so the subtitle announces whether the choice
            // inserts the text or asks for values first.
            const QString subtitle = PromptTemplate::variables(prompt.body).isEmpty()
                                         ? QStringLiteral("insérer dans le message")
                                         : QStringLiteral("variables à remplir");
            return PaletteItem{QStringLiteral("prompt:") + prompt.id,
                               PaletteSourcesSection::prompts,
                               prompt.title,
                               subtitle,
                               QStringLiteral("text.quote"),
                               std::nullopt,
                               [prompt, shared] { choosePrompt(prompt, *shared); }};
        },
        context);
}

// Makes an entry for each tab whatever the query is. Filtering, ranking and capping are left to
// buildPaletteItems, and only the general tab shows the shortcut that opens the settings.
QList<PaletteItem> settingsItems(const PaletteContext& context) {
    QList<PaletteItem> items;
    for (SettingsTab tab : allSettingsTabs()) {
        const QString subtitle = tab == SettingsTab::general
                                     ? AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::settings))
                                     : QString();
        items.append(PaletteItem{QStringLiteral("settings:") + rawValue(tab), PaletteSourcesSection::settings,
                                 QStringLiteral("Réglages : ") + title(tab), subtitle, symbol(tab),
                                 std::nullopt, [open = context.openSettingsTab, tab] {
                                     // The callback is copied from the context and may be empty,
                                     // in which case choosing the tab does nothing.
                                     if (open) {
                                         open(tab);
                                     }
                                 }});
    }
    return items;
}

// The models offered without a query: favourites first, then the recently used, each once.
QList<PaletteItem> quickModelItems(const PaletteContext& context) {
    const CatalogStore& catalog = context.environment.catalog();
    QList<AIModel> candidates = catalog.favoriteModels();
    candidates += recentModels(PaletteLimits::recentModels, catalog.selectableModels());
    QList<PaletteItem> items;
    QSet<QString> seen;
    for (const AIModel& model : candidates) {
        // Favourites come first in `candidates`, so a model found in both lists keeps its
        // favourite's place: favourites A, B and recents B, C give A, B, C.
        if (!seen.contains(model.id)) {
            seen.insert(model.id);
            items.append(modelItem(model, context));
        }
    }
    // Filtered before the cut, so a refused model leaves its place to the next candidate instead
    // of shortening the selection.
    return offered(items, context).mid(0, PaletteLimits::modelsWithoutQuery);
}

// Keeps the order of the catalogue's search and does not rank again by title, so a model can be
// listed even if the query matched something other than its displayed name.
QList<PaletteItem> searchedModelItems(const QString& query, const PaletteContext& context) {
    ModelQuery search;
    search.text = query;
    const ModelSearchIndex::Results results = context.environment.catalog().index().search(search);
    QList<PaletteItem> items;
    // Stops at the cap or at the end of the results, whichever comes first. Refused models do not
    // count towards the cap.
    for (qsizetype at = 0; at < results.size() && items.size() < PaletteLimits::models; ++at) {
        PaletteItem item = modelItem(results[at], context);
        if (!context.offers || context.offers(item)) {
            items.append(std::move(item));
        }
    }
    return items;
}

} // namespace

void choosePrompt(const Prompt& prompt, const PaletteContext& context) {
    ChatViewModel* chat = context.chat;
    if (chat == nullptr) {
        // The body is stored as written, with its variables still in place, and the method returns
        // without counting a use or asking for the focus.
        context.environment.setPendingComposerText(prompt.body);
        return;
    }
    if (!PromptTemplate::variables(prompt.body).isEmpty()) {
        // The composer's command opens the fill sheet by itself, but it needs the composer to itself:
        // what the owner already wrote would be lost, so the sheet is opened here instead.
        if (chat->draft().isEmpty()) {
            chat->setDraft(QStringLiteral("/") + prompt.title);
        } else if (context.fillPrompt) {
            context.fillPrompt(prompt);
        }
    } else {
        // The text is in the composer at this point, so the use is counted right away. In the
        // branch above the variables still have to be filled in, and no use is counted here.
        chat->insertText(prompt.body);
        ComposerCommands::markPromptUsed(context.environment.api(), prompt.id,
                                         &context.environment.catalog());
    }
    context.window.requestComposerFocus();
}

// The groups are added whole and in the order of PaletteItem::Section, which PaletteListModel
// needs to show one header per section. The caps allow at most 8 + 5 + 4 + 2 = 19 entries without
// a query and 6 + 6 + 7 + 4 + 5 + 4 = 32 with one.
QList<PaletteItem> buildPaletteItems(const QString& query, const PaletteContext& context) {
    const QString trimmed = ComposerCommands::trimmedQuery(query);
    // A query of blanks alone becomes empty here and takes the branch without a query.
    const QList<PaletteItem> actions = offered(paletteActions(context), context);
    const QList<PaletteItem> settings = offered(settingsItems(context), context);

    QList<PaletteItem> list;
    if (trimmed.isEmpty()) {
        // Actions and settings are cut in their own order, without ranking. Projects and prompts
        // are listed only once something has been typed.
        list = actions.mid(0, PaletteLimits::actionsWithoutQuery);
        list += conversationItems({}, PaletteLimits::conversationsWithoutQuery, context);
        list += quickModelItems(context);
        list += settings.mid(0, PaletteLimits::settingsWithoutQuery);
    } else {
        list = rankPaletteItems(actions, PaletteLimits::actions, trimmed);
        list += conversationItems(trimmed, PaletteLimits::conversations, context);
        list += searchedModelItems(trimmed, context);
        list += projectItems(trimmed, PaletteLimits::projects, context);
        list += promptItems(trimmed, PaletteLimits::prompts, context);
        list += rankPaletteItems(settings, PaletteLimits::settings, trimmed);
    }
    return list;
}

} // namespace parlane
