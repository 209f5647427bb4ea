// The column specifications of arrays: l, c, r, rules (| and dashed :), paragraph and fixed widths
// (p, m, b, w, W), material between columns (@{}, !{}), material around cells (>{}, <{}) and
// repetition (*{n}{…}).
#include "text/math/MathParser.h"

#include "models/NumericText.h"

#include <cmath>

namespace parlane {

namespace {

// Repetitions and nested repetitions are bounded: a short specification cannot ask for a huge array.
constexpr int kMaxRepeat = 64;
constexpr int kMaxColumns = 256;
// Column material is set in every row: its atoms times the rows are bounded, so that a short source
// cannot ask for a huge layout.
constexpr std::size_t kMaxMaterialAtoms = 20000;

std::size_t atomCount(const MathList& list) {
    std::size_t count = list.size();
    for (const MathAtom& atom : list) {
        count += atomCount(atom.body) + atomCount(atom.second) + atomCount(atom.sup) + atomCount(atom.sub);
        for (const MathList& part : atom.parts) {
            count += atomCount(part);
        }
        for (const auto& row : atom.array.cells) {
            for (const MathList& cell : row) {
                count += atomCount(cell);
            }
        }
    }
    return count;
}

} // namespace

bool MathParser::parseColumns(MathArray& array) {
    QString spec;
    if (!readRawGroup(spec)) {
        return false;
    }
    array.edges = {MathColumnEdge{}};
    if (!parseColumnSpec(spec, array, 0)) {
        return false;
    }
    if (array.columns.empty()) {
        return fail(QStringLiteral("An array needs a column"));
    }
    return true;
}

bool MathParser::checkColumnMaterial(const MathArray& array) {
    std::size_t material = 0;
    for (const MathColumn& column : array.columns) {
        material += atomCount(column.before) + atomCount(column.after);
    }
    for (const MathColumnEdge& edge : array.edges) {
        material += atomCount(edge.material);
    }
    return material * array.cells.size() <= kMaxMaterialAtoms || fail(QStringLiteral("Array too large"));
}

bool MathParser::parseColumnSpec(const QString& spec, MathArray& array, int repeatDepth) {
    // Material for the cells of the next column, given before it.
    MathList pendingBefore;
    qsizetype at = 0;
    while (at < spec.size()) {
        const QChar c = spec.at(at++);
        QString group;
        bool parsed = true;
        switch (c.unicode()) {
        case 'l':
        case 'c':
        case 'r':
            parsed = addColumn(array, static_cast<char>(c.unicode()), 0, pendingBefore);
            break;
        case '|':
        case ':':
            array.edges.back().rules += 1;
            array.edges.back().dashed = c == QLatin1Char(':');
            break;
        case '@':
        case '!':
        case '>':
        case '<':
            parsed = readGroupOrCharacter(spec, at, group) &&
                     columnMaterial(c.toLatin1(), group, array, pendingBefore);
            break;
        case 'p':
        case 'm':
        case 'b':
        case 'w':
        case 'W':
            parsed = columnWithWidth(c.toLatin1(), spec, at, array, pendingBefore);
            break;
        case '*':
            parsed = columnRepetition(spec, at, array, repeatDepth);
            break;
        default:
            if (c.isSpace()) {
                break;
            }
            return fail(QStringLiteral("Unsupported column %1").arg(c));
        }
        if (!parsed) {
            return fail(QStringLiteral("Bad column specification"));
        }
    }
    return true;
}

bool MathParser::addColumn(MathArray& array, char align, double width, MathList& before) {
    if (array.columns.size() >= kMaxColumns) {
        return fail(QStringLiteral("Too many columns"));
    }
    MathColumn column;
    column.align = align;
    column.width = width;
    column.before = std::move(before);
    before.clear();
    array.columns.push_back(std::move(column));
    array.edges.emplace_back();
    return true;
}

// @{…} and !{…} put material between columns, >{…} before every cell of the next column, <{…} after
// every cell of the last one.
bool MathParser::columnMaterial(char kind, const QString& text, MathArray& array, MathList& pendingBefore) {
    MathList material;
    MathParser inner(text);
    inner.m_depth = m_depth + 1;
    if (!inner.parseList(Stop::End, material)) {
        return fail(inner.m_error);
    }
    MathList* target = nullptr;
    if (kind == '>') {
        target = &pendingBefore;
    } else if (kind == '<') {
        if (array.columns.empty()) {
            return false;
        }
        target = &array.columns.back().after;
    } else {
        target = &array.edges.back().material;
        array.edges.back().replacesGap = array.edges.back().replacesGap || kind == '@';
    }
    target->insert(target->end(), material.begin(), material.end());
    return true;
}

// p{width}, m{width}, b{width}: a column of at least that width, set to the left; w{align}{width} and
// W{align}{width}: set as asked.
bool MathParser::columnWithWidth(char kind, const QString& spec, qsizetype& at, MathArray& array,
                                 MathList& pendingBefore) {
    QString align = QStringLiteral("l");
    QString width;
    if ((kind == 'w' || kind == 'W') && !readGroupOrCharacter(spec, at, align)) {
        return false;
    }
    align = align.trimmed();
    double em = 0;
    return (align == QLatin1String("l") || align == QLatin1String("c") || align == QLatin1String("r")) &&
           readGroupOrCharacter(spec, at, width) && parseDimensionText(width, em) &&
           addColumn(array, align.front().toLatin1(), em, pendingBefore);
}

// *{count}{columns}: the columns repeated, within bounds on the count and the nesting.
bool MathParser::columnRepetition(const QString& spec, qsizetype& at, MathArray& array, int repeatDepth) {
    QString count;
    QString repeated;
    if (!readGroupOrCharacter(spec, at, count) || !readGroupOrCharacter(spec, at, repeated)) {
        return false;
    }
    const std::optional<double> times = parseNumericText(count.trimmed());
    if (!times || *times < 0 || *times > kMaxRepeat || *times != std::floor(*times) || repeatDepth >= 2) {
        return false;
    }
    for (int i = 0; i < static_cast<int>(*times); ++i) {
        if (!parseColumnSpec(repeated, array, repeatDepth + 1)) {
            return false;
        }
    }
    return true;
}

} // namespace parlane
