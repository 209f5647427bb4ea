// The transcript's motion on real widgets: a row that goes fades out sliding 8 px down (only fades
// under reduced motion), the rows after a change in the number of messages glide to their new places
// while an answer appended at the end moves nothing, and a navigation's highlight fades out.
#include "TranscriptFixture.h"

#include <QGraphicsOpacityEffect>

using namespace parlane;
using parlane::test::patience;
using namespace std::chrono_literals;

namespace {

class TranscriptMotionTest : public test::TranscriptFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TranscriptFixture::SetUp();
        DesignTokens::shared().setReduceMotion(GetParam());
    }
    void TearDown() override {
        DesignTokens::shared().setReduceMotion(false);
        TranscriptFixture::TearDown();
    }
    bool reduced() const { return GetParam(); }

    // Four short messages, all in view (nothing scrolls), shown with their entrances over.
    TranscriptView& fourInView(ChatViewModel& chat) {
        chat.setMessages(shortMessages({"m1", "m2", "m3", "m4"}));
        TranscriptView& shown = show(chat);
        EXPECT_EQ(bar().maximum(), 0);
        settle();
        return shown;
    }
    static QList<Message> shortMessages(const QStringList& ids) {
        QList<Message> list;
        for (int index = 0; index < ids.size(); ++index) {
            list.append(message(ids[index], index % 2 == 0 ? MessageRole::User : MessageRole::Assistant,
                                QStringLiteral("Court message ") + ids[index]));
        }
        return list;
    }
};

TEST_P(TranscriptMotionTest, ARowThatGoesFadesOutWhereItStoodThenIsDeleted) {
    ChatViewModel& chat = newChat();
    TranscriptView& shown = fourInView(chat);
    QPointer<QWidget> going = row(QStringLiteral("m3"));
    ASSERT_NE(going, nullptr);
    const int stood = going->y();

    chat.setMessages(shortMessages({"m1", "m2", "m4"}));
    EXPECT_EQ(shown.rowWidget(QStringLiteral("m3")), nullptr);
    ASSERT_TRUE(shown.leavingRows().contains(going.data()));
    EXPECT_TRUE(going->testAttribute(Qt::WA_TransparentForMouseEvents));
    int lowest = going->y();
    qreal faintest = 1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (going) {
                lowest = std::max(lowest, going->y());
                if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(going->graphicsEffect())) {
                    faintest = std::min(faintest, effect->opacity());
                }
            }
            return going.isNull();
        },
        patience(3000)));
    EXPECT_LT(faintest, 0.5);
    // It slides down as it fades, as far as rows come up from; under reduced motion it only fades.
    EXPECT_EQ(lowest - stood, reduced() ? 0 : TranscriptView::entranceOffset);
    EXPECT_TRUE(shown.leavingRows().isEmpty());
}

TEST_P(TranscriptMotionTest, TheRowsAfterARemovedOneGlideToTheirNewPlaces) {
    ChatViewModel& chat = newChat();
    TranscriptView& shown = fourInView(chat);
    const int m3Before = row(QStringLiteral("m3"))->y();
    const int m1Before = row(QStringLiteral("m1"))->y();

    chat.setMessages(shortMessages({"m1", "m3", "m4"}));
    // The rows after the change start where they stood; the one before it never moves.
    EXPECT_EQ(row(QStringLiteral("m3"))->y(), m3Before);
    EXPECT_GT(shown.reflowOffset(QStringLiteral("m3")), 0);
    EXPECT_GT(shown.reflowOffset(QStringLiteral("m4")), 0);
    EXPECT_EQ(shown.reflowOffset(QStringLiteral("m1")), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shown.reflowOffset(QStringLiteral("m3")) == 0 && shown.reflowOffset(QStringLiteral("m4")) == 0;
        },
        parlane::test::patience(3000)));
    EXPECT_EQ(row(QStringLiteral("m1"))->y(), m1Before);
    EXPECT_EQ(row(QStringLiteral("m3"))->y(), shown.rowRect(QStringLiteral("m3")).top());
    EXPECT_EQ(row(QStringLiteral("m4"))->y(), shown.rowRect(QStringLiteral("m4")).top());
    EXPECT_LT(row(QStringLiteral("m3"))->y(), m3Before);
}

TEST_P(TranscriptMotionTest, AMessageAppendedAtTheEndMovesNoOtherRow) {
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(30));
    TranscriptView& shown = show(chat);
    settle();
    QList<Message> messages = chat.messages();
    messages.append(message(QStringLiteral("tmp_1"), MessageRole::User, QStringLiteral("Et ensuite ?")));
    chat.setMessages(messages);
    // The list follows its end at once; only the new row comes in.
    EXPECT_EQ(bar().value(), bar().maximum());
    for (const TranscriptItem& item : shown.items()) {
        EXPECT_EQ(shown.reflowOffset(item.id), 0) << item.id.toStdString();
    }
    ASSERT_NE(row(QStringLiteral("tmp_1")), nullptr);
    EXPECT_NE(row(QStringLiteral("tmp_1"))->graphicsEffect(), nullptr);
}

TEST_P(TranscriptMotionTest, ANavigationsHighlightFadesOutWhenItsTimeIsUp) {
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(40));
    TranscriptView& shown = show(chat);
    chat.scrollTo(QStringLiteral("m20"));
    QPointer<MessageRow> target = row(QStringLiteral("m20"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->highlightOpacity(), 1.0);

    clock.advance(TranscriptView::highlightDuration);
    EXPECT_FALSE(shown.highlighted().has_value());
    EXPECT_FALSE(target->input()->highlighted);
    // Still drawn, fading (0.14 s, with or without reduced motion), then gone.
    EXPECT_GT(target->highlightOpacity(), 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return target && target->highlightOpacity() == 0.0; }, patience(2000)));

    // A new navigation shows its highlight at once, even over a fade.
    chat.scrollTo(QStringLiteral("m20"));
    EXPECT_EQ(target->highlightOpacity(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Motion, TranscriptMotionTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "reduced" : "full";
                         });

} // namespace
