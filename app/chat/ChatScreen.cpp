/*
 * Shows one chat: a column with toolbar, banners, content and composer, beside a side panel that
 * can be dragged shut. The chat's signals drive the display. A change of messages or loading state
 * picks one of four pages and rewrites the window title, while a change of warning, error or cache
 * state rebuilds the banners. Pages are made when first needed and then kept. The composer floats
 * over the column outside its layout, so resize and layout events place it and reserve room for it
 * under the pages. The chat may be destroyed before the screen, hence the tests of m_chat.
 */
#include "chat/ChatScreen.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatToolbar.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerView.h"
#include "chat/DropHighlight.h"
#include "chat/LoadDroppedFileURLs.h"
#include "chat/RegenerateSheet.h"
#include "chat/SpeechPlayer.h"
#include "chat/TranscriptView.h"
#include "chat/WelcomeView.h"
#include "design/ActivityIndicator.h"
#include "design/Banner.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/TokenLabel.h"
#include "design/TokenPalette.h"
#include "models/Format.h"
#include "panels/ContextPanel.h"
#include "rendering/TranscriptFontSizeKey.h"
#include "services/AppEnvironment.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"

#include <QDragEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

// The order of the tests is the rule. Messages win over loading and failure, so a chat that
// already has something to show keeps its transcript during a reload or after a failed one. The
// welcome page is left for an empty chat that is neither loading nor failed.
ChatScreen::Content ChatScreen::contentFor(const ChatViewModel& chat) {
    if (!chat.isEmpty()) {
        return Content::transcript;
    }
    if (chat.isLoading()) {
        return Content::loading;
    }
    if (chat.loadFailed()) {
        return Content::unavailable;
    }
    return Content::welcome;
}

QString ChatScreen::title(const ChatViewModel& chat) {
    return chat.conversation() ? chat.conversation()->title : QStringLiteral("Nouvelle conversation");
}

// Empty for a chat without messages, which refreshHeader takes as a sign to show the title alone.
// Otherwise it gives the number of messages and, when something was spent, the cost.
QString ChatScreen::subtitle(const ChatViewModel& chat) {
    if (chat.isEmpty()) {
        return {};
    }
    // Counted and summed in place: the answer streams into `live` up to 30 times a second.
    qsizetype count = chat.messages().size();
    double total = 0;
    for (const Message& message : chat.messages()) {
        // A message with no known cost adds nothing to the sum but is still counted.
        total += message.costUsd.value_or(0);
    }
    // The answer being streamed is not in the stored messages, so it is added apart. Three
    // messages costing 0.01, nothing and 0.02, plus a live one with no cost yet, give 4 messages
    // and a total of 0.03.
    if (chat.live()) {
        ++count;
        total += chat.live()->costUsd.value_or(0);
    }
    QString text = QString::number(count) + QStringLiteral(" messages");
    // With a total of zero the cost is left out instead of shown as zero.
    if (total > 0) {
        text += QStringLiteral(" · ") + Format::cost(total, 4);
    }
    return text;
}

// Moves the window to the new conversation if it does not show one yet. A window already on a
// conversation is left where it is, so a creation that completes late does not pull the user away.
// The window may be null, because the handler set in start holds it weakly.
void ChatScreen::conversationCreated(WindowModel* window, const QString& conversationId) {
    if (window == nullptr || window->destination().conversationId()) {
        return;
    }
    window->setDestination(Destination::chat(conversationId));
}

ChatScreen::ChatScreen(ChatViewModel& chat, WindowModel& window, AppEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_chat(&chat)
    , m_window(&window)
    , m_environment(environment)
    , m_speech(
          new SpeechPlayer(environment.api(), environment.preferences(), environment.toasts(), {}, this)) {
    setObjectName(QStringLiteral("chat-screen"));
    setAcceptDrops(true);
    // The chat keeps its messages while a screen shows it; once the last one is gone it may let go.
    chat.addViewer(this);
    // The layout comes first: the steps after it use the splitter, the side panel and the banner
    // column without testing for them. The refreshes at the end show the chat's present state,
    // since its signals tell of later changes only.
    buildLayout();
    connectChat();
    connectPreferences();
    applyFontSize();
    refreshBanners();
    refreshContent();
    refreshHeader();
}

ChatScreen::~ChatScreen() = default;

ChatViewModel* ChatScreen::chat() const {
    return m_chat;
}

void ChatScreen::buildLayout() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("chat-splitter"));
    layout->addWidget(m_splitter);
    m_splitter->addWidget(buildColumn());
    buildInspector();
    // These indexes refer to the order of insertion, column 0 and side panel 1, so both must be in
    // the splitter by now. The column cannot be dragged shut, the panel can.
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, true);
    // Width gained by the window goes to the column; the panel keeps its own.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    // Made after the splitter, so it lies above it. No layout holds it: dragEnterEvent gives it
    // its size.
    m_dropHighlight = new DropHighlight(this);
}

