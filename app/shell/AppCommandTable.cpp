/*
 * Holds the menu items as one table and answers questions about them without touching a widget.
 * buildEntries() writes the rows, entries() completes and caches them on first use, and entry()
 * finds a row by its command. isEnabled() weighs a row's requirement against a snapshot of the
 * window's state, so the same snapshot gives the same answer. The remaining functions compute
 * small values for the menu builder: titles, text scales and the last answer.
 */
#include "shell/AppCommandTable.h"

#include "api/ServerConfiguration.h"
#include "services/AppShortcuts.h"
#include "shell/Preferences.h"

#include <algorithm>

namespace parlane::AppCommandTable {

namespace {

using C = MenuCommand;
using M = MenuName;
using R = MenuRequirement;
using A = ShortcutAction;

// The base form, taking a literal key sequence. The name gains the "menu-" prefix here, so rows
// give it without: "quit" becomes "menu-quit".
MenuEntry item(C command, M menu, const char16_t* title, QKeySequence key, R requirement, const char* name) {
    return {command,        menu,        QString::fromUtf16(title),
            std::move(key), requirement, QStringLiteral("menu-") + QLatin1String(name)};
}

// Takes a shortcut action and looks up its key in AppShortcuts, so a key listed there is not
// repeated in the table. The type of the fifth argument picks the overload.
MenuEntry item(C command, M menu, const char16_t* title, A action, R requirement, const char* name) {
    return item(command, menu, title, AppShortcuts::key(action), requirement, name);
}

// Works on its own copy of the row and returns it, so it can wrap an item() call directly in the
// list.
MenuEntry toggle(MenuEntry entry) {
    entry.checkable = true;
    return entry;
}

MenuEntry submenu(MenuEntry entry) {
    entry.submenu = true;
    return entry;
}

QList<MenuEntry> buildEntries() {
    // An empty sequence means the item has no shortcut; its type also selects the key sequence
    // overload of item().
    const QKeySequence none;
    return {
        item(C::newConversation, M::file, u"Nouvelle conversation", A::newConversation, R::signedIn,
             "new-conversation"),
        item(C::newWindow, M::file, u"Nouvelle fenêtre", A::newWindow, R::always, "new-window"),
        submenu(item(C::openConversation, M::file, u"Ouvrir une conversation", none, R::window,
                     "open-conversation")),
        item(C::openInNewWindow, M::file, u"Ouvrir dans une nouvelle fenêtre", A::openInNewWindow,
             R::windowConversation, "open-in-new-window"),
        item(C::quickChat, M::file, u"Chat rapide", A::quickChat, R::signedIn, "quick-chat"),
        submenu(
            item(C::exportConversation, M::file, u"Exporter la conversation", none, R::chatDetail, "export")),
        item(C::exportMarkdown, M::file, u"Markdown…", A::exportMarkdown, R::chatDetail, "export-markdown"),
        item(C::exportPdf, M::file, u"PDF…", A::exportPdf, R::chatDetail, "export-pdf"),
        item(C::exportJson, M::file, u"JSON…", none, R::chatDetail, "export-json"),
        item(C::closeWindow, M::file, u"Fermer la fenêtre", QKeySequence(Qt::CTRL | Qt::Key_W), R::always,
             "close-window"),
        item(C::quit, M::file, u"Quitter", QKeySequence(Qt::CTRL | Qt::Key_Q), R::always, "quit"),
        item(C::search, M::edit, u"Rechercher dans les conversations", A::search, R::signedIn, "search"),
        item(C::palette, M::edit, u"Centre de commandes", A::palette, R::signedIn, "palette"),
        item(C::settings, M::edit, u"Réglages…", A::settings, R::always, "settings"),
        item(C::textBigger, M::view, u"Agrandir le texte", A::textBigger, R::always, "text-bigger"),
        item(C::textSmaller, M::view, u"Réduire le texte", A::textSmaller, R::always, "text-smaller"),
        item(C::textActual, M::view, u"Taille réelle", A::textActual, R::always, "text-actual"),
        toggle(
            item(C::showReasoning, M::view, u"Afficher le raisonnement", none, R::always, "show-reasoning")),
        toggle(item(C::showDock, M::view, u"Dock des modèles favoris", none, R::always, "show-dock")),
        item(C::fullScreen, M::view, u"Plein écran", A::fullScreen, R::always, "full-screen"),
        item(C::panelInspector, M::view, u"Panneau : contexte", A::panelInspector, R::chat,
             "panel-inspector"),
        item(C::panelTimeline, M::view, u"Panneau : chronologie et relecture", A::panelTimeline, R::chat,
             "panel-timeline"),
        item(C::panelLens, M::view, u"Panneau : Vovodavi Voru", A::panelLens, R::chat, "panel-lens"),
        item(C::panelBranches, M::view, u"Panneau : branches", A::panelBranches, R::chat, "panel-branches"),
        item(C::refresh, M::view, u"Actualiser", A::refresh, R::signedIn, "refresh"),
        item(C::focusComposer, M::conversation, u"Placer le curseur dans le message", A::focusComposer,
             R::signedIn, "focus-composer"),
        item(C::stop, M::conversation, u"Arrêter la génération", A::stop, R::chatBusy, "stop"),
        item(C::regenerate, M::conversation, u"Régénérer la dernière réponse", A::regenerate,
             R::chatIdleAnswer, "regenerate"),
        item(C::copyLastAnswer, M::conversation, u"Copier la dernière réponse", A::copyLastAnswer,
             R::chatAnswer, "copy-last-answer"),
        item(C::modelPicker, M::conversation, u"Choisir le modèle…", A::modelPicker, R::chat, "model-picker"),
        submenu(item(C::model, M::conversation, u"Modèle", none, R::chat, "model")),
        toggle(item(C::webSearch, M::conversation, u"Recherche web", A::webSearch, R::chat, "web-search")),
        toggle(item(C::tools, M::conversation, u"Outils", none, R::chat, "tools")),
        item(C::lensLastAnswer, M::conversation, u"Vovodavi Voru sur la dernière réponse", none,
             R::chatAnswer, "lens-last-answer"),
        submenu(item(C::routing, M::conversation, u"Routage", none, R::chat, "routing")),
        item(C::explorer, M::conversation, u"Explorateur de modèles", A::explorer, R::signedIn, "explorer"),
        item(C::arena, M::conversation, u"Arena", A::arena, R::signedIn, "arena"),
        item(C::constellation, M::conversation, u"Constellation", A::constellation, R::signedIn,
             "constellation"),
        item(C::shortcuts, M::help, u"Raccourcis clavier", A::shortcuts, R::always, "shortcuts"),
        item(C::help, M::help, u"", none, R::always, "help"),
    };
}

} // namespace

// The table is built once, on the first call, and lives until the program ends, so references to
// its rows may be kept. Shortcut keys are therefore read once as well. The help row is written
// with a blank title and receives its real one here, from the default server's host.
const QList<MenuEntry>& entries() {
    static const QList<MenuEntry> table = [] {
        QList<MenuEntry> built = buildEntries();
        for (MenuEntry& entry : built) {
            if (entry.command == C::help) {
                entry.title = helpTitle();
            }
        }
        return built;
    }();
    return table;
}

// Every MenuCommand needs a row in buildEntries(): the search result is dereferenced directly,
// with no answer for a command that has none. Add the row together with the enumerator.
const MenuEntry& entry(MenuCommand command) {
    const QList<MenuEntry>& all = entries();
    return *std::find_if(all.begin(), all.end(),
                         [command](const MenuEntry& e) { return e.command == command; });
}

// A command returned here means the section already has an item in the menu, which then takes the
// section's key as well. nullopt tells the builder to add an item for the section.
std::optional<MenuCommand> sectionCommand(LibrarySection section) {
    switch (section) {
    case LibrarySection::models:
        return C::explorer;
    case LibrarySection::compare:
        return C::arena;
    default:
        return std::nullopt;
    }
}

// Evaluates one requirement against the snapshot. The chat cases build on the combined value
// below, so a chat flag left set without a session or a split view enables nothing.
bool isEnabled(MenuRequirement requirement, const MenuContext& context) {
    // A window publishes a chat only while it shows its split view, and only signed in.
    const bool chat = context.signedIn && context.window && context.chat;
    switch (requirement) {
    case R::always:
        return true;
    case R::signedIn:
        return context.signedIn;
    case R::window:
        return context.signedIn && context.window;
    case R::windowConversation:
        return context.signedIn && context.window && context.windowConversation;
    case R::chat:
        return chat;
    case R::chatDetail:
        return chat && context.chatDetail;
    // Busy is simply a chat that is not idle. A default context has chatIdle set but no chat, so
    // neither the busy nor the idle case holds for it.
    case R::chatBusy:
        return chat && !context.chatIdle;
    // Stricter than chatAnswer, which ignores the phase: while a new answer is being written, the
    // last one can be copied but not regenerated.
    case R::chatIdleAnswer:
        return chat && context.chatIdle && context.chatAnswer;
    case R::chatAnswer:
        return chat && context.chatAnswer;
    }
    // Reached only by a value outside the enumeration, which stays disabled.
    return false;
}

bool isEnabled(MenuCommand command, const MenuContext& context) {
    return isEnabled(entry(command).requirement, context);
}

// Appends the route to the name for two known routes. A model named "X" on the route "local"
// becomes "X · local"; with the route "Local" it stays "X", since the comparison is
// case-sensitive.
QString modelTitle(const AIModel& model) {
    // Exact routes only: a route spelled otherwise names no known way to reach the model.
    if (model.route == u"openrouter") {
        return model.displayName + QStringLiteral(" · OpenRouter");
    }
    if (model.route == u"local") {
        return model.displayName + QStringLiteral(" · local");
    }
    return model.displayName;
}

// One step up, held at the maximum: 1.0 becomes 1.1 if the maximum allows it, and at the maximum
// itself the result no longer changes.
double biggerTextScale(double current) {
    return std::min(current + textScaleStep, Preferences::maxTextScale);
}

// The mirror of the step up, held at the minimum. Each function checks only the bound it moves
// towards.
double smallerTextScale(double current) {
    return std::max(current - textScaleStep, Preferences::minTextScale);
}

// Searches from the newest message back and returns a copy, so the result stays valid when the
// list changes. For user, assistant, user it returns the middle message; an empty list, or one
// with no assistant message, gives nullopt.
std::optional<Message> lastAnswer(const QList<Message>& messages) {
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (it->role == MessageRole::Assistant) {
            return *it;
        }
    }
    return std::nullopt;
}

QString helpTitle() {
    return QStringLiteral("Ouvrir ") + ServerConfiguration::defaultConfiguration().host();
}

// Qt menus read a single "&" as the mark of a mnemonic and hide it, so "R&D" has to be passed as
// "R&&D". The text is copied first because replace() edits in place.
QString menuText(const QString& text) {
    QString doubled = text;
    return doubled.replace(u'&', QStringLiteral("&&"));
}

} // namespace parlane::AppCommandTable
