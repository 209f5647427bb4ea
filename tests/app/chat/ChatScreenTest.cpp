// The chat screen over a chat view model: what its content column shows, its banners, the window's
// title and subtitle, the floating composer, the side panel, drops and the new conversation's arrival.
#include "ChatScreenFixture.h"

#include "chat/TranscriptHeights.h"
#include "chat/TranscriptView.h"
#include "design/Banner.h"
#include "design/EmptyStateView.h"
#include "design/IconButton.h"
#include "models/Format.h"
#include "rendering/TranscriptFontSizeKey.h"
#include "shell/Preferences.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>

#include <gtest/gtest.h>

namespace parlane::test {
namespace {

using ChatScreenTest = ChatScreenFixture;

// The rows fix an order of precedence: messages win over everything, then loading, then a failure,
// and the welcome view is what remains. A failed reload therefore keeps the transcript on screen
// instead of replacing it with the notice.
TEST_F(ChatScreenTest, ContentFollowsLoadingFailureAndMessages) {
    struct Case {
        const char* name;
        bool loading;
        std::optional<QString> failed;
        bool messages;
        ChatScreen::Content expected;
        const char* page;
    };
    const QList<Case> cases = {
        {"loading with nothing shown", true, std::nullopt, false, ChatScreen::Content::loading,
         "chat-loading"},
        {"loading after a failure", true, QStringLiteral("Hors ligne"), false, ChatScreen::Content::loading,
         "chat-loading"},
        {"failed with nothing shown", false, QStringLiteral("Hors ligne"), false,
         ChatScreen::Content::unavailable, "chat-unavailable"},
        {"nothing yet", false, std::nullopt, false, ChatScreen::Content::welcome, "chat-welcome"},
        {"messages while loading", true, std::nullopt, true, ChatScreen::Content::transcript, "chat-transcript-page"},
        {"messages after a failed load", false, QStringLiteral("Hors ligne"), true,
         ChatScreen::Content::transcript, "chat-transcript-page"},
    };
    ChatViewModel& chat = this->chat();
    // One screen serves all the rows, so each row also checks the switch from the page the row
    // before it left behind.
    ChatScreen& shown = openScreen(chat);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // All three inputs are set in every row, because the model keeps whatever the previous row
        // gave it. The screen may pass through other pages between these calls; only the state
        // after the third one is checked.
        chat.setIsLoading(row.loading);
        chat.setLoadFailed(row.failed);
        chat.setMessages(row.messages ? QList<Message>{message(QStringLiteral("m1"), MessageRole::User)}
                                      : QList<Message>{});
        // The same answer is checked at three levels: the rule computed from the model, the
        // content the screen says it shows, and the name of the page actually on top of the stack.
        EXPECT_EQ(ChatScreen::contentFor(chat), row.expected);
        EXPECT_EQ(shown.content(), row.expected);
        EXPECT_EQ(shownPage(shown), QLatin1String(row.page));
    }
}

TEST_F(ChatScreenTest, TheUnavailableNoticeCarriesTheLatestFailureAndNoRetry) {
    ChatViewModel& chat = this->chat();
    ChatScreen& shown = openScreen(chat);
    // Two failures in a row leave the content kind at unavailable, so the second one changes
    // nothing but the message. A screen that rebuilt its notice only when the kind changed would
    // still show the first text.
    chat.setLoadFailed(QStringLiteral("Cette conversation n'existe plus."));
    chat.setLoadFailed(QStringLiteral("Hors ligne : cette conversation n'est pas dans le cache local."));
    // The current page itself is cast, so this also checks that the notice is the page on top and
    // not merely present in the stack.
    auto* notice = qobject_cast<EmptyStateView*>(shown.contentStack()->currentWidget());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->titleLabel()->text(), QStringLiteral("Conversation indisponible"));
    ASSERT_NE(notice->messageLabel(), nullptr);
    EXPECT_EQ(notice->messageLabel()->text(),
              QStringLiteral("Hors ligne : cette conversation n'est pas dans le cache local."));
    // The search covers all descendants, so a button nested in the notice's layout would be found
    // too.
    EXPECT_TRUE(notice->findChildren<QPushButton*>().isEmpty());
}