// Builds the column from top to bottom: toolbar, banners, then the stack of pages. The composer is
// a child of the column but is not added to its layout; placeComposer sets its geometry.
QWidget* ChatScreen::buildColumn() {
    m_column = new QWidget(m_splitter);
    m_column->setObjectName(QStringLiteral("chat-column"));
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbar = new ChatToolbar(*m_chat, *m_window, m_environment, m_column);
    m_toolbar->setPanelMenuShown(true);
    // The window's toolbar area: the group sits at the column's top right.
    auto* toolbarRow = new QHBoxLayout;
    toolbarRow->setContentsMargins(bannerSidePadding, 6, 12, 6);
    toolbarRow->addStretch(1);
    toolbarRow->addWidget(m_toolbar);
    column->addLayout(toolbarRow);

    m_bannerColumn = new QWidget(m_column);
    m_bannerColumn->setObjectName(QStringLiteral("chat-banners"));
    m_bannerLayout = new QVBoxLayout(m_bannerColumn);
    m_bannerLayout->setSpacing(bannerSpacing);
    m_bannerLayout->setContentsMargins(bannerSidePadding, 0, bannerSidePadding, 0);
    // Centred; its width is fixed by eventFilter each time the column is resized.
    column->addWidget(m_bannerColumn, 0, Qt::AlignHCenter);

    m_stack = new QStackedWidget(m_column);
    m_stack->setObjectName(QStringLiteral("chat-content"));
    // The stretch gives the pages the height left by the toolbar and the banners.
    column->addWidget(m_stack, 1);

    ChatViewModel& chat = *m_chat;
    ComposerView::Options options;
    options.onOpenExplorer = ComposerView::explorerOpener(*m_window);
    m_composer = new ComposerView(chat, m_environment, std::move(options), m_column);
    m_composer->bindWindow(*m_window);
    // The two filters keep the composer in place: the column reports its resizes, the composer its
    // layout requests. Without them it would keep stale geometry.
    m_composer->installEventFilter(this);
    m_column->installEventFilter(this);
    fitColumnToComposer();
    return m_column;
}

void ChatScreen::buildInspector() {
    // The side panel's column, living as long as the screen, shown or not.
    m_inspector = new QWidget(m_splitter);
    m_inspector->setObjectName(QStringLiteral("chat-inspector"));
    // The column is as narrow and as wide as the panel inside it may be: a narrower column would cut
    // the panel's right edge, a wider one leave an empty strip.
    m_inspector->setMinimumWidth(ContextPanel::minimumPanelWidth);
    m_inspector->setMaximumWidth(ContextPanel::maximumPanelWidth);
    m_inspector->setAutoFillBackground(true);
    TokenPalette::tint(m_inspector, QPalette::Window, ColorRole::bgElev);
    auto* layout = new QVBoxLayout(m_inspector);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ContextPanel(*m_chat, *m_window, m_inspector, &m_environment.toasts()));
    m_splitter->addWidget(m_inspector);
    // Dragging the pane shut turns the preference off, for every chat window and the next launch.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        // A pane hidden by the preference has a size of zero too, so the second test is what
        // singles out a pane dragged shut. The preference then hides it for good through
        // applyInspectorVisible, which gives it back its ideal width when it is next shown.
        if (m_splitter->sizes().value(1) == 0 && !m_inspector->isHidden()) {
            m_environment.preferences().setInspectorVisible(false);
        }
    });
}

