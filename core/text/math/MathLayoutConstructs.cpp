// The constructions of MathLayout: fractions, radicals, accents, bars, braces, stacks, extensible
// arrows and delimiters.
#include "text/math/MathLayout.h"

#include "text/math/MathStretch.h"
#include "text/math/MathTeXDimensions.h"

#include <algorithm>

namespace parlane {

namespace {

using MathTeXDimensions::delimiterShortfall;
using MathTeXDimensions::nullDelimiterSpace;
// The height per step of \big, \Big, \bigg, \Bigg, in parenthesis heights.
constexpr double kBigStep = 1.2;
// TeX's delimiter sizes around a generalised fraction (\binom, \genfrac) in display and other
// styles, in em.
constexpr double kFractionDelimiterDisplay = 2.39;
constexpr double kFractionDelimiter = 1.01;

// Both ranges are half-open, U+0300 to U+036F and U+20D0 to U+20EF. layoutAccent uses the answer
// to choose how a mark is set vertically: by the position built into a combining mark, or by a gap
// from the base.
bool isCombiningAccent(char32_t c) {
    return (c >= 0x300 && c < 0x370) || (c >= 0x20D0 && c < 0x20F0);
}

} // namespace

// How far a fraction's numerator rises and its denominator drops, and its bar's thickness (0: none).
MathLayout::FractionShifts MathLayout::fractionShifts(const MathAtom& atom, MathStyle outer,
                                                      const MathBox& numerator,
                                                      const MathBox& denominator) const {
    const bool display = outer.isDisplay();
    const double axis = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, outer);
    FractionShifts shifts;
    // Exactly zero means a fraction without a bar, which takes the font's stack constants and
    // returns early with a thickness of 0. A negative thickness is different: it asks for the
    // font's own bar.
    if (atom.thickness == 0) {
        shifts.up = constant(display ? HB_OT_MATH_CONSTANT_STACK_TOP_DISPLAY_STYLE_SHIFT_UP
                                     : HB_OT_MATH_CONSTANT_STACK_TOP_SHIFT_UP,
                             outer);
        shifts.down = constant(display ? HB_OT_MATH_CONSTANT_STACK_BOTTOM_DISPLAY_STYLE_SHIFT_DOWN
                                       : HB_OT_MATH_CONSTANT_STACK_BOTTOM_SHIFT_DOWN,
                               outer);
        const double gapMin = constant(display ? HB_OT_MATH_CONSTANT_STACK_DISPLAY_STYLE_GAP_MIN
                                               : HB_OT_MATH_CONSTANT_STACK_GAP_MIN,
                                       outer);
        // The numerator's bottom edge less the denominator's top edge. With shifts of 700 and 600,
        // a numerator descent of 200 and a denominator ascent of 700, the gap is 500 - 100 = 400.
        // If the font wants 500, both shifts grow by 50.
        const double gap = (shifts.up - numerator.descent) - (denominator.ascent - shifts.down);
        if (gap < gapMin) {
            shifts.up += (gapMin - gap) / 2;
            shifts.down += (gapMin - gap) / 2;
        }
        return shifts;
    }
    // A thickness given in em (\above, \genfrac), else the font's.
    shifts.thickness = atom.thickness < 0 ? constant(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS, outer)
                                          : atom.thickness * em(outer);
    shifts.up = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP
                                 : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP,
                         outer);
    shifts.down = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN
                                   : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN,
                           outer);
    const double numeratorGap = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN
                                                 : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN,
                                         outer);
    const double denominatorGap = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN
                                                   : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN,
                                           outer);
    // With a bar, the two parts are cleared separately, each against its own edge of the bar. For
    // an axis of 250, a bar of 40, a gap of 50 and a numerator descent of 200, the numerator must
    // rise at least 250 + 20 + 50 + 200 = 520, whatever smaller shift the font gives.
    shifts.up = std::max(shifts.up, axis + shifts.thickness / 2 + numeratorGap + numerator.descent);
    // The axis is subtracted here because the drop is measured down from the baseline while the
    // bar lies above it. With the same numbers and a denominator ascent of 700, the drop is at
    // least 50 + 700 - 250 + 20 = 520, which puts the denominator's top at 180, 50 under the bar's
    // lower edge at 230.
    shifts.down = std::max(shifts.down, denominatorGap + denominator.ascent - axis + shifts.thickness / 2);
    return shifts;
}

