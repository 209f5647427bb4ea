// The constructions of MathLayout: fractions, radicals, accents, bars, braces, stacks, frames,
// phantoms and delimiters.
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
// \fboxsep and \fboxrule, in em.
constexpr double kFramePadding = 0.3;
constexpr double kFrameRule = 0.04;

bool isCombiningAccent(char32_t c) {
    return (c >= 0x300 && c < 0x370) || (c >= 0x20D0 && c < 0x20F0);
}

} // namespace

MathBox MathLayout::layoutFraction(const MathAtom& atom, MathStyle style) {
    const MathStyle outer = atom.fractionStyle >= 0
                                ? MathStyle{static_cast<MathStyleLevel>(atom.fractionStyle), style.cramped}
                                : style;
    MathBox numerator = layoutList(atom.body, outer.numerator());
    MathBox denominator = layoutList(atom.second, outer.denominator());
    numerator.label = QStringLiteral("num");
    denominator.label = QStringLiteral("den");
    const bool display = outer.isDisplay();
    const double axis = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, outer);
    double up = 0;
    double down = 0;
    double thickness = 0;
    if (atom.thickness != 0) {
        thickness = atom.thickness < 0 ? constant(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS, outer)
                                       : atom.thickness;
        up = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP
                              : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP,
                      outer);
        down = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN
                                : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN,
                        outer);
        const double numeratorGap = constant(display ? HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN
                                                     : HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN,
                                             outer);
        const double denominatorGap =
            constant(display ? HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN
                             : HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN,
                     outer);
        up = std::max(up, axis + thickness / 2 + numeratorGap + numerator.descent);
        down = std::max(down, denominatorGap + denominator.ascent - axis + thickness / 2);
    } else {
        up = constant(display ? HB_OT_MATH_CONSTANT_STACK_TOP_DISPLAY_STYLE_SHIFT_UP
                              : HB_OT_MATH_CONSTANT_STACK_TOP_SHIFT_UP,
                      outer);
        down = constant(display ? HB_OT_MATH_CONSTANT_STACK_BOTTOM_DISPLAY_STYLE_SHIFT_DOWN
                                : HB_OT_MATH_CONSTANT_STACK_BOTTOM_SHIFT_DOWN,
                        outer);
        const double gapMin = constant(display ? HB_OT_MATH_CONSTANT_STACK_DISPLAY_STYLE_GAP_MIN
                                               : HB_OT_MATH_CONSTANT_STACK_GAP_MIN,
                                       outer);
        const double gap = (up - numerator.descent) - (denominator.ascent - down);
        if (gap < gapMin) {
            up += (gapMin - gap) / 2;
            down += (gapMin - gap) / 2;
        }
    }
    const double width = std::max(numerator.width, denominator.width);
    const double pad = atom.delimiters.empty() ? nullDelimiterSpace * em(outer) : 0;
    MathBox box = MathBox::makeList(QStringLiteral("frac"));
    const double numeratorSlack = width - numerator.width;
    const double numeratorX = pad + (atom.numeratorAlign == 'l'   ? 0
                                     : atom.numeratorAlign == 'r' ? numeratorSlack
                                                                  : numeratorSlack / 2);
    const double denominatorX = pad + (width - denominator.width) / 2;
    box.place(std::move(numerator), numeratorX, up);
    box.place(std::move(denominator), denominatorX, -down);
    if (thickness > 0) {
        box.place(MathBox::makeRule(width, thickness / 2, thickness / 2, QStringLiteral("bar")), pad, axis);
    }
    box.width = width + 2 * pad;
    if (atom.delimiters.size() == 2) {
        // TeX's delimiters of a generalised fraction have a fixed size, whatever the parts hold.
        const double size = (display ? kFractionDelimiterDisplay : kFractionDelimiter) * em(outer);
        MathBox fenced = MathBox::makeList(QStringLiteral("fenced"));
        fenced.append(delimiter(atom.delimiters[0], size, outer));
        fenced.append(std::move(box));
        fenced.append(delimiter(atom.delimiters[1], size, outer));
        return fenced;
    }
    return box;
}