void ChatScreen::connectChat() {
    ChatViewModel* chat = m_chat;
    // Messages and the live answer affect both the page and the counts in the title, so the two
    // are refreshed together. A change of the conversation alone touches just the title.
    const auto content = [this] {
        refreshContent();
        refreshHeader();
    };
    connect(chat, &ChatViewModel::isLoadingChanged, this, content);
    connect(chat, &ChatViewModel::loadFailedChanged, this, content);
    connect(chat, &ChatViewModel::messagesChanged, this, content);
    connect(chat, &ChatViewModel::liveChanged, this, content);
    connect(chat, &ChatViewModel::conversationChanged, this, &ChatScreen::refreshHeader);
    connect(chat, &ChatViewModel::isFromCacheChanged, this, &ChatScreen::refreshBanners);
    connect(chat, &ChatViewModel::warningChanged, this, &ChatScreen::refreshBanners);
    connect(chat, &ChatViewModel::errorBannerChanged, this, &ChatScreen::refreshBanners);
    // This screen is the context of the connection, so the handler is dropped if the screen goes
    // first.
    connect(chat, &QObject::destroyed, this, [this] {
        // Signed out under the screen: nothing is left to show until the window replaces it.
        m_stack->setEnabled(false);
        m_composer->setEnabled(false);
    });
    // A chat opened before the catalogue arrived gets its default model once it is there.
    CatalogStore& catalog = m_environment.catalog();
    const auto applyDefaults = [this] {
        if (m_chat) {
            m_chat->applyDefaults();
        }
    };
    connect(&catalog, &CatalogStore::loadedChanged, this, applyDefaults);
    connect(&catalog, &CatalogStore::catalogChanged, this, applyDefaults);
}

void ChatScreen::connectPreferences() {
    Preferences& preferences = m_environment.preferences();
    connect(&preferences, &Preferences::textScaleChanged, this, &ChatScreen::applyFontSize);
    connect(&preferences, &Preferences::inspectorVisibleChanged, this, &ChatScreen::applyInspectorVisible);
    // Applied once by hand, because the signal reports changes and not the value the preference
    // already has.
    applyInspectorVisible();
}

// To be called once the screen is built. After the chat is gone it does nothing.
void ChatScreen::start(std::optional<QString> launchText) {
    if (!m_chat) {
        return;
    }
    // Replaces the handler of an earlier screen; holds the window weakly, the chat outliving it.
    QPointer<WindowModel> window = m_window;
    // Set before the chat starts, so that a conversation created by the launch text already finds
    // this handler.
    m_chat->onConversationCreated = [window](const QString& id) { conversationCreated(window.data(), id); };
    m_chat->start(std::move(launchText));
}

void ChatScreen::addFiles(const QList<QUrl>& files) {
    if (m_chat) {
        m_chat->addFiles(files);
    }
}

ChatToolbar* ChatScreen::toolbar() const {
    return m_toolbar;
}

void ChatScreen::insertText(const QString& text) {
    if (m_chat) {
        m_chat->insertText(text);
    }
}

// ---- content ----

void ChatScreen::refreshContent() {
    if (!m_chat) {
        return;
    }
    const Content next = contentFor(*m_chat);
    // The failure page keeps the reason it was built with. When the reason has changed, the page
    // is thrown away here and page() builds another from the new one.
    if (next == Content::unavailable && m_chat->loadFailed() != m_shownFailure && m_unavailablePage) {
        m_stack->removeWidget(m_unavailablePage);
        m_unavailablePage->deleteLater();
        // Cleared at once: the deletion comes later, and page() would otherwise hand out the old
        // widget.
        m_unavailablePage = nullptr;
    }
    showContent(next);
}

void ChatScreen::showContent(Content content) {
    m_content = content;
    QWidget* shown = page(content);
    // A streaming answer brings this call many times with the same page, which then stays
    // untouched.
    if (m_stack->currentWidget() != shown) {
        m_stack->setCurrentWidget(shown);
    }
}

