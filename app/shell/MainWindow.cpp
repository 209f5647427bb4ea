/*
 * Runs a conversation window from session phase to chat screen. A phase change swaps the page in
 * the root stack, and the first sign-in builds the split view and settles the destination. From
 * then on the window model is the source of truth: its change signals lead to rebuildDetail, which
 * replaces the detail widget when the destination calls for another one. Links, text and files
 * that arrive early are parked in members until a screen can take them. Destination writes are
 * delayed, so closing, destruction and quitting each flush a pending one.
 */
#include "shell/MainWindow.h"

#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/IconTable.h"
#include "design/LeastWindowSize.h"
#include "design/PlainText.h"
#include "design/ToastOverlay.h"
#include "design/TokenPalette.h"
#include "services/AppEnvironment.h"
#include "services/AppShortcuts.h"
#include "services/LibraryScreen.h"
#include "shell/AppCommands.h"
#include "shell/LoginView.h"
#include "shell/Preferences.h"
#include "shell/ShortcutsSheet.h"
#include "shell/WindowCommandBus.h"
#include "shell/WindowModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

// Joins the window's key and a setting name with a slash, so "windows/main-0" and "geometry" give
// "windows/main-0/geometry". Reads and writes both go through here, which keeps them on the same
// entry.
QString settingsKey(const QString& stateKey, const char* name) {
    return stateKey + u'/' + QLatin1String(name);
}

} // namespace

MainWindow::MainWindow(Services& services, std::optional<QString> conversationId, QString stateKey,
                       QWidget* parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_initialConversationId(std::move(conversationId))
    , m_stateKey(std::move(stateKey))
    , m_model(new WindowModel(this))
    , m_destinationSave(services.environment.clock()) {
    setObjectName(m_initialConversationId ? QStringLiteral("conversation-window")
                                          : QStringLiteral("main-window"));
    // Closing deletes the window, so a pointer to it kept elsewhere must be guarded.
    setAttribute(Qt::WA_DeleteOnClose);
    // Never narrower or shorter than what it shows needs (the sidebar, a chat's composer and its side
    // panel side by side).
    new LeastWindowSize(*this, minimumWindowSize);
    setWindowTitle(m_initialConversationId ? QStringLiteral("Conversation") : QStringLiteral("Parlane"));
    resize(m_initialConversationId ? conversationDefaultSize : mainDefaultSize);
    // Comes after resize, so the default size stands when no geometry is stored.
    restoreGeometryState();
    // The delayed write needs a running event loop. A window still alive when the application
    // quits would lose a destination chosen in the last second without this flush.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_destinationSave.isActive()) {
            saveDestination();
        }
    });

    m_root = new QStackedWidget(this);
    m_root->setObjectName(QStringLiteral("root-stack"));
    setCentralWidget(m_root);
    AppEnvironment& environment = m_services.environment;
    new ToastOverlay(m_root, environment.toasts());

    // A run hosted by tests stops here: the pages, the command target and the menu commands stay
    // null, and no session or model signal is connected. Code reachable in that mode must allow
    // for those null members.
    if (environment.options().isHostedTest) {
        auto* label = new QLabel(QStringLiteral("Parlane — tests"), m_root);
        label->setObjectName(QStringLiteral("hosted-test"));
        label->setAlignment(Qt::AlignCenter);
        m_root->addWidget(label);
        return;
    }

    m_checking = buildCheckingPage();
    m_root->addWidget(m_checking);

    m_target = new WindowCommandTarget(
        m_services.bus, [this] { return isActiveWindow(); }, this);
    connect(m_target, &WindowCommandTarget::commandRequested, this, &MainWindow::runCommand);
    connect(m_target, &WindowCommandTarget::shortcutsRequested, this, &MainWindow::showShortcuts);
    connect(m_target, &WindowCommandTarget::exportRequested, this, &MainWindow::exportConversation);
    // Connected before the first showPhase below, because restoring a destination there already
    // relies on these signals.
    connect(m_model, &WindowModel::destinationChanged, this, &MainWindow::onDestinationChanged);
    connect(m_model, &WindowModel::draftKeyChanged, this, &MainWindow::rebuildDetail);
    connect(&environment.session(), &SessionStore::phaseChanged, this, [this](SessionStore::Phase phase) {
        showPhase(phase);
        fadeIn();
    });
    m_commands = new AppCommands(*this, m_services);
    // Requests go to one window, the main window active last; this one takes them when told.
    connect(&environment, &AppEnvironment::requestsPending, this, [this](QObject* window) {
        if (window == this) {
            takeRequests();
        }
    });
    // The signal above reports later changes only, so the current phase is applied by hand,
    // without a fade. When the session is already signed in, this call builds the split view and
    // restores the destination inside the constructor.
    showPhase(environment.session().phase());
    m_commands->refresh();
    // Registered last, once the requestsPending connection and the pages are in place to act on a
    // request.
    environment.addMainWindow(this);
}

