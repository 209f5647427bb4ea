// The transcript's motion on real widgets: a row that goes fades out sliding 8 px down (only fades
// under reduced motion), the rows after a change in the number of messages glide to their new places
// while an answer appended at the end moves nothing, a navigation's highlight fades out, and a row taller
// than the view fades without painting what does not show.
#include "TranscriptFixture.h"

#include <QGraphicsOpacityEffect>
#include <QPaintEvent>

using namespace parlane;
using parlane::test::patience;
using namespace std::chrono_literals;

namespace {

// The paint events of a widget and its descendants, and how far down and up the row they reached, in
// the widget's own coordinates.
class PaintedStretch : public QObject {
public:
    explicit PaintedStretch(QWidget* root)
        : m_root(root) {
        qApp->installEventFilter(this);
    }
    ~PaintedStretch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget != nullptr && m_root != nullptr &&
            (widget == m_root || m_root->isAncestorOf(widget))) {
            const QRect rect = static_cast<QPaintEvent*>(event)->rect();
            const int top = widget->mapTo(m_root.data(), rect.topLeft()).y();
            m_top = paints == 0 ? top : std::min(m_top, top);
            m_bottom = paints == 0 ? top + rect.height() : std::max(m_bottom, top + rect.height());
            ++paints;
        }
        return false;
    }
    int height() const { return m_bottom - m_top; }

    int paints = 0;

private:
    QPointer<QWidget> m_root;
    int m_top = 0;
    int m_bottom = 0;
};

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

// An answer far taller than the view fades by painting only what shows: a picture of the whole row
// at every frame of its fade held the window for a fifth of a second on a long answer.
TEST_P(TranscriptMotionTest, ARowTallerThanTheViewFadesThroughThePartThatShows) {
    ChatViewModel& chat = newChat();
    QString longAnswer = QStringLiteral("Réponse longue.");
    for (int paragraph = 0; paragraph < 400; ++paragraph) {
        longAnswer += QStringLiteral("\n\nUn paragraphe de la longue réponse, numéro %1.").arg(paragraph);
    }
    chat.setMessages({message(QStringLiteral("m1"), MessageRole::User, QStringLiteral("Écris longuement.")),
                      message(QStringLiteral("m2"), MessageRole::Assistant, longAnswer)});
    TranscriptView& shown = show(chat);
    settle();
    QPointer<QWidget> going = row(QStringLiteral("m2"));
    ASSERT_NE(going, nullptr);
    const int viewHeight = shown.viewport()->height();
    ASSERT_GT(going->height(), 4 * viewHeight);

    // How much of the row is painted while it fades out: what shows, not the whole row.
    PaintedStretch painted(going.data());
    chat.setMessages({message(QStringLiteral("m1"), MessageRole::User, QStringLiteral("Écris longuement."))});
    ASSERT_TRUE(shown.leavingRows().contains(going.data()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return going.isNull(); }, patience(3000)));
    EXPECT_GT(painted.paints, 0);
    EXPECT_LE(painted.height(), viewHeight + TranscriptView::entranceOffset);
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
            return shown.reflowOffset(QStringLiteral("m3")) == 0 &&
                   shown.reflowOffset(QStringLiteral("m4")) == 0;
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
