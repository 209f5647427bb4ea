#pragma once
// The menu bar's items as data: each command's menu, title, key and the condition that enables it,
// and the few texts and numbers the menus compute. AppCommands builds the menus from this table and
// re-evaluates the conditions from a window's state; nothing here touches a widget.
#include "models/AIModel.h"
#include "models/Message.h"
#include "shell/LibrarySection.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

enum class MenuCommand {
    newConversation,
    newWindow,
    openConversation,
    openInNewWindow,
    quickChat,
    exportConversation,
    exportMarkdown,
    exportPdf,
    exportJson,
    closeWindow,
    quit,
    search,
    palette,
    settings,
    textBigger,
    textSmaller,
    textActual,
    showReasoning,
    showDock,
    fullScreen,
    panelInspector,
    panelTimeline,
    panelLens,
    panelBranches,
    refresh,
    focusComposer,
    stop,
    regenerate,
    copyLastAnswer,
    modelPicker,
    model,
    webSearch,
    tools,
    lensLastAnswer,
    routing,
    explorer,
    arena,
    constellation,
    shortcuts,
    help,
};

enum class MenuName { file, edit, view, conversation, help };

// What enables an item, from the least to the most demanding.
enum class MenuRequirement {
    always,
    signedIn,
    // The window shows its split view (so the owner is signed in).
    window,
    // The window shows a conversation that has an id.
    windowConversation,
    // The window shows a chat.
    chat,
    // The chat's detail has loaded.
    chatDetail,
    // The chat is writing an answer.
    chatBusy,
    // The chat is idle and holds an answer.
    chatIdleAnswer,
    // The chat holds an answer.
    chatAnswer,
};

// The state the conditions read: the session, and the window whose menu bar it is.
struct MenuContext {
    bool signedIn = false;
    bool window = false;
    bool windowConversation = false;
    bool chat = false;
    bool chatDetail = false;
    bool chatIdle = true;
    bool chatAnswer = false;
    bool operator==(const MenuContext&) const = default;
};

struct MenuEntry {
    MenuCommand command;
    MenuName menu;
    QString title;
    QKeySequence key;
    MenuRequirement requirement;
    // Object name of the item's action ("menu-new-conversation"), found by tests.
    QString objectName;
    // A switch with a check mark.
    bool checkable = false;
    // Opens a submenu.
    bool submenu = false;
};

namespace AppCommandTable {

// How many conversations "Ouvrir une conversation" lists, and models "Modèle".
inline constexpr int recentConversationCount = 15;
inline constexpr int quickModelCount = 24;
// How many library sections get an item (Ctrl+Alt+1…9).
inline constexpr int sectionItemCount = 9;
// The item that opens a library section by its own command ("Explorateur de modèles", "Arena"): the
// menu lists that section once, under that item, whose second key is the section's Ctrl+Alt+digit.
std::optional<MenuCommand> sectionCommand(LibrarySection section);
// The text size one step of "Agrandir" / "Réduire" adds or removes.
inline constexpr double textScaleStep = 0.1;
// The size of the copied answer's rich text.
inline constexpr double copiedAnswerFontSize = 13;

// Every command in menu order, separators left to the builder.
const QList<MenuEntry>& entries();
const MenuEntry& entry(MenuCommand command);
bool isEnabled(MenuRequirement requirement, const MenuContext& context);
bool isEnabled(MenuCommand command, const MenuContext& context);

// The model's item in "Modèle": its name, then " · OpenRouter" or " · local" for those exact routes.
QString modelTitle(const AIModel& model);
// The text scale after a step up, a step down, or the actual size.
double biggerTextScale(double current);
double smallerTextScale(double current);
// The last message of `messages` written by the assistant.
std::optional<Message> lastAnswer(const QList<Message>& messages);
// The help item's title: "Ouvrir" and the default server's host.
QString helpTitle();
// A title from outside (a conversation's, a model's) as a menu shows it verbatim: "&" doubled.
QString menuText(const QString& text);

} // namespace AppCommandTable

} // namespace parlane
