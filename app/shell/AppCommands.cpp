/*
 * Builds a window's menu bar from the command table, keeps the items in step with the window's
 * state and carries out the chosen command. build() registers an action per command;
 * connectState() then routes session, destination, chat and preference changes to refresh().
 * refresh() takes a MenuContext snapshot and updates enabling, visibility and check marks from it.
 * A triggered item goes to run(), which takes a fresh snapshot before it acts, then posts to the
 * window command bus, calls a service or changes the chat or the preferences. Three submenus are
 * filled only as they open.
 */
#include "shell/AppCommands.h"

#include "chat/ChatViewModel.h"
#include "chat/CopyMessageText.h"
#include "panels/ContextPanel.h"
#include "services/AppEnvironment.h"
#include "services/AppShortcuts.h"
#include "shell/Preferences.h"
#include "shell/TextEditCommands.h"
#include "shell/WindowCommandBus.h"
#include "shell/WindowModel.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>

namespace parlane {

namespace {

using AppCommandsC = MenuCommand;

// The letter after "&" opens the menu with Alt. The letters must stay distinct: A belongs to
// Affichage, so Aide uses its d.
const QMap<MenuName, QString>& menuTitles() {
    static const QMap<MenuName, QString> titles{
        {MenuName::file, QStringLiteral("&Fichier")},
        {MenuName::edit, QStringLiteral("&Édition")},
        {MenuName::view, QStringLiteral("&Affichage")},
        {MenuName::conversation, QStringLiteral("&Conversation")},
        {MenuName::help, QStringLiteral("Ai&de")},
    };
    return titles;
}

// The items of each menu in order; a nullopt is a separator. The export formats sit in their submenu.
const QMap<MenuName, QList<std::optional<MenuCommand>>>& layout() {
    // A QMap iterates in key order, so the menus appear in the order of the MenuName enumerators,
    // not of these lines. The separator closing the conversation menu divides its commands from
    // the library sections that addSectionItems() appends. A command placed here also needs its
    // row in the command table.
    static const QMap<MenuName, QList<std::optional<MenuCommand>>> menus{
        {MenuName::file,
         {AppCommandsC::newConversation, AppCommandsC::newWindow, std::nullopt,
          AppCommandsC::openConversation, AppCommandsC::openInNewWindow, AppCommandsC::quickChat,
          std::nullopt, AppCommandsC::exportConversation, std::nullopt, AppCommandsC::closeWindow,
          AppCommandsC::quit}},
        {MenuName::edit, {AppCommandsC::search, AppCommandsC::palette, std::nullopt, AppCommandsC::settings}},
        {MenuName::view,
         {AppCommandsC::textBigger, AppCommandsC::textSmaller, AppCommandsC::textActual,
          AppCommandsC::showReasoning, AppCommandsC::showDock, std::nullopt, AppCommandsC::panelInspector,
          AppCommandsC::panelTimeline, AppCommandsC::panelLens, AppCommandsC::panelBranches, std::nullopt,
          AppCommandsC::refresh, std::nullopt, AppCommandsC::fullScreen}},
        {MenuName::conversation,
         {AppCommandsC::focusComposer, AppCommandsC::stop, AppCommandsC::regenerate,
          AppCommandsC::copyLastAnswer, std::nullopt, AppCommandsC::modelPicker, AppCommandsC::model,
          AppCommandsC::webSearch, AppCommandsC::tools, AppCommandsC::lensLastAnswer, AppCommandsC::routing,
          std::nullopt, AppCommandsC::explorer, AppCommandsC::arena, AppCommandsC::constellation,
          std::nullopt}},
        {MenuName::help, {AppCommandsC::shortcuts, AppCommandsC::help}},
    };
    return menus;
}

// Names the panel tab an item depends on, so that refresh() can hide the item when that tab is not
// available. The lens has two items, its panel and the one for the last answer, and both disappear
// together.
std::optional<PanelTab> panelTabOf(MenuCommand command) {
    switch (command) {
    case AppCommandsC::panelInspector:
        return PanelTab::inspector;
    case AppCommandsC::panelTimeline:
        return PanelTab::timeline;
    case AppCommandsC::panelLens:
    case AppCommandsC::lensLastAnswer:
        return PanelTab::lens;
    case AppCommandsC::panelBranches:
        return PanelTab::branches;
    default:
        return std::nullopt;
    }
}

// Commands that need nothing more than a post on the bus. run() tries this mapping before its
// switch, so a command listed here does not reach a case there. newConversation is absent because
// it may have to open a window instead.
std::optional<WindowCommand> windowCommandOf(MenuCommand command) {
    switch (command) {
    case AppCommandsC::search:
        return WindowCommand::search;
    case AppCommandsC::palette:
        return WindowCommand::palette;
    case AppCommandsC::focusComposer:
        return WindowCommand::focusComposer;
    case AppCommandsC::modelPicker:
        return WindowCommand::modelPicker;
    case AppCommandsC::panelInspector:
        return WindowCommand::panelInspector;
    case AppCommandsC::panelTimeline:
        return WindowCommand::panelTimeline;
    case AppCommandsC::panelLens:
        return WindowCommand::panelLens;
    case AppCommandsC::panelBranches:
        return WindowCommand::panelBranches;
    case AppCommandsC::explorer:
        return WindowCommand::explorer;
    case AppCommandsC::arena:
        return WindowCommand::arena;
    case AppCommandsC::constellation:
        return WindowCommand::constellation;
    default:
        return std::nullopt;
    }
}

// Maps the three format items. Their parent, exportConversation, only opens the submenu and has no
// format.
std::optional<ExportFormat> exportFormatOf(MenuCommand command) {
    switch (command) {
    case AppCommandsC::exportMarkdown:
        return ExportFormat::markdown;
    case AppCommandsC::exportPdf:
        return ExportFormat::pdf;
    case AppCommandsC::exportJson:
        return ExportFormat::json;
    default:
        return std::nullopt;
    }
}

} // namespace

// Parented to the window, which therefore destroys it. The window and the services are kept by
// reference, so the services must live as long as this object.
AppCommands::AppCommands(MainWindow& window, MainWindow::Services& services)
    : QObject(&window)
    , m_window(window)
    , m_services(services) {
    setObjectName(QStringLiteral("app-commands"));
    // The actions must exist before connectState(), which ends in a refresh that looks them up by
    // command.
    build();
    connectState();
    refresh();
}

void AppCommands::build() {
    QMenuBar* bar = m_window.menuBar();
    bar->setObjectName(QStringLiteral("menu-bar"));
    for (auto it = layout().cbegin(); it != layout().cend(); ++it) {
        QMenu* menu = bar->addMenu(menuTitles().value(it.key()));
        m_menus.insert(it.key(), menu);
        // Runs before the loop over the layout, because items are appended in the order of
        // creation.
        if (it.key() == MenuName::edit) {
            // The standard text-editing group comes first, its separator after it.
            m_textEdits = new TextEditCommands(m_window, *menu);
        }
        for (const std::optional<MenuCommand>& command : it.value()) {
            if (command) {
                addItem(menu, *command);
            } else {
                menu->addSeparator();
            }
        }
        // Enabling follows every change already; the submenus fill as they open.
        connect(menu, &QMenu::aboutToShow, this, &AppCommands::refresh);
    }
    // Has to come after the loop: sections that share a command add their key to an action that
    // must already be registered.
    addSectionItems(m_menus.value(MenuName::conversation));
}

// Creates the item for a command and registers it in m_actions, through which refresh() and run()
// reach it later. A submenu entry yields the menu's own action, so disabling that action closes
// off the whole submenu.
QAction* AppCommands::addItem(QMenu* menu, MenuCommand command) {
    const MenuEntry& entry = AppCommandTable::entry(command);
    QAction* action = nullptr;
    if (entry.submenu) {
        QMenu* sub = menu->addMenu(entry.title);
        sub->setObjectName(entry.objectName + QStringLiteral("-menu"));
        action = sub->menuAction();
        // The formats go through addItem() too, so they get their own shortcuts and are enabled
        // and disabled like any other item.
        if (command == AppCommandsC::exportConversation) {
            for (const MenuCommand format :
                 {AppCommandsC::exportMarkdown, AppCommandsC::exportPdf, AppCommandsC::exportJson}) {
                addItem(sub, format);
            }
        } else if (command == AppCommandsC::openConversation) {
            connect(sub, &QMenu::aboutToShow, this, &AppCommands::fillRecentConversations);
        } else if (command == AppCommandsC::model) {
            connect(sub, &QMenu::aboutToShow, this, &AppCommands::fillModels);
        } else if (command == AppCommandsC::routing) {
            connect(sub, &QMenu::aboutToShow, this, &AppCommands::fillRouting);
        }
    } else {
        action = menu->addAction(entry.title);
        action->setShortcut(entry.key);
        action->setCheckable(entry.checkable);
        // Qt flips a checkable action before it emits triggered, so run() already finds the new
        // state in isChecked().
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
    }
    action->setObjectName(entry.objectName);
    m_actions.insert(command, action);
    return action;
}

// Gives the first nine library sections their numbered keys. Positions count from 1 for the key
// and from 0 in the list, so position 1 reads section 0; the list must hold at least nine
// sections.
void AppCommands::addSectionItems(QMenu* menu) {
    const QList<LibrarySection>& sections = allLibrarySections();
    for (int position = 1; position <= AppCommandTable::sectionItemCount; ++position) {
        const LibrarySection section = sections.at(position - 1);
        if (const std::optional<MenuCommand> command = AppCommandTable::sectionCommand(section)) {
            QAction* shown = m_actions.value(*command);
            // setShortcuts() replaces the whole list, so the item's present key is passed along
            // with the new one. It stays first because a menu displays the first key.
            shown->setShortcuts({shown->shortcut(), AppShortcuts::sectionKey(position)});
            continue;
        }
        QAction* action = menu->addAction(title(section));
        action->setObjectName(QStringLiteral("menu-section-") + rawValue(section));
        action->setShortcut(AppShortcuts::sectionKey(position));
        connect(action, &QAction::triggered, this, [this, section] {
            // refresh() does not touch the section items, so the check happens at the click:
            // without a split view there is no window model and nothing happens.
            if (WindowModel* window = windowModel()) {
                window->setDestination(Destination::library(section));
            }
        });
        m_sectionActions.append(action);
    }
}

void AppCommands::connectState() {
    AppEnvironment& environment = m_services.environment;
    // The window's own handlers run first (they were connected before), so its split view and chat
    // are current when these run.
    connect(&environment.session(), &SessionStore::phaseChanged, this, &AppCommands::refresh);
    connect(&m_window.model(), &WindowModel::destinationChanged, this, &AppCommands::refresh);
    // A change of chat goes to followChat() rather than straight to refresh(), since the signals
    // being listened to must move to the new chat first.
    connect(&m_window, &MainWindow::activeChatChanged, this, &AppCommands::followChat);
    Preferences& preferences = environment.preferences();
    connect(&preferences, &Preferences::showReasoningChanged, this, &AppCommands::refresh);
    connect(&preferences, &Preferences::showDockChanged, this, &AppCommands::refresh);
    // Attaches to the chat that is already active, which will send no activeChatChanged of its
    // own.
    followChat();
}

// Moves the subscriptions from the previous chat to the active one. Without the disconnection, a
// chat no longer shown would go on triggering refreshes, and returning to it would connect it
// twice. With no active chat the list stays empty and only the refresh runs.
void AppCommands::followChat() {
    for (const QMetaObject::Connection& connection : std::as_const(m_chatConnections)) {
        disconnect(connection);
    }
    m_chatConnections.clear();
    m_followedChat = m_window.activeChat();
    if (ChatViewModel* followed = m_followedChat) {
        // The braced list deduces a single member pointer type, so a signal added here must have
        // the same signature as the others.
        for (const auto signal :
             {&ChatViewModel::phaseChanged, &ChatViewModel::messagesChanged, &ChatViewModel::detailChanged,
              &ChatViewModel::settingsChanged, &ChatViewModel::conversationIdChanged}) {
            m_chatConnections.append(connect(followed, signal, this, &AppCommands::refresh));
        }
    }
    refresh();
}

// The chat the menus act on. It is null while the window shows something other than its split
// view, even if a chat is still active behind it, and callers from submenu items must allow for
// that.
ChatViewModel* AppCommands::chat() const {
    return m_window.showsSplitView() ? m_window.activeChat() : nullptr;
}

// Null under the same condition as chat(), which lets callers use one check both for the view and
// for access to its model.
WindowModel* AppCommands::windowModel() const {
    return m_window.showsSplitView() ? &m_window.model() : nullptr;
}

// Takes the snapshot that the requirements are judged on. Flags of a missing window or chat keep
// their defaults, so the lack of a chat reads as idle with no answer.
MenuContext AppCommands::context() const {
    MenuContext context;
    context.signedIn = m_services.environment.session().phase() == SessionStore::Phase::SignedIn;
    const WindowModel* window = windowModel();
    context.window = window != nullptr;
    // All three parts are needed: a library section is not a chat, and a new conversation is a
    // chat that has no id yet.
    context.windowConversation =
        window != nullptr && window->destination().isChat() && window->destination().conversationId();
    if (const ChatViewModel* shown = chat()) {
        context.chat = true;
        context.chatDetail = shown->detail().has_value();
        // Any phase other than Idle counts as busy, so the stop item is available from the first
        // step of an answer to the last.
        context.chatIdle = shown->phase() == GenerationPhase::Idle;
        context.chatAnswer = AppCommandTable::lastAnswer(shown->messages()).has_value();
    }
    return context;
}

// Brings every registered item in line with the present state. It derives everything afresh and
// keeps nothing from the last call, so it may be called at any time after build() and any number
// of times.
void AppCommands::refresh() {
    const MenuContext now = context();
    const QList<PanelTab> tabs = ContextPanel::availableTabs();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        QAction* action = it.value();
        action->setEnabled(AppCommandTable::isEnabled(it.key(), now));
        // Items without a panel tab keep their visibility; only those tied to a tab are shown or
        // hidden here.
        if (const std::optional<PanelTab> tab = panelTabOf(it.key())) {
            action->setVisible(tabs.contains(*tab));
        }
    }
    // The settings callback is optional, and without one the item is hidden rather than disabled.
    action(AppCommandsC::settings)->setVisible(static_cast<bool>(m_services.openSettings));
    const Preferences& preferences = m_services.environment.preferences();
    // setChecked() does not emit triggered, so mirroring a value here does not run the command and
    // write it back.
    action(AppCommandsC::showReasoning)->setChecked(preferences.showReasoning());
    action(AppCommandsC::showDock)->setChecked(preferences.showDock());
    const ChatViewModel* shown = chat();
    // With no chat to read, both switches show unchecked.
    action(AppCommandsC::webSearch)->setChecked(shown != nullptr && shown->settings().webSearch);
    action(AppCommandsC::tools)->setChecked(shown != nullptr && shown->settings().toolsEnabled);
}

