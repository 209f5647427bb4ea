// The transcript on real widgets: which rows exist and with which inputs, following the stream and new
// messages, the jump button, navigations and their highlight, the reading position, and keeping the
// reader's row in place while heights change.
#include "TranscriptFixture.h"

#include "areas/ChatArea.h"

#include "chat/AssistantMessageView.h"
#include "chat/SourceCards.h"
#include "chat/TranscriptStatusRow.h"
#include "design/DesignTokens.h"
#include "design/ModelMark.h"
#include "support/TestSupport.h"

#include <QScrollArea>

using namespace parlane;
using namespace std::chrono_literals;

namespace {

class TranscriptViewTest : public test::TranscriptFixture {
protected:
    // A chat of `count` messages in a shown transcript, scrolled up by `above` px from the end.
    TranscriptView& scrolledUp(ChatViewModel& chat, int count, int above) {
        chat.setMessages(conversation(count));
        TranscriptView& shown = show(chat);
        scrollTo(bar().maximum() - above);
        // The rows near the view are made from the event loop, and may change the heights above.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isSettled(); }, parlane::test::patience(5000)));
        EXPECT_FALSE(shown.isAtBottom());
        return shown;
    }
    static Message answer(const QString& id, const QString& text) {
        return message(id, MessageRole::Assistant, text);
    }
    static QString lines(int count) {
        QStringList paragraphs;
        for (int index = 0; index < count; ++index) {
            paragraphs.append(QStringLiteral("Ligne %1 de la réponse en cours.").arg(index));
        }
        return paragraphs.join(QStringLiteral("\n\n"));
    }
};

TEST_F(TranscriptViewTest, ListsTheMessagesThenTheLiveOrStatusRowThenTheEnd) {
    struct Case {
        const char* name;
        GenerationPhase phase;
        bool live;
        QStringList tail; // the ids after the stored messages
    };
    const QList<Case> cases = {
        {"idle", GenerationPhase::Idle, false, {"bottom"}},
        {"sending", GenerationPhase::Sending, false, {"pending", "bottom"}},
        {"reconnecting", GenerationPhase::Reconnecting, false, {"pending", "bottom"}},
        {"streaming before any content", GenerationPhase::Streaming, false, {"bottom"}},
        {"streaming", GenerationPhase::Streaming, true, {"live", "bottom"}},
        {"reconnecting with content", GenerationPhase::Reconnecting, true, {"live", "bottom"}},
    };
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(3));
    TranscriptView& shown = show(chat);
    EXPECT_EQ(shown.objectName(), QStringLiteral("transcript"));
    EXPECT_EQ(shown.jumpButton()->objectName(), QStringLiteral("jump-to-bottom"));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        chat.setPhase(each.phase);
        chat.setLive(each.live
                         ? std::optional<Message>(answer(QStringLiteral("a"), QStringLiteral("En cours")))
                         : std::nullopt);
        QStringList ids;
        for (const TranscriptItem& item : shown.items()) {
            ids.append(item.id);
        }
        EXPECT_EQ(ids, QStringList({"m1", "m2", "m3"}) + each.tail);
    }
}

TEST_F(TranscriptViewTest, TheStatusRowSaysSendingOrReconnecting) {
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(1));
    TranscriptView& shown = show(chat);
    chat.setPhase(GenerationPhase::Sending);
    auto* status = qobject_cast<TranscriptStatusRow*>(shown.rowWidget(QStringLiteral("pending")));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Envoi…"));
    EXPECT_TRUE(status->mark()->breathing());
    chat.setPhase(GenerationPhase::Reconnecting);
    EXPECT_EQ(status->text(), QStringLiteral("Reconnexion au serveur…"));
    // Once something streams, the answer takes its place, also while reconnecting.
    chat.setLive(answer(QStringLiteral("a"), QStringLiteral("Début")));
    EXPECT_EQ(shown.rowWidget(QStringLiteral("pending")), nullptr);
    EXPECT_NE(row(QStringLiteral("live")), nullptr);
}