// Covers a window destroyed without a close event. The model is a child object that the base class
// deletes after this body, so its destination can still be read here.
MainWindow::~MainWindow() {
    if (m_destinationSave.isActive()) {
        saveDestination();
    }
}

QWidget* MainWindow::buildCheckingPage() {
    auto* page = new QWidget(m_root);
    page->setObjectName(QStringLiteral("session-checking"));
    auto* layout = new QVBoxLayout(page);
    auto* progress = new QProgressBar(page);
    // An empty range makes Qt draw a busy indicator, since the length of the session check is
    // unknown.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(160, 4);
    layout->addStretch(1);
    layout->addWidget(progress, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return page;
}

// Called once, at the first sign-in; the result is kept across sign-outs. The caller assigns
// m_split only after this returns, so showsSplitView() is still false while the sidebar and
// palette hooks run.
QWidget* MainWindow::buildSplitView() {
    auto* split = new QWidget(m_root);
    split->setObjectName(QStringLiteral("split-view"));
    auto* layout = new QVBoxLayout(split);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, split);
    m_splitter->setObjectName(QStringLiteral("main-splitter"));
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    auto* sidebar = new QWidget(m_splitter);
    sidebar->setObjectName(QStringLiteral("sidebar-column"));
    sidebar->setMinimumWidth(sidebarMinWidth);
    sidebar->setMaximumWidth(sidebarMaxWidth);
    // The sidebar column reads as a raised pane beside the detail.
    sidebar->setAutoFillBackground(true);
    TokenPalette::tint(sidebar, QPalette::Window, ColorRole::bgElev);
    auto* sidebarLayout = new QVBoxLayout(sidebar);
    sidebarLayout->setContentsMargins(10, 10, 10, 10);
    auto* newConversation = new QToolButton(sidebar);
    newConversation->setObjectName(QStringLiteral("new-conversation"));
    newConversation->setText(QStringLiteral("Nouvelle conversation"));
    newConversation->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    newConversation->setAutoRaise(true);
    // The accent colour is baked into the pixmap, so the icon is made in a callback given to
    // TokenPalette::follow and not set just once.
    TokenPalette::follow(newConversation, [newConversation] {
        newConversation->setIcon(QIcon(IconTable::pixmap(
            QStringLiteral("square.and.pencil"), 16, DesignTokens::shared().color(ColorRole::accent), 2.0)));
    });
    PlainText::setToolTip(
        newConversation, QStringLiteral("Nouvelle conversation (%1)")
                             .arg(AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::newConversation))));
    connect(newConversation, &QToolButton::clicked, m_model, &WindowModel::newConversation);
    sidebarLayout->addWidget(newConversation, 0, Qt::AlignLeft);
    if (m_services.sidebar) {
        sidebarLayout->addWidget(m_services.sidebar(*m_model, sidebar), 1);
    } else {
        sidebarLayout->addStretch(1);
    }
    // At least as wide as the sidebar's own rows need.
    sidebar->setMinimumWidth(std::max(sidebarMinWidth, sidebarLayout->minimumSize().width()));

    m_detailStack = new QStackedWidget(m_splitter);
    m_detailStack->setObjectName(QStringLiteral("detail-stack"));
    // The order fixes the indexes used below and in runCommand: 0 is the sidebar, 1 the detail.
    // With stretch factors 0 and 1, extra width goes to the detail.
    m_splitter->addWidget(sidebar);
    m_splitter->addWidget(m_detailStack);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // In a window 1120 wide this asks for 270 and 850. The lower bound of 1 keeps the detail's
    // share positive when the window is narrower than the sidebar's ideal width.
    m_splitter->setSizes({sidebarIdealWidth, std::max(width() - sidebarIdealWidth, 1)});
    if (m_services.palette) {
        m_services.palette(*this, split);
    }
    return split;
}

