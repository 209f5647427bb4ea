#include "shell/AppCommands.h"

#include "chat/ChatViewModel.h"
#include "chat/CopyMessageText.h"
#include "panels/ContextPanel.h"
#include "services/AppEnvironment.h"
#include "services/AppShortcuts.h"
#include "shell/Preferences.h"
#include "shell/WindowCommandBus.h"
#include "shell/WindowModel.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>

namespace parlane {

namespace {

using C = MenuCommand;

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
    static const QMap<MenuName, QList<std::optional<MenuCommand>>> menus{
        {MenuName::file,
         {C::newConversation, C::newWindow, std::nullopt, C::openConversation, C::openInNewWindow,
          C::quickChat, std::nullopt, C::exportConversation, std::nullopt, C::closeWindow, C::quit}},
        {MenuName::edit, {C::search, C::palette, std::nullopt, C::settings}},
        {MenuName::view,
         {C::textBigger, C::textSmaller, C::textActual, C::showReasoning, C::showDock, std::nullopt,
          C::panelInspector, C::panelTimeline, C::panelLens, C::panelBranches, std::nullopt, C::refresh,
          std::nullopt, C::fullScreen}},
        {MenuName::conversation,
         {C::focusComposer, C::stop, C::regenerate, C::copyLastAnswer, std::nullopt, C::modelPicker, C::model,
          C::webSearch, C::tools, C::lensLastAnswer, C::routing, std::nullopt, C::explorer, C::arena,
          C::constellation, std::nullopt}},
        {MenuName::help, {C::shortcuts, C::help}},
    };
    return menus;
}

std::optional<PanelTab> panelTabOf(MenuCommand command) {
    switch (command) {
    case C::panelInspector:
        return PanelTab::inspector;
    case C::panelTimeline:
        return PanelTab::timeline;
    case C::panelLens:
    case C::lensLastAnswer:
        return PanelTab::lens;
    case C::panelBranches:
        return PanelTab::branches;
    default:
        return std::nullopt;
    }
}

std::optional<WindowCommand> windowCommandOf(MenuCommand command) {
    switch (command) {
    case C::search:
        return WindowCommand::search;
    case C::palette:
        return WindowCommand::palette;
    case C::focusComposer:
        return WindowCommand::focusComposer;
    case C::modelPicker:
        return WindowCommand::modelPicker;
    case C::panelInspector:
        return WindowCommand::panelInspector;
    case C::panelTimeline:
        return WindowCommand::panelTimeline;
    case C::panelLens:
        return WindowCommand::panelLens;
    case C::panelBranches:
        return WindowCommand::panelBranches;
    case C::explorer:
        return WindowCommand::explorer;
    case C::arena:
        return WindowCommand::arena;
    case C::constellation:
        return WindowCommand::constellation;
    default:
        return std::nullopt;
    }
}

std::optional<ExportFormat> exportFormatOf(MenuCommand command) {
    switch (command) {
    case C::exportMarkdown:
        return ExportFormat::markdown;
    case C::exportPdf:
        return ExportFormat::pdf;
    case C::exportJson:
        return ExportFormat::json;
    default:
        return std::nullopt;
    }
}

} // namespace

AppCommands::AppCommands(MainWindow& window, MainWindow::Services& services)
    : QObject(&window)
    , m_window(window)
    , m_services(services) {
    setObjectName(QStringLiteral("app-commands"));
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
    addSectionItems(m_menus.value(MenuName::conversation));
}

QAction* AppCommands::addItem(QMenu* menu, MenuCommand command) {
    const MenuEntry& entry = AppCommandTable::entry(command);
    QAction* action = nullptr;
    if (entry.submenu) {
        QMenu* sub = menu->addMenu(entry.title);
        sub->setObjectName(entry.objectName + QStringLiteral("-menu"));
        action = sub->menuAction();
        if (command == C::exportConversation) {
            for (const MenuCommand format : {C::exportMarkdown, C::exportPdf, C::exportJson}) {
                addItem(sub, format);
            }
        } else if (command == C::openConversation) {
            connect(sub, &QMenu::aboutToShow, this, &AppCommands::fillRecentConversations);
        } else if (command == C::model) {
            connect(sub, &QMenu::aboutToShow, this, &AppCommands::fillModels);
        } else if (command == C::routing) {
            connect(sub, &QMenu::aboutToShow, this, &AppCommands::fillRouting);
        }
    } else {
        action = menu->addAction(entry.title);
        action->setShortcut(entry.key);
        action->setCheckable(entry.checkable);
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
    }
    action->setObjectName(entry.objectName);
    m_actions.insert(command, action);
    return action;
}