TEST_F(TranscriptViewTest, NoStoredRowIsLastWhileAnAnswerStreams) {
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(2));
    show(chat);
    ASSERT_NE(row(QStringLiteral("m2")), nullptr);
    EXPECT_TRUE(row(QStringLiteral("m2"))->input()->isLast);
    EXPECT_FALSE(row(QStringLiteral("m1"))->input()->isLast);

    chat.setPhase(GenerationPhase::Streaming);
    chat.setLive(answer(QStringLiteral("a3"), QStringLiteral("Réponse")));
    EXPECT_FALSE(row(QStringLiteral("m2"))->input()->isLast);
    EXPECT_TRUE(row(QStringLiteral("m2"))->input()->isBusy);
    EXPECT_FALSE(row(QStringLiteral("live"))->input()->isLast);
    EXPECT_TRUE(row(QStringLiteral("live"))->input()->isBusy);

    // The turn ends as the view model ends it: idle, no live answer, then the answer stored.
    MessageRow* live = row(QStringLiteral("live"));
    chat.setPhase(GenerationPhase::Idle);
    chat.setLive(std::nullopt);
    chat.setMessages(conversation(2) << answer(QStringLiteral("a3"), QStringLiteral("Réponse")));
    EXPECT_TRUE(row(QStringLiteral("a3"))->input()->isLast);
    EXPECT_FALSE(row(QStringLiteral("m2"))->input()->isLast);
    // The stored answer keeps the streamed answer's row: nothing comes in again.
    EXPECT_EQ(row(QStringLiteral("a3")), live);
}

TEST_F(TranscriptViewTest, FollowsTheStreamOnlyAtTheBottom) {
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(30));
    TranscriptView& shown = show(chat);
    ASSERT_EQ(bar().value(), bar().maximum());
    ASSERT_GT(bar().maximum(), 0);
    EXPECT_TRUE(shown.isAtBottom());
    EXPECT_FALSE(shown.jumpButton()->isPresented());

    chat.setPhase(GenerationPhase::Streaming);
    for (int step = 1; step <= 4; ++step) {
        chat.setLive(answer(QStringLiteral("a"), lines(step * 3)));
        QApplication::processEvents();
        EXPECT_EQ(bar().value(), bar().maximum()) << step;
    }

    // Scrolled up by more than 80 px: the list stays put while the answer grows.
    scrollTo(bar().maximum() - 600);
    EXPECT_FALSE(shown.isAtBottom());
    EXPECT_TRUE(shown.jumpButton()->isPresented());
    EXPECT_EQ(shown.jumpButton()->text(), QStringLiteral("Suivre la réponse"));
    const QString reading = shown.firstVisibleMessageId().value_or(QString());
    const int readingTop = topOf(reading);
    const int value = bar().value();
    chat.setLive(answer(QStringLiteral("a"), lines(30)));
    QApplication::processEvents();
    EXPECT_EQ(bar().value(), value);
    EXPECT_EQ(topOf(reading), readingTop);
    EXPECT_FALSE(shown.isAtBottom());

    chat.setPhase(GenerationPhase::Idle);
    EXPECT_EQ(shown.jumpButton()->text(), QStringLiteral("Aller au dernier message"));

    // Back within 80 px of the end: the button goes and following resumes with the next change.
    chat.setPhase(GenerationPhase::Streaming);
    scrollTo(bar().maximum() - 40);
    EXPECT_TRUE(shown.isAtBottom());
    EXPECT_FALSE(shown.jumpButton()->isPresented());
    chat.setLive(answer(QStringLiteral("a"), lines(40)));
    QApplication::processEvents();
    EXPECT_EQ(bar().value(), bar().maximum());
}

TEST_F(TranscriptViewTest, TheJumpButtonBringsTheEndBack) {
    ChatViewModel& chat = newChat();
    TranscriptView& shown = scrolledUp(chat, 40, 3000);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown.jumpButton()->isVisible(); }, parlane::test::patience(20'000)));
    QTest::mouseClick(shown.jumpButton(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !shown.jumpButton()->isVisible(); }, parlane::test::patience(3000)));
    EXPECT_TRUE(shown.isAtBottom());
    EXPECT_EQ(bar().value(), bar().maximum());
    // Following again: the stream pulls the list down.
    chat.setPhase(GenerationPhase::Streaming);
    chat.setLive(answer(QStringLiteral("a"), lines(20)));
    QApplication::processEvents();
    EXPECT_EQ(bar().value(), bar().maximum());
}

