// The canvas as the owner uses it, on a real widget over a view model loaded from the devserver:
// hovering brings the card, clicks select and clear, a double click opens once, a drag pans without
// selecting, the wheel zooms about the pointer, the keys move, open and clear, the toolbar zooms
// within bounds, and a new graph starts fitted.
#include "ConstellationScreenFixture.h"

#include "constellation/ConstellationCanvas.h"
#include "constellation/ConstellationCard.h"
#include "constellation/ConstellationFacts.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FloatSurface.h"
#include "design/IconButton.h"
#include "design/ModelChip.h"
#include "support/TestSupport.h"
#include "support/ThemeLook.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QSignalSpy>
#include <QWheelEvent>

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;

class ConstellationCanvasTest : public ConstellationScreenFixture {
protected:
    void SetUp() override {
        ConstellationScreenFixture::SetUp();
        model = modelWith(u"gallery"_s);
        ASSERT_TRUE(model->graph().has_value());
        canvas = std::make_unique<ConstellationCanvas>(*model);
        canvas->resize(800, 560);
        canvas->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        canvas.reset();
        model.reset();
        ConstellationScreenFixture::TearDown();
    }

    QPointF at(const QString& id) const { return canvas->geometry().toView(model->positions().value(id)); }

    // A point of the canvas no node is near.
    QPointF emptySpot() const {
        for (int y = 20; y < canvas->height(); y += 20) {
            for (int x = 20; x < canvas->width(); x += 20) {
                if (!canvas->geometry().hitNode(model->graph()->nodes, model->positions(), QPointF(x, y))) {
                    return {double(x), double(y)};
                }
            }
        }
        ADD_FAILURE() << "no empty spot";
        return {};
    }

    // Sends a key press and says whether the canvas took it.
    bool press(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &event);
        return event.isAccepted();
    }

    bool wheel(QPointF point, QPoint pixels, QPoint angle) {
        QWheelEvent event(point, canvas->mapToGlobal(point), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.get(), &event);
        return event.isAccepted();
    }

    std::unique_ptr<ConstellationViewModel> model;
    std::unique_ptr<ConstellationCanvas> canvas;
};

TEST_F(ConstellationCanvasTest, HoverBringsTheCardOfTheNodeAndItsNeighbourCount) {
    EXPECT_EQ(canvas->accessibleName(),
              u"Graphe de 22 conversations et 28 liens. La liste à droite donne les mêmes conversations."_s);
    const QPointF pain = at(u"conv_pain"_s);
    hover(canvas.get(), pain + QPointF(3, 2));
    EXPECT_EQ(canvas->hovered(), u"conv_pain"_s);
    ConstellationCard* card = canvas->card();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(card->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(card->nodeId(), u"conv_pain"_s);
    EXPECT_EQ(card->facts()->linksShown(), u"2 liens"_s);
    // Centred where the geometry says, below or above the node.
    const double radius = canvas->geometry().screenRadius(31);
    const QPointF centre = ConstellationGeometry::cardCentre(QSizeF(canvas->size()), pain, radius);
    const QPointF shown = card->geometry().topLeft() + card->shapeRect().center();
    EXPECT_NEAR(shown.x(), centre.x(), 1);
    EXPECT_NEAR(shown.y(), centre.y(), 1);

    // Another node: the same card shows it; empty space and leaving take it away.
    hover(canvas.get(), at(u"conv_vide"_s));
    ASSERT_NE(canvas->card(), nullptr);
    EXPECT_EQ(canvas->card()->titleLabel()->text(), u"Sans titre"_s);
    EXPECT_EQ(canvas->card()->modelChip(), nullptr);
    hover(canvas.get(), at(u"conv_biblio"_s));
    ASSERT_NE(canvas->card()->modelChip(), nullptr);
    EXPECT_EQ(canvas->card()->modelChip()->identity().id, u"claude-opus-4"_s);
    hover(canvas.get(), emptySpot());
    EXPECT_EQ(canvas->hovered(), std::nullopt);
    EXPECT_EQ(canvas->card(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->isHidden(); }, patience(2000)));
    hover(canvas.get(), pain);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(canvas.get(), &leave);
    EXPECT_EQ(canvas->hovered(), std::nullopt);
    EXPECT_EQ(canvas->card(), nullptr);
}