MathBox MathLayout::layoutRadical(const MathAtom& atom, MathStyle style) {
    MathBox radicand = layoutList(atom.body, style.cramp());
    radicand.label = QStringLiteral("radicand");
    const double thickness = constant(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS, style);
    double gap = constant(style.isDisplay() ? HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP
                                            : HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP,
                          style);
    const double target = radicand.height() + gap + thickness;
    MathBox sign = MathStretch::stretch(m_font, glyphOf(0x221A), 0x221A, target, true, scale(style));
    sign.label = QStringLiteral("surd");
    // A taller sign than needed shares its excess equally above and below the radicand.
    if (sign.height() > target) {
        gap += (sign.height() - target) / 2;
    }
    const double top = radicand.ascent + gap + thickness;
    const double signY = top - sign.ascent;
    MathBox box = MathBox::makeList(QStringLiteral("sqrt"));
    double x = 0;
    if (!atom.second.empty()) {
        MathBox degree = layoutList(atom.second, MathStyle{MathStyleLevel::ScriptScript, false});
        degree.label = QStringLiteral("degree");
        const double raise =
            m_font.constant(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT) / 100.0 * sign.height();
        x = constant(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE, style);
        const double degreeY = signY - sign.descent + raise + degree.descent;
        const double degreeWidth = degree.width;
        box.place(std::move(degree), x, degreeY);
        x = std::max(0.0, x + degreeWidth + constant(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE, style));
    }
    const double signWidth = sign.width;
    const double radicandWidth = radicand.width;
    box.place(std::move(sign), x, signY);
    box.place(MathBox::makeRule(radicandWidth, thickness, 0, QStringLiteral("overbar")), x + signWidth,
              top - thickness);
    box.place(std::move(radicand), x + signWidth, 0);
    box.ascent = std::max(box.ascent, top + constant(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER, style));
    box.width = x + signWidth + radicandWidth;
    return box;
}

MathBox MathLayout::layoutAccent(const MathAtom& atom, MathStyle style) {
    MathBox base = layoutList(atom.body, style.cramp());
    base.label = QStringLiteral("base");
    const uint32_t glyph = glyphOf(atom.codepoint);
    MathBox mark = atom.stretchy
                       ? MathStretch::stretch(m_font, glyph, atom.codepoint, base.width, false, scale(style))
                       : MathStretch::glyphBox(m_font, glyph, atom.codepoint, scale(style));
    mark.label = QStringLiteral("accent");
    const double baseAttachment = base.topAccent >= 0 ? base.topAccent : base.width / 2;
    const double markAttachment =
        mark.kind == MathBox::Kind::Glyph && !atom.stretchy ? mark.topAccent : mark.width / 2;
    // Combining accents are drawn for a base of the accent base height; taller bases lift them.
    // Other marks (arrows) sit above the base with the overbar's gap.
    const double y =
        isCombiningAccent(atom.codepoint)
            ? std::max(0.0, base.ascent - constant(HB_OT_MATH_CONSTANT_ACCENT_BASE_HEIGHT, style))
            : base.ascent + constant(HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP, style) + mark.descent;
    MathBox box = MathBox::makeList(QStringLiteral("accented"));
    box.width = base.width;
    box.italic = base.italic;
    box.place(std::move(base), 0, 0);
    box.place(std::move(mark), baseAttachment - markAttachment, y);
    return box;
}