TEST_F(TranscriptViewTest, OnlyTheOwnersNewMessageScrollsAListScrolledUp) {
    ChatViewModel& chat = newChat();
    TranscriptView& shown = scrolledUp(chat, 20, 900);
    const int value = bar().value();

    QList<Message> messages = chat.messages();
    messages.append(answer(QStringLiteral("elsewhere"), QStringLiteral("Une réponse arrivée d'ailleurs.")));
    chat.setMessages(messages);
    QApplication::processEvents();
    EXPECT_EQ(bar().value(), value);
    EXPECT_FALSE(shown.isAtBottom());

    messages.append(message(QStringLiteral("tmp_1"), MessageRole::User, QStringLiteral("Et maintenant ?")));
    chat.setMessages(messages);
    QApplication::processEvents();
    EXPECT_TRUE(shown.isAtBottom());
    EXPECT_EQ(bar().value(), bar().maximum());
}

TEST_F(TranscriptViewTest, ANavigationCentresAndHighlightsTheMessageFor2200Ms) {
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(60));
    TranscriptView& shown = show(chat);
    DesignTokens::shared().setReduceMotion(true); // no animation: the row is centred at once

    chat.scrollTo(QStringLiteral("absent"));
    EXPECT_EQ(chat.scrollTarget(), QStringLiteral("absent"));
    EXPECT_FALSE(shown.highlighted().has_value());
    EXPECT_EQ(bar().value(), bar().maximum());

    chat.scrollTo(QStringLiteral("m20"));
    QApplication::processEvents();
    DesignTokens::shared().setReduceMotion(false);
    EXPECT_FALSE(chat.scrollTarget().has_value());
    EXPECT_EQ(shown.highlighted(), QStringLiteral("m20"));
    ASSERT_NE(row(QStringLiteral("m20")), nullptr);
    EXPECT_TRUE(row(QStringLiteral("m20"))->input()->highlighted);
    const QRect rect = shown.rowRect(QStringLiteral("m20"));
    EXPECT_NEAR(rect.center().y(), shown.viewport()->height() / 2, 2);

    clock.advance(2199ms);
    EXPECT_EQ(shown.highlighted(), QStringLiteral("m20"));
    clock.advance(1ms);
    EXPECT_FALSE(shown.highlighted().has_value());
    EXPECT_FALSE(row(QStringLiteral("m20"))->input()->highlighted);
}

TEST_F(TranscriptViewTest, ASecondNavigationKeepsItsFullHighlight) {
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(40));
    TranscriptView& shown = show(chat);
    chat.scrollTo(QStringLiteral("m10"));
    clock.advance(1000ms);
    chat.scrollTo(QStringLiteral("m30"));
    EXPECT_EQ(shown.highlighted(), QStringLiteral("m30"));
    clock.advance(1300ms); // past the first navigation's 2.2 s
    EXPECT_EQ(shown.highlighted(), QStringLiteral("m30"));
    clock.advance(900ms);
    EXPECT_FALSE(shown.highlighted().has_value());
    // The animated scroll ends with the row centred.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::abs(shown.rowRect(QStringLiteral("m30")).center().y() -
                            shown.viewport()->height() / 2) <= 2;
        },
        parlane::test::patience(3000)));
}

TEST_F(TranscriptViewTest, ANavigationAskedWhileAwayRunsWhenShown) {
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(40));
    chat.scrollTo(QStringLiteral("m8"));
    TranscriptView& shown = show(chat);
    EXPECT_EQ(shown.highlighted(), QStringLiteral("m8"));
    EXPECT_FALSE(chat.scrollTarget().has_value());
}

TEST_F(TranscriptViewTest, AResizeKeepsTheFirstVisibleRowInPlace) {
    ChatViewModel& chat = newChat();
    TranscriptView& shown = scrolledUp(chat, 60, 5000);
    const QString first = shown.firstVisibleMessageId().value_or(QString());
    ASSERT_FALSE(first.isEmpty());
    const int offset = topOf(first);
    host->resize(560, 640);
    QApplication::processEvents();
    EXPECT_EQ(shown.firstVisibleMessageId(), first);
    EXPECT_EQ(topOf(first), offset);
    host->resize(1300, 900);
    QApplication::processEvents();
    EXPECT_EQ(topOf(first), offset);
}