// The first part tests the static title and subtitle functions on the model alone. The screen is
// opened only at the end, to check how the two are joined in the window title.
TEST_F(ChatScreenTest, TitleAndSubtitle) {
    struct Case {
        const char* name;
        QList<Message> messages;
        std::optional<Message> live;
        QString subtitle;
    };
    const QList<Case> cases = {
        {"empty", {}, std::nullopt, QString()},
        {"one message, always plural",
         {message(QStringLiteral("m1"), MessageRole::User)},
         std::nullopt,
         QStringLiteral("1 messages")},
        {"no known cost",
         {message(QStringLiteral("m1"), MessageRole::User),
          message(QStringLiteral("m2"), MessageRole::Assistant),
          message(QStringLiteral("m3"), MessageRole::User)},
         std::nullopt,
         QStringLiteral("3 messages")},
        {"a cost of exactly zero adds nothing",
         {message(QStringLiteral("m1"), MessageRole::User),
          message(QStringLiteral("m2"), MessageRole::Assistant, 0.0)},
         std::nullopt,
         QStringLiteral("2 messages")},
        {"the streamed answer counts, its cost too",
         {message(QStringLiteral("m1"), MessageRole::User),
          message(QStringLiteral("m2"), MessageRole::Assistant, 0.004)},
         message(QStringLiteral("live"), MessageRole::Assistant, 0.0002),
         QStringLiteral("3 messages · ") + Format::cost(0.0042, 4)},
    };
    ChatViewModel& chat = this->chat();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Both the stored messages and the live one are replaced in each row. Otherwise a live
        // answer from an earlier row would add to the count and to the cost.
        chat.setMessages(row.messages);
        chat.setLive(row.live);
        // In the last row two stored messages and the live one make 3, and 0.004 + 0.0002 makes
        // the 0.0042 that is shown with four decimals. A message without a cost is left out of the
        // sum, and a total of zero is not shown.
        EXPECT_EQ(ChatScreen::subtitle(chat), row.subtitle);
    }
    // No conversation has been set on the model yet, so the title is the one of a new chat.
    EXPECT_EQ(ChatScreen::title(chat), QStringLiteral("Nouvelle conversation"));
    Conversation untitled;
    untitled.id = QStringLiteral("conv_x");
    untitled.title = QString();
    chat.setConversation(untitled);
    EXPECT_EQ(ChatScreen::title(chat), QString());

    // The screen names its window: the title, then the subtitle.
    chat.setLive(std::nullopt);
    // The messages of the last row are still in the model. With the live answer cleared, the
    // window title counts 2 messages and a cost of 0.004, no longer 3 and 0.0042.
    Conversation titled = untitled;
    titled.title = QStringLiteral("Plan de voyage");
    chat.setConversation(titled);
    ChatScreen& shown = openScreen(chat);
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Plan de voyage — 2 messages · ") + Format::cost(0.004, 4));
}

