// The composer's motion, on a real composer over a chat: the command list and the suggestion pill come
// in on a transition and go as a picture over the window; chips come and go one by one while the strip
// opens and closes with a spring; the text field's height springs to its text; the web toggle springs
// and the microphone pulses while it records. Under reduced motion the same changes only fade, in
// 0.14 s, and nothing pulses.
#include "ComposerFixture.h"
#include "FakeAudioCapture.h"

#include "chat/ComposerBarButton.h"
#include "chat/ComposerTextView.h"
#include "chat/PendingChip.h"
#include "chat/SuggestionPill.h"
#include "chat/WebToggle.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/Motion.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVariantAnimation>

using namespace parlane;
using namespace parlane::test;

namespace {

// Observes animations while they run rather than only their end state. A test causes a change,
// checks at once that a transition, ghost or property animation exists, then polls until it has
// finished, so the immediate checks must come before anything that spins the event loop for long.
// Animations are found by the names Motion leaves on widgets and effects. Reduced motion is a
// process-wide setting, which TearDown turns off even if a test stops halfway.
class ComposerMotionTest : public ComposerFixture {
protected:
    void TearDown() override {
        DesignTokens::shared().setReduceMotion(false);
        ComposerFixture::TearDown();
    }
    // True while the entry effect is attached. The name is checked too, so another graphics effect
    // on the same widget is not taken for a transition.
    static bool entering(const QWidget* widget) {
        return widget->graphicsEffect() != nullptr && widget->graphicsEffect()->objectName() == "transition";
    }
    // Finds the picture that stands in for a widget that has gone. It is searched for under the
    // host, and null means that no departure is being shown.
    QWidget* ghost() const { return host->findChild<QWidget*>(QStringLiteral("transition-ghost")); }
    // The animation `Motion` runs on `property` of `target`, if any.
    static QPropertyAnimation* running(QObject* target, const char* property) {
        return qvariant_cast<QPropertyAnimation*>(target->property(QByteArray("_parlane_motion_") + property));
    }
    static PendingAttachment attachment(const QString& name) {
        PendingAttachment item;
        item.filename = name;
        item.size = 2048;
        item.state = PendingAttachment::Uploading{0.5};
        return item;
    }
};

} // namespace