TEST_F(ConstellationCanvasTest, ClicksSelectAndADoubleClickOpensOnce) {
    QSignalSpy opened(model.get(), &ConstellationViewModel::openRequested);
    click(canvas.get(), at(u"conv_tourtiere"_s));
    EXPECT_EQ(model->selected(), u"conv_tourtiere"_s);
    EXPECT_TRUE(canvas->hasFocus() || !canvas->isActiveWindow());
    click(canvas.get(), emptySpot());
    EXPECT_EQ(model->selected(), std::nullopt);

    doubleClick(canvas.get(), at(u"conv_menu"_s));
    EXPECT_EQ(model->selected(), u"conv_menu"_s);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), u"conv_menu"_s);
    // A double click on empty space opens nothing (its first click clears the selection).
    doubleClick(canvas.get(), emptySpot());
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(ConstellationCanvasTest, ADragPansWithoutSelecting) {
    model->setSelected(u"conv_menu"_s);
    const QPointF start = at(u"conv_pain"_s);
    struct Step {
        QPointF to;
        QPointF pan;
    };
    send(canvas.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Under 3 pixels it is still a click in the making; from 3 on the graph follows the pointer.
    for (const Step& step : {Step{start + QPointF(2, 1), {}}, Step{start + QPointF(3, 0), {3, 0}},
                             Step{start + QPointF(40, -25), {40, -25}}}) {
        send(canvas.get(), QEvent::MouseMove, step.to, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(canvas->pan(), step.pan);
    }
    send(canvas.get(), QEvent::MouseButtonRelease, start + QPointF(40, -25), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(model->selected(), u"conv_menu"_s);
    EXPECT_EQ(canvas->zoom(), 1);

    // A second drag goes on from there.
    send(canvas.get(), QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    send(canvas.get(), QEvent::MouseMove, {90, 110}, Qt::NoButton, Qt::LeftButton);
    send(canvas.get(), QEvent::MouseButtonRelease, {90, 110}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(canvas->pan(), QPointF(30, -15));
}

TEST_F(ConstellationCanvasTest, TheWheelZoomsAboutThePointer) {
    struct Case {
        const char* name;
        QPoint pixels;
        QPoint angle;
        double factor;
    };
    const Case cases[] = {
        {"a notch of a wheel: a twelfth", {}, {0, 120}, 1 + 1.0 / 12},
        {"a notch back", {}, {0, -120}, 1 - 1.0 / 12},
        {"trackpad pixels: a 240th each", {0, 24}, {0, 120}, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF pointer(230, 170);
        const QPointF under = canvas->geometry().toLayout(pointer);
        const double before = canvas->zoom();
        EXPECT_TRUE(wheel(pointer, c.pixels, c.angle));
        EXPECT_NEAR(canvas->zoom(), before * c.factor, 1e-12);
        const QPointF after = canvas->geometry().toView(under);
        EXPECT_NEAR(after.x(), pointer.x(), 1e-9);
        EXPECT_NEAR(after.y(), pointer.y(), 1e-9);
    }
    for (int notch = 0; notch < 80; ++notch) {
        wheel({10, 10}, {}, {0, 120});
    }
    EXPECT_EQ(canvas->zoom(), ConstellationGeometry::maxZoom);
    const QPointF pan = canvas->pan();
    wheel({300, 300}, {}, {0, 120});
    EXPECT_EQ(canvas->pan(), pan); // already at the bound: nothing moves
}

TEST_F(ConstellationCanvasTest, APinchZoomsFromWhereItBegan) {
    const auto gesture = [&](Qt::NativeGestureType type, QPointF point, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, point, point,
                                  canvas->mapToGlobal(point), value, {});
        QCoreApplication::sendEvent(canvas.get(), &event);
    };
    const QPointF start(320, 200);
    const QPointF under = canvas->geometry().toLayout(start);
    gesture(Qt::BeginNativeGesture, start, 0);
    gesture(Qt::ZoomNativeGesture, start, 0.5);
    // Later steps keep the anchor where the pinch began, wherever the fingers are now.
    gesture(Qt::ZoomNativeGesture, start + QPointF(40, 10), 0.2);
    gesture(Qt::EndNativeGesture, start, 0);
    EXPECT_NEAR(canvas->zoom(), 1.5 * 1.2, 1e-12);
    EXPECT_NEAR(canvas->geometry().toView(under).x(), start.x(), 1e-9);
    EXPECT_NEAR(canvas->geometry().toView(under).y(), start.y(), 1e-9);
    gesture(Qt::BeginNativeGesture, start, 0);
    gesture(Qt::ZoomNativeGesture, start, 9);
    EXPECT_EQ(canvas->zoom(), ConstellationGeometry::maxZoom);
}

TEST_F(ConstellationCanvasTest, KeysMoveOpenAndClear) {
    QSignalSpy opened(model.get(), &ConstellationViewModel::openRequested);
    // Return with nothing selected is left to the window; Escape is the canvas's anyway.
    EXPECT_FALSE(press(Qt::Key_Return));
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(opened.count(), 0);

    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_EQ(model->selected(), model->graph()->nodes.first().id);
    const std::optional<QString> below = ConstellationViewModel::selectionAfterMove(
        model->graph()->nodes, model->positions(), model->selected(), 0, 1);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(model->selected(), below.value_or(model->graph()->nodes.first().id));

    EXPECT_TRUE(press(Qt::Key_Enter));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), *model->selected());
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_EQ(model->selected(), std::nullopt);
    EXPECT_FALSE(press(Qt::Key_A));
}

TEST_F(ConstellationCanvasTest, TheToolbarZoomsWithinBoundsAndFits) {
    auto* zoomOut = canvas->findChild<IconButton*>(u"constellation-zoom-out"_s);
    auto* zoomIn = canvas->findChild<IconButton*>(u"constellation-zoom-in"_s);
    auto* fit = canvas->findChild<IconButton*>(u"constellation-fit"_s);
    ASSERT_TRUE(zoomOut && zoomIn && fit);
    EXPECT_EQ(zoomOut->label(), u"Dézoomer"_s);
    EXPECT_EQ(zoomIn->label(), u"Zoomer"_s);
    EXPECT_EQ(fit->label(), u"Ajuster à la fenêtre"_s);
    EXPECT_EQ(canvas->toolbar()->geometry().right(), canvas->width() - 1 - 8);

    zoomIn->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas->zoom() == 1.3; }, patience(3000)));
    // Clicks in a row go on from where the previous one is heading, and stop at the bounds.
    for (int clicks = 0; clicks < 12; ++clicks) {
        zoomIn->click();
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return canvas->zoom() == ConstellationGeometry::maxZoom; }, patience(3000)));
    wheel({100, 100}, {}, {0, -120}); // a pan to keep through the next zooms
    const QPointF pan = canvas->pan();
    for (int clicks = 0; clicks < 12; ++clicks) {
        zoomOut->click();
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return canvas->zoom() == ConstellationGeometry::minZoom; }, patience(3000)));
    EXPECT_EQ(canvas->pan(), pan);
    fit->click();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return canvas->zoom() == 1 && canvas->pan() == QPointF(); }, patience(3000)));
}

