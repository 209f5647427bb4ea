#pragma once
// ChatScreen: the detail column of a window that shows a chat — a conversation, or a new chat without
// one yet. Over one ChatViewModel and the window's WindowModel it shows, from top to bottom, the
// chat's banners (offline, warning, error; at most 800 px wide), then one content: "Chargement…"
// while the first load runs, "Conversation indisponible" when it failed with nothing to show, the
// welcome view while the chat has no message, else the transcript. The composer floats over the
// lower edge of that column (20 px from the sides, 14 px from the bottom); the transcript ends where
// the composer begins and keeps 20 px under its last row, so nothing covers a row (its last row ends
// the composer's height + 20 above the column's bottom). To the right, the side panel is a
// splitter pane shown while the `inspectorVisible` preference is on; closing the pane turns it off.
//
// The screen also takes drops of files and text anywhere on it, keeps the window's title (the
// conversation's title, "Nouvelle conversation" without one) and subtitle (the message count and
// the cost), sets the transcript font size from the text-scale preference, re-applies the default
// model when the catalogue changes, reads answers aloud, and hosts the message actions and their
// sheets (regenerate with another model, new branch).
//
// One screen per view model: the window makes a new screen for another view model, and keeps this
// one while it shows the same (a new chat keeps its screen when the server names its conversation).
// Main thread only; the view model may be deleted under it (sign-out), after which it shows nothing.
#include "chat/MessageActions.h"
#include "models/Message.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QSplitter;
class QStackedWidget;
class QVBoxLayout;

namespace parlane {

class AppEnvironment;
class Banner;
class BranchNameDialog;
class ChatToolbar;
class ChatViewModel;
class ComposerView;
class DropHighlight;
class RegenerateSheet;
class SpeechPlayer;
class TranscriptView;
class WelcomeView;
class WindowModel;

class ChatScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int composerSidePadding = 20;
    static constexpr int composerBottomPadding = 14;
    // Room between the transcript's last row and the composer.
    static constexpr int transcriptInsetGap = 20;
    // The composer's padded height before it is first measured.
    static constexpr int initialComposerHeight = 96;
    static constexpr int bannerMaxWidth = 800;
    static constexpr int bannerSpacing = 6;
    static constexpr int bannerSidePadding = 20;
    static constexpr int bannerTopPadding = 10;
    static constexpr int welcomeBottomPadding = 120;
    static constexpr int inspectorIdealWidth = 320;

    enum class Content { loading, unavailable, welcome, transcript };

    // What the content column shows, first match: loading with nothing shown, a failed load with
    // nothing shown, no message, else the transcript (kept through later loads and failures).
    static Content contentFor(const ChatViewModel& chat);
    // The conversation's title, even empty; "Nouvelle conversation" without a conversation.
    static QString title(const ChatViewModel& chat);
    // Empty for an empty chat; else "<n> messages" (always plural, digits without grouping; the
    // answer being streamed counts), then " · " and the cost with 4 small decimals when above 0.
    static QString subtitle(const ChatViewModel& chat);
    // The window's part of a new conversation's arrival: the window moves to it unless it shows
    // another conversation by then; a window already gone is left alone.
    static void conversationCreated(WindowModel* window, const QString& conversationId);

    ChatScreen(ChatViewModel& chat, WindowModel& window, AppEnvironment& environment,
               QWidget* parent = nullptr);
    ~ChatScreen() override;

    // The start: the new-conversation handler on the view model, then its start (once per view
    // model), a new chat taking `launchText` into its composer.
    void start(std::optional<QString> launchText = std::nullopt);
    // Files for the next turn (a drop, the files the application was opened with).
    void addFiles(const QList<QUrl>& files);
    // The toolbar over the column ("Exporter", "Panneau"), whose export handler the window takes.
    ChatToolbar* toolbar() const;

    // The callbacks the transcript's rows act through.
    MessageActions messageActions();
    // The modal parts: the regenerate-with sheet and the new-branch prompt (one of each at a time).
    void openRegenerateSheet(const Message& answer);
    void openNewBranch(const Message& message);
    // Makes a branch from `message` named `label` as typed; once made, the window shows it and
    // "Branche créée" is toasted.
    void createBranch(const Message& message, const QString& label);
    RegenerateSheet* regenerateSheet() const;
    BranchNameDialog* newBranchDialog() const;

    // ---- state and parts, for the window and tests ----
    ChatViewModel* chat() const;
    Content content() const { return m_content; }
    int composerHeight() const { return m_composerHeight; }
    // How far above the column's bottom the transcript's last row ends: the composer's height + 20.
    int bottomInset() const { return m_composerHeight + transcriptInsetGap; }
    QList<Banner*> banners() const;
    QWidget* bannerColumn() const { return m_bannerColumn; }
    QStackedWidget* contentStack() const { return m_stack; }
    ComposerView* composer() const { return m_composer; }
    TranscriptView* transcript() const { return m_transcript; }
    WelcomeView* welcome() const { return m_welcome; }
    QSplitter* splitter() const { return m_splitter; }
    QWidget* inspector() const { return m_inspector; }
    SpeechPlayer* speech() const { return m_speech; }
    bool isDropTargeted() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildLayout();
    QWidget* buildColumn();
    void buildInspector();
    void connectChat();
    void connectPreferences();
    // Followers of the chat and the preferences.
    void refreshContent();
    void refreshBanners();
    void refreshHeader();
    void applyFontSize();
    void applyInspectorVisible();
    // Keeps the column at least as wide as the composer's controls.
    void fitColumnToComposer();
    void placeComposer();
    // The room the welcome leaves at its foot: what the composer covers, at least its own padding.
    int welcomeBottom() const;
    void retryLoad();
    void showContent(Content content);
    QWidget* page(Content content);
    void insertText(const QString& text);

    QPointer<ChatViewModel> m_chat;
    QPointer<WindowModel> m_window;
    AppEnvironment& m_environment;
    SpeechPlayer* m_speech = nullptr;

    Content m_content = Content::loading;
    int m_composerHeight = initialComposerHeight;
    QString m_shownFailure;

    QSplitter* m_splitter = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_bannerColumn = nullptr;
    QVBoxLayout* m_bannerLayout = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_unavailablePage = nullptr;
    QWidget* m_welcomePage = nullptr;
    QVBoxLayout* m_welcomeRoom = nullptr;
    WelcomeView* m_welcome = nullptr;
    QWidget* m_transcriptPage = nullptr;
    // The transcript page's layout, whose bottom margin is the composer's room.
    QVBoxLayout* m_transcriptRoom = nullptr;
    TranscriptView* m_transcript = nullptr;
    ComposerView* m_composer = nullptr;
    ChatToolbar* m_toolbar = nullptr;
    QWidget* m_inspector = nullptr;
    DropHighlight* m_dropHighlight = nullptr;
    QPointer<RegenerateSheet> m_regenerateSheet;
    QPointer<BranchNameDialog> m_newBranch;
};

} // namespace parlane