MathBox MathLayout::layoutFraction(const MathAtom& atom, MathStyle style) {
    // An explicit fraction style replaces the level but keeps the cramping and size of the
    // surroundings. From here on the parts, constants and delimiters are measured in this style,
    // not in the caller's.
    const MathStyle outer =
        atom.fractionStyle >= 0
            ? MathStyle{static_cast<MathStyleLevel>(atom.fractionStyle), style.cramped, style.size}
            : style;
    MathBox numerator = layoutList(atom.body, outer.numerator());
    MathBox denominator = layoutList(atom.second, outer.denominator());
    numerator.label = QStringLiteral("num");
    denominator.label = QStringLiteral("den");
    // The shifts depend on the extents of both parts, so they are worked out before the parts are
    // moved into the box.
    const FractionShifts shifts = fractionShifts(atom, outer, numerator, denominator);
    const double width = std::max(numerator.width, denominator.width);
    // A fraction without delimiters has the null delimiter space on both sides. With delimiters
    // the padding is dropped, since delimiter() supplies that same space itself when its character
    // is 0.
    const double pad = atom.delimiters.empty() ? nullDelimiterSpace * em(outer) : 0;
    MathBox box = MathBox::makeList(QStringLiteral("frac"));
    const double numeratorSlack = width - numerator.width;
    const double numeratorX = pad + (atom.numeratorAlign == 'l'   ? 0
                                     : atom.numeratorAlign == 'r' ? numeratorSlack
                                                                  : numeratorSlack / 2);
    const double denominatorX = pad + (width - denominator.width) / 2;
    box.place(std::move(numerator), numeratorX, shifts.up);
    box.place(std::move(denominator), denominatorX, -shifts.down);
    if (shifts.thickness > 0) {
        // Half the thickness above and half below centres the bar on the axis, which is what
        // fractionShifts assumes when it clears the parts. The bar spans the wider part and leaves
        // out the padding.
        box.place(MathBox::makeRule(width, shifts.thickness / 2, shifts.thickness / 2, QStringLiteral("bar")),
                  pad, constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, outer));
    }
    box.width = width + 2 * pad;
    if (atom.delimiters.size() != 2) {
        return box;
    }
    // TeX's delimiters of a generalised fraction have a fixed size, whatever the parts hold.
    const double size = (outer.isDisplay() ? kFractionDelimiterDisplay : kFractionDelimiter) * em(outer);
    MathBox fenced = MathBox::makeList(QStringLiteral("fenced"));
    fenced.append(delimiter(atom.delimiters[0], size, outer));
    fenced.append(std::move(box));
    fenced.append(delimiter(atom.delimiters[1], size, outer));
    return fenced;
}

