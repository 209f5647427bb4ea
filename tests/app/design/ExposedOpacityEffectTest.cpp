// The opacity effect that paints only what shows: a widget mostly outside its parent is asked to paint
// only the part inside, and that part blends over the parent exactly where it stands; a widget seen
// whole, fully clear or fully opaque shows as Qt's own opacity effect shows it.
#include "design/ExposedOpacityEffect.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace parlane;

namespace {

// Bands 10 px high, red and blue in turn, over a white window; remembers the stretch it was asked to
// paint.
class Bands : public QWidget {
public:
    using QWidget::QWidget;
    static QColor colorAt(int y) { return (y / 10) % 2 == 0 ? QColor(Qt::red) : QColor(Qt::blue); }

    int paintedTop = 0;
    int paintedBottom = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        paintedTop = std::min(paintedTop, event->rect().top());
        paintedBottom = std::max(paintedBottom, event->rect().bottom() + 1);
        QPainter painter(this);
        for (int top = event->rect().top() / 10 * 10; top <= event->rect().bottom(); top += 10) {
            painter.fillRect(QRect(0, top, width(), 10), colorAt(top));
        }
    }
};

class WhiteWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

QColor blendedOverWhite(const QColor& over, qreal opacity) {
    const auto channel = [opacity](int value) {
        return int(std::lround(value * opacity + 255 * (1 - opacity)));
    };
    return QColor(channel(over.red()), channel(over.green()), channel(over.blue()));
}

void expectNearColor(const QColor& shown, const QColor& expected) {
    EXPECT_NEAR(shown.red(), expected.red(), 2) << shown.name().toStdString();
    EXPECT_NEAR(shown.green(), expected.green(), 2) << shown.name().toStdString();
    EXPECT_NEAR(shown.blue(), expected.blue(), 2) << shown.name().toStdString();
}

struct FadeStage {
    std::unique_ptr<WhiteWindow> window = std::make_unique<WhiteWindow>();
    Bands* bands = new Bands(window.get());
    ExposedOpacityEffect* effect = new ExposedOpacityEffect(bands);

    explicit FadeStage(const QRect& geometry) {
        window->resize(200, 100);
        bands->setGeometry(geometry);
        bands->setGraphicsEffect(effect);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Paints the window again through its backing store, as the screen shows it.
    void repaint() {
        bands->paintedTop = bands->height();
        bands->paintedBottom = 0;
        window->repaint();
    }
};

TEST(ExposedOpacityEffect, ATallWidgetPaintsOnlyWhatShowsWhereItStands) {
    // 2,000 px of bands, 300 px of them above the window's top: rows 300 to 399 show. Opaque too, where
    // Qt's effect paints the widget whole.
    FadeStage stage(QRect(0, -300, 200, 2000));
    for (const qreal opacity : {0.5, 1.0}) {
        SCOPED_TRACE(opacity);
        stage.effect->setOpacity(opacity);
        stage.repaint();
        EXPECT_GE(stage.bands->paintedTop, 300);
        EXPECT_LE(stage.bands->paintedBottom, 400);
        const QImage shown = stage.window->grab().toImage();
        for (const int y : {0, 5, 15, 55, 99}) {
            SCOPED_TRACE(y);
            expectNearColor(shown.pixelColor(100, y), blendedOverWhite(Bands::colorAt(300 + y), opacity));
        }
    }
}

TEST(ExposedOpacityEffect, AWidgetSeenWholeClearOrOpaqueShowsAsQtsEffectShowsIt) {
    FadeStage stage(QRect(0, 20, 200, 40));
    for (const qreal opacity : {0.0, 0.3, 1.0}) {
        SCOPED_TRACE(opacity);
        stage.effect->setOpacity(opacity);
        const QImage shown = stage.window->grab().toImage();
        expectNearColor(shown.pixelColor(100, 10), Qt::white);
        expectNearColor(shown.pixelColor(100, 25), blendedOverWhite(Bands::colorAt(5), opacity));
        expectNearColor(shown.pixelColor(100, 35), blendedOverWhite(Bands::colorAt(15), opacity));
        expectNearColor(shown.pixelColor(100, 70), Qt::white);
    }
}

} // namespace