// Gives the page for a content, making it at the first request and adding it to the stack. The
// pages with room for the composer take its height as known now; placeComposer corrects them when
// it changes later.
QWidget* ChatScreen::page(Content content) {
    switch (content) {
    case Content::loading:
        if (!m_loadingPage) {
            m_loadingPage = new QWidget(m_stack);
            m_loadingPage->setObjectName(QStringLiteral("chat-loading"));
            auto* layout = new QVBoxLayout(m_loadingPage);
            layout->addStretch(1);
            layout->addWidget(new ActivityIndicator(20, m_loadingPage), 0, Qt::AlignHCenter);
            auto* label =
                new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::callout), m_loadingPage);
            label->setPlainText(QStringLiteral("Chargement…"));
            layout->addWidget(label, 0, Qt::AlignHCenter);
            layout->addStretch(1);
            m_stack->addWidget(m_loadingPage);
        }
        return m_loadingPage;
    case Content::unavailable:
        if (!m_unavailablePage) {
            // Remembered so that refreshContent can tell whether a later failure has another
            // reason.
            m_shownFailure = m_chat->loadFailed().value_or(QString());
            auto* notice =
                new EmptyStateView(QStringLiteral("exclamationmark.bubble"),
                                   QStringLiteral("Conversation indisponible"), m_shownFailure, m_stack);
            notice->setObjectName(QStringLiteral("chat-unavailable"));
            m_unavailablePage = notice;
            m_stack->addWidget(m_unavailablePage);
        }
        return m_unavailablePage;
    case Content::welcome:
        if (!m_welcomePage) {
            // The welcome ends above the composer and scrolls in a window too short for it.
            m_welcomePage = new QWidget(m_stack);
            m_welcomePage->setObjectName(QStringLiteral("chat-welcome"));
            m_welcomeRoom = new QVBoxLayout(m_welcomePage);
            // The margin reserves the composer's room outside the scroll area, so the end of the
            // welcome can be scrolled into view above it.
            m_welcomeRoom->setContentsMargins(0, 0, 0, welcomeBottom());
            auto* scroll = new QScrollArea(m_welcomePage);
            scroll->setObjectName(QStringLiteral("chat-welcome-scroll"));
            scroll->setFrameShape(QFrame::NoFrame);
            // The welcome follows the width of the viewport, which is why the horizontal scroll
            // bar can be switched off.
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m_welcome = new WelcomeView(*m_chat, m_environment.catalog(), WelcomeView::starterIdeas());
            // Made without a parent above; from here the scroll area owns it.
            scroll->setWidget(m_welcome);
            scroll->viewport()->setAutoFillBackground(false);
            m_welcome->setAutoFillBackground(false); // setWidget turns it on: the screen's background shows
            m_welcomeRoom->addWidget(scroll);
            m_stack->addWidget(m_welcomePage);
        }
        return m_welcomePage;
    case Content::transcript:
        if (!m_transcript) {
            // The transcript ends where the composer begins, so that no row is ever under it.
            m_transcriptPage = new QWidget(m_stack);
            m_transcriptPage->setObjectName(QStringLiteral("chat-transcript-page"));
            m_transcriptRoom = new QVBoxLayout(m_transcriptPage);
            m_transcriptRoom->setContentsMargins(0, 0, 0, m_composerHeight);
            // Built on top of the margin just set: the page stops at the composer, and the inset
            // adds a small gap inside the transcript.
            m_transcript = new TranscriptView(*m_chat, messageActions(), m_environment, m_transcriptPage);
            m_transcript->setBottomInset(transcriptInsetGap);
            m_transcriptRoom->addWidget(m_transcript);
            m_stack->addWidget(m_transcriptPage);
        }
        return m_transcriptPage;
    }
    return m_loadingPage;
}

// ---- banners ----

QList<Banner*> ChatScreen::banners() const {
    // Read from the layout, in the order shown. Banners already taken out by refreshBanners are
    // not listed, even while they wait for deletion.
    QList<Banner*> shown;
    for (int index = 0; index < m_bannerLayout->count(); ++index) {
        if (auto* banner = qobject_cast<Banner*>(m_bannerLayout->itemAt(index)->widget())) {
            shown.append(banner);
        }
    }
    return shown;
}

