// The arrays of MathLayout: matrices, cases, aligned displays and arrays with rules.
#include "text/math/MathLayout.h"

#include "text/math/MathTeXDimensions.h"

#include <algorithm>

namespace parlane {

namespace {

// LaTeX's array rule width and the space between the column pairs of an aligned display, in em.
constexpr double kArrayRule = 0.04;
constexpr double kAlignPairGap = 2.0;

char alignmentOf(const MathArray& array, std::size_t column) {
    if (array.alternateAlignment) {
        return column % 2 == 0 ? 'r' : 'l';
    }
    if (array.columns.empty()) {
        return 'c';
    }
    return column < array.columns.size() ? array.columns[column].align : array.columns.back().align;
}

int rulesBefore(const MathArray& array, std::size_t column) {
    return column < array.columns.size() ? array.columns[column].rulesBefore : 0;
}

} // namespace

MathBox MathLayout::layoutArray(const MathAtom& atom, MathStyle style) {
    const MathArray& array = atom.array;
    const MathStyle cellStyle = array.inheritStyle ? style : MathStyle{array.cellStyle, false};
    const double cellEm = em(cellStyle);
    std::size_t columnCount = 0;
    for (const auto& row : array.cells) {
        columnCount = std::max(columnCount, row.size());
    }
    std::vector<std::vector<MathBox>> cells(array.cells.size());
    std::vector<double> widths(columnCount, 0);
    std::vector<double> ascents(array.cells.size(),
                                MathTeXDimensions::strutHeight * array.rowStretch * cellEm);
    std::vector<double> descents(array.cells.size(),
                                 MathTeXDimensions::strutDepth * array.rowStretch * cellEm);
    for (std::size_t r = 0; r < array.cells.size(); ++r) {
        for (std::size_t c = 0; c < array.cells[r].size(); ++c) {
            // The right-hand column of an aligned pair starts as if after an ordinary atom, so that
            // "&= b" spaces its relation.
            cells[r].push_back(
                layoutList(array.cells[r][c], cellStyle, array.alternateAlignment && c % 2 == 1));
            widths[c] = std::max(widths[c], cells[r][c].width);
            ascents[r] = std::max(ascents[r], cells[r][c].ascent);
            descents[r] = std::max(descents[r], cells[r][c].descent);
        }
    }

    // Columns from left to right, with their gaps and vertical rules.
    const double rule = kArrayRule * em(style);
    std::vector<double> columnX(columnCount, 0);
    std::vector<double> ruleX;
    double x = 0;
    for (std::size_t c = 0; c < columnCount; ++c) {
        const double gap = array.alternateAlignment ? (c % 2 == 0 && c > 0 ? kAlignPairGap * em(style) : 0)
                                                    : array.columnGap * em(style);
        const int rules = rulesBefore(array, c);
        if (c > 0) {
            x += gap / 2;
        }
        for (int i = 0; i < rules; ++i) {
            ruleX.push_back(x);
            x += 2 * rule;
        }
        if (c > 0 || rules > 0) {
            x += gap / 2;
        }
        columnX[c] = x;
        x += widths[c];
    }
    if (array.rulesAfterLastColumn > 0) {
        x += array.columnGap * em(style) / 2;
        for (int i = 0; i < array.rulesAfterLastColumn; ++i) {
            ruleX.push_back(x + rule);
            x += 2 * rule;
        }
    }
    const double width = x;

    // Rows from top to bottom, the whole centred on the math axis.
    const double jot = array.rowGapExtra * em(style);
    double total = 0;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        total += ascents[r] + descents[r] + (r > 0 ? jot : 0);
    }
    const double top = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style) + total / 2;
    MathBox box = MathBox::makeList(QStringLiteral("array"));
    double y = top;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        const double rowTop = y;
        for (int i = 0; i < (r < array.rulesAbove.size() ? array.rulesAbove[r] : 0); ++i) {
            box.place(MathBox::makeRule(width, 0, rule, QStringLiteral("hline")), 0, rowTop - 2 * i * rule);
        }
        const double baseline = rowTop - ascents[r];
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            const char align = alignmentOf(array, c);
            const double slack = widths[c] - cells[r][c].width;
            const double cellX = columnX[c] + (align == 'r' ? slack : align == 'c' ? slack / 2 : 0);
            box.place(std::move(cells[r][c]), cellX, baseline);
        }
        y = baseline - descents[r] - jot;
    }
    const double bottom = y + jot;
    const int bottomRules = array.rulesAbove.size() > cells.size() ? array.rulesAbove[cells.size()] : 0;
    for (int i = 0; i < bottomRules; ++i) {
        box.place(MathBox::makeRule(width, rule, 0, QStringLiteral("hline")), 0, bottom + 2 * i * rule);
    }
    for (const double ruleLeft : ruleX) {
        box.place(MathBox::makeRule(rule, top, -bottom, QStringLiteral("vline")), ruleLeft, 0);
    }
    box.ascent = std::max(box.ascent, top);
    box.descent = std::max(box.descent, -bottom);
    box.width = width;
    if (atom.delimiters.size() == 2) {
        return fence(std::move(box), atom.delimiters[0], atom.delimiters[1], style);
    }
    return box;
}

} // namespace parlane
