// The design-system views on real widgets: what shows, what responds, and the colours they paint.
#include "design/Banner.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/FloatSurface.h"
#include "design/IconButton.h"
#include "design/MetaChip.h"
#include "design/PlainText.h"
#include "design/SectionCaption.h"
#include "design/SourcedFigure.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Builds each widget directly, or calls its static paint function, then reads back what a user
// would meet: which buttons exist and respond, which text they carry and which colours reach the
// pixels. Variants are listed in local tables where there are several, and SCOPED_TRACE names the
// row that failed. Colours are read from images painted offscreen, then compared with the
// DesignTokens colour of the expected role or with a second rendering. The tests keep no state
// between them, so they can run in any order.
struct BannerCase {
    const char* name;
    bool title;
    bool action;
    bool dismiss;
    bool expectAction;
};

TEST(Banner, ShowsTheActionOnlyWithTitleAndActionAndCloseOnlyWithDismiss) {
    // The action needs both its title and its callback: in "action without title" a callback is
    // passed, yet no button may appear. Dismissal depends on its own callback alone, so "dismiss
    // only" still gets a close button.
    const BannerCase cases[] = {
        {"text only", false, false, false, false},
        {"title without action", true, false, false, false},
        {"action without title", false, true, false, false},
        {"title and action", true, true, false, true},
        {"dismiss only", false, false, true, false},
        {"everything", true, true, true, true},
    };
    for (const BannerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The callbacks hold these counters by reference, so they are declared before the banner
        // and outlive it.
        int actions = 0;
        int dismissals = 0;
        // An absent title is nullopt and an absent callback is an empty std::function; the banner
        // has to tell both from real values.
        Banner banner(Banner::Kind::info, QStringLiteral("Texte"),
                      c.title ? std::optional<QString>(QStringLiteral("Réessayer")) : std::nullopt,
                      c.action ? std::function<void()>([&] { ++actions; }) : std::function<void()>(),
                      c.dismiss ? std::function<void()>([&] { ++dismissals; }) : std::function<void()>());
        EXPECT_EQ(banner.actionButton() != nullptr, c.expectAction);
        EXPECT_EQ(banner.closeButton() != nullptr, c.dismiss);
        // The expectations above don't stop the test when they fail, so a click is sent only to a
        // button that exists.
        if (banner.actionButton()) {
            QTest::mouseClick(banner.actionButton(), Qt::LeftButton);
            EXPECT_EQ(actions, 1);
        }
        if (banner.closeButton()) {
            EXPECT_EQ(banner.closeButton()->label(), QStringLiteral("Fermer"));
            QTest::mouseClick(banner.closeButton(), Qt::LeftButton);
            EXPECT_EQ(dismissals, 1);
        }
    }
}