// Carries out a command in three stages: a post on the command bus, an export, then the switch for
// the rest. The condition tested first also guarantees what the cases rely on: a command that
// requires a chat can use chat() without a null check, so loosening its requirement in the table
// means adding one here.
void AppCommands::run(MenuCommand command) {
    // Keys reach an item between two re-evaluations only through a state change that re-evaluates
    // first; still, nothing acts unless its condition holds as it runs.
    if (!AppCommandTable::isEnabled(command, context())) {
        return;
    }
    WindowCommandBus& bus = m_services.bus;
    if (const std::optional<WindowCommand> windowCommand = windowCommandOf(command)) {
        bus.postCommand(*windowCommand);
        return;
    }
    if (const std::optional<ExportFormat> format = exportFormatOf(command)) {
        bus.postExport(*format);
        return;
    }
    Preferences& preferences = m_services.environment.preferences();
    switch (command) {
    case AppCommandsC::newConversation:
        newConversation();
        break;
    case AppCommandsC::newWindow:
        bus.openMainWindow();
        break;
    case AppCommandsC::openInNewWindow:
        // The requirement already implies an id, but the callback is optional, and both are tested
        // before the call.
        if (const std::optional<QString> id = m_window.model().destination().conversationId();
            id && m_services.openConversationWindow) {
            m_services.openConversationWindow(*id);
        }
        break;
    case AppCommandsC::quickChat:
        if (m_services.toggleQuickPanel) {
            m_services.toggleQuickPanel();
        }
        break;
    case AppCommandsC::closeWindow:
        m_window.close();
        break;
    case AppCommandsC::quit:
        QApplication::closeAllWindows();
        QApplication::quit();
        break;
    case AppCommandsC::settings:
        if (m_services.openSettings) {
            m_services.openSettings();
        }
        break;
    case AppCommandsC::textBigger:
        preferences.setTextScale(AppCommandTable::biggerTextScale(preferences.textScale()));
        break;
    case AppCommandsC::textSmaller:
        preferences.setTextScale(AppCommandTable::smallerTextScale(preferences.textScale()));
        break;
    case AppCommandsC::textActual:
        preferences.setTextScale(1.0);
        break;
    case AppCommandsC::showReasoning:
        // The action has flipped by now, so its check mark is the wanted value. Storing it leads
        // back to refresh(), which sets the same mark.
        preferences.setShowReasoning(action(command)->isChecked());
        break;
    case AppCommandsC::showDock:
        preferences.setShowDock(action(command)->isChecked());
        break;
    case AppCommandsC::fullScreen:
        // The exclusive or flips only the full-screen bit: a maximized window stays marked as
        // maximized and returns to that on leaving.
        m_window.setWindowState(m_window.windowState() ^ Qt::WindowFullScreen);
        break;
    case AppCommandsC::refresh:
        refreshConversations();
        break;
    case AppCommandsC::stop:
        chat()->stop(true);
        break;
    case AppCommandsC::regenerate:
        // The answer is a copy, so it stays intact while the chat changes its own messages.
        if (const std::optional<Message> answer = AppCommandTable::lastAnswer(chat()->messages())) {
            chat()->regenerate(*answer);
        }
        break;
    case AppCommandsC::copyLastAnswer:
        copyLastAnswer();
        break;
    case AppCommandsC::webSearch:
        setChatSwitch(&TurnSettings::webSearch, action(command)->isChecked());
        break;
    case AppCommandsC::tools:
        setChatSwitch(&TurnSettings::toolsEnabled, action(command)->isChecked());
        break;
    case AppCommandsC::lensLastAnswer:
        lensOnLastAnswer();
        break;
    case AppCommandsC::shortcuts:
        bus.postShortcuts();
        break;
    case AppCommandsC::help:
        // Opens the base URL of the same configuration whose host appears in the item's title.
        QDesktopServices::openUrl(ServerConfiguration::defaultConfiguration().baseURL());
        break;
    // Takes in the submenu commands, which have no action of their own, and those already handled
    // above.
    default:
        break;
    }
}