// The links are drawn once per view and reused: what is shown must still follow the pan, the
// appearance and the hover.
TEST_F(ConstellationCanvasTest, LinksFollowTheViewTheAppearanceAndTheHover) {
    // A point on a link, clear of every node and of the labels under them.
    const auto clear = [&](QPointF point) {
        for (const Constellation::Node& node : model->graph()->nodes) {
            const QPointF centre = at(node.id);
            if (QLineF(centre, point).length() < 30 ||
                (std::abs(point.x() - centre.x()) < 100 && point.y() > centre.y() &&
                 point.y() < centre.y() + 45)) {
                return false;
            }
        }
        return true;
    };
    std::optional<QPointF> spot;
    const Constellation::Link* sampled = nullptr;
    for (const Constellation::Link& link : model->graph()->links) {
        for (double along = 0.3; along <= 0.7 && !spot; along += 0.05) {
            const QPointF point = at(link.source) + (at(link.target) - at(link.source)) * along;
            if (clear(point)) {
                spot = QPointF(std::round(point.x()), std::round(point.y()));
                sampled = &link;
            }
        }
        if (spot) {
            break;
        }
    }
    ASSERT_TRUE(spot.has_value());
    const auto pixel = [&](QPointF point) { return canvas->grab().toImage().pixelColor(point.toPoint()); };
    const QColor rest = pixel(*spot);
    ASSERT_LT(rest.lightness(), pixel(emptySpot()).lightness()); // the link is there

    canvas->setPan({0, 40});
    EXPECT_EQ(pixel(*spot + QPointF(0, 40)), rest);
    canvas->setPan({});
    EXPECT_EQ(pixel(*spot), rest);

    DesignTokens::shared().setColorScheme(ColorScheme::dark);
    EXPECT_NE(pixel(*spot), rest);
    DesignTokens::shared().setColorScheme(ColorScheme::light);
    EXPECT_EQ(pixel(*spot), rest);

    // Hovering a node the link does not touch fades it; leaving brings it back.
    for (const Constellation::Node& node : model->graph()->nodes) {
        if (node.id == sampled->source || node.id == sampled->target) {
            continue;
        }
        hover(canvas.get(), at(node.id));
        if (canvas->card() != nullptr && !canvas->card()->geometry().contains(spot->toPoint())) {
            break;
        }
    }
    ASSERT_TRUE(canvas->hovered().has_value());
    ASSERT_FALSE(canvas->card()->geometry().contains(spot->toPoint()));
    EXPECT_GT(pixel(*spot).lightness(), rest.lightness());
    hover(canvas.get(), emptySpot());
    EXPECT_EQ(pixel(*spot), rest);
}

