#include "palette/PaletteSources.h"

#include "catalog/CatalogStore.h"
#include "catalog/ModelQuery.h"
#include "catalog/RecentModels.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerCommands.h"
#include "chat/ConversationStore.h"
#include "design/ModelTexts.h"
#include "models/Format.h"
#include "palette/PaletteActions.h"
#include "shell/AppEnvironment.h"
#include "shell/AppShortcuts.h"
#include "shell/WindowModel.h"
#include "text/PromptTemplate.h"

#include <QSet>

#include <memory>

namespace parlane {

namespace {

using Section = PaletteItem::Section;

QList<PaletteItem> offered(QList<PaletteItem> items, const PaletteContext& context) {
    if (context.offers) {
        items.removeIf([&context](const PaletteItem& item) { return !context.offers(item); });
    }
    return items;
}

PaletteItem modelItem(const AIModel& model, const PaletteContext& context) {
    const QPointer<ChatViewModel> chat = context.chat;
    const QPointer<WindowModel> window = &context.window;
    return PaletteItem{QStringLiteral("model:") + model.id,
                       Section::models,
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

QList<PaletteItem> conversationItems(const PaletteContext& context) {
    const QPointer<WindowModel> window = &context.window;
    const QList<Conversation>& conversations = context.environment.conversations().items();
    QList<PaletteItem> items;
    items.reserve(conversations.size());
    for (const Conversation& conversation : conversations) {
        items.append(PaletteItem{QStringLiteral("conv:") + conversation.id, Section::conversations,
                                 conversation.title, QString(), QStringLiteral("bubble.left"), std::nullopt,
                                 [window, id = conversation.id] {
                                     if (window) {
                                         window->setDestination(Destination::chat(id));
                                     }
                                 }});
    }
    return items;
}

QList<PaletteItem> projectItems(const PaletteContext& context) {
    const QPointer<WindowModel> window = &context.window;
    const QPointer<AppEnvironment> environment = &context.environment;
    QList<PaletteItem> items;
    for (const Project& project : context.environment.catalog().projects()) {
        const QString subtitle = project.conversationCount ? QString::number(*project.conversationCount) +
                                                                 QStringLiteral(" conversations")
                                                           : QStringLiteral("Projet");
        items.append(PaletteItem{
            QStringLiteral("project:") + project.id, Section::projects,
            QStringLiteral("Nouvelle conversation dans « ") + project.name + QStringLiteral(" »"), subtitle,
            QStringLiteral("folder"), std::nullopt, [window, environment, id = project.id] {
                if (!window || !environment) {
                    return;
                }
                window->newConversation();
                environment->chatModel(std::nullopt, window->draftKey()).setProjectId(id);
            }});
    }
    return items;
}

QList<PaletteItem> promptItems(const PaletteContext& context) {
    // One copy of the context for all the prompt entries.
    const auto shared = std::make_shared<const PaletteContext>(context);
    QList<PaletteItem> items;
    for (const Prompt& prompt : context.environment.catalog().prompts()) {
        items.append(PaletteItem{QStringLiteral("prompt:") + prompt.id, Section::prompts, prompt.title,
                                 QString(), QStringLiteral("text.quote"), std::nullopt,
                                 [prompt, shared] { choosePrompt(prompt, *shared); }});
    }
    return items;
}

QList<PaletteItem> settingsItems(const PaletteContext& context) {
    QList<PaletteItem> items;
    for (SettingsTab tab : allSettingsTabs()) {
        const QString subtitle = tab == SettingsTab::general
                                     ? AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::settings))
                                     : QString();
        items.append(PaletteItem{QStringLiteral("settings:") + rawValue(tab), Section::settings,
                                 QStringLiteral("Réglages : ") + title(tab), subtitle, symbol(tab),
                                 std::nullopt, [open = context.openSettingsTab, tab] {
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
        if (!seen.contains(model.id)) {
            seen.insert(model.id);
            items.append(modelItem(model, context));
        }
    }
    return offered(items, context).mid(0, PaletteLimits::modelsWithoutQuery);
}

QList<PaletteItem> searchedModelItems(const QString& query, const PaletteContext& context) {
    ModelQuery search;
    search.text = query;
    const ModelSearchIndex::Results results = context.environment.catalog().index().search(search);
    QList<PaletteItem> items;
    for (qsizetype at = 0; at < results.size() && items.size() < PaletteLimits::models; ++at) {
        PaletteItem item = modelItem(results[at], context);
        if (!context.offers || context.offers(item)) {
            items.append(std::move(item));
        }
    }
    return items;
}

// Subtitles that cost a locale format or a pattern match are written only for the entries kept.
void fillSubtitles(QList<PaletteItem>& items, const PaletteContext& context) {
    const ConversationStore& store = context.environment.conversations();
    const CatalogStore& catalog = context.environment.catalog();
    for (PaletteItem& item : items) {
        if (item.section == Section::conversations) {
            if (const std::optional<Conversation> conversation = store.findConversation(item.id.mid(5))) {
                item.subtitle = Format::relative(conversation->lastActivityAt(), context.now);
            }
        } else if (item.section == Section::prompts) {
            for (const Prompt& prompt : catalog.prompts()) {
                if (QStringView(item.id).mid(7) == prompt.id) {
                    item.subtitle = PromptTemplate::variables(prompt.body).isEmpty()
                                        ? QStringLiteral("insérer dans le message")
                                        : QStringLiteral("variables à remplir");
                    break;
                }
            }
        }
    }
}

} // namespace

void choosePrompt(const Prompt& prompt, const PaletteContext& context) {
    ChatViewModel* chat = context.chat;
    if (chat == nullptr) {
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
        chat->insertText(prompt.body);
        ComposerCommands::markPromptUsed(context.environment.api(), prompt.id,
                                         &context.environment.catalog());
    }
    context.window.requestComposerFocus();
}

QList<PaletteItem> buildPaletteItems(const QString& query, const PaletteContext& context) {
    const QString trimmed = ComposerCommands::trimmedQuery(query);
    const QList<PaletteItem> actions = offered(paletteActions(context), context);
    const QList<PaletteItem> settings = offered(settingsItems(context), context);
    const QList<PaletteItem> projects = offered(projectItems(context), context);
    const QList<PaletteItem> prompts = offered(promptItems(context), context);
    const QList<PaletteItem> conversations = offered(conversationItems(context), context);

    QList<PaletteItem> list;
    if (trimmed.isEmpty()) {
        list = actions.mid(0, PaletteLimits::actionsWithoutQuery);
        list += conversations.mid(0, PaletteLimits::conversationsWithoutQuery);
        list += quickModelItems(context);
        list += settings.mid(0, PaletteLimits::settingsWithoutQuery);
    } else {
        list = rankPaletteItems(actions, PaletteLimits::actions, trimmed);
        list += rankPaletteItems(conversations, PaletteLimits::conversations, trimmed);
        list += searchedModelItems(trimmed, context);
        list += rankPaletteItems(projects, PaletteLimits::projects, trimmed);
        list += rankPaletteItems(prompts, PaletteLimits::prompts, trimmed);
        list += rankPaletteItems(settings, PaletteLimits::settings, trimmed);
    }
    fillSubtitles(list, context);
    return list;
}

} // namespace parlane