void AppCommands::addSectionItems(QMenu* menu) {
    const QList<LibrarySection>& sections = allLibrarySections();
    for (int position = 1; position <= AppCommandTable::sectionItemCount; ++position) {
        const LibrarySection section = sections.at(position - 1);
        if (const std::optional<MenuCommand> command = AppCommandTable::sectionCommand(section)) {
            QAction* shown = m_actions.value(*command);
            shown->setShortcuts({shown->shortcut(), AppShortcuts::sectionKey(position)});
            continue;
        }
        QAction* action = menu->addAction(title(section));
        action->setObjectName(QStringLiteral("menu-section-") + rawValue(section));
        action->setShortcut(AppShortcuts::sectionKey(position));
        connect(action, &QAction::triggered, this, [this, section] {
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
    connect(&m_window, &MainWindow::activeChatChanged, this, &AppCommands::followChat);
    Preferences& preferences = environment.preferences();
    connect(&preferences, &Preferences::showReasoningChanged, this, &AppCommands::refresh);
    connect(&preferences, &Preferences::showDockChanged, this, &AppCommands::refresh);
    followChat();
}

void AppCommands::followChat() {
    for (const QMetaObject::Connection& connection : std::as_const(m_chatConnections)) {
        disconnect(connection);
    }
    m_chatConnections.clear();
    m_followedChat = m_window.activeChat();
    if (ChatViewModel* followed = m_followedChat) {
        for (const auto signal :
             {&ChatViewModel::phaseChanged, &ChatViewModel::messagesChanged, &ChatViewModel::detailChanged,
              &ChatViewModel::settingsChanged, &ChatViewModel::conversationIdChanged}) {
            m_chatConnections.append(connect(followed, signal, this, &AppCommands::refresh));
        }
    }
    refresh();
}

ChatViewModel* AppCommands::chat() const {
    return m_window.showsSplitView() ? m_window.activeChat() : nullptr;
}

WindowModel* AppCommands::windowModel() const {
    return m_window.showsSplitView() ? &m_window.model() : nullptr;
}

MenuContext AppCommands::context() const {
    MenuContext context;
    context.signedIn = m_services.environment.session().phase() == SessionStore::Phase::SignedIn;
    const WindowModel* window = windowModel();
    context.window = window != nullptr;
    context.windowConversation =
        window != nullptr && window->destination().isChat() && window->destination().conversationId();
    if (const ChatViewModel* shown = chat()) {
        context.chat = true;
        context.chatDetail = shown->detail().has_value();
        context.chatIdle = shown->phase() == GenerationPhase::Idle;
        context.chatAnswer = AppCommandTable::lastAnswer(shown->messages()).has_value();
    }
    return context;
}

void AppCommands::refresh() {
    const MenuContext now = context();
    const QList<PanelTab> tabs = ContextPanel::availableTabs();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        QAction* action = it.value();
        action->setEnabled(AppCommandTable::isEnabled(it.key(), now));
        if (const std::optional<PanelTab> tab = panelTabOf(it.key())) {
            action->setVisible(tabs.contains(*tab));
        }
    }
    action(C::settings)->setVisible(static_cast<bool>(m_services.openSettings));
    const Preferences& preferences = m_services.environment.preferences();
    action(C::showReasoning)->setChecked(preferences.showReasoning());
    action(C::showDock)->setChecked(preferences.showDock());
    const ChatViewModel* shown = chat();
    action(C::webSearch)->setChecked(shown != nullptr && shown->settings().webSearch);
    action(C::tools)->setChecked(shown != nullptr && shown->settings().toolsEnabled);
}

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
    case C::newConversation:
        newConversation();
        break;
    case C::newWindow:
        bus.openMainWindow();
        break;
    case C::openInNewWindow:
        if (const std::optional<QString> id = m_window.model().destination().conversationId();
            id && m_services.openConversationWindow) {
            m_services.openConversationWindow(*id);
        }
        break;
    case C::quickChat:
        if (m_services.toggleQuickPanel) {
            m_services.toggleQuickPanel();
        }
        break;
    case C::closeWindow:
        m_window.close();
        break;
    case C::quit:
        QApplication::closeAllWindows();
        QApplication::quit();
        break;
    case C::settings:
        if (m_services.openSettings) {
            m_services.openSettings();
        }
        break;
    case C::textBigger:
        preferences.setTextScale(AppCommandTable::biggerTextScale(preferences.textScale()));
        break;
    case C::textSmaller:
        preferences.setTextScale(AppCommandTable::smallerTextScale(preferences.textScale()));
        break;
    case C::textActual:
        preferences.setTextScale(1.0);
        break;
    case C::showReasoning:
        preferences.setShowReasoning(action(command)->isChecked());
        break;
    case C::showDock:
        preferences.setShowDock(action(command)->isChecked());
        break;
    case C::fullScreen:
        m_window.setWindowState(m_window.windowState() ^ Qt::WindowFullScreen);
        break;
    case C::refresh:
        refreshConversations();
        break;
    case C::stop:
        chat()->stop(true);
        break;
    case C::regenerate:
        if (const std::optional<Message> answer = AppCommandTable::lastAnswer(chat()->messages())) {
            chat()->regenerate(*answer);
        }
        break;
    case C::copyLastAnswer:
        copyLastAnswer();
        break;
    case C::webSearch:
        setChatSwitch(&TurnSettings::webSearch, action(command)->isChecked());
        break;
    case C::tools:
        setChatSwitch(&TurnSettings::toolsEnabled, action(command)->isChecked());
        break;
    case C::lensLastAnswer:
        lensOnLastAnswer();
        break;
    case C::shortcuts:
        bus.postShortcuts();
        break;
    case C::help:
        QDesktopServices::openUrl(ServerConfiguration::defaultConfiguration().baseURL());
        break;
    default:
        break;
    }
}