MathBox MathLayout::layoutRadical(const MathAtom& atom, MathStyle style) {
    // The radicand is laid out first because the sign is stretched to its height. It is cramped,
    // while the sign and the font constants use the style as given.
    MathBox radicand = layoutList(atom.body, style.cramp());
    radicand.label = QStringLiteral("radicand");
    const double thickness = constant(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS, style);
    double gap = constant(style.isDisplay() ? HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP
                                            : HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP,
                          style);
    // The sign has to cover the radicand, the gap and the rule together, from the radicand's
    // bottom to the rule's top edge.
    const double target = radicand.height() + gap + thickness;
    MathBox sign = MathStretch::stretch(m_font, glyphOf(0x221A), 0x221A, target, true, scale(style));
    sign.label = QStringLiteral("surd");
    // A taller sign than needed shares its excess equally above and below the radicand.
    if (sign.height() > target) {
        // For a radicand 800 high, a gap of 50 and a rule of 40 the target is 890. A sign of 950
        // widens the gap to 80, which leaves the sign reaching 30 below the radicand. A sign
        // shorter than the target leaves the gap as it was.
        gap += (sign.height() - target) / 2;
    }
    const double top = radicand.ascent + gap + thickness;
    // The sign hangs from the top, so that its upper edge meets the upper edge of the rule
    // whatever height the stretch gave.
    const double signY = top - sign.ascent;
    MathBox box = MathBox::makeList(QStringLiteral("sqrt"));
    double x = 0;
    if (!atom.second.empty()) {
        MathBox degree = layoutList(atom.second, style.at(MathStyleLevel::ScriptScript));
        degree.label = QStringLiteral("degree");
        // This constant is a percentage, so it is read from the font without the style's scale;
        // the sign's height already has it. A sign 1000 high with 60 percent raises the degree by
        // 600.
        const double raise =
            m_font.constant(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT) / 100.0 * sign.height();
        x = constant(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE, style);
        // signY - sign.descent is the sign's bottom edge. Adding the degree's own descent makes
        // its bottom, not its baseline, land at the raise.
        const double degreeY = signY - sign.descent + raise + degree.descent;
        const double degreeWidth = degree.width;
        box.place(std::move(degree), x, degreeY);
        // Fonts usually give a negative kern here, which tucks the degree into the sign. The clamp
        // keeps the sign from starting left of the box: 250 + 200 - 500 would be -50 and becomes
        // 0.
        x = std::max(0.0, x + degreeWidth + constant(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE, style));
    }
    const double signWidth = sign.width;
    const double radicandWidth = radicand.width;
    box.place(std::move(sign), x, signY);
    box.place(MathBox::makeRule(radicandWidth, thickness, 0, QStringLiteral("overbar")), x + signWidth,
              top - thickness);
    box.place(std::move(radicand), x + signWidth, 0);
    // The extra ascender is empty room above the rule: it enlarges the box and draws nothing.
    box.ascent = std::max(box.ascent, top + constant(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER, style));
    box.width = x + signWidth + radicandWidth;
    return box;
}

MathBox MathLayout::layoutAccent(const MathAtom& atom, MathStyle style) {
    // A lap of 'c' marks an overlay rather than an accent, and it must be caught before the base
    // is laid out, since an overlay's base is not cramped.
    if (atom.lap == 'c') {
        return layoutOverlay(atom, style);
    }
    MathBox base = layoutList(atom.body, style.cramp());
    base.label = QStringLiteral("base");
    const uint32_t glyph = glyphOf(atom.codepoint);
    MathBox mark = atom.stretchy
                       ? MathStretch::stretch(m_font, glyph, atom.codepoint, base.width, false, scale(style))
                       : MathStretch::glyphBox(m_font, glyph, atom.codepoint, scale(style));
    mark.label = QStringLiteral("accent");
    // A negative topAccent means that the base has no attachment point, and the middle of its
    // width serves instead. Marks below use the middle too, as the attachment point is meant for
    // accents on top.
    const double baseAttachment = base.topAccent >= 0 && !atom.under ? base.topAccent : base.width / 2;
    double markAttachment =
        mark.kind == MathBox::Kind::Glyph && !atom.stretchy ? mark.topAccent : mark.width / 2;
    if (mark.kind == MathBox::Kind::Glyph && mark.width == 0) {
        // A combining mark with no advance is centred by its ink, which lies to one side of its origin.
        hb_glyph_extents_t ink{};
        hb_font_get_glyph_extents(m_font.hbFont(), mark.glyph, &ink);
        // With a bearing of -400, an ink width of 300 and a scale of 1 the attachment is -250.
        // Over a base attached at 300 the mark's origin goes to 550, and its ink runs from 150 to
        // 450, centred on 300.
        markAttachment = (ink.x_bearing + ink.width / 2.0) * mark.scale;
    }
    // Combining accents are drawn for a base of the accent base height; taller bases lift them.
    // Other marks (arrows) sit above the base with the overbar's gap, or below it with the underbar's.
    double y = 0;
    if (atom.under && isCombiningAccent(atom.codepoint)) {
        // A combining mark below is drawn for a base without depth; deeper bases push it down.
        y = -base.descent;
    } else if (atom.under) {
        // The mark's ascent is included so that its top edge, not its baseline, keeps the gap
        // below the base.
        y = -(base.descent + constant(HB_OT_MATH_CONSTANT_UNDERBAR_VERTICAL_GAP, style) + mark.ascent);
    } else if (isCombiningAccent(atom.codepoint)) {
        // A base 700 high with an accent base height of 450 lifts the mark by 250. A lower base
        // gives zero, so the mark stays at its drawn height and does not sink towards it.
        y = std::max(0.0, base.ascent - constant(HB_OT_MATH_CONSTANT_ACCENT_BASE_HEIGHT, style));
    } else {
        y = base.ascent + constant(HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP, style) + mark.descent;
    }
    // \skew moves the mark right by its amount in mu.
    const double skew = atom.shiftX * em(style) / 18;
    MathBox box = MathBox::makeList(QStringLiteral("accented"));
    // The result is as wide as the base alone, so a wide mark may overhang without pushing its
    // neighbours away. The width and italic correction are copied before the base is moved from.
    box.width = base.width;
    box.italic = base.italic;
    box.place(std::move(base), 0, 0);
    box.place(std::move(mark), baseAttachment - markAttachment + skew, y);
    return box;
}