// Empties the banner column and fills it from the chat's state, in a fixed order: offline notice,
// warning, error. Several can show at once.
void ChatScreen::refreshBanners() {
    // Made anew at every change: a banner may be the sender of the change (its close button).
    while (QLayoutItem* item = m_bannerLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden now, deleted later: the banner may still be running its own click handler,
            // and would otherwise stay visible outside the layout until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the item over, so it must be deleted here. That does not delete the widget
        // it held.
        delete item;
    }
    if (!m_chat) {
        return;
    }
    // The close handlers hold the chat weakly, because a banner can still be clicked after the
    // chat is gone.
    QPointer<ChatViewModel> chat = m_chat;
    if (m_chat->isFromCache()) {
        auto* banner = new Banner(
            Banner::Kind::info,
            QStringLiteral("Hors ligne : cette conversation est affichée depuis le cache local."),
            QStringLiteral("Réessayer"), [this] { retryLoad(); }, {}, m_bannerColumn);
        banner->setObjectName(QStringLiteral("chat-offline"));
        m_bannerLayout->addWidget(banner);
    }
    if (const std::optional<QString>& warning = m_chat->warning()) {
        auto* banner = new Banner(
            Banner::Kind::warning, *warning, std::nullopt, {},
            [chat] {
                if (chat) {
                    // Clears the state and not the banner, which goes when warningChanged leads
                    // back to refreshBanners. The error banner below works in the same way.
                    chat->setWarning(std::nullopt);
                }
            },
            m_bannerColumn);
        banner->setObjectName(QStringLiteral("chat-warning"));
        m_bannerLayout->addWidget(banner);
    }
    if (const std::optional<QString>& error = m_chat->errorBanner()) {
        auto* banner = new Banner(
            Banner::Kind::error, *error, std::nullopt, {},
            [chat] {
                if (chat) {
                    chat->setErrorBanner(std::nullopt);
                }
            },
            m_bannerColumn);
        banner->setObjectName(QStringLiteral("chat-error"));
        m_bannerLayout->addWidget(banner);
    }
    const bool any = m_bannerLayout->count() > 0;
    // Without banners the top padding goes too and the column is hidden, so the pages begin right
    // under the toolbar.
    m_bannerLayout->setContentsMargins(bannerSidePadding, any ? bannerTopPadding : 0, bannerSidePadding, 0);
    m_bannerColumn->setVisible(any);
}

void ChatScreen::retryLoad() {
    // Not kept: nothing cancels or waits for it, and it may be asked again.
    if (m_chat) {
        m_chat->load(true);
    }
}

// ---- header, font size, side panel ----

void ChatScreen::refreshHeader() {
    if (!m_chat) {
        return;
    }
    const QString sub = subtitle(*m_chat);
    // A new chat shows its title alone; one with messages shows the title, a dash, then the count
    // and any cost.
    const QString text = sub.isEmpty() ? title(*m_chat) : title(*m_chat) + QStringLiteral(" — ") + sub;
    if (windowTitle() != text) {
        setWindowTitle(text);
    }
}

// Stores the size on the screen first, then tells the transcript to take it up. During
// construction there is no transcript yet, and storing is enough.
void ChatScreen::applyFontSize() {
    TranscriptFontSizeKey::write(this,
                                 TranscriptFontSizeKey::chatWindow(m_environment.preferences().textScale()));
    if (m_transcript) {
        m_transcript->transcriptFontSizeChanged();
    }
}

void ChatScreen::applyInspectorVisible() {
    const bool visible = m_environment.preferences().inspectorVisible();
    // Asks isHidden, not isVisible: before the window is first shown, isVisible is false for every
    // child, and the comparison would go wrong in the constructor. When the state already matches,
    // the width chosen by the user is left alone.
    if (visible == !m_inspector->isHidden()) {
        return;
    }
    m_inspector->setVisible(visible);
    if (visible) {
        const int total = m_splitter->width();
        // The splitter shares its width in proportion to these figures. The lower limit of 1 keeps
        // the column's share from going to zero or below when the splitter is narrower than the
        // panel's ideal width.
        m_splitter->setSizes({std::max(total - inspectorIdealWidth, 1), inspectorIdealWidth});
    }
}

// ---- the floating composer ----

int ChatScreen::welcomeBottom() const {
    // The composer's height counts here with its bottom padding included. A tall draft therefore
    // pushes the welcome up, while a short one leaves the usual padding.
    return std::max(welcomeBottomPadding, m_composerHeight);
}

void ChatScreen::fitColumnToComposer() {
    // The floating composer is no child of the column's layout: the column is kept as wide as the
    // composer's controls need, so that a narrow window (or an open side panel) never piles them up.
    const int least = m_composer->minimumSizeHint().width() + 2 * composerSidePadding;
    // Setting the same minimum again would only ask for another layout pass.
    if (m_column->minimumWidth() != least) {
        m_column->setMinimumWidth(least);
    }
}

