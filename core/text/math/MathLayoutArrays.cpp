// The arrays of MathLayout: matrices, cases, aligned displays and arrays with rules and column
// material.
#include "text/math/MathLayout.h"

#include "text/math/MathTeXDimensions.h"

#include <algorithm>

namespace parlane {

namespace {

// LaTeX's array rule width and the length of a dash and of its gap in dashed rules, in em.
constexpr double kArrayRule = 0.04;
constexpr double kDash = 0.4;

const MathColumn kCentred{};

const MathColumn& columnOf(const MathArray& array, std::size_t column) {
    if (array.columns.empty()) {
        return kCentred;
    }
    return column < array.columns.size() ? array.columns[column] : array.columns.back();
}

const MathColumnEdge* edgeOf(const MathArray& array, std::size_t index) {
    return index < array.edges.size() ? &array.edges[index] : nullptr;
}

char alignmentOf(const MathArray& array, std::size_t row, std::size_t column) {
    if (row < array.rowAlign.size() && array.rowAlign[row] != 0) {
        return array.rowAlign[row];
    }
    if (array.alternateAlignment) {
        return column % 2 == 0 ? 'r' : 'l';
    }
    return columnOf(array, column).align;
}

// \hfill at the start of a cell pushes it right, at its end left, at both ends to the centre.
char fillAlignment(const MathList& cell, char align) {
    const bool leading = !cell.empty() && cell.front().fill;
    const bool trailing = !cell.empty() && cell.back().fill;
    if (leading && trailing) {
        return 'c';
    }
    return leading ? 'r' : trailing ? 'l' : align;
}

// A vertical run of dashes (or one rule) from `bottom` to `top` at `x`.
void placeVerticalRule(MathBox& box, double x, double top, double bottom, double rule, double dash,
                       bool dashed) {
    if (!dashed) {
        box.place(MathBox::makeRule(rule, top, -bottom, QStringLiteral("vline")), x, 0);
        return;
    }
    for (double y = top; y > bottom; y -= 2 * dash) {
        const double length = std::min(dash, y - bottom);
        box.place(MathBox::makeRule(rule, length, 0, QStringLiteral("vline")), x, y - length);
    }
}

void placeHorizontalRule(MathBox& box, double y, double width, double rule, double dash, bool dashed) {
    if (!dashed) {
        box.place(MathBox::makeRule(width, 0, rule, QStringLiteral("hline")), 0, y);
        return;
    }
    for (double x = 0; x < width; x += 2 * dash) {
        box.place(MathBox::makeRule(std::min(dash, width - x), 0, rule, QStringLiteral("hline")), x, y);
    }
}

} // namespace

// The laid-out cells of an array with the size of each column and row, then where columns, rules and
// edge material go.
struct MathLayout::ArrayGeometry {
    std::vector<std::vector<MathBox>> cells;
    std::vector<double> widths;
    std::vector<double> ascents;
    std::vector<double> descents;
    std::vector<double> columnX;
    struct Rule {
        double x;
        bool dashed;
    };
    std::vector<Rule> rules;
    std::vector<std::pair<MathBox, double>> materials;
    double width = 0;
};

MathLayout::ArrayGeometry MathLayout::layoutCells(const MathArray& array, MathStyle style,
                                                  MathStyle cellStyle) {
    ArrayGeometry geometry;
    // An array's declared columns are all there, filled or not, with their rules.
    std::size_t columnCount = array.edges.empty() ? 0 : array.columns.size();
    for (const auto& row : array.cells) {
        columnCount = std::max(columnCount, row.size());
    }
    const double strut = array.struts ? array.rowStretch * em(cellStyle) : 0;
    geometry.cells.resize(array.cells.size());
    geometry.widths.assign(columnCount, 0);
    geometry.ascents.assign(array.cells.size(), MathTeXDimensions::strutHeight * strut);
    geometry.descents.assign(array.cells.size(), MathTeXDimensions::strutDepth * strut);
    for (std::size_t c = 0; c < columnCount; ++c) {
        geometry.widths[c] = columnOf(array, c).width * em(style);
    }
    for (std::size_t r = 0; r < array.cells.size(); ++r) {
        for (std::size_t c = 0; c < array.cells[r].size(); ++c) {
            const MathColumn& column = columnOf(array, c);
            MathList content;
            const MathList* cell = &array.cells[r][c];
            if (!column.before.empty() || !column.after.empty()) {
                content = column.before;
                content.insert(content.end(), cell->begin(), cell->end());
                content.insert(content.end(), column.after.begin(), column.after.end());
                cell = &content;
            }
            // The right-hand column of an aligned pair starts as if after an ordinary atom, so that
            // "&= b" spaces its relation.
            MathBox box = layoutList(*cell, cellStyle, array.alternateAlignment && c % 2 == 1);
            geometry.widths[c] = std::max(geometry.widths[c], box.width);
            geometry.ascents[r] = std::max(geometry.ascents[r], box.ascent);
            geometry.descents[r] = std::max(geometry.descents[r], box.descent);
            geometry.cells[r].push_back(std::move(box));
        }
    }
    return geometry;
}

// Columns from left to right, with their gaps, rules and edge material.
void MathLayout::placeColumns(const MathArray& array, MathStyle style, MathStyle cellStyle,
                              ArrayGeometry& geometry) {
    const std::size_t columnCount = geometry.widths.size();
    const double rule = kArrayRule * em(style);
    const double halfGap = array.columnGap * em(style) / 2;
    geometry.columnX.assign(columnCount, 0);
    double x = 0;
    for (std::size_t edge = 0; edge <= columnCount; ++edge) {
        const MathColumnEdge* spec = edgeOf(array, edge);
        const bool outer = edge == 0 || edge == columnCount;
        // Half a column gap on each side of every column, unless @{} takes its place; none outside an
        // array's first and last columns unless it asks, none in an aligned display.
        const bool gap = !(spec != nullptr && spec->replacesGap) && (!outer || array.outerGaps) &&
                         !array.alternateAlignment;
        if (edge > 0 && gap) {
            x += halfGap;
        }
        if (array.alternateAlignment && edge > 0 && edge < columnCount && edge % 2 == 0) {
            x += array.pairGap * em(style);
        }
        for (int i = 0; spec != nullptr && i < spec->rules; ++i) {
            geometry.rules.push_back({x, spec->dashed});
            x += 2 * rule;
        }
        if (spec != nullptr && !spec->material.empty()) {
            MathBox material = layoutList(spec->material, cellStyle);
            const double materialWidth = material.width;
            geometry.materials.emplace_back(std::move(material), x);
            x += materialWidth;
        }
        if (edge < columnCount) {
            if (gap) {
                x += halfGap;
            }
            geometry.columnX[edge] = x;
            x += geometry.widths[edge];
        }
    }
    geometry.width = x;
}

MathBox MathLayout::layoutArray(const MathAtom& atom, MathStyle style) {
    const MathArray& array = atom.array;
    MathStyle cellStyle = array.inheritStyle ? style : style.at(array.cellStyle);
    cellStyle.cramped = cellStyle.cramped || array.cramped;
    ArrayGeometry geometry = layoutCells(array, style, cellStyle);
    placeColumns(array, style, cellStyle, geometry);
    const double rule = kArrayRule * em(style);
    const double dash = kDash * em(style);
    const double width = geometry.width;

    // Rows from top to bottom, the whole centred on the math axis.
    const double jot = array.rowGapExtra * em(style);
    const std::size_t rowCount = geometry.cells.size();
    const auto spaceBelow = [&](std::size_t r) {
        return (r < array.rowSpaceBelow.size() ? array.rowSpaceBelow[r] * em(style) : 0) +
               (r + 1 < rowCount ? jot : 0);
    };
    const auto rowHeight = [&](std::size_t r) {
        return geometry.ascents[r] + geometry.descents[r] + spaceBelow(r);
    };
    double total = 0;
    for (std::size_t r = 0; r < rowCount; ++r) {
        total += rowHeight(r);
    }
    const double top = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, style) + total / 2;
    const auto rulesAbove = [&](std::size_t r) {
        return r < array.rulesAbove.size() ? array.rulesAbove[r] : 0;
    };
    const auto dashedAbove = [&](std::size_t r) {
        return r < array.dashedAbove.size() && array.dashedAbove[r];
    };
    MathBox box = MathBox::makeList(QStringLiteral("array"));
    double y = top;
    for (std::size_t r = 0; r < rowCount; ++r) {
        for (int i = 0; i < rulesAbove(r); ++i) {
            placeHorizontalRule(box, y - 2 * i * rule, width, rule, dash, dashedAbove(r));
        }
        const double baseline = y - geometry.ascents[r];
        for (std::size_t c = 0; c < geometry.cells[r].size(); ++c) {
            MathBox& cell = geometry.cells[r][c];
            const char align = fillAlignment(array.cells[r][c], alignmentOf(array, r, c));
            const double slack = geometry.widths[c] - cell.width;
            const double cellX = geometry.columnX[c] + (align == 'r' ? slack : align == 'c' ? slack / 2 : 0);
            box.place(std::move(cell), cellX, baseline);
        }
        // Edge material sits on every row's baseline.
        for (const auto& [material, materialX] : geometry.materials) {
            box.place(material, materialX, baseline);
        }
        y -= rowHeight(r);
    }
    const double bottom = y;
    for (int i = 0; i < rulesAbove(rowCount); ++i) {
        placeHorizontalRule(box, bottom + (2 * i + 1) * rule, width, rule, dash, dashedAbove(rowCount));
    }
    for (const ArrayGeometry::Rule& vertical : geometry.rules) {
        placeVerticalRule(box, vertical.x, top, bottom, rule, dash, vertical.dashed);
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