// False until the first sign-in, and again whenever another page is on top. Commands, shortcuts,
// export and waiting files all use it as their gate.
bool MainWindow::showsSplitView() const {
    return m_split != nullptr && m_root->currentWidget() == m_split;
}

ShortcutsSheet* MainWindow::shortcutsSheet() const {
    return m_shortcuts;
}

QWidget* MainWindow::detail() const {
    return m_detail;
}

void MainWindow::showPhase(SessionStore::Phase phase) {
    if (phase != SessionStore::Phase::SignedOut && m_login) {
        // A fresh sign-in screen each time: its code field and section start empty and collapsed.
        m_root->removeWidget(m_login);
        m_login->hide();
        m_login->deleteLater();
    }
    switch (phase) {
    case SessionStore::Phase::Checking:
        m_root->setCurrentWidget(m_checking);
        break;
    case SessionStore::Phase::SignedOut:
        if (!m_login) {
            AppEnvironment& environment = m_services.environment;
            m_login = new LoginView(environment.session(), environment.connectivity(), environment.server(),
                                    m_root);
            m_root->addWidget(m_login);
        }
        m_root->setCurrentWidget(m_login);
        break;
    case SessionStore::Phase::SignedIn:
        // Built on the first sign-in and reused afterwards, so the sidebar and detail stack
        // outlive a sign-out.
        if (m_split == nullptr) {
            m_split = buildSplitView();
            m_root->addWidget(m_split);
        }
        // The split view must be current before the calls below, because applyPendingFiles does
        // nothing until showsSplitView() is true. On a later sign-in restoreDestination leaves the
        // destination alone, and rebuildDetail checks that the detail still matches it; if so, it
        // returns early.
        m_root->setCurrentWidget(m_split);
        restoreDestination();
        rebuildDetail();
        applyPendingFiles();
        break;
    }
}