// Puts the composer at the bottom of the column and passes its height on to the pages. It runs on
// each resize of the column and after each layout request of the composer.
void ChatScreen::placeComposer() {
    // Never negative, even while the column is narrower than its two side paddings.
    const int width = std::max(0, m_column->width() - 2 * composerSidePadding);
    const int height =
        m_composer->hasHeightForWidth() ? m_composer->heightForWidth(width) : m_composer->sizeHint().height();
    // Measured from the bottom edge: in a column 700 high, a composer 100 high with a bottom
    // padding of 16 would sit at 584 and reserve 116 for the pages.
    m_composer->setGeometry(composerSidePadding, m_column->height() - composerBottomPadding - height, width,
                            height);
    // The page stack covers the same area of the column, so the composer has to stay above it.
    m_composer->raise();
    const int padded = height + composerBottomPadding;
    // The margins change with the height alone; a resize that keeps it causes no new layout of the
    // pages. A page not made yet reads m_composerHeight when it is built.
    if (padded != m_composerHeight) {
        m_composerHeight = padded;
        if (m_transcriptRoom != nullptr) {
            m_transcriptRoom->setContentsMargins(0, 0, 0, m_composerHeight);
        }
        if (m_welcomeRoom != nullptr) {
            m_welcomeRoom->setContentsMargins(0, 0, 0, welcomeBottom());
        }
    }
}

bool ChatScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_column && event->type() == QEvent::Resize) {
        // Banners take the column's width up to 800 px, centred.
        m_bannerColumn->setFixedWidth(std::min(m_column->width(), bannerMaxWidth + 2 * bannerSidePadding));
        // Placed at once, within the resize, so the composer moves together with the column.
        placeComposer();
    } else if (watched == m_composer && event->type() == QEvent::LayoutRequest) {
        // The composer grew or shrank (a longer draft, a chip row): placed after its layout has run.
        QMetaObject::invokeMethod(this, &ChatScreen::placeComposer, Qt::QueuedConnection);
        // Runs after the placing. If it widens the column, the resize that follows places the
        // composer again at the new width.
        QMetaObject::invokeMethod(this, &ChatScreen::fitColumnToComposer, Qt::QueuedConnection);
    }
    // The events are watched, not consumed: the column and the composer still handle them.
    return QWidget::eventFilter(watched, event);
}

void ChatScreen::paintEvent(QPaintEvent*) {
    // Fills the whole screen with the background colour, read at each paint. Parts that paint no
    // background of their own, such as the welcome, let it show through.
    QPainter(this).fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
}

void ChatScreen::hideEvent(QHideEvent* event) {
    // The two cases are told apart by the origin of the event: one from the window system, as on
    // minimising, is spontaneous; one from hiding the widget in the program is not.
    QWidget::hideEvent(event);
    // Leaving the screen stops the reading; a minimised window is not leaving it.
    if (!event->spontaneous()) {
        m_speech->stop();
    }
}

// ---- drops ----

bool ChatScreen::isDropTargeted() const {
    return m_dropHighlight->isOn();
}

namespace {

// A first test on the kind of data, made while the drag is under way. Whether the content can be
// used is settled at the drop, by loadDroppedFileURLs.
bool droppable(const QMimeData* data) {
    return data != nullptr && (data->hasUrls() || data->hasText());
}

} // namespace

void ChatScreen::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppable(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Sized at each entry, as the screen may have been resized since the last drag.
    m_dropHighlight->setGeometry(rect());
    m_dropHighlight->setOn(true);
}

void ChatScreen::dragMoveEvent(QDragMoveEvent* event) {
    if (droppable(event->mimeData())) {
        // The proposed action can change during a drag, for instance with a modifier key, so it is
        // accepted again at each move.
        event->acceptProposedAction();
    }
}

void ChatScreen::dragLeaveEvent(QDragLeaveEvent* event) {
    QWidget::dragLeaveEvent(event);
    m_dropHighlight->setOn(false);
}

void ChatScreen::dropEvent(QDropEvent* event) {
    // A drop ends the drag without a leave event, so the highlight has to be turned off here as
    // well.
    m_dropHighlight->setOn(false);
    // Files and text go through the same methods that callers outside use, which do nothing once
    // the chat is gone. The answer decides whether the source of the drag is told that the drop
    // was accepted.
    const bool taken = loadDroppedFileURLs(
        *event->mimeData(), [this](const QList<QUrl>& files) { addFiles(files); },
        [this](const QString& text) { insertText(text); });
    if (taken) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

} // namespace parlane
