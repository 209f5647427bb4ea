// Views coming and going: an entrance plays on the widget and ends with nothing left on it; a
// departure hides the widget at once and plays on a picture over the window, moved by the offset
// unless motion is reduced (then only faded, quickly); a departure in place hides the widget at its end
// unless an entrance takes it back; a widget with an effect of its own is shown and hidden plainly; a
// window not on screen plays nothing.
#include "design/Transition.h"
#include "design/DesignTokens.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace parlane;
using parlane::test::patience;

namespace {

// Sets the tokens' reduce-motion input for one test and puts it back.
class MotionInput {
public:
    explicit MotionInput(bool reduced)
        : m_saved(DesignTokens::shared().reduceMotion()) {
        DesignTokens::shared().setReduceMotion(reduced);
    }
    ~MotionInput() { DesignTokens::shared().setReduceMotion(m_saved); }

private:
    bool m_saved;
};

struct Stage {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* box = nullptr;

    Stage() {
        window->resize(300, 200);
        auto* layout = new QVBoxLayout(window.get());
        box = new QWidget(window.get());
        box->setFixedSize(120, 40);
        layout->addWidget(box);
        layout->addStretch(1);
    }
    void show() {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QWidget* ghost() const { return window->findChild<QWidget*>(QStringLiteral("transition-ghost")); }
};

const Transition rising{springSmooth, QPointF(0, 8)};

} // namespace

TEST(Transition, AnEntrancePlaysOnTheWidgetAndLeavesNothingBehind) {
    MotionInput motion(false);
    Stage stage;
    stage.box->hide();
    stage.show();

    rising.enter(stage.box);
    EXPECT_TRUE(stage.box->isVisible());
    ASSERT_NE(stage.box->graphicsEffect(), nullptr);
    EXPECT_EQ(stage.box->graphicsEffect()->objectName(), QStringLiteral("transition"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.box->graphicsEffect() == nullptr; }, patience(3000)));
    EXPECT_TRUE(stage.box->isVisible());

    // Already in place: nothing to play.
    rising.enter(stage.box);
    EXPECT_EQ(stage.box->graphicsEffect(), nullptr);
}

TEST(Transition, ADepartureHidesAtOnceAndPlaysOnAPictureMovedUnlessMotionIsReduced) {
    struct Case {
        const char* name;
        bool reduced;
        int extraHeight; // the room the picture moves in
        int duration;
    };
    for (const Case c : {Case{"motion", false, 8, springSmooth.durationMs()},
                         Case{"reduced motion", true, 0, fadeQuick.durationMs()}}) {
        SCOPED_TRACE(c.name);
        MotionInput motion(c.reduced);
        Stage stage;
        stage.show();
        rising.leave(stage.box);
        EXPECT_TRUE(stage.box->isHidden());
        QWidget* ghost = stage.ghost();
        ASSERT_NE(ghost, nullptr);
        EXPECT_TRUE(ghost->isVisible());
        EXPECT_EQ(ghost->height(), stage.box->height() + 2 + c.extraHeight);
        const auto* animation = ghost->findChild<QVariantAnimation*>();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->duration(), c.duration);
        EXPECT_TRUE(QTest::qWaitFor([&] { return stage.ghost() == nullptr; }, patience(3000)));
    }
}

TEST(Transition, ADepartureInPlaceHidesAtItsEndUnlessAnEntranceTakesItBack) {
    MotionInput motion(false);
    Stage stage;
    stage.show();
    const Transition strip{springSmooth, QPointF(0, 40), 1, QPointF(0.5, 0.5), true};

    strip.leaveInPlace(stage.box);
    EXPECT_TRUE(stage.box->isVisible()) << "the view leaves where it stands";
    EXPECT_EQ(stage.ghost(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.box->isHidden(); }, patience(3000)));
    EXPECT_EQ(stage.box->graphicsEffect(), nullptr);

    strip.enter(stage.box);
    strip.leaveInPlace(stage.box);
    strip.enter(stage.box); // back before the end
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.box->graphicsEffect() == nullptr; }, patience(3000)));
    EXPECT_TRUE(stage.box->isVisible());
}

TEST(Transition, AWidgetWithItsOwnEffectOrOffScreenIsShownAndHiddenPlainly) {
    MotionInput motion(false);
    Stage stage;
    auto* own = new QGraphicsOpacityEffect(stage.box);
    stage.box->setGraphicsEffect(own);
    stage.show();
    rising.leave(stage.box);
    EXPECT_TRUE(stage.box->isHidden());
    EXPECT_EQ(stage.ghost(), nullptr);
    rising.enter(stage.box);
    EXPECT_TRUE(stage.box->isVisible());
    EXPECT_EQ(stage.box->graphicsEffect(), own);

    Stage hidden; // never shown
    rising.leave(hidden.box);
    EXPECT_TRUE(hidden.box->isHidden());
    EXPECT_EQ(hidden.ghost(), nullptr);
    rising.enter(hidden.box);
    EXPECT_FALSE(hidden.box->isHidden());
    EXPECT_EQ(hidden.box->graphicsEffect(), nullptr);
}