void AppCommands::newConversation() {
    // From a key window while a main window shows, the key window starts it; with none, a new main
    // window opens (on a new conversation).
    bool mainWindowShown = false;
    // The list of top-level widgets includes hidden ones, so a main window counts only if it is
    // visible.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        mainWindowShown = mainWindowShown || (qobject_cast<MainWindow*>(widget) && widget->isVisible());
    }
    // Both parts matter: with a main window on screen but no active window in this application, a
    // new main window opens, as it does when only another kind of window is active.
    if (QApplication::activeWindow() != nullptr && mainWindowShown) {
        m_services.bus.postCommand(WindowCommand::newConversation);
    } else {
        m_services.bus.openMainWindow();
    }
}

// Rebuilt each time the submenu opens, so it shows the list as it stands then. clear() deletes the
// previous actions that the menu owns, and their connections go with them.
void AppCommands::fillRecentConversations() {
    auto* menu = qobject_cast<QMenu*>(action(AppCommandsC::openConversation)->menu());
    menu->clear();
    const QList<Conversation>& items = m_services.environment.conversations().items();
    // A disabled line stands in for the list, so that the submenu does not open blank.
    if (items.isEmpty()) {
        menu->addAction(QStringLiteral("Aucune conversation"))->setEnabled(false);
        return;
    }
    // first() must not ask for more than there is, hence the minimum: 4 conversations give 4
    // items, 40 give 15.
    for (const Conversation& conversation :
         items.first(std::min<qsizetype>(items.size(), AppCommandTable::recentConversationCount))) {
        // The id is copied for the lambda, because the conversation list may change between
        // opening the submenu and the click.
        const QString id = conversation.id;
        connect(menu->addAction(AppCommandTable::menuText(conversation.title)), &QAction::triggered, this,
                [this, id] {
                    if (WindowModel* window = windowModel()) {
                        window->setDestination(Destination::chat(id));
                    }
                });
    }
}

