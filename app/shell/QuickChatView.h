#pragma once
// The quick-chat panel's content: a compact chat of its own. A header (the brand mark, "Chat rapide",
// "Ouvrir dans Parlane" once the chat has a conversation id, "Nouvelle question", "Fermer"), then,
// signed in, the welcome line or the transcript (only "Régénérer" acts), the chat's error banner and
// the compact composer; signed out, "Connexion requise".
//
// The chat is the environment's, filed under "quick:" + `key`: hiding the panel keeps it, its
// transcript and its draft; a new question takes a new key and leaves the previous chat running in
// the registry. After a sign-out empties the registry, the same key names a fresh chat. Main thread.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace parlane {

class AppEnvironment;
class Banner;
class ChatViewModel;
class ComposerView;
class TranscriptView;

class QuickChatView : public QWidget {
    Q_OBJECT

public:
    static constexpr int brandSize = 20;
    static constexpr int transcriptBottomInset = 16;
    // The small control size of "Ouvrir dans Parlane".
    static constexpr int openButtonHeight = 24;

    struct Actions {
        // Hides the panel.
        std::function<void()> close;
        // Opens a conversation in a window of its own; may be absent (no window can open yet).
        std::function<void(const QString& conversationId)> openConversationWindow;
    };

    QuickChatView(AppEnvironment& environment, Actions actions, QWidget* parent = nullptr);
    ~QuickChatView() override;

    // The registry key of the shown chat is "draft:quick:" + key.
    const QString& key() const { return m_key; }
    ChatViewModel* chat() const;

    // "Nouvelle question": a fresh chat, the composer taking the focus.
    void newQuestion();
    // "Ouvrir dans Parlane": the conversation to the application's windows, then the panel hides.
    void openInApplication();

    // ---- parts, for tests ----
    QPushButton* openButton() const { return m_open; }
    QLabel* welcome() const { return m_welcome; }
    TranscriptView* transcript() const;
    ComposerView* composer() const;
    Banner* banner() const;
    // The signed-in chat, or the "Connexion requise" page.
    QWidget* currentPage() const;

private:
    QWidget* buildHeader();
    void bindChat();
    void buildChat();
    void showPhase();
    void refreshContent();
    void refreshBanner();
    void applyFontSize();

    AppEnvironment& m_environment;
    Actions m_actions;
    QString m_key;
    // The composer's focus requests.
    qint64 m_focus = 0;
    QPointer<ChatViewModel> m_chat;

    QPushButton* m_open = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_chatPage = nullptr;
    QWidget* m_signedOutPage = nullptr;
    QVBoxLayout* m_chatLayout = nullptr;
    QStackedWidget* m_content = nullptr;
    QLabel* m_welcome = nullptr;
    QPointer<TranscriptView> m_transcript;
    QPointer<QWidget> m_bannerHost;
    QPointer<Banner> m_banner;
    QPointer<ComposerView> m_composer;
};

} // namespace parlane