// The error, the warning and the cache notice are set in the reverse of the order they are shown
// in, which proves that the order on screen comes from the kind of banner and not from the time it
// arrived.
TEST_F(ChatScreenTest, BannersShowInOrderAndDismissOneAtATime) {
    ChatViewModel& chat = this->chat();
    ChatScreen& shown = openScreen(chat);
    EXPECT_TRUE(shown.banners().isEmpty());
    EXPECT_TRUE(shown.bannerColumn()->isHidden());

    chat.setErrorBanner(QStringLiteral("Le fournisseur a refusé la requête."));
    chat.setWarning(QStringLiteral("Réponse tronquée."));
    chat.setIsFromCache(true);
    QList<Banner*> banners = shown.banners();
    ASSERT_EQ(banners.size(), 3);
    EXPECT_EQ(banners[0]->kind(), Banner::Kind::info);
    EXPECT_EQ(banners[0]->text(),
              QStringLiteral("Hors ligne : cette conversation est affichée depuis le cache local."));
    // The cache notice can be retried but not closed: it reflects where the conversation came
    // from, and it goes when the model says the conversation is no longer from the cache.
    ASSERT_NE(banners[0]->actionButton(), nullptr);
    EXPECT_EQ(banners[0]->actionButton()->text(), QStringLiteral("Réessayer"));
    EXPECT_EQ(banners[0]->closeButton(), nullptr);
    EXPECT_EQ(banners[1]->kind(), Banner::Kind::warning);
    EXPECT_EQ(banners[2]->kind(), Banner::Kind::error);
    EXPECT_EQ(banners[2]->objectName(), QStringLiteral("chat-error"));
    EXPECT_EQ(shown.bannerColumn()->layout()->contentsMargins().top(), ChatScreen::bannerTopPadding);
    EXPECT_LE(banners[2]->width(), ChatScreen::bannerMaxWidth);

    // Dismissing the error clears only the error, from inside the banner's own click.
    QSignalSpy warnings(&chat, &ChatViewModel::warningChanged);
    // The spy above is connected after the warning was set, so it counts only what this click
    // causes. The click must clear the error in the model without writing the warning again, even
    // with an equal value.
    banners[2]->closeButton()->click();
    EXPECT_EQ(chat.errorBanner(), std::nullopt);
    EXPECT_EQ(chat.warning(), QStringLiteral("Réponse tronquée."));
    EXPECT_EQ(warnings.count(), 0);
    // The list is read again because the click changed the set of banners; the pointers taken
    // before it must not be used any more.
    banners = shown.banners();
    ASSERT_EQ(banners.size(), 2);
    EXPECT_EQ(banners[1]->kind(), Banner::Kind::warning);

    chat.setWarning(std::nullopt);
    chat.setIsFromCache(false);
    EXPECT_TRUE(shown.banners().isEmpty());
    // The top padding exists only while there is a banner, so an empty column takes no room above
    // the transcript.
    EXPECT_EQ(shown.bannerColumn()->layout()->contentsMargins().top(), 0);
}

// A created conversation takes over a window that shows the new chat or a library section. A
// window on another conversation stays there, since moving it would take the reader away from what
// is open.
TEST_F(ChatScreenTest, ANewConversationBringsBackOnlyAWindowNotShowingAnother) {
    struct Case {
        const char* name;
        Destination before;
        Destination after;
    };
    const QList<Case> cases = {
        {"the new chat", Destination::chat(std::nullopt), Destination::chat(QStringLiteral("conv_new"))},
        {"a library section", Destination::library(LibrarySection::models),
         Destination::chat(QStringLiteral("conv_new"))},
        {"another conversation", Destination::chat(QStringLiteral("conv_alpha")),
         Destination::chat(QStringLiteral("conv_alpha"))},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row has its own window model, so a destination set by one row cannot influence the
        // next.
        WindowModel model;
        model.setDestination(row.before);
        ChatScreen::conversationCreated(&model, QStringLiteral("conv_new"));
        EXPECT_EQ(model.destination(), row.after);
    }
    // A null window is a valid argument and does nothing. The check is that this call returns.
    ChatScreen::conversationCreated(nullptr, QStringLiteral("conv_new"));

    // The screen's handler holds the window weakly.
    ChatViewModel& chat = this->chat();
    // The handler is looked for only after start(), and it is then called by hand, without any
    // request being sent.
    openScreen(chat).start();
    ASSERT_TRUE(chat.onConversationCreated);
    chat.onConversationCreated(QStringLiteral("conv_made"));
    EXPECT_EQ(window->destination(), Destination::chat(QStringLiteral("conv_made")));
    window->setDestination(Destination::chat(std::nullopt));
    // The window is destroyed while the model and its handler live on, as when a window is closed
    // before its first answer arrives. The call that follows has no expectation: it passes if the
    // handler notices that the window is gone.
    window.reset();
    chat.onConversationCreated(QStringLiteral("conv_late"));
}

