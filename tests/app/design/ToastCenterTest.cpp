// The toast centre: one toast at a time, its timer restarted by each new toast, errors announced; the
// overlay shows the current toast and nothing otherwise.
#include "design/ToastCenter.h"
#include "design/DesignTokens.h"
#include "design/ToastOverlay.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace parlane;
using namespace std::chrono_literals;

namespace {

// Moves time by hand for the toast centre and uses real widgets for the overlay. A toast ends only
// when a test advances the ManualClock given to the centre; the overlay, built on a host widget
// and the same centre, then shows or hides what the centre holds. Its movement in and out takes
// real time, so those checks wait with qWaitFor after the clock has moved. Locals are declared
// clock, centre, window, so they are destroyed the other way round and nothing outlives what it
// was built on.
struct TimingCase {
    const char* name;
    bool firstIsError;
    std::chrono::milliseconds secondAt; // 0: a single toast
    bool secondIsError;
    std::chrono::milliseconds goneAt; // after the first show
};

TEST(ToastCenter, DisappearsAfterItsOwnDurationFromTheLastShow) {
    // Each end is the time of the last show plus that toast's own duration, 2500 ms for a message
    // and 5000 ms for an error. A message replaced at 1000 by an error ends at 1000 + 5000 = 6000;
    // an error replaced at 1000 by a message ends at 3500, sooner than the 5000 it had.
    const TimingCase cases[] = {
        {"message", false, 0ms, false, 2500ms},
        {"error", true, 0ms, false, 5000ms},
        {"message replaced by a message", false, 1000ms, false, 3500ms},
        {"message replaced by an error", false, 1000ms, true, 6000ms},
        {"error shortened by a message", true, 1000ms, false, 3500ms},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualClock clock;
        ToastCenter center(clock);
        center.show(QStringLiteral("premier"), c.firstIsError);
        if (c.secondAt > 0ms) {
            clock.advance(c.secondAt);
            center.show(QStringLiteral("second"), c.secondIsError);
            ASSERT_TRUE(center.current());
            EXPECT_EQ(center.current()->text, QStringLiteral("second")) << "replaced at once";
        }
        // goneAt counts from the first show, so the time already spent is taken off: in the third
        // row 3500 - 1000 - 1 = 1499 ms. This relies on a clock that starts at 0.
        clock.advance(c.goneAt - clock.now() - 1ms);
        EXPECT_TRUE(center.current().has_value()) << "still showing 1 ms before its end";
        EXPECT_TRUE(center.hasPendingDismissal());
        clock.advance(1ms);
        EXPECT_FALSE(center.current().has_value());
        EXPECT_FALSE(center.hasPendingDismissal());
        // Matters most in the last row: the error's timer, due at 5000, would still be waiting
        // here at 3500.
        EXPECT_EQ(clock.pendingCount(), 0) << "the replaced toast's timer was cancelled";
    }
}

TEST(ToastCenter, SameTextTwiceIsTwoToastsAndRestartsTheTimer) {
    test::ManualClock clock;
    ToastCenter center(clock);
    QSignalSpy changed(&center, &ToastCenter::currentChanged);
    center.show(QStringLiteral("Copié"));
    // The id is kept as a copy because the next show replaces the toast it belongs to.
    const QUuid first = center.current()->id;
    clock.advance(2000ms);
    center.show(QStringLiteral("Copié"));
    EXPECT_NE(center.current()->id, first);
    EXPECT_EQ(changed.count(), 2);
    // Now at 4000, past the 2500 at which the first timer was due; the second toast ends at 2000 +
    // 2500 = 4500.
    clock.advance(2000ms);
    EXPECT_TRUE(center.current().has_value()) << "the first timer no longer counts";
    clock.advance(500ms);
    EXPECT_FALSE(center.current().has_value());
    // Two shows and one end: the signal also tells that the toast has gone.
    EXPECT_EQ(changed.count(), 3);
}

TEST(ToastCenter, AnnouncesErrorsOnly) {
    test::ManualClock clock;
    ToastCenter center(clock);
    QSignalSpy announced(&center, &ToastCenter::announcementRequested);
    center.show(QStringLiteral("Enregistré"));
    EXPECT_EQ(announced.count(), 0);
    center.showError(Error{QStringLiteral("Serveur injoignable")});
    // Fatal on failure, since the next line reads the first emission and its first argument.
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), QStringLiteral("Serveur injoignable"));
    ASSERT_TRUE(center.current());
    EXPECT_TRUE(center.current()->isError);
    EXPECT_EQ(center.current()->text, QStringLiteral("Serveur injoignable"));
}

