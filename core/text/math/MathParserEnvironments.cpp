// The environments of MathParser: matrices, cases, aligned displays and arrays.
#include "text/math/MathParser.h"

namespace parlane {

namespace {

struct EnvironmentShape {
    const char* name;
    char32_t left;
    char32_t right;
    MathStyleLevel style;
    double columnGap;
    bool alternate;
    char align;
};

// Column gaps follow LaTeX: 2\arraycolsep in matrices and arrays, a quad in cases.
const EnvironmentShape kEnvironments[] = {
    {"matrix", 0, 0, MathStyleLevel::Text, 1.0, false, 'c'},
    {"pmatrix", '(', ')', MathStyleLevel::Text, 1.0, false, 'c'},
    {"bmatrix", '[', ']', MathStyleLevel::Text, 1.0, false, 'c'},
    {"Bmatrix", '{', '}', MathStyleLevel::Text, 1.0, false, 'c'},
    {"vmatrix", '|', '|', MathStyleLevel::Text, 1.0, false, 'c'},
    {"Vmatrix", 0x2016, 0x2016, MathStyleLevel::Text, 1.0, false, 'c'},
    {"smallmatrix", 0, 0, MathStyleLevel::Script, 0.5, false, 'c'},
    {"cases", '{', 0, MathStyleLevel::Text, 1.0, false, 'l'},
    {"dcases", '{', 0, MathStyleLevel::Display, 1.0, false, 'l'},
    {"aligned", 0, 0, MathStyleLevel::Display, 0, true, 'r'},
    {"align", 0, 0, MathStyleLevel::Display, 0, true, 'r'},
    {"align*", 0, 0, MathStyleLevel::Display, 0, true, 'r'},
    {"split", 0, 0, MathStyleLevel::Display, 0, true, 'r'},
    {"gathered", 0, 0, MathStyleLevel::Display, 0, false, 'c'},
    {"gather", 0, 0, MathStyleLevel::Display, 0, false, 'c'},
    {"gather*", 0, 0, MathStyleLevel::Display, 0, false, 'c'},
    {"array", 0, 0, MathStyleLevel::Text, 1.0, false, 'c'},
};

const EnvironmentShape* shapeOf(const QString& name) {
    for (const EnvironmentShape& shape : kEnvironments) {
        if (name == QLatin1String(shape.name)) {
            return &shape;
        }
    }
    return nullptr;
}

bool isRowEmpty(const std::vector<MathList>& row) {
    return row.size() == 1 && row.front().empty();
}

} // namespace

bool MathParser::beginCommand(const QString& name, MathList& list) {
    if (name == QLatin1String("end")) {
        return fail(QStringLiteral("\\end without \\begin"));
    }
    QString environment;
    if (!readRawGroup(environment)) {
        return false;
    }
    DepthGuard guard(*this);
    if (!guard.ok()) {
        return false;
    }
    if (environment == QLatin1String("equation") || environment == QLatin1String("equation*")) {
        // Read as its content: a group ended by \end{equation}.
        MathAtom group;
        group.kind = MathAtom::Kind::Group;
        const bool parsed = parseList(Stop::Cell, group.body);
        if (!parsed || peek() != '\\') {
            return parsed && fail(QStringLiteral("Misplaced & or }"));
        }
        ++m_pos;
        QString closing;
        if (readCommandName() != QLatin1String("end") || !readRawGroup(closing) || closing != environment) {
            return fail(QStringLiteral("Unterminated environment %1").arg(environment));
        }
        list.push_back(std::move(group));
        return true;
    }
    MathAtom atom;
    if (!parseEnvironment(environment, atom)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::parseEnvironment(const QString& environment, MathAtom& atom) {
    const EnvironmentShape* shape = shapeOf(environment);
    if (shape == nullptr) {
        return fail(QStringLiteral("Unknown environment %1").arg(environment));
    }
    atom.kind = MathAtom::Kind::Array;
    atom.mathClass = shape->left != 0 ? MathClass::Inner : MathClass::Ord;
    if (shape->left != 0 || shape->right != 0) {
        atom.delimiters = {shape->left, shape->right};
    }
    MathArray& array = atom.array;
    array.cellStyle = shape->style;
    array.columnGap = shape->columnGap;
    array.alternateAlignment = shape->alternate;
    if (shape->alternate || shape->style == MathStyleLevel::Display) {
        array.rowGapExtra = 0.3; // \jot between the lines of a display
    }
    if (environment.endsWith(QLatin1String("cases"))) {
        array.rowStretch = 1.2; // amsmath's \arraystretch in cases
    }
    if (environment == QLatin1String("array")) {
        if (!parseColumns(array)) {
            return false;
        }
    } else if (!shape->alternate) {
        array.columns = {MathColumn{shape->align, 0}, MathColumn{shape->align, 0}};
    }
    if (!parseCells(array)) {
        return false;
    }
    // The closing \end{…} must name the same environment.
    if (peek() != '\\') {
        return fail(QStringLiteral("Unbalanced group in %1").arg(environment));
    }
    ++m_pos;
    QString closing;
    if (readCommandName() != QLatin1String("end") || !readRawGroup(closing) || closing != environment) {
        return fail(QStringLiteral("Unterminated environment %1").arg(environment));
    }
    return true;
}

bool MathParser::parseColumns(MathArray& array) {
    QString spec;
    if (!readRawGroup(spec)) {
        return false;
    }
    int rules = 0;
    for (const QChar c : spec) {
        if (c == QLatin1Char('|')) {
            ++rules;
        } else if (c == QLatin1Char('l') || c == QLatin1Char('c') || c == QLatin1Char('r')) {
            array.columns.push_back(MathColumn{static_cast<char>(c.unicode()), rules});
            rules = 0;
        } else if (!c.isSpace()) {
            return fail(QStringLiteral("Unsupported column %1").arg(c));
        }
    }
    if (array.columns.empty()) {
        return fail(QStringLiteral("An array needs a column"));
    }
    array.rulesAfterLastColumn = rules;
    return true;
}

// Reads rows of cells up to (not including) the \end or the closing brace that ends them.
bool MathParser::parseCells(MathArray& array) {
    std::vector<MathList> row;
    int rulesAbove = 0;
    while (true) {
        skipSpaces();
        if (row.empty()) {
            // \hline only opens a row.
            while (m_text.compare(m_pos, 6, U"\\hline") == 0) {
                m_pos += 6;
                ++rulesAbove;
                skipSpaces();
            }
        }
        MathList cell;
        if (!parseList(Stop::Cell, cell)) {
            return false;
        }
        row.push_back(std::move(cell));
        if (peek() == '&') {
            ++m_pos;
            continue;
        }
        const bool lineBreak = m_text.compare(m_pos, 2, U"\\\\") == 0;
        // The empty row after a final \\ is dropped; an \hline there rules the bottom.
        if (lineBreak || !isRowEmpty(row) || array.cells.empty()) {
            array.cells.push_back(std::move(row));
            array.rulesAbove.push_back(rulesAbove);
            rulesAbove = 0;
        }
        row.clear();
        if (!lineBreak) {
            break;
        }
        m_pos += 2;
        // \\[4pt]: the extra space is accepted and ignored.
        skipSpaces();
        if (peek() == '[') {
            while (!atEnd() && peek() != ']') {
                ++m_pos;
            }
            if (atEnd()) {
                return fail(QStringLiteral("Missing ]"));
            }
            ++m_pos;
        }
    }
    array.rulesAbove.push_back(rulesAbove);
    return true;
}

bool MathParser::substackCommand(const QString&, MathList& list) {
    skipSpaces();
    if (peek() != '{') {
        return fail(QStringLiteral("Expected {"));
    }
    DepthGuard guard(*this);
    if (!guard.ok()) {
        return false;
    }
    ++m_pos;
    MathAtom atom;
    atom.kind = MathAtom::Kind::Array;
    atom.array.inheritStyle = true;
    atom.array.columnGap = 0;
    atom.array.columns = {MathColumn{'c', 0}};
    if (!parseCells(atom.array)) {
        return false;
    }
    if (peek() != '}') {
        return fail(QStringLiteral("Unbalanced group in \\substack"));
    }
    ++m_pos;
    list.push_back(std::move(atom));
    return true;
}

} // namespace parlane