void MainWindow::fadeIn() {
    // One fade at a time: a phase change during a running fade joins it. The guarded pointer turns
    // null when the effect is deleted, which lets the next change fade again.
    if (m_fade) {
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(m_root);
    effect->setObjectName(QStringLiteral("phase-fade-effect"));
    effect->setOpacity(0);
    m_root->setGraphicsEffect(effect);
    m_fade = effect;
    // The animation is a child of the effect, so removing the effect from the root stack ends
    // both.
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setObjectName(QStringLiteral("phase-fade"));
    animation->setDuration(DesignTokens::shared().reduceMotion() ? 140 : phaseFadeMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The effect redraws the whole window through an offscreen buffer: dropped once the fade is over.
    connect(animation, &QPropertyAnimation::finished, this, [this] { m_root->setGraphicsEffect(nullptr); });
    animation->start();
}

void MainWindow::restoreDestination() {
    // Already set on a later sign-in, or when a link or a new conversation chose the destination
    // before the split view first showed. The stored destination is then skipped, but the start
    // hook still runs.
    if (m_restored) {
        runSplitShown();
        return;
    }
    // Set before the destination changes, since onDestinationChanged saves nothing while it is
    // false.
    m_restored = true;
    // A conversation's own window opens on its conversation and ignores any stored destination.
    // The main window uses the stored one, or keeps the model's initial destination when none is
    // stored.
    if (m_initialConversationId) {
        m_model->setDestination(Destination::chat(*m_initialConversationId));
    } else {
        const QString stored =
            m_services.windowState.value(settingsKey(m_stateKey, "destination")).toString();
        if (!stored.isEmpty()) {
            m_model->setDestination(Destination::fromStorageString(stored));
        }
    }
    // With nothing stored no change signal has run, so the detail would still be empty without
    // this call. Otherwise it finds the right screen in place and returns.
    rebuildDetail();
    runSplitShown();
}

void MainWindow::runSplitShown() {
    // Each time the split view shows (each sign-in), whichever destination the window restored: the
    // catalogue its screens name models from, loaded only when no load ran or runs in this session,
    // then the start hook (live sync, which starts only once).
    m_services.environment.catalog().loadOnce(this, [this] {
        if (m_services.splitShown) {
            m_services.splitShown();
        }
    });
}

void MainWindow::takeRequests() {
    AppEnvironment& environment = m_services.environment;
    if (const auto request = environment.takeNavigationRequest(this)) {
        // Stored before the destination changes, because that change can build the chat screen at
        // once, and rebuildDetail then looks for the message to scroll to.
        m_navigation = NavigationTarget{request->conversationId, request->messageId};
        showConversation(request->conversationId);
        // Needed when the window already shows this conversation: rebuildDetail keeps the screen
        // and returns before its own call. The request stays stored after use.
        applyNavigationRequest();
    }
    // Handled after the navigation request, so when both are waiting the window ends on the new
    // conversation. Files come last and go to whichever chat is then the destination.
    if (const auto text = environment.takePendingComposerText(this)) {
        startNewConversation(*text);
    }
    const QList<QUrl> files = environment.takePendingFiles(this);
    QStringList paths;
    for (const QUrl& file : files) {
        // URLs that are not local files are dropped. If none remain, takeFiles ignores the empty
        // list and leaves files already waiting untouched.
        if (file.isLocalFile()) {
            paths.append(file.toLocalFile());
        }
    }
    takeFiles(paths);
}

void MainWindow::onDestinationChanged() {
    // Changes made before the window has settled its destination are shown but not saved, so they
    // cannot overwrite the stored one before it is read.
    if (m_restored) {
        // Not in the click that chose it: the window state's file is written, and synced to the disk,
        // on this thread, and the new destination's screen comes first.
        m_destinationSave.start(destinationSaveDelay, [this] { saveDestination(); });
    }
    rebuildDetail();
}

void MainWindow::saveDestination() {
    // Also called directly when closing or quitting, so the timer is stopped to avoid a second
    // write. The value is read from the model now, not captured when the timer started.
    m_destinationSave.stop();
    m_services.windowState.setValue(settingsKey(m_stateKey, "destination"),
                                    m_model->destination().storageString());
}

// Makes the detail match the model's destination. It may be called at any time and repeatedly: it
// returns when the split view is not built yet or the right screen is already shown. Chats are
// compared by view model, other screens by a key string.
void MainWindow::rebuildDetail() {
    if (m_detailStack == nullptr) {
        return;
    }
    const Destination destination = m_model->destination();
    QWidget* next = nullptr;
    if (destination.isChat() && m_services.chatScreen) {
        // One screen per view model: a new chat keeps its screen when the server names it.
        ChatViewModel& chat =
            m_services.environment.chatModel(destination.conversationId(), m_model->draftKey());
        if (m_detail && m_activeChat == &chat) {
            return;
        }
        // Forgets the last library or placeholder key. Otherwise going from a library section to a
        // chat and back would match the old key, return early and leave the chat on screen.
        m_detailKey.clear();
        next = buildChatScreen(chat);
    } else {
        // A new conversation is identified by the draft key: a new one gets a fresh screen.
        const QString key =
            destination.storageString() +
            (destination.isChat() && !destination.conversationId() ? u'|' + m_model->draftKey() : QString());
        if (m_detail && key == m_detailKey) {
            return;
        }
        m_detailKey = key;
        // Clearing the active chat also means that returning to the same chat later fails the
        // comparison above and builds a new screen.
        setActiveChat(nullptr);
        if (const std::optional<LibrarySection> section = destination.section()) {
            auto* library = new LibraryScreen(*section, *m_model, m_detailStack);
            setWindowTitle(library->navigationTitle());
            next = library;
        } else {
            setWindowTitle(m_initialConversationId ? QStringLiteral("Conversation")
                                                   : QStringLiteral("Parlane"));
            next = new EmptyStateView(QStringLiteral("bubble.left.and.text.bubble.right"),
                                      destination.conversationId() ? QStringLiteral("Conversation")
                                                                   : QStringLiteral("Nouvelle conversation"),
                                      std::nullopt, m_detailStack);
            next->setObjectName(QStringLiteral("chat-placeholder"));
        }
    }
    // The new widget is added and made current before the old one leaves, so the stack never falls
    // back to another page in between.
    m_detailStack->addWidget(next);
    m_detailStack->setCurrentWidget(next);
    if (m_detail) {
        // The old screen lives on until the event loop deletes it. Cutting its connections stops a
        // late title change from renaming the window, and the deferred deletion lets any of its
        // code still on the call stack finish.
        disconnect(m_detail, nullptr, this, nullptr);
        m_detailStack->removeWidget(m_detail);
        m_detail->deleteLater();
    }
    m_detail = next;
    if (m_activeChat) {
        applyNavigationRequest();
    }
}

QWidget* MainWindow::buildChatScreen(ChatViewModel& chat) {
    QWidget* screen = m_services.chatScreen(chat, *this, m_detailStack);
    // The screen names the window: its conversation's title and what it holds.
    const auto follow = [this](const QString& title) {
        if (!title.isEmpty()) {
            setWindowTitle(title);
        }
    };
    // Takes the title the screen already has, since the signal reports only later changes. An
    // empty title leaves the window's title as it is.
    follow(screen->windowTitle());
    connect(screen, &QWidget::windowTitleChanged, this, follow);
    // Emits activeChatChanged while detail() still returns the previous screen; rebuildDetail
    // swaps the widget after this method returns. Listeners should use activeChat() and not the
    // detail widget.
    setActiveChat(&chat);
    return screen;
}

ChatViewModel* MainWindow::activeChat() const {
    return m_activeChat;
}

void MainWindow::setActiveChat(ChatViewModel* chat) {
    if (m_activeChat == chat) {
        return;
    }
    m_activeChat = chat;
    emit activeChatChanged();
}

void MainWindow::applyNavigationRequest() {
    // A request without a message only chooses the conversation, so there is nothing to scroll to.
    if (!m_navigation || !m_navigation->messageId || !m_activeChat) {
        return;
    }
    // The stored request may be older than the chat on screen, so it applies only when the
    // conversations match.
    if (m_activeChat->conversationId() == m_navigation->conversationId) {
        m_activeChat->scrollTo(*m_navigation->messageId);
    }
}

void MainWindow::runCommand(WindowCommand command) {
    if (!showsSplitView()) {
        return;
    }
    switch (command) {
    case WindowCommand::newConversation:
        m_model->newConversation();
        break;
    case WindowCommand::search:
        // A sidebar of width 0 would hide the search field, so it is given its ideal width first.
        // In a splitter 1120 wide the sizes become 270 and 850.
        if (m_splitter->sizes().value(0) == 0) {
            m_splitter->setSizes({sidebarIdealWidth, std::max(m_splitter->width() - sidebarIdealWidth, 1)});
        }
        m_model->requestSearchFocus();
        break;
    case WindowCommand::palette:
        m_model->setShowPalette(!m_model->showPalette());
        break;
    case WindowCommand::focusComposer:
        m_model->requestComposerFocus();
        break;
    case WindowCommand::modelPicker:
        // Library screens have no chat to pick a model for, so a new conversation is opened before
        // the picker is requested.
        if (m_model->destination().isLibrary()) {
            m_model->newConversation();
        }
        m_model->requestModelPicker();
        break;
    case WindowCommand::panelInspector:
        togglePanel(PanelTab::inspector);
        break;
    case WindowCommand::panelTimeline:
        togglePanel(PanelTab::timeline);
        break;
    case WindowCommand::panelLens:
        togglePanel(PanelTab::lens);
        break;
    case WindowCommand::panelBranches:
        togglePanel(PanelTab::branches);
        break;
    case WindowCommand::explorer:
        m_model->setDestination(Destination::library(LibrarySection::models));
        break;
    case WindowCommand::arena:
        m_model->setDestination(Destination::library(LibrarySection::compare));
        break;
    case WindowCommand::constellation:
        m_model->setDestination(Destination::library(LibrarySection::constellation));
        break;
    }
}

void MainWindow::setExportHandler(QObject* owner, std::function<void(ExportFormat)> handler) {
    m_exportOwner = owner;
    m_exportHandler = std::move(handler);
}

MainWindow* MainWindow::containing(const QWidget* widget) {
    // Looks at the top-level window only, so a widget inside a separate dialog gives null even if
    // a MainWindow is the dialog's parent.
    return widget != nullptr ? qobject_cast<MainWindow*>(widget->window()) : nullptr;
}

void MainWindow::exportConversation(ExportFormat format) {
    // The owner is checked before the handler is used, because the stored function can outlive the
    // screen it captured.
    if (!showsSplitView() || !m_model->destination().isChat() || m_exportOwner.isNull() || !m_exportHandler) {
        return;
    }
    // A copy: the handler may replace itself while it runs.
    const std::function<void(ExportFormat)> handler = m_exportHandler;
    handler(format);
}

void MainWindow::togglePanel(PanelTab tab) {
    Preferences& preferences = m_services.environment.preferences();
    // Repeating a tab's command closes the panel, while another tab's command switches to it. With
    // the inspector open, the lens command shows the lens, and a second lens command hides the
    // panel. Visibility lives in the shared preferences, the tab in this window's model.
    if (preferences.inspectorVisible() && m_model->panelTab() == tab) {
        preferences.setInspectorVisible(false);
        return;
    }
    m_model->openPanel(tab, preferences);
}

void MainWindow::showShortcuts() {
    if (!showsSplitView()) {
        return;
    }
    if (m_shortcuts) {
        m_shortcuts->raise();
        return;
    }
    m_shortcuts = new ShortcutsSheet(AppShortcuts::sheetRows(), this);
    // Deletion on close resets the guarded pointer, so the next request builds a new sheet; until
    // then the existing one is raised. open() returns at once and blocks input to this window
    // only.
    m_shortcuts->setAttribute(Qt::WA_DeleteOnClose);
    m_shortcuts->setWindowModality(Qt::WindowModal);
    m_shortcuts->open();
}

void MainWindow::showConversation(const QString& conversationId) {
    // An explicit request wins over the destination the window would restore.
    m_restored = true;
    m_model->setDestination(Destination::chat(conversationId));
}

void MainWindow::startNewConversation(const QString& text) {
    // The new conversation's chat screen takes the text for its composer.
    m_restored = true;
    // Stored before the conversation is created, because the change can build the chat screen at
    // once and that screen may take the text while it is being built.
    m_pendingComposerText = text;
    m_model->newConversation();
}

void MainWindow::takeFiles(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    // Replaces files still waiting from an earlier call; the two lists are not merged.
    m_pendingFiles = paths;
    applyPendingFiles();
}

void MainWindow::applyPendingFiles() {
    // Files that arrive while signed out stay in the member, and showPhase calls this again once
    // the split view is shown.
    if (m_pendingFiles.isEmpty() || !showsSplitView()) {
        return;
    }
    // A library screen cannot take files, so a new conversation is opened first. That happens
    // before filesPending is emitted, so the signal comes when a chat is the destination.
    if (m_model->destination().isLibrary()) {
        m_model->newConversation();
    }
    m_model->requestComposerFocus();
    emit filesPending();
}

std::optional<QString> MainWindow::takePendingComposerText() {
    // Reading empties the member, so the text is handed over once and a second call returns
    // nothing. takePendingFiles works the same way.
    return std::exchange(m_pendingComposerText, std::nullopt);
}

QStringList MainWindow::takePendingFiles() {
    return std::exchange(m_pendingFiles, {});
}

void MainWindow::changeEvent(QEvent* event) {
    // Qt sends this event on both gaining and losing activation; the second test keeps only the
    // gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_services.environment.mainWindowActivated(this);
        emit activated(this);
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Flushes the delayed write, which also stops the timer, so the destructor that follows does
    // not write again.
    if (m_destinationSave.isActive()) {
        saveDestination();
    }
    saveGeometryState();
    QMainWindow::closeEvent(event);
}

void MainWindow::restoreGeometryState() {
    const QByteArray geometry =
        m_services.windowState.value(settingsKey(m_stateKey, "geometry")).toByteArray();
    if (!geometry.isEmpty()) {
        // The flag records whether Qt accepted the stored bytes, not merely that some were found.
        m_geometryRestored = restoreGeometry(geometry);
    }
}

void MainWindow::saveGeometryState() {
    m_services.windowState.setValue(settingsKey(m_stateKey, "geometry"), saveGeometry());
}

} // namespace parlane
