// Figures with digits of equal width.
#include "design/FigureText.h"
#include "design/DesignTokens.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Measures, draws and elides figures in one semi-bold interface font, which the tests share so
// that widths can be compared. Drawing is checked only by counting pixels that are no longer
// white, so it shows that something was painted, not its shape. Widths are compared with each
// other or with Qt's metrics, never with fixed numbers.
QFont figureFont() {
    return DesignTokens::uiFont(15, QFont::DemiBold);
}

// Draws `text` black on white and returns the image.
QImage drawn(const QString& text, const QFont& font) {
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    FigureText::draw(painter, QRectF(4, 0, 192, 40), text, font);
    painter.end();
    return image;
}

int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any shade other than pure white counts, including the soft edges of smoothed glyphs.
            count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(FigureText, EveryDigitTakesOneAdvance) {
    const QFont font = figureFont();
    // The interface font's own digits are proportional: without the feature these would differ.
    ASSERT_NE(QFontMetricsF(font).horizontalAdvance(QStringLiteral("1111")),
              QFontMetricsF(font).horizontalAdvance(QStringLiteral("0000")));
    EXPECT_DOUBLE_EQ(FigureText::width(QStringLiteral("1111"), font),
                     FigureText::width(QStringLiteral("0000"), font));
    // Only the digits differ between these two; spaces, comma and sign match, so equal digits must
    // give equal totals.
    EXPECT_DOUBLE_EQ(FigureText::width(QStringLiteral("1 111,11 $"), font),
                     FigureText::width(QStringLiteral("8 808,90 $"), font));
    EXPECT_GT(inkedPixels(drawn(QStringLiteral("1111"), font)), 0);
}

TEST(FigureText, CharactersTheFontLacksStillTakeTheirPlaceAndDraw) {
    const QFont font = figureFont();
    const QString emoji = QStringLiteral("\U0001F642");
    EXPECT_GT(FigureText::width(QStringLiteral("12") + emoji, font),
              FigureText::width(QStringLiteral("12"), font));
    EXPECT_GT(inkedPixels(drawn(emoji, font)), 0) << "drawn through the emoji font";
    EXPECT_EQ(FigureText::size(QStringLiteral("12"), font).height(), QFontMetricsF(font).height());
}

TEST(FigureText, ElidesWholeCharactersToTheWidth) {
    const QFont font = figureFont();
    // The emoji is two symbols tied by a joiner, five UTF-16 units that a cut must not split
    // inside a pair.
    const QString text = QStringLiteral("1 234 567 \U0001F469\u200D\U0001F4BB 890 $");
    const qreal full = FigureText::width(text, font);
    // A width exactly equal to the text's is enough; only less room brings an ellipsis.
    EXPECT_EQ(FigureText::elided(text, font, full), text);
    for (const qreal width : {full - 1, full * 0.6, full * 0.3}) {
        const QString cut = FigureText::elided(text, font, width);
        EXPECT_TRUE(cut.endsWith(u'…')) << width;
        EXPECT_LE(FigureText::width(cut, font), width) << cut.toStdString();
        EXPECT_TRUE(text.startsWith(cut.chopped(1))) << cut.toStdString();
        // 0xD83D is the first half of both symbols' surrogate pairs, so ending on it would mean a
        // broken character.
        EXPECT_FALSE(cut.chopped(1).endsWith(QChar(0xD83D))) << "never half an emoji";
    }
    // Even where the ellipsis itself doesn't fit, it is returned rather than an empty string.
    EXPECT_EQ(FigureText::elided(text, font, 1), QStringLiteral("…"));
}
