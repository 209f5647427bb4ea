/*
 * Lays out the panel's widgets once, then swaps the chat shown in them. One stack chooses between
 * the chat page and the signed-out page; a second, inside the chat page, between the welcome line
 * and the transcript. The constructor, a sign-in, the deletion of the shown chat and a new
 * question lead to bindChat, which looks up the chat filed under m_key, moves the connections to
 * it and has a new transcript and composer built. From then on the chat's signals drive
 * refreshContent and refreshBanner. The environment owns the chat, so a QPointer holds it and
 * turns null on its deletion.
 */
#include "shell/QuickChatView.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerView.h"
#include "chat/TranscriptView.h"
#include "design/Banner.h"
#include "design/BrandMark.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/FormControls.h"
#include "design/IconButton.h"
#include "design/TokenPalette.h"
#include "rendering/TranscriptFontSizeKey.h"
#include "services/AppEnvironment.h"
#include "shell/Preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace parlane {

namespace {

// A new UUID on each call, so the chat looked up with it is not one already in the registry.
QString newKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// The stacks, the welcome label and the header's button must exist before bindChat, which fills
// and refreshes them at once. applyFontSize runs earlier still, with no transcript yet, and so
// just writes the size on this view.
QuickChatView::QuickChatView(AppEnvironment& environment, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_actions(std::move(actions))
    , m_key(newKey()) {
    setObjectName(QStringLiteral("quick-chat"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());

    m_pages = new QStackedWidget(this);
    m_chatPage = new QWidget(m_pages);
    m_chatPage->setObjectName(QStringLiteral("quick-chat-page"));
    m_chatLayout = new QVBoxLayout(m_chatPage);
    m_chatLayout->setContentsMargins(0, 0, 0, 0);
    m_chatLayout->setSpacing(0);
    m_content = new QStackedWidget(m_chatPage);
    m_welcome = new QLabel(m_content);
    m_welcome->setObjectName(QStringLiteral("quick-chat-welcome"));
    m_welcome->setTextFormat(Qt::PlainText);
    m_welcome->setAlignment(Qt::AlignCenter);
    m_welcome->setWordWrap(true);
    m_welcome->setFont(DesignTokens::font(FontRole::callout));
    TokenPalette::tint(m_welcome, QPalette::WindowText, ColorRole::text2);
    m_content->addWidget(m_welcome);
    m_chatLayout->addWidget(m_content, 1);
    m_pages->addWidget(m_chatPage);

    m_signedOutPage =
        new EmptyStateView(QStringLiteral("lock"), QStringLiteral("Connexion requise"),
                           QStringLiteral("Ouvre Parlane et connecte-toi avec ta clé d'accès."), m_pages);
    m_signedOutPage->setObjectName(QStringLiteral("quick-chat-signed-out"));
    m_pages->addWidget(m_signedOutPage);
    layout->addWidget(m_pages, 1);

    applyFontSize();
    connect(&environment.preferences(), &Preferences::textScaleChanged, this, &QuickChatView::applyFontSize);
    connect(&environment.session(), &SessionStore::phaseChanged, this, &QuickChatView::showPhase);
    connect(&environment.catalog(), &CatalogStore::catalogChanged, this, &QuickChatView::refreshContent);
    bindChat();
    // When signed in, this calls bindChat again, which returns early because the chat is already
    // bound.
    showPhase();
}

QuickChatView::~QuickChatView() = default;

QWidget* QuickChatView::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("quick-chat-header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 12, 14, 8);
    row->addWidget(new BrandMark(brandSize, header));
    auto* title = new QLabel(QStringLiteral("Chat rapide"), header);
    title->setFont(DesignTokens::font(FontRole::headline));
    row->addWidget(title);
    row->addStretch(1);

    m_open = new QPushButton(QStringLiteral("Ouvrir dans Parlane"), header);
    m_open->setObjectName(QStringLiteral("quick-chat-open"));
    FormControls::styleSecondaryButton(m_open, openButtonHeight);
    // Stays hidden until refreshContent finds a conversation id to open.
    m_open->hide();
    connect(m_open, &QPushButton::clicked, this, &QuickChatView::openInApplication);
    row->addWidget(m_open);

    auto* fresh = new IconButton(
        QStringLiteral("square.and.pencil"), QStringLiteral("Nouvelle question"), IconButton::Role::none,
        [this] { newQuestion(); }, header);
    fresh->setObjectName(QStringLiteral("quick-chat-new"));
    row->addWidget(fresh);
    auto* close = new IconButton(
        QStringLiteral("xmark"), QStringLiteral("Fermer"), IconButton::Role::cancel,
        [this] {
            // Calling an empty std::function throws, so an absent callback is tested for here and
            // in openInApplication.
            if (m_actions.close) {
                m_actions.close();
            }
        },
        header);
    close->setObjectName(QStringLiteral("quick-chat-close"));
    row->addWidget(close);
    return header;
}

// This getter and the next three are defined here because turning a QPointer into a plain pointer
// needs the full class, which the header only forward-declares. The result is null once a sign-out
// has deleted the chat, until the next bind.
ChatViewModel* QuickChatView::chat() const {
    return m_chat;
}

TranscriptView* QuickChatView::transcript() const {
    return m_transcript;
}

ComposerView* QuickChatView::composer() const {
    return m_composer;
}

Banner* QuickChatView::banner() const {
    return m_banner;
}

QWidget* QuickChatView::currentPage() const {
    return m_pages->currentWidget();
}

// Binding comes before the page switch, so the page appears with its chat in place. Signing out
// changes the page and leaves the binding alone.
void QuickChatView::showPhase() {
    const bool signedIn = m_environment.session().phase() == SessionStore::Phase::SignedIn;
    if (signedIn) {
        bindChat();
    }
    m_pages->setCurrentWidget(signedIn ? m_chatPage : m_signedOutPage);
}

// Makes the chat named by m_key the shown one. A second call for the same chat does nothing, so
// the transcript and the composer keep their state.
void QuickChatView::bindChat() {
    ChatViewModel& chat = m_environment.chatModel(std::nullopt, QStringLiteral("quick:") + m_key);
    if (m_chat == &chat) {
        return;
    }
    // Null when the former chat was deleted: nothing is left to detach. For a living one, the
    // disconnect also removes the destroyed handler set below, so its later deletion cannot cause
    // a rebind.
    if (m_chat) {
        disconnect(m_chat, nullptr, this, nullptr);
        m_chat->removeViewer(this);
    }
    m_chat = &chat;
    chat.addViewer(this);
    // The environment deletes the chats a sign-out drops; the next sign-in finds a fresh one.
    connect(&chat, &QObject::destroyed, this, [this] {
        // Qt clears QPointers before it emits destroyed, so bindChat finds m_chat null here and
        // leaves the dying chat alone. When signed out, binding waits for showPhase.
        if (m_environment.session().phase() == SessionStore::Phase::SignedIn) {
            bindChat();
        }
    });
    for (const auto signal : {&ChatViewModel::messagesChanged, &ChatViewModel::liveChanged,
                              &ChatViewModel::settingsChanged, &ChatViewModel::conversationIdChanged}) {
        connect(&chat, signal, this, &QuickChatView::refreshContent);
    }
    connect(&chat, &ChatViewModel::errorBannerChanged, this, &QuickChatView::refreshBanner);
    // The connections and widgets are ready before start, so a change it signals is not missed.
    // The two refreshes replace what the former chat left on screen, even if start signals
    // nothing.
    buildChat();
    chat.start();
    refreshContent();
    refreshBanner();
}

void QuickChatView::buildChat() {
    // The transcript and the composer belong to one chat: a new chat gets new ones.
    for (QWidget* old : {static_cast<QWidget*>(m_transcript), static_cast<QWidget*>(m_composer)}) {
        if (old != nullptr) {
            // Deletion waits for the event loop, so the old widget is hidden now to keep it from
            // showing beside its replacement.
            old->hide();
            old->deleteLater();
        }
    }
    ChatViewModel& chat = *m_chat;
    MessageActions actions;
    // The transcript can outlast its chat, since a sign-out leaves the widgets in place until the
    // next bind; the callback then finds a null pointer and does nothing.
    QPointer<ChatViewModel> target(&chat);
    actions.regenerate = [target](const Message& answer, const std::optional<QString>& modelId) {
        if (target) {
            target->regenerate(answer, modelId);
        }
    };
    m_transcript = new TranscriptView(chat, std::move(actions), m_environment, m_content);
    m_transcript->setBottomInset(transcriptBottomInset);
    m_content->addWidget(m_transcript);

    ComposerView::Options options;
    options.compact = true;
    auto* host = new QWidget(m_chatPage);
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(12, 12, 12, 12);
    m_composer = new ComposerView(chat, m_environment, std::move(options), host);
    hostLayout->addWidget(m_composer);
    // The composer's margin goes with it.
    connect(m_composer, &QObject::destroyed, host, &QObject::deleteLater);
    m_chatLayout->addWidget(host);
}

void QuickChatView::refreshContent() {
    // The catalog can still signal after a sign-out has deleted the chat.
    if (!m_chat) {
        return;
    }
    const ChatViewModel& chat = *m_chat;
    m_open->setVisible(chat.conversationId().has_value());
    // The welcome line names the model, so it is rewritten when the settings or the catalog change
    // while the chat is empty.
    if (chat.isEmpty()) {
        m_welcome->setText(QStringLiteral("Pose une question. Modèle : ") +
                           m_environment.catalog().displayName(chat.settings().modelId));
        m_content->setCurrentWidget(m_welcome);
    } else if (m_transcript) {
        m_content->setCurrentWidget(m_transcript);
    }
}

// Replaces the banner rather than updating it. This can be reached from the banner's own dismiss
// callback, through errorBannerChanged, so the host is deleted later and not while its child is
// still running code.
void QuickChatView::refreshBanner() {
    const std::optional<QString> text = m_chat ? m_chat->errorBanner() : std::nullopt;
    if (m_bannerHost) {
        m_bannerHost->hide();
        m_bannerHost->deleteLater();
    }
    if (!text) {
        return;
    }
    auto* host = new QWidget(m_chatPage);
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(12, 0, 12, 0);
    QPointer<ChatViewModel> target = m_chat;
    m_banner = new Banner(
        Banner::Kind::error, *text, std::nullopt, {},
        [target] {
            if (target) {
                target->setErrorBanner(std::nullopt);
            }
        },
        host);
    m_banner->setObjectName(QStringLiteral("quick-chat-banner"));
    hostLayout->addWidget(m_banner);
    // Between the content and the composer.
    m_chatLayout->insertWidget(1, host);
    m_bannerHost = host;
}

// The new key makes bindChat find a different chat; the former one loses this viewer but is not
// deleted here. The counter grows with each request, 1 then 2, so no two carry the same token.
void QuickChatView::newQuestion() {
    m_key = newKey();
    bindChat();
    if (m_composer) {
        m_composer->setFocusToken(++m_focus);
    }
}

void QuickChatView::openInApplication() {
    if (!m_chat || !m_chat->conversationId()) {
        return;
    }
    // A copy, so the steps below no longer depend on the chat staying bound.
    const QString id = *m_chat->conversationId();
    m_environment.requestNavigation(id);
    if (m_actions.openConversationWindow) {
        m_actions.openConversationWindow(id);
    }
    if (m_actions.close) {
        m_actions.close();
    }
}

// The size is written first, then a transcript already built is told to pick it up.
void QuickChatView::applyFontSize() {
    TranscriptFontSizeKey::write(this,
                                 TranscriptFontSizeKey::quickChat(m_environment.preferences().textScale()));
    if (m_transcript) {
        m_transcript->transcriptFontSizeChanged();
    }
}

} // namespace parlane
