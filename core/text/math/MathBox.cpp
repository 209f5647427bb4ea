/*
 * Builds the box tree of a formula and reads it back. Layout code fills a list box through place()
 * and append(), which store each child's origin relative to its parent. drawList() and visit()
 * walk the tree from the root and add up those origins, so a finished subtree can be placed
 * anywhere without touching its descendants. dump() prints the relative origins instead.
 */
#include "text/math/MathBox.h"

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

QString number(double value) {
    return QString::number(std::lround(value));
}

void collect(const MathBox& box, double originX, double originY, MathDrawList& out) {
    // Returning before the children are reached hides the whole subtree, whatever their own flags
    // say. The box still counted in its parent's extents when it was placed.
    if (box.hidden) {
        return;
    }
    const double x = originX + box.x;
    const double y = originY + box.y;
    switch (box.kind) {
    case MathBox::Kind::Glyph:
        out.glyphs.push_back({box.glyph, box.scale, x, y, box.face});
        return;
    case MathBox::Kind::Rule:
        // The box's origin lies on its baseline but a placed rule starts at its lower left corner:
        // y 250 with ascent 20 and descent 20 gives a bottom of 230 and a height of 40.
        out.rules.push_back({x, y - box.descent, box.width, box.ascent + box.descent});
        return;
    case MathBox::Kind::List:
        for (const MathBox& child : box.children) {
            collect(child, x, y, out);
        }
        return;
    }
}

void visitBox(const MathBox& box, double originX, double originY,
              const std::function<void(const MathBox&, double, double)>& visitor) {
    const double x = originX + box.x;
    const double y = originY + box.y;
    // Parents come before their children, and hidden boxes are visited too, unlike in collect().
    visitor(box, x, y);
    for (const MathBox& child : box.children) {
        visitBox(child, x, y, visitor);
    }
}

void dumpBox(const MathBox& box, int level, QString& out) {
    out += QString(level * 2, QLatin1Char(' '));
    switch (box.kind) {
    case MathBox::Kind::List:
        out += QStringLiteral("list");
        break;
    case MathBox::Kind::Glyph:
        out += QStringLiteral("glyph U+") +
               QString::number(static_cast<uint>(box.codepoint), 16)
                   .toUpper()
                   .rightJustified(4, QLatin1Char('0')) +
               QStringLiteral(" #") + QString::number(box.glyph);
        break;
    case MathBox::Kind::Rule:
        out += QStringLiteral("rule");
        break;
    }
    if (!box.label.isEmpty()) {
        out += QLatin1Char(' ') + box.label;
    }
    out += QStringLiteral(" x=%1 y=%2 w=%3 a=%4 d=%5")
               .arg(number(box.x), number(box.y), number(box.width), number(box.ascent), number(box.descent));
    if (box.kind == MathBox::Kind::Glyph && box.face != 0) {
        out += QStringLiteral(" face=%1").arg(box.face);
    }
    // The scale is shown as a percentage, since number() rounds to whole values: 0.7 prints as
    // s=70.
    if (box.kind == MathBox::Kind::Glyph && box.scale != 1) {
        out += QStringLiteral(" s=%1").arg(number(box.scale * 100));
    }
    if (box.hidden) {
        out += QStringLiteral(" hidden");
    }
    out += QLatin1Char('\n');
    for (const MathBox& child : box.children) {
        dumpBox(child, level + 1, out);
    }
}

} // namespace

MathBox MathBox::makeList(const QString& label) {
    MathBox box;
    box.label = label;
    return box;
}

MathBox MathBox::makeRule(double width, double ascent, double descent, const QString& label) {
    MathBox box;
    box.kind = Kind::Rule;
    box.width = width;
    box.ascent = ascent;
    box.descent = descent;
    box.label = label;
    return box;
}

void MathBox::place(MathBox child, double childX, double childY) {
    child.x = childX;
    child.y = childY;
    // As TeX's boxes: extents never below zero.
    ascent = std::max(ascent, childY + child.ascent);
    // A child raised by 300 with ascent 500 and descent 100 asks for ascent 800 and descent -200;
    // the latter leaves the descent as it was. The width is left to append() and kern().
    descent = std::max(descent, child.descent - childY);
    children.push_back(std::move(child));
}

void MathBox::append(MathBox child) {
    // Read before the move, so that nothing is taken from `child` afterwards.
    const double childWidth = child.width;
    place(std::move(child), width, 0);
    width += childWidth;
}

MathDrawList MathBox::drawList() const {
    MathDrawList out;
    collect(*this, 0, 0, out);
    return out;
}

void MathBox::visit(const std::function<void(const MathBox&, double, double)>& visitor) const {
    visitBox(*this, 0, 0, visitor);
}

QString MathBox::dump() const {
    QString out;
    dumpBox(*this, 0, out);
    return out;
}

} // namespace parlane