TEST_F(ChatScreenTest, TheTranscriptEndsWhereTheFloatingComposerBegins) {
    ChatViewModel& chat = this->chat();
    QList<Message> messages;
    // The 40 messages alternate between user and assistant, starting with the user at index 0.
    for (int index = 0; index < 40; ++index) {
        messages.append(message(QStringLiteral("m%1").arg(index), index % 2 == 0 ? MessageRole::User
                                                                                 : MessageRole::Assistant));
    }
    chat.setMessages(messages);
    ChatScreen& shown = openScreen(chat);
    TranscriptView* transcript = shown.transcript();
    ASSERT_NE(transcript, nullptr);
    ComposerView* floating = shown.composer();
    const QWidget* column = floating->parentWidget();
    // QRect::bottom() is the last row of pixels inside the rectangle, one less than y + height.
    // With y 100 and height 50 it is 149, and adding 1 gives the edge at 150.
    EXPECT_EQ(floating->geometry().bottom() + 1, column->height() - ChatScreen::composerBottomPadding);
    EXPECT_EQ(floating->x(), ChatScreen::composerSidePadding);
    EXPECT_EQ(floating->width(), column->width() - 2 * ChatScreen::composerSidePadding);
    // The composer's height as the screen reports it includes the padding below it, so it spans
    // from the composer's top to the bottom of the column.
    EXPECT_EQ(shown.composerHeight(), floating->height() + ChatScreen::composerBottomPadding);
    // No row is ever under the composer: the transcript stops at its top, and at the end of the list
    // the last message ends 20 px above it, under the list's own end (the spacing below a row and the
    // end spacer).
    const int endRoom =
        ChatScreen::transcriptInsetGap + TranscriptHeights::spacing + TranscriptView::bottomSpacerHeight;
    // The positions are converted to the column's coordinates, the ones floating->y() uses, and
    // are computed again on each call, because the geometry changes later in the test.
    const auto transcriptBottom = [&] {
        return transcript->mapTo(column, QPoint(0, transcript->height())).y();
    };
    const auto lastRowBottom = [&] {
        // The row's rectangle is relative to the viewport, not to the transcript widget, so it is
        // mapped from the viewport. The final + 1 again turns the last pixel into an edge.
        const QRect last = transcript->rowRect(chat.messages().last().id);
        return transcript->viewport()->mapTo(column, last.bottomLeft()).y() + 1;
    };
    EXPECT_EQ(transcriptBottom(), floating->y());
    // The position of the last row means something only when the list is scrolled to its end, so
    // this is required before the row is measured.
    ASSERT_TRUE(transcript->isAtBottom());
    EXPECT_EQ(lastRowBottom(), floating->y() - endRoom);
    // The same distance measured from the column's bottom. It equals the composer's height with
    // its padding plus endRoom, so bottomInset() must be that height plus transcriptInsetGap; the
    // gap is subtracted here because endRoom already contains it.
    EXPECT_EQ(column->height() - lastRowBottom(), shown.bottomInset() + endRoom - ChatScreen::transcriptInsetGap);

    // A draft of several lines raises the transcript's end by as much as the composer grew.
    const int before = floating->height();
    chat.setDraft(QStringLiteral("une\ndeux\ntrois\nquatre\ncinq"));
    // The growth is not immediate, so the steps are awaited in turn: the composer gets taller, the
    // transcript's end moves up to it, and the list scrolls so that its last row keeps the same
    // distance. Without the first wait, the second condition would already hold for the old
    // geometry.
    ASSERT_TRUE(waitFor([&] { return floating->height() > before; }, 5000));
    ASSERT_TRUE(waitFor([&] { return transcriptBottom() == floating->y(); }, 5000));
    EXPECT_EQ(floating->geometry().bottom() + 1, column->height() - ChatScreen::composerBottomPadding);
    ASSERT_TRUE(waitFor([&] { return lastRowBottom() == floating->y() - endRoom; }, 5000));
}