TEST(ToastOverlay, ShowsTheCurrentToastAtTheBottomAndNothingOtherwise) {
    test::ManualClock clock;
    ToastCenter center(clock);
    QWidget window;
    window.resize(600, 400);
    auto* overlay = new ToastOverlay(&window, center);
    window.show();
    EXPECT_TRUE(overlay->isHidden()) << "no toast: nothing added";
    // Clicks over the toast reach the widgets beneath it.
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(overlay->objectName(), QStringLiteral("toast"));

    center.show(QStringLiteral("Fichier enregistré"));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->accessibleName(), QStringLiteral("Fichier enregistré"));
    EXPECT_EQ(overlay->symbolName(), QStringLiteral("checkmark.circle.fill"));
    // toastRect() is in the overlay's own coordinates; adding pos() gives the window's, in which
    // the centre and bottom gap are measured.
    const QRectF toast = overlay->toastRect().translated(overlay->pos());
    EXPECT_NEAR(toast.center().x(), window.width() / 2.0, 1.0);
    EXPECT_NEAR(window.height() - toast.bottom(), ToastOverlay::bottomGap, 1.0);

    center.show(QStringLiteral("Échec"), true);
    EXPECT_EQ(overlay->symbolName(), QStringLiteral("exclamationmark.triangle.fill"));

    window.resize(800, 500); // the overlay follows the window
    QApplication::processEvents();
    EXPECT_NEAR(overlay->toastRect().translated(overlay->pos()).center().x(), 400.0, 1.0);

    // The last show was an error and the clock has not moved since, so its full duration ends it.
    // The overlay hides only after its exit has played.
    clock.advance(ToastCenter::errorDuration);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->isHidden(); }, parlane::test::patience(2000)))
        << "gone once it has moved out";
}

// A page the host takes after the toast showed (a window's content arriving after a notice given at
// launch) must not cover it: the toast is seen over the page, clear of the page's composer.
TEST(ToastOverlay, StaysAboveWhatTheHostTakesAfterIt) {
    test::ManualClock clock;
    ToastCenter center(clock);
    QStackedWidget window;
    window.resize(600, 400);
    window.addWidget(new QWidget(&window));
    auto* overlay = new ToastOverlay(&window, center);
    window.show();
    center.show(QStringLiteral("Le cache local était endommagé : il a été recréé."), true);
    // The entrance must be over before the page arrives, or the pixels compared below could come
    // from a half-shown toast.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->presence() >= 1.0; }, parlane::test::patience(2000)));

    // A child made now is stacked above its older siblings, the overlay among them, which is what
    // could cover the toast.
    auto* page = new QWidget(&window);
    QPalette red = page->palette();
    red.setColor(QPalette::Window, Qt::red);
    page->setPalette(red);
    // Without this a plain child widget does not paint its palette's Window colour, and the pixel
    // checks would have no red to find.
    page->setAutoFillBackground(true);
    auto* composer = new QWidget(page);
    // Covers y from 320 to 400, the bottom of the window, so a toast clear of it ends at 320 or
    // higher.
    composer->setGeometry(0, 320, 600, 80);
    composer->setProperty(ToastOverlay::clearanceProperty, true);
    window.setCurrentIndex(window.addWidget(page));
    QApplication::processEvents();

    const QRectF toast = overlay->toastRect().translated(overlay->pos());
    EXPECT_LE(toast.bottom(), 320.0);
    // Reads one pixel near the corner, which must be the page, and one at the toast's centre,
    // which must not be. The rectangle was taken once, so the toast has to stay in place between
    // calls.
    const auto seenOver = [&](const QColor& background) {
        const QImage seen = window.grab().toImage();
        EXPECT_EQ(seen.pixelColor(QPoint(5, 5)), background) << "the page shows around the toast";
        return seen.pixelColor(toast.center().toPoint()) != background;
    };
    EXPECT_TRUE(seenOver(Qt::red));

    // A page it had already, shown again.
    window.setCurrentIndex(0);
    // Lets the switch away take effect, so that the next one really brings the page back to the
    // front.
    QApplication::processEvents();
    window.setCurrentIndex(window.indexOf(page));
    QApplication::processEvents();
    EXPECT_TRUE(seenOver(Qt::red));
}

TEST(ToastOverlay, WrapsALongToastIntoBalancedLinesAsWideAsTheHostAllows) {
    test::ManualClock clock;
    ToastCenter center(clock);
    QWidget window;
    window.resize(240, 200);
    auto* overlay = new ToastOverlay(&window, center);
    window.show();
    const QString text = QStringLiteral("Enregistrement impossible\u00A0: disque plein");
    center.show(text, true);
    QApplication::processEvents();

    const QFontMetricsF metrics(DesignTokens::font(FontRole::callout));
    const QRectF toast = overlay->toastRect();
    // The symbol and its gap take 20 pixels before the text.
    const qreal textWidth = toast.width() - 2 * ToastOverlay::horizontalPadding - 20;
    const int widest = window.width() - 2 * ToastOverlay::sideMargin;
    EXPECT_LE(toast.width(), widest);
    // What the text would take wrapped greedily at the widest, against what it takes.
    const int flags = Qt::AlignLeft | Qt::TextWordWrap;
    // The same width as the toast's text may have, less padding, symbol and gap, with a height of
    // 1e6 so that no line is cut off.
    const QRectF greedy = metrics.boundingRect(
        QRectF(0, 0, widest - 2 * ToastOverlay::horizontalPadding - 20, 1e6), flags, text);
    // Height without padding over the height of one line; rounded because font metrics are
    // fractional.
    const qreal lines = std::round((toast.height() - 2 * ToastOverlay::verticalPadding) / metrics.height());
    EXPECT_EQ(lines, std::round(greedy.height() / metrics.height())) << "no more lines than needed";
    EXPECT_EQ(lines, 2);
    EXPECT_LT(textWidth, greedy.width() - 10) << "balanced lines are narrower than greedy ones";
}

} // namespace