void AppCommands::newConversation() {
    // From a key window while a main window shows, the key window starts it; with none, a new main
    // window opens (on a new conversation).
    bool mainWindowShown = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        mainWindowShown = mainWindowShown || (qobject_cast<MainWindow*>(widget) && widget->isVisible());
    }
    if (QApplication::activeWindow() != nullptr && mainWindowShown) {
        m_services.bus.postCommand(WindowCommand::newConversation);
    } else {
        m_services.bus.openMainWindow();
    }
}

void AppCommands::fillRecentConversations() {
    auto* menu = qobject_cast<QMenu*>(action(C::openConversation)->menu());
    menu->clear();
    const QList<Conversation>& items = m_services.environment.conversations().items();
    if (items.isEmpty()) {
        menu->addAction(QStringLiteral("Aucune conversation"))->setEnabled(false);
        return;
    }
    for (const Conversation& conversation :
         items.first(std::min<qsizetype>(items.size(), AppCommandTable::recentConversationCount))) {
        const QString id = conversation.id;
        connect(menu->addAction(AppCommandTable::menuText(conversation.title)), &QAction::triggered, this,
                [this, id] {
                    if (WindowModel* window = windowModel()) {
                        window->setDestination(Destination::chat(id));
                    }
                });
    }
}

void AppCommands::fillModels() {
    auto* menu = qobject_cast<QMenu*>(action(C::model)->menu());
    menu->clear();
    QList<AIModel> models = m_services.environment.catalog().quickModels();
    models = models.first(std::min<qsizetype>(models.size(), AppCommandTable::quickModelCount));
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
    connect(catalogue, &QAction::triggered, this, [this] {
        if (chat() != nullptr) {
            m_services.bus.postCommand(WindowCommand::modelPicker);
        }
    });
}

void AppCommands::fillRouting() {
    auto* menu = qobject_cast<QMenu*>(action(C::routing)->menu());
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

void AppCommands::copyLastAnswer() {
    if (const std::optional<Message> answer = AppCommandTable::lastAnswer(chat()->messages())) {
        copyAnswer(*answer, AppCommandTable::copiedAnswerFontSize);
    }
}

void AppCommands::refreshConversations() {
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

void AppCommands::lensOnLastAnswer() {
    const std::optional<Message> answer = AppCommandTable::lastAnswer(chat()->messages());
    WindowModel* window = windowModel();
    if (!answer || window == nullptr) {
        return;
    }
    window->setLensMessageId(answer->id);
    window->openPanel(PanelTab::lens, m_services.environment.preferences());
}

void AppCommands::setChatSwitch(bool TurnSettings::*field, bool on) {
    ChatViewModel* shown = chat();
    TurnSettings settings = shown->settings();
    settings.*field = on;
    shown->setSettings(settings);
}

} // namespace parlane