// A mark laid over the middle of its base, both ways (\not before what has no negated form).
MathBox MathLayout::layoutOverlay(const MathAtom& atom, MathStyle style) {
    MathBox base = layoutList(atom.body, style);
    const uint32_t glyph = glyphOf(atom.codepoint);
    MathBox mark = MathStretch::glyphBox(m_font, glyph, atom.codepoint, scale(style));
    // Centred by its ink: an overlay mark has no advance and draws to one side of its origin.
    hb_glyph_extents_t ink{};
    hb_font_get_glyph_extents(m_font.hbFont(), glyph, &ink);
    // The vertical middles are matched without regard to the math axis. A base with ascent 700 and
    // descent 100 has its middle at 300; a mark of 800 and 200 has its own there as well, so it is
    // not shifted.
    const double middle = (base.ascent - base.descent) / 2;
    const double x = base.width / 2 - (ink.x_bearing + ink.width / 2.0) * scale(style);
    const double y = middle - (mark.ascent - mark.descent) / 2;
    MathBox box = MathBox::makeList(QStringLiteral("crossed"));
    box.width = base.width;
    box.place(std::move(base), 0, 0);
    box.place(std::move(mark), x, y);
    return box;
}

MathBox MathLayout::layoutBar(const MathAtom& atom, MathStyle style) {
    // As in TeX, an overline cramps what it covers and an underline does not.
    MathBox base = layoutList(atom.body, atom.under ? style : style.cramp());
    MathBox box = MathBox::makeList(atom.under ? QStringLiteral("underline") : QStringLiteral("overline"));
    const double width = base.width;
    if (atom.under) {
        const double gap = constant(HB_OT_MATH_CONSTANT_UNDERBAR_VERTICAL_GAP, style);
        const double thickness = constant(HB_OT_MATH_CONSTANT_UNDERBAR_RULE_THICKNESS, style);
        const double top = -(base.descent + gap);
        box.place(std::move(base), 0, 0);
        // The rule has no ascent, so it hangs down from its top edge and leaves the gap under the
        // base whole.
        box.place(MathBox::makeRule(width, 0, thickness, QStringLiteral("bar")), 0, top);
        // The extra descender is empty space that counts in the depth. A base descent of 200, a
        // gap of 50, a rule of 40 and a descender of 40 give 330.
        box.descent = std::max(
            box.descent, -top + thickness + constant(HB_OT_MATH_CONSTANT_UNDERBAR_EXTRA_DESCENDER, style));
    } else {
        const double gap = constant(HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP, style);
        const double thickness = constant(HB_OT_MATH_CONSTANT_OVERBAR_RULE_THICKNESS, style);
        const double bottom = base.ascent + gap;
        box.place(std::move(base), 0, 0);
        box.place(MathBox::makeRule(width, thickness, 0, QStringLiteral("bar")), 0, bottom);
        box.ascent = std::max(box.ascent, bottom + thickness +
                                              constant(HB_OT_MATH_CONSTANT_OVERBAR_EXTRA_ASCENDER, style));
    }
    box.width = width;
    return box;
}