// Lists the quick models, at most 24, followed by the way to the full catalogue. The titles come
// from outside the program, so they pass through menuText() after the route has been added.
void AppCommands::fillModels() {
    auto* menu = qobject_cast<QMenu*>(action(AppCommandsC::model)->menu());
    menu->clear();
    QList<AIModel> models = m_services.environment.catalog().quickModels();
    models = models.first(std::min<qsizetype>(models.size(), AppCommandTable::quickModelCount));
    // Each lambda holds its own model by value, since the local list is gone when the item is
    // clicked. The chat is looked up at the click, so the model goes to the one shown then.
    for (const AIModel& model : std::as_const(models)) {
        connect(menu->addAction(AppCommandTable::menuText(AppCommandTable::modelTitle(model))),
                &QAction::triggered, this, [this, model] {
                    if (ChatViewModel* shown = chat()) {
                        shown->setModel(model);
                    }
                });
    }
    menu->addSeparator();
    QAction* catalogue = menu->addAction(QStringLiteral("Tout le catalogue…"));
    catalogue->setObjectName(QStringLiteral("menu-all-models"));
    // This item is not in m_actions, so run() does not check it; the test for a chat is made here.
    connect(catalogue, &QAction::triggered, this, [this] {
        if (chat() != nullptr) {
            m_services.bus.postCommand(WindowCommand::modelPicker);
        }
    });
}