TEST_F(ChatScreenTest, TheTranscriptFontSizeFollowsTheTextScale) {
    ChatViewModel& chat = this->chat();
    ChatScreen& shown = openScreen(chat);
    // The size is read from the composer, a widget inside the screen, so the check covers the
    // value as it reaches the descendants. At a text scale of 1.2 the base of 14 becomes 16.8.
    EXPECT_DOUBLE_EQ(TranscriptFontSizeKey::read(shown.composer()), 14.0);
    environment->preferences().setTextScale(1.2);
    EXPECT_DOUBLE_EQ(TranscriptFontSizeKey::read(shown.composer()), 14.0 * 1.2);
}

TEST_F(ChatScreenTest, TheSidePanelFollowsThePreferenceBothWays) {
    Preferences& preferences = environment->preferences();
    // The starting value is set explicitly, so the test does not depend on the default of the
    // preference.
    preferences.setInspectorVisible(false);
    ChatScreen& shown = openScreen(this->chat());
    EXPECT_TRUE(shown.inspector()->isHidden());
    preferences.setInspectorVisible(true);
    EXPECT_FALSE(shown.inspector()->isHidden());
    // Pane 1 of the splitter is the side panel. Being unhidden is not enough: a pane of width 0
    // would still be invisible to the reader.
    EXPECT_GT(shown.splitter()->sizes().value(1), 0);

    // Dragging the pane shut turns the preference off.
    QSplitter* splitter = shown.splitter();
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    splitter->setSizes({total, 0});
    // QSplitter::setSizes() does not emit splitterMoved, which reports a handle being dragged, so
    // the signal is sent by hand. Handle 1 is the one between the two panes, and its position is
    // the full width when the second pane has none.
    emit splitter->splitterMoved(total, 1);
    EXPECT_FALSE(preferences.inspectorVisible());
    EXPECT_TRUE(shown.inspector()->isHidden());
}

TEST_F(ChatScreenTest, DroppedTextGoesToTheComposerAndOtherDragsAreRefused) {
    ChatViewModel& chat = this->chat();
    // The draft is not empty, to show that a drop adds to it on a new line instead of replacing
    // it.
    chat.setDraft(QStringLiteral("Bonjour"));
    ChatScreen& shown = openScreen(chat);

    QMimeData text;
    text.setText(QStringLiteral("un extrait"));
    // The event only points to the mime data, which therefore has to outlive both the enter and
    // the drop.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&shown, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(shown.isDropTargeted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&shown, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop itself ends the highlight. No leave event follows a drop, so nothing else would
    // clear it.
    EXPECT_FALSE(shown.isDropTargeted());
    EXPECT_EQ(chat.draft(), QStringLiteral("Bonjour\nun extrait"));

    QMimeData image;
    image.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    // The flag is cleared before the event is sent, so it could be set only by something that
    // handles the event.
    refused.setAccepted(false);
    QApplication::sendEvent(&shown, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(shown.isDropTargeted());
}

TEST_F(ChatScreenTest, AStartedChatLoadsItsConversationAndTheTranscriptShowsIt) {
    ChatViewModel& chat = conversation(QStringLiteral("conv_beta"));
    ChatScreen& shown = openScreen(chat);
    shown.start();
    // start() returns before the conversation is there, so the content is polled until the
    // transcript replaces the earlier page.
    ASSERT_TRUE(waitFor([&] { return shown.content() == ChatScreen::Content::transcript; }));
    EXPECT_EQ(ChatScreen::subtitle(chat), QStringLiteral("2 messages · 0.0051 $")); // the answer's cost
    // Only the beginning is compared, because the subtitle follows the title in the window's
    // title.
    ASSERT_TRUE(
        waitFor([&] { return shown.windowTitle().startsWith(QStringLiteral("Recette / tourtière")); }));
}

} // namespace
} // namespace parlane::test