// From one hovered node to another the frame left on screen must be the one a whole repaint gives
// (the window's own pixels, as the platform holds them, not a fresh rendering). The card's rounded
// surface, drawn through its fade effect, may round a few edge pixels one level apart; a part left
// unrepainted differs by far more.
TEST_F(ConstellationCanvasTest, AHoverMovingToAnotherNodeLeavesTheWholeFramesPixels) {
    DesignTokens::shared().setReduceMotion(true); // the card fades in place, without moving
    const auto onScreen = [&] {
        // Frames are compared once the card's fade has ended: its opacity is not what is tested.
        const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(canvas->card()->graphicsEffect());
        EXPECT_TRUE(QTest::qWaitFor([&] { return fade->opacity() == 1; }, patience(2000)));
        QCoreApplication::processEvents();
        return canvas->screen()->grabWindow(canvas->winId()).toImage();
    };
    for (const auto& [first, second] :
         {std::pair(u"conv_pain"_s, u"conv_biblio"_s), std::pair(u"conv_vide"_s, u"conv_pain"_s)}) {
        hover(canvas.get(), emptySpot());
        hover(canvas.get(), at(first)); // from no hover: the whole canvas
        ASSERT_EQ(canvas->hovered(), first);
        const QImage whole = onScreen();
        hover(canvas.get(), at(second));
        ASSERT_EQ(canvas->hovered(), second);
        const QImage other = onScreen();
        EXPECT_NE(other, whole);
        hover(canvas.get(), at(first)); // from the other node: only what changes
        EXPECT_TRUE(sameLook(onScreen(), whole, *canvas, {2, 0}))
            << first.toStdString() << " after " << second.toStdString();
    }
    DesignTokens::shared().setReduceMotion(false);
}

TEST_F(ConstellationCanvasTest, ANewGraphStartsFitted) {
    wheel({100, 100}, {}, {0, 360});
    send(canvas.get(), QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    send(canvas.get(), QEvent::MouseMove, {80, 90}, Qt::NoButton, Qt::LeftButton);
    send(canvas.get(), QEvent::MouseButtonRelease, {80, 90}, Qt::LeftButton, Qt::NoButton);
    ASSERT_NE(canvas->zoom(), 1);

    // The same graph again changes nothing; another one is shown whole.
    serveData(u"gallery"_s);
    loadInto(*model);
    EXPECT_NE(canvas->zoom(), 1);
    area().serve({"sample", 0, {}});
    loadInto(*model);
    EXPECT_EQ(canvas->zoom(), 1);
    EXPECT_EQ(canvas->pan(), QPointF());
    EXPECT_EQ(canvas->accessibleName(),
              u"Graphe de 5 conversations et 6 liens. La liste à droite donne les mêmes conversations."_s);
}

} // namespace
} // namespace parlane::test
