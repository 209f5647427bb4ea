// The fractions of MathParser: \frac and its kin, \cfrac, \genfrac, and the infix commands of plain
// TeX (\over, \choose…).
#include "text/math/MathParser.h"

#include "text/math/MathAtoms.h"
#include "text/math/MathTeXDimensions.h"

namespace parlane {

namespace {

// What sets one infix command apart from another. infixCommand reads the operands in the order of
// the last two fields, delimiters first and then thickness, as in \abovewithdelims ( ) 1pt.
struct Infix {
    const char* name;
    // 0 for no fixed delimiter. The ...withdelims commands leave both at 0 and take theirs from
    // the source.
    char32_t left;
    char32_t right;
    bool rule; // a fraction bar (of the font's thickness unless a dimension follows)
    bool readsDelimiters;
    bool readsThickness;
};

// Used both to register the names and to look them up again, so a new infix command is one more
// row.
const Infix kInfixes[] = {
    {"over", 0, 0, true, false, false},          {"atop", 0, 0, false, false, false},
    {"above", 0, 0, true, false, true},          {"choose", '(', ')', false, false, false},
    {"brack", '[', ']', false, false, false},    {"brace", '{', '}', false, false, false},
    {"overwithdelims", 0, 0, true, true, false}, {"atopwithdelims", 0, 0, false, true, false},
    {"abovewithdelims", 0, 0, true, true, true},
};

} // namespace

void MathParser::addFractionHandlers(QHash<QString, Handler>& t) {
    // fractionCommand works from the spelling of these names: a leading d or t sets the style, a
    // trailing binom the parentheses. A name added here has to fit that pattern.
    for (const char* name : {"frac", "dfrac", "tfrac", "cfrac", "binom", "dbinom", "tbinom"}) {
        t.insert(QString::fromLatin1(name), &MathParser::fractionCommand);
    }
    t.insert(QStringLiteral("genfrac"), &MathParser::genfracCommand);
    for (const Infix& infix : kInfixes) {
        t.insert(QString::fromLatin1(infix.name), &MathParser::infixCommand);
    }
    t.insert(QStringLiteral("buildrel"), &MathParser::buildrelCommand);
}

bool MathParser::fractionCommand(const QString& name, MathList& list) {
    // Sent off before any argument is read, because \cfrac may have an option in front of its
    // numerator.
    if (name == QLatin1String("cfrac")) {
        return continuedFraction(list);
    }
    MathAtom atom;
    atom.kind = MathAtom::Kind::Fraction;
    if (!parseArgument(atom.body) || !parseArgument(atom.second)) {
        return false;
    }
    // \frac and \binom start with neither letter and keep the default fractionStyle.
    if (name.startsWith(QLatin1Char('d'))) {
        atom.fractionStyle = static_cast<int8_t>(MathStyleLevel::Display);
    } else if (name.startsWith(QLatin1Char('t'))) {
        atom.fractionStyle = static_cast<int8_t>(MathStyleLevel::Text);
    }
    // Independent of the style test above: \dbinom passes both and becomes a display-style
    // fraction with no bar, in parentheses.
    if (name.endsWith(QLatin1String("binom"))) {
        atom.thickness = 0;
        atom.delimiters = {'(', ')'};
    }
    // Must follow the choice of delimiters: \frac is Ord, \binom is Inner.
    atom.mathClass = atom.delimiters.empty() ? MathClass::Ord : MathClass::Inner;
    list.push_back(std::move(atom));
    return true;
}

// amsmath's \cfrac[align]{num}{den}: a display-style fraction whose numerator holds a strut (so that
// the levels of a continued fraction line up), set to the side the option asks, with the null
// delimiter space after it taken back.
bool MathParser::continuedFraction(MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Fraction;
    atom.fractionStyle = static_cast<int8_t>(MathStyleLevel::Display);
    if (!readLetterOption("lcr", atom.numeratorAlign, QStringLiteral("cfrac"))) {
        return false;
    }
    MathAtom strut;
    strut.kind = MathAtom::Kind::Rule;
    strut.ruleHeight = MathTeXDimensions::strutHeight;
    strut.ruleDepth = MathTeXDimensions::strutDepth;
    // Put in before the numerator is parsed into the same list, so it stands first there. Being
    // part of the numerator, it sets a least height and depth however small the content is.
    atom.body.push_back(strut);
    if (!parseArgument(atom.body) || !parseArgument(atom.second)) {
        return false;
    }
    list.push_back(std::move(atom));
    // A separate atom after the fraction, so this command adds two atoms to the list.
    list.push_back(MathAtoms::space(-MathTeXDimensions::nullDelimiterSpace));
    return true;
}

// \genfrac{left}{right}{thickness}{style}{num}{den}: empty arguments keep TeX's defaults.
bool MathParser::genfracCommand(const QString&, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Fraction;
    QString left;
    QString right;
    QString thickness;
    QString style;
    skipSpaces();
    // A delimiter comes as an argument of its own, perhaps in braces, so its raw text goes to a
    // second parser. An error there is copied into this one, or the caller would get a failure
    // without its message.
    const auto readDelimiter = [this](QString& text, char32_t& delimiter) {
        if (!readRawArgument(text)) {
            return false;
        }
        if (text.trimmed().isEmpty()) {
            // An empty argument is valid and means no delimiter on that side.
            delimiter = 0;
            return true;
        }
        MathParser inner(text);
        return inner.parseDelimiter(delimiter) || fail(inner.m_error);
    };
    char32_t leftDelimiter = 0;
    char32_t rightDelimiter = 0;
    if (!readDelimiter(left, leftDelimiter) || !readDelimiter(right, rightDelimiter) ||
        !readRawGroup(thickness) || !readRawGroup(style)) {
        return false;
    }
    // With both sides empty the delimiters stay unset and the fraction is Ord. One side is enough
    // to set the pair: {[}{} gives '[' and 0, and class Inner.
    if (!left.trimmed().isEmpty() || !right.trimmed().isEmpty()) {
        atom.delimiters = {leftDelimiter, rightDelimiter};
    }
    if (!thickness.trimmed().isEmpty() && !parseDimensionText(thickness, atom.thickness)) {
        return false;
    }
    // A negative thickness stands for the font's own bar, so a negative dimension from the source
    // must not get through: -1pt is read as -0.1 em and becomes 0, no bar. An empty argument keeps
    // the default.
    atom.thickness = atom.thickness < 0 && !thickness.trimmed().isEmpty() ? 0 : atom.thickness;
    const QString level = style.trimmed();
    if (!level.isEmpty()) {
        // Checked before the conversion below, which takes one digit and turns it straight into
        // the level: '2' gives 2. MathStyleLevel must therefore number its levels in the order
        // \genfrac uses.
        if (level.size() != 1 || level.front() < QLatin1Char('0') || level.front() > QLatin1Char('3')) {
            return fail(QStringLiteral("\\genfrac takes a style from 0 to 3"));
        }
        atom.fractionStyle = static_cast<int8_t>(level.front().unicode() - '0');
    }
    if (!parseArgument(atom.body) || !parseArgument(atom.second)) {
        return false;
    }
    atom.mathClass = atom.delimiters.empty() ? MathClass::Ord : MathClass::Inner;
    list.push_back(std::move(atom));
    return true;
}

// \over and its kin take what their group held so far as the numerator; the rest of the group becomes
// the denominator when the group ends (closeInfix).
bool MathParser::infixCommand(const QString& name, MathList& list) {
    // The numerator is everything in the list so far, so this has to be the very list of the
    // innermost open group; the addresses are compared, not the contents.
    if (m_frames.empty() || m_frames.back()->list != &list) {
        return fail(QStringLiteral("Misplaced \\%1").arg(name));
    }
    ListFrame& frame = *m_frames.back();
    // a \over b \over c could be grouped in two ways, so the second command is an error; braces
    // around one of the fractions settle it.
    if (frame.hasInfix) {
        return fail(QStringLiteral("Ambiguous: two fractions in one group"));
    }
    // Always found for a name registered from kInfixes, so the pointer is used below without a
    // test.
    const Infix* infix = nullptr;
    for (const Infix& candidate : kInfixes) {
        if (name == QLatin1String(candidate.name)) {
            infix = &candidate;
        }
    }
    MathAtom fraction;
    fraction.kind = MathAtom::Kind::Fraction;
    // -1 asks for the font's thickness and 0 for no bar. The \above forms replace the -1 with the
    // dimension they read.
    fraction.thickness = infix->rule ? -1 : 0;
    if (infix->left != 0) {
        fraction.delimiters = {infix->left, infix->right};
    }
    if (infix->readsDelimiters) {
        char32_t left = 0;
        char32_t right = 0;
        if (!parseDelimiter(left) || !parseDelimiter(right)) {
            return false;
        }
        fraction.delimiters = {left, right};
    }
    if (infix->readsThickness && !parseDimension(fraction.thickness)) {
        return false;
    }
    fraction.mathClass = fraction.delimiters.empty() ? MathClass::Ord : MathClass::Inner;
    // Nothing is taken from the list until all operands have been read, so a bad delimiter or
    // dimension leaves it as it was. The clear() makes sure that it is empty after the move, for
    // the denominator is collected in the same list.
    fraction.body = std::move(list);
    list.clear();
    // The half-built fraction waits in the frame, outside the list, until closeInfix gives it a
    // denominator.
    frame.fraction = std::move(fraction);
    frame.hasInfix = true;
    return true;
}

// Only for a frame with hasInfix set. For a \over b the list holds just b by now; b moves into
// second, and the list ends up with the one finished fraction.
void MathParser::closeInfix(ListFrame& frame) {
    frame.fraction.second = std::move(*frame.list);
    frame.list->clear();
    frame.list->push_back(std::move(frame.fraction));
    frame.hasInfix = false;
}

// Plain TeX's \buildrel above \over base: the base as a relation with `above` set over it.
bool MathParser::buildrelCommand(const QString&, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Stack;
    atom.mathClass = MathClass::Rel;
    // Held over the loop and the base, since what stands above may contain further commands and
    // groups.
    DepthGuard guard(*this);
    if (!guard.ok()) {
        return false;
    }
    while (true) {
        skipSpaces();
        // The end of the group, cell or input comes before any \over, so there is no base to read.
        if (atEnd() || peek() == '}' || peek() == '&') {
            return fail(QStringLiteral("\\buildrel without \\over"));
        }
        // Looked for before each item is parsed, because here \over is only a separator; handed to
        // parseCharacter it would be treated as the infix fraction command.
        if (peekCommand("over")) {
            // The length of \over with its backslash.
            m_pos += 5;
            break;
        }
        // What stands above needs no braces: items are collected one by one in second. The base,
        // read after the loop, is a single argument and goes into body.
        if (!parseCharacter(peek(), atom.second)) {
            return false;
        }
    }
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

} // namespace parlane