void AppCommands::fillRouting() {
    auto* menu = qobject_cast<QMenu*>(action(AppCommandsC::routing)->menu());
    menu->clear();
    for (const RoutingMode mode : allRoutingModes()) {
        connect(menu->addAction(label(mode)), &QAction::triggered, this, [this, mode] {
            ChatViewModel* shown = chat();
            if (shown == nullptr) {
                return;
            }
            // A chosen route is the owner's own: the preset that set one before lets go of it.
            TurnSettings settings = shown->settings();
            settings.presetId.reset();
            shown->setSettings(settings);
            settings.routingMode = mode;
            shown->setSettings(settings);
        });
    }
}

// Called from run() once an answer is known to exist, which is why chat() is used without a check.
void AppCommands::copyLastAnswer() {
    if (const std::optional<Message> answer = AppCommandTable::lastAnswer(chat()->messages())) {
        copyAnswer(*answer, AppCommandTable::copiedAnswerFontSize);
    }
}

// Reloads the conversation list first and the shown chat once the list is back, so one command
// updates both.
void AppCommands::refreshConversations() {
    // The window may close while the request is under way and take this object with it. The
    // pointer then reads null and the callback does nothing.
    QPointer<AppCommands> guard(this);
    m_services.environment.conversations().refresh(this, [guard] {
        // The window may show another chat by now: the one shown when the list has come back.
        if (guard) {
            if (ChatViewModel* shown = guard->chat()) {
                shown->load(true);
            }
        }
    });
}

// Points the lens at the last answer, then opens its panel. The message is set first, so the panel
// opens with its subject already chosen.
void AppCommands::lensOnLastAnswer() {
    const std::optional<Message> answer = AppCommandTable::lastAnswer(chat()->messages());
    WindowModel* window = windowModel();
    if (!answer || window == nullptr) {
        return;
    }
    window->setLensMessageId(answer->id);
    window->openPanel(PanelTab::lens, m_services.environment.preferences());
}

// Sets one boolean of the chat's settings, chosen by member pointer, so the web search and tools
// switches share this code. The settings are read, changed and stored whole, which leaves the
// other fields as they were. There must be a chat; run() has checked that.
void AppCommands::setChatSwitch(bool TurnSettings::*field, bool on) {
    ChatViewModel* shown = chat();
    TurnSettings settings = shown->settings();
    settings.*field = on;
    shown->setSettings(settings);
}

} // namespace parlane
