// The Markdown view's column: parts touching, each at its height for the width, sums kept until a
// part's size changes.
#include "rendering/ColumnLayout.h"

#include <QApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// A widget whose height is its width divided by `divisor`; a new divisor tells the layouts.
class ScaledPart : public QWidget {
public:
    explicit ScaledPart(int divisor)
        : m_divisor(divisor) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setDivisor(int divisor) {
        m_divisor = divisor;
        updateGeometry();
    }
    QSize sizeHint() const override { return {200, 200 / m_divisor}; }
    QSize minimumSizeHint() const override { return {20, 5}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width / m_divisor; }

private:
    int m_divisor;
};

// A part of fixed height, without a height for width.
class FixedPart : public QWidget {
public:
    QSize sizeHint() const override { return {150, 17}; }
    QSize minimumSizeHint() const override { return {10, 12}; }
};

} // namespace

TEST(ColumnLayout, PlacesEachPartBelowTheLastAtItsHeightForTheWidth) {
    QWidget column;
    auto* layout = new ColumnLayout(&column);
    auto* first = new ScaledPart(10);
    auto* hidden = new ScaledPart(10);
    auto* label = new FixedPart;
    auto* last = new ScaledPart(4);
    for (QWidget* part : {static_cast<QWidget*>(first), static_cast<QWidget*>(hidden),
                          static_cast<QWidget*>(label), static_cast<QWidget*>(last)}) {
        layout->addWidget(part);
    }
    hidden->hide();
    const int line = 17;
    QWidget empty;
    auto* emptyLayout = new ColumnLayout(&empty);
    emptyLayout->addWidget(new ScaledPart(10));
    emptyLayout->itemAt(0)->widget()->hide();
    EXPECT_FALSE(emptyLayout->hasHeightForWidth()) << "as a box layout: the hint is what counts";
    EXPECT_EQ(emptyLayout->heightForWidth(400), -1);
    EXPECT_EQ(column.heightForWidth(400), 40 + line + 100);
    EXPECT_EQ(layout->sizeHint(), QSize(200, 20 + line + 50));
    EXPECT_EQ(layout->minimumSize(), QSize(20, 5 + 12 + 5));
    EXPECT_EQ(layout->expandingDirections(), Qt::Horizontal);

    column.resize(400, 600); // taller than the parts: the rest stays empty below them
    column.show();
    QApplication::processEvents();
    EXPECT_EQ(first->geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(label->geometry(), QRect(0, 40, 400, line));
    EXPECT_EQ(last->geometry(), QRect(0, 40 + line, 400, 100));

    layout->setContentsMargins(8, 6, 8, 4);
    QApplication::processEvents();
    EXPECT_EQ(column.heightForWidth(416), 6 + 40 + line + 100 + 4);
    EXPECT_EQ(first->geometry(), QRect(8, 6, 384, 38));
    EXPECT_EQ(last->geometry(), QRect(8, 6 + 38 + line, 384, 96));
}

// The sums and places are kept between layouts: whatever changes a part's size (a new height, a part
// shown, hidden, added or removed) must reach them.
TEST(ColumnLayout, EveryChangeOfAPartReachesTheSumsAndThePlaces) {
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    column->setSizePolicy(policy);
    outer->addWidget(column);
    outer->addStretch();
    auto* layout = new ColumnLayout(column);
    auto* top = new ScaledPart(10);
    auto* middle = new ScaledPart(10);
    auto* bottom = new ScaledPart(10);
    layout->addWidget(top);
    layout->addWidget(middle);
    layout->addWidget(bottom);
    window.resize(300, 900);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(bottom->geometry(), QRect(0, 60, 300, 30));
    ASSERT_EQ(column->height(), 90);

    struct Step {
        const char* change;
        std::function<void()> apply;
        int columnHeight;
        int bottomTop;
        int hintHeight; // the sum of the parts' hints (200 / divisor each)
    };
    ScaledPart* added = nullptr;
    const std::vector<Step> steps = {
        {"a part grows", [&] { middle->setDivisor(3); }, 30 + 100 + 30, 130, 20 + 66 + 20},
        {"the first part shrinks", [&] { top->setDivisor(30); }, 10 + 100 + 30, 110, 6 + 66 + 20},
        {"a part is hidden", [&] { middle->hide(); }, 10 + 30, 10, 6 + 20},
        {"it is shown again", [&] { middle->show(); }, 10 + 100 + 30, 110, 6 + 66 + 20},
        {"a part is added at the end",
         [&] {
             added = new ScaledPart(6);
             layout->addWidget(added);
             added->show(); // else shown once the event loop turns
         },
         10 + 100 + 30 + 50, 110, 6 + 66 + 20 + 33},
        {"a part is deleted", [&] { delete middle; }, 10 + 30 + 50, 10, 6 + 20 + 33},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        // The column has its sums at this width from the last step: the change must clear them at once.
        ASSERT_EQ(column->heightForWidth(300), column->height());
        (void)layout->sizeHint();
        step.apply();
        EXPECT_EQ(column->heightForWidth(300), step.columnHeight);
        EXPECT_EQ(layout->sizeHint().height(), step.hintHeight);
        // The column lays its parts out, then tells the window's layout, which sizes the column.
        QApplication::processEvents();
        outer->activate();
        EXPECT_EQ(column->height(), step.columnHeight);
        EXPECT_EQ(column->heightForWidth(300), step.columnHeight);
        EXPECT_EQ(bottom->y(), step.bottomTop);
    }
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->geometry(), QRect(0, 40, 300, 50));

    window.resize(600, 900); // a new width: every part is measured again
    QApplication::processEvents();
    outer->activate();
    EXPECT_EQ(column->height(), 20 + 60 + 100);
    EXPECT_EQ(added->geometry(), QRect(0, 80, 600, 100));
}