MathBox MathLayout::layoutBar(const MathAtom& atom, MathStyle style) {
    MathBox base = layoutList(atom.body, atom.under ? style : style.cramp());
    MathBox box = MathBox::makeList(atom.under ? QStringLiteral("underline") : QStringLiteral("overline"));
    const double width = base.width;
    if (atom.under) {
        const double gap = constant(HB_OT_MATH_CONSTANT_UNDERBAR_VERTICAL_GAP, style);
        const double thickness = constant(HB_OT_MATH_CONSTANT_UNDERBAR_RULE_THICKNESS, style);
        const double top = -(base.descent + gap);
        box.place(std::move(base), 0, 0);
        box.place(MathBox::makeRule(width, 0, thickness, QStringLiteral("bar")), 0, top);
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
    const double width = std::max(base.width, brace.width);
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

MathBox MathLayout::layoutStack(const MathAtom& atom, MathStyle style) {
    MathBox base = layoutList(atom.body, style);
    MathBox box = attachLimits(std::move(base), atom.under ? nullptr : &atom.second,
                               atom.under ? &atom.second : nullptr, style);
    box.label = QStringLiteral("stack");
    return box;
}

MathBox MathLayout::layoutBoxed(const MathAtom& atom, MathStyle style) {
    MathBox content = layoutList(atom.body, style);
    const double pad = kFramePadding * em(style);
    const double rule = kFrameRule * em(style);
    const double width = content.width + 2 * (pad + rule);
    const double ascent = content.ascent + pad + rule;
    const double descent = content.descent + pad + rule;
    MathBox box = MathBox::makeList(QStringLiteral("boxed"));
    box.place(std::move(content), pad + rule, 0);
    box.place(MathBox::makeRule(width, ascent, -(ascent - rule)), 0, 0);
    box.place(MathBox::makeRule(width, -(descent - rule), descent), 0, 0);
    box.place(MathBox::makeRule(rule, ascent, descent), 0, 0);
    box.place(MathBox::makeRule(rule, ascent, descent), width - rule, 0);
    box.width = width;
    return box;
}

MathBox MathLayout::layoutRule(const MathAtom& atom, MathStyle style) {
    const double unit = em(style);
    MathBox rule = MathBox::makeRule(atom.space * unit, atom.ruleHeight * unit, atom.ruleDepth * unit,
                                     QStringLiteral("rule"));
    // A rule without width is a strut: it holds the line open and draws nothing.
    rule.hidden = !(atom.space > 0) || !(atom.ruleHeight + atom.ruleDepth > 0);
    return rule;
}

MathBox MathLayout::layoutPhantom(const MathAtom& atom, MathStyle style) {
    MathBox content = layoutList(atom.body, style);
    content.hidden = true;
    MathBox box = MathBox::makeList(QStringLiteral("phantom"));
    const double width = content.width;
    box.place(std::move(content), 0, 0);
    box.width = atom.phantomWidth ? width : 0;
    if (!atom.phantomHeight) {
        box.ascent = 0;
        box.descent = 0;
    }
    return box;
}

double MathLayout::fenceSize(double ascent, double descent, MathStyle style) const {
    // TeX: cover at least 901/1000 of twice the larger extent from the axis, and come short of it
    // by at most the shortfall.
    const double axis = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style);
    const double extent = std::max(ascent - axis, descent + axis);
    return std::max(extent * 2 * 0.901, 2 * extent - delimiterShortfall * em(style));
}

MathBox MathLayout::delimiter(char32_t codepoint, double size, MathStyle style) {
    MathBox box = MathBox::makeList(QStringLiteral("delimiter"));
    if (codepoint == 0) {
        box.width = nullDelimiterSpace * em(style);
        return box;
    }
    MathBox glyph = MathStretch::stretch(m_font, glyphOf(codepoint), codepoint, size, true, scale(style));
    const double y = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style) - (glyph.ascent - glyph.descent) / 2;
    box.width = glyph.width;
    box.place(std::move(glyph), 0, y);
    return box;
}

MathBox MathLayout::fence(MathBox inner, char32_t left, char32_t right, MathStyle style) {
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
    for (const MathList& part : atom.parts) {
        parts.push_back(layoutList(part, style));
        ascent = std::max(ascent, parts.back().ascent);
        descent = std::max(descent, parts.back().descent);
    }
    const double size = fenceSize(ascent, descent, style);
    MathBox box = MathBox::makeList(QStringLiteral("fenced"));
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
    const double half = atom.size * kBigStep * (paren.ascent + paren.descent) / 2;
    const double axis = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style);
    MathBox box = delimiter(atom.codepoint, fenceSize(half + axis, half - axis, style), style);
    box.ascent = std::max(box.ascent, axis + half);
    box.descent = std::max(box.descent, half - axis);
    return box;
}

} // namespace parlane