TEST_F(TranscriptViewTest, ANewFontSizeKeepsTheFirstVisibleRowInPlace) {
    ChatViewModel& chat = newChat();
    TranscriptView& shown = scrolledUp(chat, 60, 5000);
    const QString first = shown.firstVisibleMessageId().value_or(QString());
    const int offset = topOf(first);
    TranscriptFontSizeKey::write(host.get(), TranscriptFontSizeKey::chatWindow(1.4));
    shown.transcriptFontSizeChanged();
    QApplication::processEvents();
    EXPECT_EQ(row(first)->fontSize(), 14 * 1.4);
    EXPECT_EQ(topOf(first), offset);
}

TEST_F(TranscriptViewTest, OnlyRowsNearTheViewportHaveWidgets) {
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(2000));
    TranscriptView& shown = show(chat);
    // The reader works in the list itself: showing the window gave its first button (in a row) the focus,
    // and a row holding the focus is kept wherever it is.
    shown.setFocus();
    ASSERT_TRUE(shown.hasFocus());
    const auto widgets = [&] {
        return shown.viewport()->findChildren<MessageRow*>(QString(), Qt::FindDirectChildrenOnly).size();
    };
    EXPECT_LT(widgets(), 40);
    EXPECT_NE(row(QStringLiteral("m2000")), nullptr);
    EXPECT_EQ(row(QStringLiteral("m1")), nullptr);
    scrollTo(0);
    scrollTo(bar().maximum() / 2);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LT(widgets(), 40);
    EXPECT_EQ(row(QStringLiteral("m2000")), nullptr);
    const QString first = shown.firstVisibleMessageId().value_or(QString());
    EXPECT_NE(row(first), nullptr);
    EXPECT_TRUE(shown.heights().isMeasured(first));
}