MathBox MathLayout::layoutBrace(const MathAtom& atom, MathStyle style) {
    MathBox base = layoutList(atom.body, style);
    MathBox brace = MathStretch::stretch(m_font, glyphOf(atom.codepoint), atom.codepoint, base.width, false,
                                         scale(style));
    brace.label = QStringLiteral("brace");
    // The stretched brace can differ in width from the base. The wider of the two sets the box,
    // and the narrower is centred in it.
    const double width = std::max(base.width, brace.width);
    // The font names these gaps from the stretched glyph's side. Under an underbrace's base the
    // brace has the base above it, hence the "above" gap; an overbrace has its base below. The
    // brace's ascent or descent is added so that its near edge keeps the gap.
    const double y =
        atom.under
            ? -(base.descent + constant(HB_OT_MATH_CONSTANT_STRETCH_STACK_GAP_ABOVE_MIN, style) +
                brace.ascent)
            : base.ascent + constant(HB_OT_MATH_CONSTANT_STRETCH_STACK_GAP_BELOW_MIN, style) + brace.descent;
    MathBox box = MathBox::makeList(atom.under ? QStringLiteral("underbrace") : QStringLiteral("overbrace"));
    const double baseX = (width - base.width) / 2;
    const double braceX = (width - brace.width) / 2;
    box.place(std::move(base), baseX, 0);
    box.place(std::move(brace), braceX, y);
    box.width = width;
    return box;
}

MathBox MathLayout::layoutArrow(const MathAtom& atom, MathStyle style) {
    // As amsmath's \ext@arrow: the arrow covers the wider of its two labels with 5 mu of script
    // space before and 9 mu after, and the labels are set as limits.
    const double mu = em(style.superscript()) / 18;
    double labels = 0;
    for (const MathList* label : {&atom.body, &atom.second}) {
        if (!label->empty()) {
            // The labels are laid out here just to learn their widths, as the arrow must be
            // stretched before it can serve as the base. attachLimits receives the lists
            // themselves, not these boxes.
            labels = std::max(labels, layoutList(*label, style.superscript()).width);
        }
    }
    // 14 mu is the 5 before and the 9 after. With a script em of 700 one mu is about 38.9, so a
    // label 1000 wide asks for an arrow of about 1544.
    MathBox arrow = MathStretch::stretch(m_font, glyphOf(atom.codepoint), atom.codepoint, labels + 14 * mu,
                                         false, scale(style), true);
    arrow.label = QStringLiteral("arrow");
    MathBox base = MathBox::makeList();
    const double arrowWidth = arrow.width;
    // The stretch need not hit the asked width exactly. The base takes whichever is larger, so the
    // labels keep their room and a shorter arrow is centred in it.
    base.width = std::max(arrowWidth, labels + 14 * mu);
    base.place(std::move(arrow), (base.width - arrowWidth) / 2, 0);
    // An empty label is passed as null, which stands for no limit on that side. The body goes
    // above the arrow and the second list below.
    MathBox box = attachLimits(std::move(base), atom.body.empty() ? nullptr : &atom.body,
                               atom.second.empty() ? nullptr : &atom.second, style);
    box.label = QStringLiteral("xarrow");
    return box;
}

MathBox MathLayout::layoutStack(const MathAtom& atom, MathStyle style) {
    MathBox base = layoutList(atom.body, style);
    // The second list goes above the base and the first entry of parts below; an empty one is
    // passed as null.
    MathBox box = attachLimits(std::move(base), atom.second.empty() ? nullptr : &atom.second,
                               atom.parts.empty() ? nullptr : &atom.parts.front(), style);
    box.label = QStringLiteral("stack");
    return box;
}

