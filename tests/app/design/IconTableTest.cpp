// The icon table: every name resolves to an installed or bundled symbol, drawn in the colour asked.
#include "design/IconTable.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Checks the icon table through its static lookups: the list of names, the file path behind a
// name, the containment test and the rendered pixmap. Where a drawing is expected, the pixmap is
// turned into a QImage and judged by single pixels, by alpha for shape and by channel for colour.
// The tests share no state, so they can run in any order.
TEST(IconTable, EverySymbolResolvesAndRenders) {
    const QStringList names = IconTable::symbolNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        EXPECT_FALSE(IconTable::filePath(name).isEmpty())
            << name.toStdString() << ": missing (is adwaita-icon-theme installed?)";
        const QPixmap pixmap = IconTable::pixmap(name, 16, Qt::red, 1.0);
        ASSERT_FALSE(pixmap.isNull()) << name.toStdString();
        const QImage image = pixmap.toImage();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Any alpha above zero counts, so soft edges are included; more than 8 such pixels
                // must be found before a symbol passes as drawn.
                painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(painted, 8) << name.toStdString() << " draws nothing";
    }
}

TEST(IconTable, TintsWithTheColourAndScalesWithThePixelRatio) {
    const QPixmap pixmap = IconTable::pixmap(QStringLiteral("stop.fill"), 16, QColor(10, 200, 30), 2.0);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
    const QImage image = pixmap.toImage();
    // A size of 16 at ratio 2.0 gives 32 device pixels a side, and QImage::pixel counts device
    // pixels, so (16, 16) is the middle, not the corner.
    const QRgb centre = image.pixel(16, 16);
    EXPECT_EQ(qAlpha(centre), 255);
    EXPECT_EQ(qRed(centre), 10);
    EXPECT_EQ(qGreen(centre), 200);
    EXPECT_EQ(qBlue(centre), 30);
}

TEST(IconTable, ChevronsAreOpenStrokesNotTriangles) {
    // Inside the bend of a chevron there is nothing; a filled triangle would cover it.
    const struct {
        const char* name;
        QPoint inside;
        QPoint onStroke;
    } cases[] = {
        {"chevron.down", {8, 7}, {8, 10}},
        {"chevron.up", {8, 9}, {8, 6}},
        {"chevron.left", {9, 8}, {6, 8}},
        {"chevron.right", {7, 8}, {10, 8}},
    };
    for (const auto& c : cases) {
        // At ratio 1.0 the points are plain pixel positions: for chevron.down, (8, 7) lies between
        // the arms and (8, 10) on the tip.
        const QImage image = IconTable::pixmap(QString::fromLatin1(c.name), 16, Qt::black, 1.0).toImage();
        EXPECT_EQ(qAlpha(image.pixel(c.inside)), 0) << c.name;
        EXPECT_GT(qAlpha(image.pixel(c.onStroke)), 128) << c.name;
    }
}

TEST(IconTable, UnknownNamesDrawNothing) {
    EXPECT_FALSE(IconTable::contains(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(IconTable::filePath(QStringLiteral("no.such.symbol")).isEmpty());
    EXPECT_TRUE(IconTable::pixmap(QStringLiteral("no.such.symbol"), 16, Qt::black, 1.0).isNull());
}

} // namespace