TEST_F(ComposerMotionTest, TheCommandListAndThePillComeInOnATransitionAndGoAsAPicture) {
    open();
    QTest::keyClicks(composer->textView(), QStringLiteral("/"));
    QWidget* list = composer->commandListHost();
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(entering(list));
    // Lets the entry finish first, so that the Escape below tests a departure from rest and not an
    // interrupted entry.
    ASSERT_TRUE(waitFor([&] { return !entering(list); }, 3000));

    QTest::keyClick(composer->textView(), Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible()) << "gone at once: the layout closes over it";
    ASSERT_NE(ghost(), nullptr);
    // The list's picture must be gone before the next part, or the ghost found after the pill is
    // dismissed could be this one.
    ASSERT_TRUE(waitFor([&] { return ghost() == nullptr; }, 3000));

    chat().setDraft(QString());
    RouteSuggestion suggestion;
    suggestion.decision = RouteSuggestion::Decision{};
    suggestion.decision->selected = QStringLiteral("claude-sonnet-4");
    chat().setSuggestion(suggestion);
    SuggestionPill* pill = composer->suggestionPill();
    ASSERT_TRUE(pill->isVisible());
    EXPECT_TRUE(entering(pill));
    QTest::mouseClick(pill->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(pill->isVisible());
    EXPECT_NE(ghost(), nullptr);
}

TEST_F(ComposerMotionTest, ChipsComeAndGoOneByOneWhileTheStripSprings) {
    open();
    QScrollArea* strip = composer->pendingStrip();
    const PendingAttachment first = attachment(QStringLiteral("un.png"));
    const PendingAttachment second = attachment(QStringLiteral("deux.pdf"));

    chat().setPending({first});
    ASSERT_TRUE(strip->isVisible());
    ASSERT_EQ(composer->pendingChips().size(), 1);
    // The full height is the chip's own height plus 8: a chip of 40 gives 48. The spring starts
    // below that, so the next check must run before it has time to arrive.
    const int open = composer->pendingChips()[0]->sizeHint().height() + 8;
    EXPECT_LT(composer->stripHeight(), open) << "the strip opens from nothing";
    EXPECT_TRUE(entering(strip)) << "sliding in from its bottom edge";
    ASSERT_TRUE(waitFor([&] { return composer->stripHeight() == open && !entering(strip); }, 3000));
    EXPECT_EQ(strip->height(), open);

    // Pointers are compared to prove that chips are reused: adding a second attachment must keep
    // the first widget and animate only the new one.
    PendingChip* kept = composer->pendingChips()[0];
    chat().setPending({first, second});
    ASSERT_EQ(composer->pendingChips().size(), 2);
    EXPECT_EQ(composer->pendingChips()[0], kept);
    EXPECT_TRUE(entering(composer->pendingChips()[1]));

    PendingChip* staying = composer->pendingChips()[1];
    // Removing the first attachment moves the second to index 0. It must be the same widget as
    // before, not one rebuilt for its new position.
    chat().setPending({second});
    ASSERT_EQ(composer->pendingChips().size(), 1);
    EXPECT_EQ(composer->pendingChips()[0], staying);
    EXPECT_NE(ghost(), nullptr) << "the removed chip leaves as a picture";

    chat().setPending({});
    // An empty list does not hide the strip at once: it stays visible while its height shrinks,
    // and is hidden only at the end.
    EXPECT_TRUE(strip->isVisible()) << "the strip closes where it stands";
    ASSERT_TRUE(waitFor([&] { return strip->isHidden(); }, 3000));
    EXPECT_EQ(composer->stripHeight(), 0);
}

TEST_F(ComposerMotionTest, TheTextHeightSpringsToItsTextAndOnlyEasesUnderReducedMotion) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        DesignTokens::shared().setReduceMotion(reduced);
        open();
        ComposerTextView* text = composer->textView();
        const int oneLine = text->height();
        // Shift+Return adds a line, so two of them make the text taller than the height measured
        // at opening.
        QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
        // displayHeight() is the height the text asks for and height() is what the widget has so
        // far. The first jumps ahead, and the animation then closes the gap.
        ASSERT_TRUE(waitFor([&] { return text->displayHeight() > oneLine; }, 3000));
        QPropertyAnimation* spring = running(composer, "textHeight");
        ASSERT_NE(spring, nullptr);
        // The duration tells which motion was chosen: the quick fade when reduced, the smooth
        // spring otherwise.
        EXPECT_EQ(spring->duration(), reduced ? fadeQuick.durationMs() : springSmooth.durationMs());
        ASSERT_TRUE(waitFor([&] { return text->height() == text->displayHeight(); }, 3000));
        EXPECT_EQ(composer->textHeight(), text->displayHeight());
    }
}

TEST_F(ComposerMotionTest, TheWebToggleSpringsAndTheMicrophonePulsesUnlessMotionIsReduced) {
    FakeMicrophone microphone;
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        DesignTokens::shared().setReduceMotion(reduced);
        ComposerView::Options options;
        options.captures = microphone.factory();
        open(std::move(options));

        WebToggle& web = *composer->webToggle();
        TurnSettings settings = chat().settings();
        // Flips whatever state the toggle is in, so a change is certain on either pass. Progress
        // then heads for 1 when turning on and 0 when turning off.
        settings.webSearch = !web.isOn();
        const qreal target = settings.webSearch ? 1 : 0;
        const int before = web.sizeHint().width();
        chat().setSettings(settings);
        QPropertyAnimation* spring = running(&web, "onProgress");
        ASSERT_NE(spring, nullptr);
        EXPECT_EQ(spring->duration(), reduced ? fadeQuick.durationMs() : springSnappy.durationMs());
        ASSERT_TRUE(waitFor([&] { return web.onProgress() == target; }, 3000));
        // Compares two booleans so that one line covers both directions: the toggle must be wider
        // after turning on, and must not be after turning off.
        EXPECT_EQ(web.sizeHint().width() > before, settings.webSearch) << "it widens for \"Web\"";

        ComposerBarButton& mic = *composer->micButton();
        QTest::mouseClick(&mic, Qt::LeftButton);
        ASSERT_EQ(mic.symbol(), "mic.fill");
        // Recording starts under both settings, as the filled symbol shows; only the pulse depends
        // on reduced motion.
        EXPECT_EQ(mic.isPulsing(), !reduced);
        if (!reduced) {
            // Opacity has to drop below 0.95 at some point, which shows that the pulse really
            // moves and is not merely flagged as running.
            ASSERT_TRUE(waitFor([&] { return mic.pulseOpacity() < 0.95; }, 3000)) << "it breathes";
        }
        QTest::mouseClick(&mic, Qt::LeftButton); // too short to be sent: dropped
        ASSERT_EQ(mic.symbol(), "mic");
        EXPECT_FALSE(mic.isPulsing());
    }
}