double MathLayout::fenceSize(double ascent, double descent, MathStyle style) const {
    // TeX: cover at least 901/1000 of twice the larger extent from the axis, and come short of it
    // by at most the shortfall.
    const double axis = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style);
    // The delimiter is centred on the axis, so the side that reaches farther from it decides and
    // is doubled below. With an ascent of 900, a descent of 300 and an axis of 250 the sides are
    // 650 and 550, which asks for at least 650 * 2 * 0.901 = 1171.3.
    const double extent = std::max(ascent - axis, descent + axis);
    return std::max(extent * 2 * 0.901, 2 * extent - delimiterShortfall * em(style));
}

MathBox MathLayout::delimiter(char32_t codepoint, double size, MathStyle style) {
    MathBox box = MathBox::makeList(QStringLiteral("delimiter"));
    // The null delimiter returns before a glyph is looked up: it has a width and nothing to draw.
    if (codepoint == 0) {
        box.width = nullDelimiterSpace * em(style);
        return box;
    }
    MathBox glyph = MathStretch::stretch(m_font, glyphOf(codepoint), codepoint, size, true, scale(style));
    // Moves the glyph's middle onto the axis. An ascent of 800 and a descent of 200 put the middle
    // at 300, so an axis of 250 shifts it by -50.
    const double y = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style) - (glyph.ascent - glyph.descent) / 2;
    box.width = glyph.width;
    box.place(std::move(glyph), 0, y);
    return box;
}

MathBox MathLayout::fence(MathBox inner, char32_t left, char32_t right, MathStyle style) {
    // The size is taken before the inner box is moved into the result. Both sides get the same
    // size, even when one of them is the null delimiter.
    const double size = fenceSize(inner.ascent, inner.descent, style);
    MathBox box = MathBox::makeList(QStringLiteral("fenced"));
    box.append(delimiter(left, size, style));
    box.append(std::move(inner));
    box.append(delimiter(right, size, style));
    return box;
}

MathBox MathLayout::layoutFenced(const MathAtom& atom, MathStyle style) {
    std::vector<MathBox> parts;
    double ascent = 0;
    double descent = 0;
    // The parts are laid out in a pass of their own, because the size shared by the delimiters,
    // middle ones included, depends on the tallest and the deepest part.
    for (const MathList& part : atom.parts) {
        parts.push_back(layoutList(part, style));
        ascent = std::max(ascent, parts.back().ascent);
        descent = std::max(descent, parts.back().descent);
    }
    const double size = fenceSize(ascent, descent, style);
    MathBox box = MathBox::makeList(QStringLiteral("fenced"));
    // Delimiters and parts alternate, starting with a delimiter: three delimiters and two parts
    // give delimiter, part, delimiter, part, delimiter. The bound on i lets the closing delimiter
    // stand without a part after it.
    for (std::size_t i = 0; i < atom.delimiters.size(); ++i) {
        box.append(delimiter(atom.delimiters[i], size, style));
        if (i < parts.size()) {
            box.append(std::move(parts[i]));
        }
    }
    return box;
}

MathBox MathLayout::layoutBigDelimiter(const MathAtom& atom, MathStyle style) {
    // As amsmath: the delimiter that TeX's rule picks to cover an empty box centred on the axis,
    // 1.2 times a text-size parenthesis tall per step, the box counting in the extents. The text size:
    // the size does not shrink in scripts.
    const MathGlyphMetrics paren = m_font.metrics(glyphOf('('));
    // Half the height of the empty box. For size 1, a parenthesis of 750 and 250 and a style size
    // of 1, that is 1.2 * 1000 / 2 = 600.
    const double half = atom.size * kBigStep * (paren.ascent + paren.descent) * style.size / 2;
    const double axis = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style);
    // fenceSize measures from the axis, so adding the axis above and subtracting it below makes
    // both sides come to half exactly.
    MathBox box = delimiter(atom.codepoint, fenceSize(half + axis, half - axis, style), style);
    // The glyph picked may be shorter than the empty box by TeX's allowance, so the extents are
    // raised to those of that box.
    box.ascent = std::max(box.ascent, axis + half);
    box.descent = std::max(box.descent, half - axis);
    return box;
}

} // namespace parlane
