// The boxes of MathLayout: rules and struts, phantoms, frames, and boxes moved, lapped or smashed.
#include "text/math/MathLayout.h"

#include <algorithm>

namespace parlane {

namespace {

// \fboxsep and \fboxrule, in em.
constexpr double kFramePadding = 0.3;
constexpr double kFrameRule = 0.04;

} // namespace

// The frame counts in the box's size. The content moves right by pad + rule, 0.34 em, and the box
// ends up 0.68 em wider than the content and 0.34 em larger both above and below.
MathBox MathLayout::layoutBoxed(const MathAtom& atom, MathStyle style) {
    MathBox content = layoutList(atom.body, style);
    const double pad = kFramePadding * em(style);
    const double rule = kFrameRule * em(style);
    const double width = content.width + 2 * (pad + rule);
    const double ascent = content.ascent + pad + rule;
    const double descent = content.descent + pad + rule;
    MathBox box = MathBox::makeList(QStringLiteral("boxed"));
    box.place(std::move(content), pad + rule, 0);
    // A negative descent lifts a rule's lower edge above the baseline. With an ascent of 10 and a
    // rule of 1 the top bar gets a descent of -9 and so runs from 9 to 10; the bottom bar mirrors
    // this with a negative ascent.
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
    // The width is read before the content is moved into the box.
    const double width = content.width;
    box.place(std::move(content), 0, 0);
    box.width = atom.phantomWidth ? width : 0;
    if (!atom.phantomHeight) {
        box.ascent = 0;
        box.descent = 0;
    }
    return box;
}

MathBox MathLayout::layoutAdjust(const MathAtom& atom, MathStyle style) {
    MathBox content = layoutList(atom.body, style);
    const double unit = em(style);
    const double width = content.width;
    // The lap decides where the content lies about the origin: 'l' ends it there, 'c' centres it,
    // 'r' starts it there, and shiftX comes on top.
    double x = atom.shiftX * unit;
    MathBox box = MathBox::makeList(QStringLiteral("adjust"));
    switch (atom.lap) {
    case 'l':
        x -= width;
        break;
    case 'c':
        x -= width / 2;
        break;
    case 'r':
        break;
    default:
        // Without a lap the shift counts in the width, held at zero: content 5 wide moved by -7
        // gives 0, not -2.
        box.width = std::max(0.0, width + x);
        break;
    }
    box.place(std::move(content), x, atom.shiftY * unit);
    // Smashing comes after the content is placed, so that its extents cannot come back: 't' clears
    // the height, 'b' the depth, 'a' both.
    if (atom.smash == 't' || atom.smash == 'a') {
        box.ascent = 0;
    }
    if (atom.smash == 'b' || atom.smash == 'a') {
        box.descent = 0;
    }
    return box;
}

} // namespace parlane
