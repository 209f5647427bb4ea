// How the transcript uses the screen: a scroll moves what was drawn and paints only the strip that
// comes into view, nothing of the view's own covers a row at rest (the jump button has a band of its
// own below the rows), and the rows beyond the visible part are made from the event loop.
#include "TranscriptFixture.h"

#include "support/PaintedFrame.h"

#include <QPaintEvent>

using namespace parlane;
using parlane::test::patience;

namespace {

// Everything painted in a widget, gathered from its paint events.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }

    qint64 area() const {
        qint64 total = 0;
        for (const QRect& rect : region) {
            total += qint64(rect.width()) * rect.height();
        }
        return total;
    }

    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

class TranscriptDrawingTest : public test::TranscriptFixture {
protected:
    // A long chat, shown, with every row near the view made and every animation over.
    TranscriptView& settled(int count, QSize size = QSize(900, 700)) {
        ChatViewModel& chat = newChat();
        chat.setMessages(conversation(count));
        TranscriptView& shown = show(chat, size);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isSettled(); }, patience(5000)));
        settle();
        return shown;
    }
    // The rectangles of the rows with widgets, in the transcript's coordinates.
    QList<QRect> rowRects(TranscriptView& shown) {
        QList<QRect> rects;
        for (const TranscriptItem& item : shown.items()) {
            if (QWidget* widget = shown.rowWidget(item.id); widget != nullptr && widget->isVisible()) {
                rects.append(QRect(widget->mapTo(&shown, QPoint()), widget->size()));
            }
        }
        return rects;
    }
};

TEST_F(TranscriptDrawingTest, AScrollPaintsOnlyTheStripThatComesIntoView) {
    struct Case {
        const char* name;
        int from; // px above the end
        int step; // the scroll, in px (negative: towards the top)
    };
    const QList<Case> cases = {
        {"upwards while at the end", 0, -50},
        {"upwards with the jump button shown", 4000, -50},
        {"downwards", 8000, 40},
    };
    TranscriptView& shown = settled(80);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        scrollTo(bar().maximum() - each.from);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isSettled(); }, patience(5000)));
        settle();
        const QString reading = shown.firstVisibleMessageId().value_or(QString());
        ASSERT_NE(row(reading), nullptr);
        const int readingTop = row(reading)->y();
        PaintRecorder painted(shown.viewport());
        bar().setValue(bar().value() + each.step);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.region.isEmpty(); }, patience(2000)));
        // The rows moved by the scroll, and only the strip they uncovered was painted.
        EXPECT_EQ(row(reading)->y(), readingTop - each.step);
        const int width = shown.viewport()->width();
        EXPECT_LE(painted.area(), qint64(std::abs(each.step) + 2) * width);
        EXPECT_LT(painted.region.boundingRect().height(), shown.viewport()->height() / 2);
    }
}

// Moving drawn pixels is a cache of what the rows drew: every frame must still show what a full repaint
// draws (scrolling both ways by small and large steps, and following a growing answer at the end).
TEST_F(TranscriptDrawingTest, EveryScrolledFrameShowsWhatAFullRepaintShows) {
    ChatViewModel& chat = newChat();
    chat.setMessages(conversation(60));
    TranscriptView& shown = show(chat);
    // The reader works in the list: the window's first button (in a row's action bar) would otherwise
    // hold the focus, and the full repaint draws that bar's raised fade as it stands, not as shown.
    shown.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isSettled(); }, patience(5000)));
    settle();
    test::shownFrame(*host);
    for (const int step : {-50, -13, -400, -1, 37, 120, -2000, 50}) {
        bar().setValue(bar().value() + step);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isSettled(); }, patience(5000)));
        settle(350);
        ASSERT_EQ(test::shownFrame(*host), test::repaintedFrame(*host)) << step;
    }
    QTest::mouseClick(shown.jumpButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.jumpButton()->isVisible(); }, patience(3000)));
    chat.setPhase(GenerationPhase::Streaming);
    QString text;
    for (int step = 0; step < 6; ++step) {
        text += QStringLiteral("Une phrase de plus dans la réponse qui s'allonge, ligne après ligne.\n\n");
        Message live = message(QStringLiteral("a"), MessageRole::Assistant, text);
        chat.setLive(live);
        settle(350);
        ASSERT_EQ(test::shownFrame(*host), test::repaintedFrame(*host)) << step;
    }
    EXPECT_EQ(bar().value(), bar().maximum());
}

TEST_F(TranscriptDrawingTest, NothingOfTheViewCoversARowAtRest) {
    TranscriptView& shown = settled(60);
    // At the end: no band, and the last row ends the bottom inset above the view's bottom.
    EXPECT_FALSE(shown.jumpButton()->isPresented());
    EXPECT_EQ(shown.viewport()->geometry().bottom(), shown.rect().bottom());

    scrollTo(bar().maximum() - 1500);
    settle();
    ASSERT_TRUE(shown.jumpButton()->isVisible());
    // The button has a band of its own under the rows: it touches neither the viewport nor any row.
    const QRect button = shown.jumpButton()->geometry();
    EXPECT_FALSE(button.intersects(shown.viewport()->geometry()));
    for (const QRect& row : rowRects(shown)) {
        EXPECT_FALSE(button.intersects(row.intersected(shown.viewport()->geometry())));
    }
    EXPECT_TRUE(shown.rect().contains(shown.jumpButton()->geometry().topLeft()));
    EXPECT_EQ(shown.viewport()->geometry().bottom() + 1, button.top());

    // Back at the end, the band goes and the rows have the whole height again.
    QTest::mouseClick(shown.jumpButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.jumpButton()->isVisible(); }, patience(3000)));
    EXPECT_EQ(shown.viewport()->geometry().bottom(), shown.rect().bottom());
    EXPECT_EQ(bar().value(), bar().maximum());
}

TEST_F(TranscriptDrawingTest, TheRowsInViewAreMadeAtOnceAndTheNearOnesFromTheEventLoop) {
    TranscriptView& shown = settled(400);
    const int viewportHeight = shown.viewport()->height();
    // Far up in one jump: the rows in view exist at once, measured; those just above and below wait.
    bar().setValue(bar().maximum() / 2);
    const QString first = shown.firstVisibleMessageId().value_or(QString());
    ASSERT_NE(row(first), nullptr);
    EXPECT_TRUE(shown.heights().isMeasured(first));
    const int above = shown.heights().indexAt(bar().value() - viewportHeight / 2);
    const QString nearAbove = shown.heights().idAt(above);
    ASSERT_NE(nearAbove, first);
    EXPECT_EQ(row(nearAbove), nullptr);
    EXPECT_FALSE(shown.isSettled());
    // Then, from the event loop, the rows within three quarters of a viewport.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isSettled(); }, patience(5000)));
    EXPECT_NE(row(nearAbove), nullptr);
    EXPECT_TRUE(shown.heights().isMeasured(nearAbove));
    // The reader's row did not move while the rows above it were measured.
    EXPECT_EQ(shown.firstVisibleMessageId(), first);
}

} // namespace