// Rows are estimated for the column they will be shown in, even by a view made before it is laid out
// (a conversation shown again). A long conversation's rows are first guessed from the length of their
// text, then estimated from the text itself on a worker: taking those estimates in moves neither a
// reader at the end nor one brought back to a row.
TEST_F(TranscriptViewTest, RowsNotMeasuredHoldTheEstimateOfTheirTextForTheColumn) {
    const int many = TranscriptView::estimatedAtOnce + 600;
    struct Case {
        const char* name;
        int count;
        std::optional<QString> saved; // the reading position the view comes back to
    };
    const Case cases[] = {
        {"estimated at once, at the end", 400, std::nullopt},
        {"estimated on a worker, at the end", many, std::nullopt},
        {"estimated on a worker, back to a row", many, QStringLiteral("m1801")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ChatViewModel& chat = newChat(QString::fromLatin1(each.name));
        chat.setMessages(conversation(each.count));
        chat.setSavedScrollId(each.saved);
        TranscriptView& shown = show(chat);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isSettled(); }, parlane::test::patience(10'000)));
        if (each.saved) {
            EXPECT_NEAR(topOf(*each.saved), 0, 1);
        } else {
            EXPECT_EQ(bar().value(), bar().maximum());
            EXPECT_TRUE(shown.isAtBottom());
        }
        const TranscriptHeights& heights = shown.heights();
        const int width = TranscriptView::maximumColumnWidth; // the column of a 900 px wide view
        const qreal fontSize = transcriptFontSize(&shown);
        int unmeasured = 0;
        for (const Message& message : chat.messages()) {
            if (heights.isMeasured(message.id)) {
                continue;
            }
            ++unmeasured;
            ASSERT_EQ(heights.height(heights.indexOf(message.id)),
                      TranscriptHeights::estimate(message, width, fontSize))
                << message.id.toStdString();
        }
        EXPECT_GT(unmeasured, each.count / 2);
        host.reset();
    }
    // The blank lines between paragraphs make the first guess short of the estimate.
    const Message longAnswer = conversation(2).last();
    EXPECT_LT(TranscriptHeights::roughEstimate(longAnswer, 760, 14),
              TranscriptHeights::estimate(longAnswer, 760, 14));
}

TEST_F(TranscriptViewTest, TheReadingPositionComesBack) {
    ChatViewModel& chat = opened(QStringLiteral("conv_long"));
    ASSERT_EQ(chat.messages().size(), 2000);
    {
        TranscriptView& shown = show(chat);
        EXPECT_EQ(bar().value(), bar().maximum());
        scrollTo(bar().maximum() / 3);
        ASSERT_FALSE(shown.isAtBottom());
        const std::optional<QString> first = shown.firstVisibleMessageId();
        ASSERT_TRUE(first.has_value());
        host.reset(); // the chat screen goes: another conversation is shown
        EXPECT_EQ(chat.savedScrollId(), first);
    }
    TranscriptView& again = show(chat);
    EXPECT_EQ(again.firstVisibleMessageId(), chat.savedScrollId());
    EXPECT_NEAR(topOf(*chat.savedScrollId()), 0, 1);

    // Left at the bottom, it comes back at the bottom.
    scrollTo(bar().maximum());
    host->hide();
    EXPECT_FALSE(chat.savedScrollId().has_value());
    TranscriptView& last = show(chat);
    EXPECT_TRUE(last.isAtBottom());
    EXPECT_EQ(bar().value(), bar().maximum());
}

TEST_F(TranscriptViewTest, OpeningAConversationWithALiveRunFollowsItsStream) {
    ChatViewModel& chat = environment->chatModel(QStringLiteral("conv_live"), QString());
    chat.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.messages().isEmpty(); }, parlane::test::patience(20'000)));
    TranscriptView& shown = show(chat);
    // The resumed run streams into the live row, the list following it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tick();
            return row(QStringLiteral("live")) != nullptr && row(QStringLiteral("live"))
                                                                 ->input()
                                                                 ->message.visibleText()
                                                                 .contains(QStringLiteral("code"));
        },
        parlane::test::patience(20'000)));
    EXPECT_EQ(bar().value(), bar().maximum());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tick();
            return chat.phase() == GenerationPhase::Idle && !chat.live() && !chat.isLoading();
        },
        parlane::test::patience(20'000)));
    ASSERT_EQ(chat.messages().size(), 2);
    EXPECT_TRUE(row(chat.messages().last().id)->input()->isLast);
    EXPECT_TRUE(chat.messages().last().visibleText().contains(QStringLiteral("fibonacci")));
    EXPECT_TRUE(shown.isAtBottom());
}

TEST_F(TranscriptViewTest, SendingWhileScrolledUpScrollsToTheEnd) {
    ChatViewModel& chat = opened(QStringLiteral("conv_long"));
    TranscriptView& shown = show(chat);
    scrollTo(bar().maximum() / 2);
    ASSERT_FALSE(shown.isAtBottom());
    chat.setDraft(QStringLiteral("Une dernière question ?"));
    chat.send();
    QApplication::processEvents();
    EXPECT_TRUE(shown.isAtBottom());
    EXPECT_EQ(bar().value(), bar().maximum());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tick();
            return chat.phase() == GenerationPhase::Idle && !chat.isLoading();
        },
        parlane::test::patience(20'000)));
    EXPECT_EQ(chat.messages().size(), 2002);
    EXPECT_TRUE(shown.isAtBottom());
}

// The devserver's sources come one event after the other, so the answer on screen gets its first card
// and then both: the row stood 2 px high, with its header alone, until the conversation was opened again.
TEST_F(TranscriptViewTest, TheSourcesOfAFinishedAnswerShowWhole) {
    server.chat().setPace(60ms); // one source per refresh of the answer
    ChatViewModel& chat = newChat();
    TranscriptView& shown = show(chat);
    chat.setDraft(QStringLiteral("Une source 2 sur Fibonacci"));
    chat.send();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tick();
            return chat.phase() == GenerationPhase::Idle && !chat.live() && !chat.isLoading();
        },
        parlane::test::patience(20'000)));
    MessageRow* answerRow = row(chat.messages().last().id);
    ASSERT_NE(answerRow, nullptr);
    SourceCards* sources = answerRow->assistantView()->sources();
    ASSERT_NE(sources, nullptr);
    ASSERT_EQ(sources->cards().size(), 2);
    EXPECT_EQ(answerRow->height(), answerRow->heightForWidth(answerRow->width()));
    const QRect rowArea = answerRow->rect();
    const QRect rowOfCards =
        sources->scrollArea()->geometry().translated(sources->mapTo(answerRow, QPoint()));
    for (SourceCard* card : sources->cards()) {
        const QRect area(card->mapTo(answerRow, QPoint()), card->size());
        EXPECT_TRUE(rowOfCards.contains(area)) << "card " << card->index() << " within its row";
        EXPECT_TRUE(rowArea.contains(area)) << "card " << card->index() << " within the answer";
        EXPECT_EQ(card->height(), card->sizeHint().height());
    }
    EXPECT_TRUE(shown.isAtBottom());
}

} // namespace
