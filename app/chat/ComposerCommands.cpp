/*
 * Builds the composer's list for an active trigger: a mention gives models alone, a slash gives
 * prompts, presets, models and tools in that order. Each builder turns catalogue data into entries
 * whose `run` closure acts on the chat later, so closures hold the chat by QPointer and do nothing
 * once it is gone. State marks are read while building, whereas toggles read the settings again
 * when run. composerCommands() then cuts or ranks each kind separately.
 */
#include "chat/ComposerCommands.h"

#include "api/Operation.h"
#include "api/PromptEndpoints.h"
#include "catalog/CatalogStore.h"
#include "catalog/FuzzyScore.h"
#include "catalog/ModelQuery.h"
#include "catalog/RecentModels.h"
#include "chat/ChatViewModel.h"
#include "chat/ToolSelection.h"
#include "design/ModelTexts.h"
#include "models/CharacterCut.h"
#include "text/PromptTemplate.h"

#include <QPointer>
#include <QSet>

namespace parlane {

namespace ComposerCommands {

namespace {

// Separator_Space covers the no-break space too; line breaks are not blank here.
bool isBlank(QChar character) {
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

// The order of the sources is the priority, and a model in several of them keeps its first place:
// favourites A, B, dock B, C and recents A, D give A, B, C, D.
QList<AIModel> quickModels(const CatalogStore& catalog) {
    QList<AIModel> models = catalog.favoriteModels();
    models += catalog.dockModels();
    models += recentModels(recentShown, catalog.selectableModels());
    models += catalog.directModels();
    QSet<QString> seen;
    QList<AIModel> unique;
    for (const AIModel& model : std::as_const(models)) {
        if (!seen.contains(model.id)) {
            seen.insert(model.id);
            unique.append(model);
        }
    }
    return unique;
}

QList<ComposerCommand> modelEntries(const QString& query, bool mention, ChatViewModel& chat,
                                    const CatalogStore& catalog) {
    QList<AIModel> models;
    if (!query.isEmpty()) {
        ModelQuery search;
        search.text = query;
        const ModelSearchIndex::Results found = catalog.index().search(search);
        const qsizetype cap = mention ? mentionModels : modelsWithQuery;
        // The search results keep their own order and are not ranked again later; the bound is the
        // smaller of the cap and the number found.
        for (qsizetype at = 0; at < std::min(cap, found.size()); ++at) {
            models.append(found[at]);
        }
    } else {
        models = quickModels(catalog).mid(0, mention ? mentionModels : modelsWithoutQuery);
    }
    QList<ComposerCommand> entries;
    const QPointer<ChatViewModel> target(&chat);
    for (const AIModel& model : std::as_const(models)) {
        // The values follow the field order of ComposerCommand. The empty isOn means a model row
        // carries no state mark.
        entries.append({QStringLiteral("model:") + model.id, ComposerCommand::Kind::model, model.displayName,
                        priceSummary(model), QStringLiteral("text.quote"), model, std::nullopt,
                        [target, model] {
                            if (target) {
                                target->setModel(model);
                            }
                        }});
    }
    return entries;
}

// A `count` of -1 takes the whole list, as mid() does for a negative length.
QList<ComposerCommand> promptEntries(ChatViewModel& chat, CatalogStore& catalog, APIClient& api,
                                     const std::function<void(const Prompt&)>& onPrompt, qsizetype count) {
    QList<ComposerCommand> entries;
    const QPointer<ChatViewModel> target(&chat);
    const QPointer<CatalogStore> store(&catalog);
    // Without a query only the first few are shown: the others are not worth scanning for variables.
    for (const Prompt& prompt : catalog.prompts().mid(0, count)) {
        const QList<QString> variables = PromptTemplate::variables(prompt.body);
        const QString subtitle = variables.isEmpty()
                                     ? leadingCharacters(prompt.body, promptSubtitleCharacters)
                                     : QStringLiteral("variables : ") + QStringList(variables).join(u", ");
        std::function<void()> run;
        // A prompt without variables is inserted as it stands and marked as used. One with
        // variables goes to onPrompt instead, and nothing is marked here.
        if (variables.isEmpty()) {
            // The API client is kept as a plain pointer, so it has to outlive the entries; the
            // chat and the catalogue are checked at run time.
            run = [target, store, api = &api, prompt] {
                if (!target) {
                    return;
                }
                target->insertText(prompt.body);
                if (store) {
                    markPromptUsed(*api, prompt.id, store);
                }
            };
        } else {
            run = [onPrompt, prompt] {
                if (onPrompt) {
                    onPrompt(prompt);
                }
            };
        }
        entries.append({QStringLiteral("prompt:") + prompt.id, ComposerCommand::Kind::prompt, prompt.title,
                        subtitle, QStringLiteral("text.quote"), std::nullopt, std::nullopt, std::move(run)});
    }
    return entries;
}

QList<ComposerCommand> presetEntries(ChatViewModel& chat, const CatalogStore& catalog) {
    QList<ComposerCommand> entries;
    const QPointer<ChatViewModel> target(&chat);
    // An absent preset id equals no preset's id, so every row then gets an empty circle.
    const std::optional<QString>& active = chat.settings().presetId;
    for (const Preset& preset : catalog.presets()) {
        entries.append({QStringLiteral("preset:") + preset.id, ComposerCommand::Kind::preset, preset.name,
                        preset.description.value_or(QString()), QStringLiteral("slider.horizontal.3"),
                        std::nullopt, active == preset.id, [target, id = preset.id] {
                            if (!target) {
                                return;
                            }
                            TurnSettings settings = target->settings();
                            // Choosing the active preset clears it: with "a" active, running "a"
                            // leaves none and running "b" switches to "b". The comparison uses the
                            // settings of that moment, not those the list was built from.
                            settings.presetId = settings.presetId == id ? std::nullopt : std::optional(id);
                            target->setSettings(settings);
                        }});
    }
    return entries;
}

// Changes one field of the chat's settings, read when the entry runs.
template <typename Change> std::function<void()> changeSettings(ChatViewModel& chat, Change change) {
    return [target = QPointer<ChatViewModel>(&chat), change] {
        if (!target) {
            return;
        }
        // A copy is changed and handed back whole, so other fields altered since the list was
        // built are kept.
        TurnSettings settings = target->settings();
        change(settings);
        target->setSettings(settings);
    };
}

// The two general switches must stay first: without a query, composerCommands() keeps the first
// two tool entries.
QList<ComposerCommand> toolEntries(ChatViewModel& chat, const CatalogStore& catalog) {
    const TurnSettings& settings = chat.settings();
    QList<ComposerCommand> entries;
    entries.append({QStringLiteral("tool:web"), ComposerCommand::Kind::tool, QStringLiteral("Recherche web"),
                    QStringLiteral("le modèle cherche avant de répondre"), QStringLiteral("globe"),
                    std::nullopt, settings.webSearch, changeSettings(chat, [](TurnSettings& changed) {
                        changed.webSearch = !changed.webSearch;
                    })});
    entries.append(
        {QStringLiteral("tool:all"), ComposerCommand::Kind::tool, QStringLiteral("Outils"),
         QStringLiteral("activer ou désactiver tous les outils"), QStringLiteral("wrench.and.screwdriver"),
         std::nullopt, settings.toolsEnabled,
         changeSettings(chat, [](TurnSettings& changed) { changed.toolsEnabled = !changed.toolsEnabled; })});
    // Names every server tool, the web search included although it gets no row below, because
    // toggled() is given the full list. The closures hold a copy from the time of building.
    QStringList listed;
    for (const ToolInfo& tool : catalog.settings().tools) {
        listed.append(tool.name);
    }
    for (const ToolInfo& tool : catalog.settings().tools) {
        // "tool:web" stands for the web search.
        if (tool.name == TurnSettings::webSearchTool) {
            continue;
        }
        entries.append({QStringLiteral("tool:") + tool.name, ComposerCommand::Kind::tool,
                        toolLabel(tool.name), tool.name, toolSymbol(tool.name), std::nullopt,
                        ToolSelection::allows(settings.toolNames, tool.name),
                        changeSettings(chat, [name = tool.name, listed](TurnSettings& changed) {
                            changed.toolNames = ToolSelection::toggled(changed.toolNames, name, listed);
                        })});
    }
    return entries;
}

// Matching looks at the title alone, so a tool is found by its label and not by the raw name in
// its subtitle.
QList<ComposerCommand> ranked(const QList<ComposerCommand>& entries, const QString& query, qsizetype limit) {
    return rankByFuzzyTitle(
        entries, query, [](const ComposerCommand& entry) { return QStringView(entry.title); }, limit);
}

} // namespace

// Trims both ends and leaves inner blanks alone: "  mon texte " becomes "mon texte". On blanks
// alone `start` meets `end` and the result is empty, which the caller treats as no query.
QString trimmedQuery(const QString& query) {
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isBlank(query.at(start))) {
        ++start;
    }
    while (end > start && isBlank(query.at(end - 1))) {
        --end;
    }
    return query.mid(start, end - start);
}

void markPromptUsed(APIClient& api, const QString& promptId, QObject* context) {
    PromptEndpoints::PromptPatch patch;
    patch.used = true;
    // The empty handler drops the outcome, so a failed update goes unreported here.
    PromptEndpoints::updatePrompt(api, promptId, patch, context, [](const Result<void, APIError>&) {});
}

} // namespace ComposerCommands

QList<ComposerCommand> composerCommands(const ComposerTrigger& trigger, ChatViewModel& chat,
                                        CatalogStore& catalog, APIClient& api,
                                        std::function<void(const Prompt&)> onPrompt) {
    using namespace ComposerCommands;
    if (!trigger.isActive()) {
        return {};
    }
    const bool mention = trigger.kind == ComposerTrigger::Kind::mention;
    // A mention's query is used as typed; the slash query loses its outer blanks, so "/" followed
    // by spaces still gives the short default list.
    const QString query = mention ? trigger.query : trimmedQuery(trigger.query);
    QList<ComposerCommand> models = modelEntries(query, mention, chat, catalog);
    if (mention) {
        return models;
    }
    // With a query, each prompt is needed since ranking must see every title; without one, the
    // limit saves scanning bodies that would not be shown.
    QList<ComposerCommand> prompts =
        promptEntries(chat, catalog, api, onPrompt, query.isEmpty() ? promptsWithoutQuery : -1);
    QList<ComposerCommand> presets = presetEntries(chat, catalog);
    QList<ComposerCommand> tools = toolEntries(chat, catalog);
    if (query.isEmpty()) {
        prompts = prompts.mid(0, promptsWithoutQuery);
        presets = presets.mid(0, presetsShown);
        tools = tools.mid(0, 2);
    } else {
        // Limits apply after ranking, so a good match far down the catalogue is not cut off early.
        // Models are left out here because the index has already searched and capped them.
        prompts = ranked(prompts, query, promptsWithQuery);
        presets = ranked(presets, query, presetsShown);
        tools = ranked(tools, query, toolsWithQuery);
    }
    // Entries of one kind must stay together: the list opens a section wherever the kind changes,
    // so mixing them would repeat headings.
    QList<ComposerCommand> entries = prompts;
    entries += presets;
    entries += models;
    entries += tools;
    return entries;
}

} // namespace parlane