TEST(Banner, KindsTakeTheirSymbolAndToneAndTheTextIsSelectablePlainText) {
    EXPECT_EQ(Banner::symbolName(Banner::Kind::info), QStringLiteral("info.circle"));
    EXPECT_EQ(Banner::symbolName(Banner::Kind::warning), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(Banner::symbolName(Banner::Kind::error), QStringLiteral("xmark.octagon"));
    const DesignTokens& tokens = DesignTokens::shared();
    EXPECT_EQ(Banner::color(Banner::Kind::warning), tokens.color(ColorRole::warn));
    EXPECT_EQ(Banner::color(Banner::Kind::error), tokens.color(ColorRole::danger));

    Banner banner(Banner::Kind::warning, QStringLiteral("<b>pas du gras</b> & co"), QStringLiteral("A & B"),
                  [] {});
    EXPECT_EQ(banner.textLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(banner.textLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Qt takes a single & in button text as a shortcut marker and draws && as one &, so the title
    // "A & B" has to be stored with the sign doubled.
    EXPECT_EQ(banner.actionButton()->text(), QStringLiteral("A && B")) << "no mnemonic from outside text";

    // The background is the tone at 10 % over what lies behind.
    banner.resize(400, 40);
    QImage image(banner.size(), QImage::Format_ARGB32_Premultiplied);
    // White puts every channel at 255 before the banner is painted, which makes the blend below
    // easy to compute.
    image.fill(Qt::white);
    // Empty render flags leave out the child widgets, so no label or button can cover the sampled
    // pixel.
    banner.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QColor tone = tokens.color(ColorRole::warn);
    const QColor inside = image.pixelColor(200, 3);
    // A tone at 10 % moves each channel a tenth of the way from 255 towards the tone: a red of 155
    // would give 255 - 100 * 0.1 = 245. The margin of 2 absorbs rounding to 8 bits.
    EXPECT_NEAR(inside.red(), 255 + (tone.red() - 255) * 0.1, 2);
    EXPECT_NEAR(inside.blue(), 255 + (tone.blue() - 255) * 0.1, 2);
}

TEST(IconButton, WholeSquareIsTheHitAreaAndTheLabelIsTooltipAndName) {
    int presses = 0;
    IconButton button(QStringLiteral("doc.on.doc"), QStringLiteral("Copier <tout>"), IconButton::Role::none,
                      [&] { ++presses; });
    button.show();
    EXPECT_EQ(button.size(), QSize(22, 22));
    // Pixels of a 22 px square run from 0 to 21, so these points lie one pixel inside each corner,
    // plus the centre. Any dead corner would leave the count below five.
    for (QPoint corner : {QPoint(1, 1), QPoint(20, 1), QPoint(1, 20), QPoint(20, 20), QPoint(11, 11)}) {
        QTest::mouseClick(&button, Qt::LeftButton, {}, corner);
    }
    EXPECT_EQ(presses, 5);
    // The accessible name keeps the raw label, while the tooltip, which Qt may read as rich text,
    // has to carry it escaped; otherwise "<tout>" would be taken for a tag and vanish.
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Copier <tout>"));
    EXPECT_EQ(button.toolTip(), PlainText::toolTip(QStringLiteral("Copier <tout>")));
    EXPECT_TRUE(button.toolTip().contains(QStringLiteral("&lt;tout&gt;")));
}

TEST(MetaChip, TooltipIsTheHelpOrElseItsOwnText) {
    // Without a third argument the tooltip falls back to the chip's text; when help is given, it
    // replaces that text rather than being added to it.
    MetaChip plain(QStringLiteral("clock"), QStringLiteral("1,2 s"));
    EXPECT_EQ(plain.toolTip(), PlainText::toolTip(QStringLiteral("1,2 s")));
    MetaChip helped(QStringLiteral("clock"), QStringLiteral("1,2 s"), QStringLiteral("Durée"));
    EXPECT_EQ(helped.toolTip(), PlainText::toolTip(QStringLiteral("Durée")));
}

TEST(SectionCaption, DrawsCapitalsWhateverTheCase) {
    // Accented letters must be raised too, è to È and é to É, and text already in capitals must
    // come through unchanged.
    EXPECT_EQ(SectionCaption(QStringLiteral("Modèles récents")).displayedText(),
              QStringLiteral("MODÈLES RÉCENTS"));
    EXPECT_EQ(SectionCaption(QStringLiteral("DÉJÀ")).displayedText(), QStringLiteral("DÉJÀ"));
    EXPECT_EQ(SectionCaption::captionFont().letterSpacing(), SectionCaption::tracking);
}

TEST(SourcedFigure, ShrinksToSeventyPercentThenTruncatesAndDrawsTheSourceOnTwoLinesAtMost) {
    SourcedFigure figure(QStringLiteral("Coût"), QStringLiteral("12,48 $"));
    // The height depends on the width, so it is asked for at the same 200 px the figure is given.
    figure.resize(200, figure.heightForWidth(200));
    EXPECT_EQ(figure.valueScale(), 1.0);
    EXPECT_EQ(figure.lineCount(), 2) << "no source: two lines";

    figure.setValue(QStringLiteral("1 234 567 890 123 456 789 $"));
    // The scale follows the current size, so each resize is what makes the next readings
    // meaningful: 150 px calls for some shrinking, while 40 px is too narrow even at the smallest
    // scale and must stop there.
    figure.resize(150, 60);
    EXPECT_LT(figure.valueScale(), 1.0);
    EXPECT_GE(figure.valueScale(), SourcedFigure::minimumScale);
    figure.resize(40, 60);
    EXPECT_EQ(figure.valueScale(), SourcedFigure::minimumScale);

    SourcedFigure sourced(
        QStringLiteral("Coût"), QStringLiteral("1 $"),
        QStringLiteral("Selon les tarifs publiés par les fournisseurs au moment de la requête, "
                       "convertis au taux du jour et arrondis au cent près"));
    sourced.resize(160, 100);
    // Two lines for the caption and value, as without a source, plus the two that the long source
    // is held to.
    EXPECT_EQ(sourced.lineCount(), 4);
    EXPECT_TRUE(sourced.accessibleName().startsWith(QStringLiteral("Coût, 1 $, Selon")));
}

QColor pixelAt(QWidget& widget, QPoint point) {
    // Starting from transparent pixels keeps the widget's own alpha in the result, which the
    // pressed chip's test measures. The point is in widget coordinates and must lie inside a
    // widget that already has a size.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image.pixelColor(point);
}

TEST(ChipStyle, FillAndLabelFollowTheState) {
    const DesignTokens& tokens = DesignTokens::shared();
    struct ChipCase {
        const char* name;
        ChipStyle style;
        ColorRole fill;
    };
    // Selection wins over prominence: both selected rows expect the same fill, and prominence only
    // changes the fill of an unselected chip.
    const ChipCase cases[] = {
        {"selected", {true, false}, ColorRole::accentSoft},
        {"selected and prominent", {true, true}, ColorRole::accentSoft},
        {"prominent", {false, true}, ColorRole::surface},
        {"ordinary", {false, false}, ColorRole::surface2},
    };
    for (const ChipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A label of spaces leaves no glyph at the centre, so the pixel read there is pure fill.
        ChipButton chip(QStringLiteral("  "), c.style);
        chip.resize(chip.sizeHint());
        EXPECT_EQ(pixelAt(chip, QPoint(chip.width() / 2, chip.height() / 2)), tokens.color(c.fill));
    }
}

TEST(ChipStyle, PressedChipDimsAndShrinksThenReturns) {
    ChipButton chip(QStringLiteral("Vision"), ChipStyle{false, false});
    chip.resize(chip.sizeHint());
    const QPoint edge(chip.width() / 2, 0); // the top outline moves inward when shrunk
    const QPoint fill(chip.width() / 2, 3); // between the outline and the label
    const QColor rest = pixelAt(chip, fill);
    const QColor restEdge = pixelAt(chip, edge);
    // setDown changes the drawn state without a mouse event, so the pressed look can be rendered
    // and then undone.
    chip.setDown(true);
    const QColor pressed = pixelAt(chip, fill);
    // Pressing multiplies the alpha at rest by the pressed opacity. One 8-bit step is about 0.004,
    // so 0.02 allows for rounding without hiding a missing dim.
    EXPECT_NEAR(pressed.alphaF(), rest.alphaF() * ChipStyle::pressedOpacity, 0.02);
    EXPECT_LT(pixelAt(chip, edge).alpha(), restEdge.alpha());
    chip.setDown(false);
    // Exact equality: releasing must leave no trace of the dimming.
    EXPECT_EQ(pixelAt(chip, fill), rest);
}

struct SurfaceCase {
    const char* name;
    ColorScheme scheme;
    bool reduceTransparency;
    bool increasedContrast;
    bool opaque;
};

TEST(FloatSurface, OpaqueWhenTransparencyIsReducedOrContrastIncreased) {
    // Either setting alone is enough to make the surface solid, in light or dark; only rows with
    // both off stay translucent.
    const SurfaceCase cases[] = {
        {"light, reduced", ColorScheme::light, true, false, true},
        {"dark, reduced", ColorScheme::dark, true, false, true},
        {"dark, contrast", ColorScheme::dark, false, true, true},
        {"light, translucent", ColorScheme::light, false, false, false},
        {"dark, translucent", ColorScheme::dark, false, false, false},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FloatSurface::isSolid(c.reduceTransparency, c.increasedContrast), c.opaque);
        QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The paint call takes the row's expected flag, not the result of isSolid, so the painting
        // is still checked properly if that decision is wrong.
        FloatSurface::paint(painter, QRectF(10, 10, 100, 60),
                            FloatSurface::Style{14, ColorRole::border, 1, false}, c.scheme, c.opaque);
        painter.end();
        // The rectangle spans 10 to 110 across and 10 to 70 down, so this is its exact centre, far
        // from border and corners.
        const QColor centre = image.pixelColor(60, 40);
        if (c.opaque) {
            EXPECT_EQ(centre, DesignTokens::color(ColorRole::floatSolid, c.scheme));
        } else {
            // Translucent means some of the backdrop shows through, yet the surface still covers
            // more than half of it.
            EXPECT_LT(centre.alpha(), 255);
            EXPECT_GT(centre.alpha(), 128);
        }
        // The sheen brightens the top edge only when dark and translucent.
        const QColor top = image.pixelColor(60, 10);
        // The reference is the same surface painted solid in the same scheme. For opaque rows both
        // images are therefore identical, and any brighter top edge can only come from the
        // translucent path.
        const QColor topWithoutSheen = [&] {
            QImage plain(120, 80, QImage::Format_ARGB32_Premultiplied);
            plain.fill(Qt::transparent);
            QPainter p(&plain);
            FloatSurface::paint(p, QRectF(10, 10, 100, 60),
                                FloatSurface::Style{14, ColorRole::border, 1, false},
                                ColorScheme::light == c.scheme ? c.scheme : ColorScheme::dark, true);
            return plain.pixelColor(60, 10);
        }();
        const bool sheen = c.scheme == ColorScheme::dark && !c.opaque;
        EXPECT_EQ(top != topWithoutSheen && top.lightness() > topWithoutSheen.lightness(), sheen);
    }
}

TEST(FloatSurface, CastsAShadowOnlyWhenAsked) {
    for (bool shadow : {false, true}) {
        SCOPED_TRACE(shadow);
        QImage image(200, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        FloatSurface::paint(painter, QRectF(40, 30, 120, 60),
                            FloatSurface::Style{14, ColorRole::border, 1, shadow}, ColorScheme::dark, true);
        painter.end();
        // Below the surface, where the shadow falls 12 px down.
        EXPECT_EQ(image.pixelColor(100, 100).alpha() > 0, shadow);
    }
    EXPECT_EQ(FloatSurface::shadowMargins(false), QMargins());
    // The shadow is shifted down, so the room needed below is its blur plus that shift.
    EXPECT_EQ(FloatSurface::shadowMargins(true).bottom(),
              FloatSurface::shadowBlur + FloatSurface::shadowOffsetY);
}

TEST(EmptyStateView, ShowsTitleAndOnlyAGivenMessage) {
    EmptyStateView bare(QStringLiteral("folder"), QStringLiteral("Aucun fichier"));
    EXPECT_EQ(bare.titleLabel()->text(), QStringLiteral("Aucun fichier"));
    // With no message the label isn't created at all, so callers must expect null here.
    EXPECT_EQ(bare.messageLabel(), nullptr);
    EmptyStateView full(QStringLiteral("folder"), QStringLiteral("Aucun fichier"),
                        QStringLiteral("<i>rien</i>"));
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(full.messageLabel(), nullptr);
    EXPECT_EQ(full.messageLabel()->textFormat(), Qt::PlainText);
}

} // namespace

namespace {

TEST(PlainText, OutsideTextNeverBecomesMarkupOrAShortcut) {
    struct TipCase {
        const char* text;
        const char* shows; // the tooltip's document, as plain text
    };
    const TipCase tips[] = {
        {"<b>gras</b>", "<b>gras</b>"},
        {"A & B", "A & B"},
        {"plain", "plain"},
        {"&lt;", "&lt;"},
    };
    for (const TipCase& c : tips) {
        const QString tip = PlainText::toolTip(QString::fromUtf8(c.text));
        // Even "plain" has to look like rich text, so that Qt decodes the escapes in every
        // tooltip. Text that arrives as "&lt;" must then show those four characters and not "<".
        EXPECT_TRUE(Qt::mightBeRichText(tip)) << c.text << ": always read as escaped rich text";
        QTextDocument document;
        // Parsing the tooltip as HTML and reading it back as plain text shows what a reader would
        // see, whatever wrapping tags are used.
        document.setHtml(tip);
        EXPECT_EQ(document.toPlainText(), QString::fromUtf8(c.shows)) << c.text;
    }
    // Empty text gets no markup around it, since Qt shows no tooltip for an empty string but would
    // for bare tags.
    EXPECT_TRUE(PlainText::toolTip(QString()).isEmpty());
    // Each & is doubled on its own, so a pair already in the text becomes four and still shows as
    // two.
    EXPECT_EQ(PlainText::menuText(QStringLiteral("R&D && co")), QStringLiteral("R&&D &&&& co"));

    QLabel label;
    // Set to rich text first, so that the plain format found below can only come from
    // setLabelText.
    label.setTextFormat(Qt::RichText);
    PlainText::setLabelText(&label, QStringLiteral("<i>x</i>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

} // namespace
