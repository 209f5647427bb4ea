// The environments of MathParser (matrices, cases, aligned and gathered displays, arrays) and their
// plain TeX forms (\matrix{…}, \cases{…}…).
#include "text/math/MathParser.h"

#include "text/math/MathAtoms.h"

namespace parlane {

namespace {

// How an environment reads its arguments.
enum class Arguments : uint8_t {
    // Nothing is read; the body starts straight after \begin{name}.
    None,
    Columns,     // array, darray, subarray: a column specification
    Count,       // alignat, alignedat, xalignat: a number of column pairs, read and not needed
    AlignOption, // matrix* and its kin: an optional [l], [c] or [r]
};

// One row of the table below. parseEnvironment copies its values into a MathArray, so a new
// environment that fits these fields needs only a new row there.
struct EnvironmentShape {
    const char* name;
    // 0 on either side means no delimiter there. cases has only a left one, rcases only a right
    // one, and either is enough to make the whole atom Inner.
    char32_t left;
    char32_t right;
    MathStyleLevel style;
    double columnGap; // em
    // When true, parseEnvironment sets up no columns and leaves the alignment to
    // alternateAlignment.
    bool alternate;   // r l r l… with pair gaps
    // The single default column. It has no effect where alternate is true, where a column
    // specification is read, or in eqnarray, which sets its own three columns.
    char align;
    Arguments arguments = Arguments::None;
    // Space between one r l pair and the next, for alternate shapes. The alignat and alignedat
    // rows set it to 0, so their pairs get no gap of their own; rows that leave it out, xalignat
    // among them, keep 2.0.
    double pairGap = 2.0;
};

using S = MathStyleLevel;

// Column gaps follow LaTeX: 2\arraycolsep in matrices and arrays, a quad in cases.
const EnvironmentShape kEnvironments[] = {
    {"matrix", 0, 0, S::Text, 1.0, false, 'c'},
    {"pmatrix", '(', ')', S::Text, 1.0, false, 'c'},
    {"bmatrix", '[', ']', S::Text, 1.0, false, 'c'},
    {"Bmatrix", '{', '}', S::Text, 1.0, false, 'c'},
    {"vmatrix", '|', '|', S::Text, 1.0, false, 'c'},
    {"Vmatrix", 0x2016, 0x2016, S::Text, 1.0, false, 'c'},
    {"matrix*", 0, 0, S::Text, 1.0, false, 'c', Arguments::AlignOption},
    {"pmatrix*", '(', ')', S::Text, 1.0, false, 'c', Arguments::AlignOption},
    {"bmatrix*", '[', ']', S::Text, 1.0, false, 'c', Arguments::AlignOption},
    {"Bmatrix*", '{', '}', S::Text, 1.0, false, 'c', Arguments::AlignOption},
    {"vmatrix*", '|', '|', S::Text, 1.0, false, 'c', Arguments::AlignOption},
    {"Vmatrix*", 0x2016, 0x2016, S::Text, 1.0, false, 'c', Arguments::AlignOption},
    {"smallmatrix", 0, 0, S::Script, 0.5, false, 'c'},
    {"cases", '{', 0, S::Text, 1.0, false, 'l'},
    {"dcases", '{', 0, S::Display, 1.0, false, 'l'},
    {"rcases", 0, '}', S::Text, 1.0, false, 'l'},
    {"drcases", 0, '}', S::Display, 1.0, false, 'l'},
    {"aligned", 0, 0, S::Display, 0, true, 'r'},
    {"align", 0, 0, S::Display, 0, true, 'r'},
    {"align*", 0, 0, S::Display, 0, true, 'r'},
    {"split", 0, 0, S::Display, 0, true, 'r'},
    {"flalign", 0, 0, S::Display, 0, true, 'r'},
    {"flalign*", 0, 0, S::Display, 0, true, 'r'},
    {"alignat", 0, 0, S::Display, 0, true, 'r', Arguments::Count, 0},
    {"alignat*", 0, 0, S::Display, 0, true, 'r', Arguments::Count, 0},
    {"alignedat", 0, 0, S::Display, 0, true, 'r', Arguments::Count, 0},
    {"xalignat", 0, 0, S::Display, 0, true, 'r', Arguments::Count},
    {"xalignat*", 0, 0, S::Display, 0, true, 'r', Arguments::Count},
    {"xxalignat", 0, 0, S::Display, 0, true, 'r', Arguments::Count},
    {"gathered", 0, 0, S::Display, 0, false, 'c'},
    {"gather", 0, 0, S::Display, 0, false, 'c'},
    {"gather*", 0, 0, S::Display, 0, false, 'c'},
    {"multline", 0, 0, S::Display, 0, false, 'c'},
    {"multline*", 0, 0, S::Display, 0, false, 'c'},
    {"eqnarray", 0, 0, S::Display, 1.0, false, 'c'},
    {"eqnarray*", 0, 0, S::Display, 1.0, false, 'c'},
    {"array", 0, 0, S::Text, 1.0, false, 'c', Arguments::Columns},
    {"darray", 0, 0, S::Display, 1.0, false, 'c', Arguments::Columns},
    {"subarray", 0, 0, S::Script, 0, false, 'c', Arguments::Columns},
    {"crampedsubarray", 0, 0, S::Script, 0, false, 'c', Arguments::Columns},
};

const EnvironmentShape* shapeOf(const QString& name) {
    // The match is exact and case-sensitive, which keeps bmatrix (square brackets) apart from
    // Bmatrix (braces). The pointer leads into the constant table, so nobody frees it and it stays
    // valid.
    for (const EnvironmentShape& shape : kEnvironments) {
        if (name == QLatin1String(shape.name)) {
            return &shape;
        }
    }
    // The caller turns this into the "Unknown environment" error.
    return nullptr;
}

bool isRowEmpty(const std::vector<MathList>& row) {
    // Exactly one cell with nothing in it. A row written as a lone & has two empty cells and so
    // counts as a real row.
    return row.size() == 1 && row.front().empty();
}

} // namespace

// Handles \begin, and also an \end that no open environment has consumed. On success exactly one
// atom is added to the list; on failure the list is left as it was.
bool MathParser::beginCommand(const QString& name, MathList& list) {
    if (name == QLatin1String("end")) {
        return fail(QStringLiteral("\\end without \\begin"));
    }
    QString environment;
    if (!readRawGroup(environment)) {
        return false;
    }
    // Environments nest through this call, so the guard has to live until the method returns,
    // covering all the parsing of the body.
    DepthGuard guard(*this);
    if (!guard.ok()) {
        return false;
    }
    static const QStringList groups = {QStringLiteral("equation"), QStringLiteral("equation*"),
                                       QStringLiteral("displaymath"), QStringLiteral("math")};
    // These wrappers hold one formula and no cells, so they skip the shape table. They have to be
    // tested before parseEnvironment, which would reject their names as unknown.
    if (groups.contains(environment)) {
        // Read as its content: a group ended by \end{…}.
        MathAtom group = MathAtoms::group({});
        const bool parsed = parseList(Stop::Cell, group.body);
        if (!parsed || peek() != '\\') {
            // A failure inside parseList already has its error, so fail is called only when the
            // list was read but ended at something other than a command.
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

// Reads everything after \begin{name} up to and including the matching \end{name}. The defaults
// from the shape go in first, then the arguments, which may replace them, then the cells, and last
// the adjustments that need the number of rows.
bool MathParser::parseEnvironment(const QString& environment, MathAtom& atom) {
    const EnvironmentShape* shape = shapeOf(environment);
    if (shape == nullptr) {
        return fail(QStringLiteral("Unknown environment %1").arg(environment));
    }
    atom.kind = MathAtom::Kind::Array;
    // One delimiter is enough for Inner: \begin{cases} has '{' and 0 and is spaced as a fenced
    // formula, while a plain matrix stays Ord.
    atom.mathClass = shape->left != 0 || shape->right != 0 ? MathClass::Inner : MathClass::Ord;
    if (shape->left != 0 || shape->right != 0) {
        atom.delimiters = {shape->left, shape->right};
    }
    MathArray& array = atom.array;
    array.cellStyle = shape->style;
    array.columnGap = shape->columnGap;
    array.alternateAlignment = shape->alternate;
    array.pairGap = shape->pairGap;
    // The second test brings in displays that do not alternate, such as gathered, dcases and
    // darray.
    if (shape->alternate || shape->style == MathStyleLevel::Display) {
        array.rowGapExtra = 0.3; // \jot between the lines of a display
    }
    // The suffix covers cases, dcases, rcases and drcases alike. A new environment whose name ends
    // in "cases" would get the stretch too.
    if (environment.endsWith(QLatin1String("cases"))) {
        array.rowStretch = 1.2; // amsmath's \arraystretch in cases
    }
    // Three fixed columns: left side right-aligned, relation centred, right side left-aligned.
    // Other shapes get one column, except the alternating ones and those whose columns
    // parseEnvironmentArguments reads from the source.
    if (environment.startsWith(QLatin1String("eqnarray"))) {
        array.columns = {MathColumn{'r'}, MathColumn{'c'}, MathColumn{'l'}};
    } else if (!shape->alternate && shape->arguments != Arguments::Columns) {
        array.columns = {MathColumn{shape->align}};
    }
    // Arguments is private to this file, so the member function takes it as an int and casts it
    // back.
    if (!parseEnvironmentArguments(environment, static_cast<int>(shape->arguments), array)) {
        return false;
    }
    // The column check comes after the cells because it looks at the finished array.
    if (!parseCells(array) || !checkColumnMaterial(array)) {
        return false;
    }
    if (environment.startsWith(QLatin1String("multline"))) {
        // The first line to the left, the last to the right, the others centred, unless shoved.
        array.rowAlign.resize(array.cells.size(), 0);
        // parseCells stored 0 for each row without a shove, and only those are filled in here.
        // Three rows become l, c, r and two become l, r; a single row keeps 0, since it would be
        // first and last at once.
        for (std::size_t r = 0; r < array.cells.size() && array.cells.size() > 1; ++r) {
            if (array.rowAlign[r] == 0) {
                array.rowAlign[r] = r == 0 ? 'l' : r + 1 == array.cells.size() ? 'r' : 'c';
            }
        }
    }
    // The closing \end{…} must name the same environment.
    if (peek() != '\\') {
        // parseCells also stops at a closing brace, as the plain TeX forms need. Here that brace
        // has no partner inside the environment.
        return fail(QStringLiteral("Unbalanced group in %1").arg(environment));
    }
    ++m_pos;
    QString closing;
    // The names must match exactly, star included: \begin{align*} is not closed by \end{align}.
    if (readCommandName() != QLatin1String("end") || !readRawGroup(closing) || closing != environment) {
        return fail(QStringLiteral("Unterminated environment %1").arg(environment));
    }
    return true;
}

// Runs before any cell is read, so that no argument ends up as text in the first cell.
bool MathParser::parseEnvironmentArguments(const QString& environment, int arguments, MathArray& array) {
    skipSpaces();
    QString option;
    switch (static_cast<Arguments>(arguments)) {
    case Arguments::Columns:
        // An array's vertical position ([t], [b]) is read and not applied: it stands alone in its line.
        if (peek() == '[' && !readRawOptional(option)) {
            return false;
        }
        if (!parseColumns(array)) {
            return false;
        }
        // Only these two have the gap outside the first and last columns; the subarray forms go
        // without it.
        array.outerGaps = environment == QLatin1String("array") || environment == QLatin1String("darray");
        // Also matches crampedsubarray, so both forms drop the struts and are cramped.
        if (environment.endsWith(QLatin1String("subarray"))) {
            array.struts = false;
            array.cramped = true;
        }
        break;
    case Arguments::Count:
        // The number must still be consumed, or it would be typeset at the start of the first
        // cell. The pairs follow from the cells themselves, so its value is dropped.
        if (!readRawGroup(option)) {
            return false;
        }
        break;
    case Arguments::AlignOption: {
        // Centred unless the option names another letter. The column built from it replaces the
        // default one that parseEnvironment has already set.
        char align = 'c';
        if (!readLetterOption("lcr", align, environment)) {
            return false;
        }
        array.columns = {MathColumn{align}};
        break;
    }
    case Arguments::None:
        break;
    }
    return true;
}

// Reads rows of cells up to (not including) the \end or the closing brace that ends them.
bool MathParser::parseCells(MathArray& array) {
    // The loop body runs once per cell: & adds another cell to row, while anything else closes the
    // row. rulesAbove and dashed belong to the row being read and are kept until it is stored.
    std::vector<MathList> row;
    int rulesAbove = 0;
    bool dashed = false;
    // \shoveleft and \shoveright set this member while a cell is being parsed, so it is cleared
    // before each row and stored with the row.
    m_rowAlign = 0;
    while (true) {
        skipSpaces();
        if (row.empty()) {
            // \hline and \hdashline only open a row.
            while (peekCommand("hline") || peekCommand("hdashline")) {
                dashed = peekCommand("hdashline");
                // The lengths of \hdashline and \hline with their backslash. In a run of several
                // rules each one is counted, but dashed keeps only the kind of the last.
                m_pos += dashed ? 10 : 6;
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
        const bool lineBreak = peekCommand("\\") || peekCommand("cr");
        // The empty row after a final \\ is dropped; an \hline there rules the bottom.
        if (lineBreak || !isRowEmpty(row) || array.cells.empty()) {
            // The four vectors grow together, one entry per row. The test on array.cells.empty()
            // keeps the row of an empty body, so a successful parse yields at least one row.
            array.cells.push_back(std::move(row));
            array.rulesAbove.push_back(rulesAbove);
            array.dashedAbove.push_back(dashed);
            array.rowAlign.push_back(m_rowAlign);
            rulesAbove = 0;
            dashed = false;
        }
        row.clear();
        m_rowAlign = 0;
        if (!lineBreak) {
            break;
        }
        bool more = false;
        if (!parseRowEnd(array, more)) {
            return false;
        }
    }
    array.rulesAbove.push_back(rulesAbove);
    array.dashedAbove.push_back(dashed);
    return true;
}

// Consumes \\ (or \cr), with its star and its [dimension] of extra space under the row just read.
bool MathParser::parseRowEnd(MathArray& array, bool& more) {
    ++m_pos;
    const QString name = readCommandName();
    more = true;
    // \cr takes neither star nor dimension, so a [ after it belongs to the next cell.
    if (name != QLatin1String("\\")) {
        return true;
    }
    if (peek() == '*') {
        ++m_pos;
    }
    skipSpaces();
    // Spaces before the bracket are allowed, so a next row that starts with [ is taken as a
    // dimension unless that bracket is put in braces.
    if (peek() != '[') {
        return true;
    }
    QString text;
    double space = 0;
    if (!readRawOptional(text) || !parseDimensionText(text, space)) {
        return false;
    }
    // Relies on parseCells having stored the row already. The vector grows only when a dimension
    // appears: \\[2pt] after the second row makes it 0, 0.2 (in em). Rows after the last dimension
    // have no entry, so it can be shorter than cells.
    array.rowSpaceBelow.resize(array.cells.size(), 0);
    if (!array.rowSpaceBelow.empty()) {
        array.rowSpaceBelow.back() = space;
    }
    return true;
}

// The plain TeX (and MathJax) forms: \matrix{…}, \pmatrix{…}, \cases{…}, \array{…}, \eqalign{…},
// \eqalignno{…}, \leqalignno{…}, \displaylines{…}, and amsmath's \substack{…}.
bool MathParser::plainArrayCommand(const QString& name, MathList& list) {
    // Unlike an environment, the body is fenced by braces: this method takes both of them and
    // parseCells reads what lies between.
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
    MathArray& array = atom.array;
    // Names without a branch, such as \matrix, keep the defaults of MathArray.
    if (name == QLatin1String("substack")) {
        array.inheritStyle = true;
        array.columnGap = 0;
    } else if (name == QLatin1String("eqalign") || name == QLatin1String("eqalignno") ||
               name == QLatin1String("leqalignno")) {
        array.cellStyle = MathStyleLevel::Display;
        array.alternateAlignment = true;
        array.rowGapExtra = 0.3;
    } else if (name == QLatin1String("displaylines")) {
        array.cellStyle = MathStyleLevel::Display;
        array.columnGap = 0;
        array.rowGapExtra = 0.3;
    } else if (name == QLatin1String("cases")) {
        atom.delimiters = {'{', 0};
        atom.mathClass = MathClass::Inner;
        array.columns = {MathColumn{'l'}};
        array.rowStretch = 1.2;
    } else if (name == QLatin1String("pmatrix")) {
        atom.delimiters = {'(', ')'};
        atom.mathClass = MathClass::Inner;
    }
    if (!parseCells(array)) {
        return false;
    }
    // parseCells can also stop at a command such as \end, which cannot close a brace.
    if (peek() != '}') {
        return fail(QStringLiteral("Unbalanced group in \\%1").arg(name));
    }
    ++m_pos;
    list.push_back(std::move(atom));
    return true;
}

// Adds nothing to the list: it only leaves a mark that parseCells stores when the row ends.
// parseEnvironment then keeps that mark instead of the default of a multline row.
bool MathParser::shoveCommand(const QString& name, MathList&) {
    m_rowAlign = name == QLatin1String("shoveleft") ? 'l' : 'r';
    return true;
}

} // namespace parlane
