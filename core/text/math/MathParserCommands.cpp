// The command handlers of MathParser, one per family of commands.
#include "text/math/MathParser.h"

#include "models/NumericText.h"
#include "text/math/MathSymbols.h"
#include "text/math/MathTeXDimensions.h"

#include <cmath>

namespace parlane {

namespace {

MathAtom spaceAtom(double amount, bool mu) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Space;
    atom.space = amount;
    atom.muSpace = mu;
    return atom;
}

MathAtom textAtom(const QString& text, MathClass mathClass) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Text;
    atom.text = text;
    atom.mathClass = mathClass;
    return atom;
}

// The negated form of a relation, for \not.
char32_t negated(char32_t c) {
    switch (c) {
    case '=':
        return 0x2260;
    case '<':
        return 0x226E;
    case '>':
        return 0x226F;
    case 0x2208:
        return 0x2209;
    case 0x2261:
        return 0x2262;
    case 0x2264:
        return 0x2270;
    case 0x2265:
        return 0x2271;
    case 0x2282:
        return 0x2284;
    case 0x2283:
        return 0x2285;
    case 0x2286:
        return 0x2288;
    case 0x2287:
        return 0x2289;
    case 0x223C:
        return 0x2241;
    case 0x2243:
        return 0x2244;
    case 0x2245:
        return 0x2247;
    case 0x2248:
        return 0x2249;
    case 0x2223:
        return 0x2224;
    case 0x2225:
        return 0x2226;
    case 0x220B:
        return 0x220C;
    case 0x227A:
        return 0x2280;
    case 0x227B:
        return 0x2281;
    default:
        return 0;
    }
}

} // namespace

const QHash<QString, MathParser::Handler>& MathParser::handlers() {
    static const QHash<QString, Handler> table = [] {
        QHash<QString, Handler> t;
        auto add = [&t](std::initializer_list<const char*> names, Handler handler) {
            for (const char* name : names) {
                t.insert(QString::fromLatin1(name), handler);
            }
        };
        add({"operatorname", "operatorname*"}, &MathParser::operatorName);
        add({"bmod", "pmod"}, &MathParser::modCommand);
        add({"limits", "nolimits", "displaylimits"}, &MathParser::limitsCommand);
        add({"frac", "dfrac", "tfrac", "cfrac", "binom", "dbinom", "tbinom"}, &MathParser::fractionCommand);
        add({"sqrt"}, &MathParser::sqrtCommand);
        add({"left", "right", "middle"}, &MathParser::leftCommand);
        add({"big", "Big", "bigg", "Bigg", "bigl", "Bigl", "biggl", "Biggl", "bigr", "Bigr", "biggr", "Biggr",
             "bigm", "Bigm", "biggm", "Biggm"},
            &MathParser::bigCommand);
        add({"overline", "underline"}, &MathParser::barCommand);
        add({"overbrace", "underbrace"}, &MathParser::braceCommand);
        add({"overset", "underset", "stackrel"}, &MathParser::stackCommand);
        add({"boxed"}, &MathParser::boxedCommand);
        add({"displaystyle", "textstyle", "scriptstyle", "scriptscriptstyle"}, &MathParser::styleCommand);
        add({"mathrm", "mathit", "mathbf", "mathsf", "mathtt", "mathbb", "mathcal", "mathscr", "mathfrak",
             "boldsymbol", "bm", "mathnormal"},
            &MathParser::alphabetCommand);
        add({"text", "textrm", "textit", "textbf", "mbox", "textnormal", "textup", "texttt", "textsf", "emph",
             "textsl"},
            &MathParser::textCommand);
        add({",", ":", ">", ";", "!", " ", "quad", "qquad", "enspace", "thinspace", "medspace", "thickspace",
             "negthinspace", "negmedspace", "negthickspace"},
            &MathParser::spaceCommand);
        add({"hspace", "hspace*"}, &MathParser::hspaceCommand);
        add({"phantom", "hphantom", "vphantom"}, &MathParser::phantomCommand);
        add({"not"}, &MathParser::notCommand);
        add({"label", "nonumber", "notag"}, &MathParser::ignoredCommand);
        add({"color", "textcolor"}, &MathParser::colorCommand);
        add({"tag", "tag*"}, &MathParser::tagCommand);
        add({"substack"}, &MathParser::substackCommand);
        add({"begin", "end"}, &MathParser::beginCommand);
        return t;
    }();
    return table;
}

bool MathParser::symbolCommand(const QString& name, MathList& list) {
    const MathSymbol* symbol = MathSymbols::symbol(name);
    MathAtom atom;
    atom.kind = MathAtom::Kind::Char;
    atom.codepoint = symbol->codepoint;
    atom.mathClass = symbol->mathClass;
    atom.alphabet = m_alphabet;
    atom.largeOperator = symbol->largeOperator;
    atom.limits = symbol->limitsInDisplay ? -1 : 0;
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::functionCommand(const QString& name, MathList& list) {
    const MathFunction* function = MathSymbols::function(name);
    MathAtom atom = textAtom(QString::fromUtf8(function->text), MathClass::Op);
    atom.limits = function->limits ? -1 : 0;
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::operatorName(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Group;
    atom.mathClass = MathClass::Op;
    atom.limits = name.endsWith(QLatin1Char('*')) ? -1 : 0;
    const MathAlphabet saved = m_alphabet;
    m_alphabet = MathAlphabet::Roman;
    const bool parsed = parseGroupArgument(atom.body);
    m_alphabet = saved;
    if (!parsed) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::modCommand(const QString& name, MathList& list) {
    if (name == QLatin1String("bmod")) {
        list.push_back(textAtom(QStringLiteral("mod"), MathClass::Bin));
        return true;
    }
    MathAtom argument;
    argument.kind = MathAtom::Kind::Group;
    if (!parseGroupArgument(argument.body)) {
        return false;
    }
    list.push_back(spaceAtom(18, true));
    MathAtom open;
    open.codepoint = '(';
    open.mathClass = MathClass::Open;
    list.push_back(open);
    list.push_back(textAtom(QStringLiteral("mod"), MathClass::Ord));
    list.push_back(spaceAtom(6, true));
    list.push_back(std::move(argument));
    MathAtom close;
    close.codepoint = ')';
    close.mathClass = MathClass::Close;
    list.push_back(close);
    return true;
}

bool MathParser::limitsCommand(const QString& name, MathList& list) {
    if (list.empty() || list.back().mathClass != MathClass::Op) {
        return fail(QStringLiteral("\\%1 must follow an operator").arg(name));
    }
    list.back().limits = name == QLatin1String("limits") ? 1 : name == QLatin1String("nolimits") ? 0 : -1;
    return true;
}

bool MathParser::fractionCommand(const QString& name, MathList& list) {
    if (name == QLatin1String("cfrac")) {
        return continuedFraction(list);
    }
    MathAtom atom;
    atom.kind = MathAtom::Kind::Fraction;
    if (!parseArgument(atom.body) || !parseArgument(atom.second)) {
        return false;
    }
    if (name.startsWith(QLatin1Char('d'))) {
        atom.fractionStyle = static_cast<int8_t>(MathStyleLevel::Display);
    } else if (name.startsWith(QLatin1Char('t'))) {
        atom.fractionStyle = static_cast<int8_t>(MathStyleLevel::Text);
    }
    if (name.endsWith(QLatin1String("binom"))) {
        atom.thickness = 0;
        atom.delimiters = {'(', ')'};
    }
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
    skipSpaces();
    if (peek() == '[') {
        QString option;
        if (!readRawOptional(option)) {
            return false;
        }
        option = option.trimmed();
        if (option != QLatin1String("l") && option != QLatin1String("c") && option != QLatin1String("r")) {
            return fail(QStringLiteral("\\cfrac takes l, c or r"));
        }
        atom.numeratorAlign = option.front().toLatin1();
    }
    MathAtom strut;
    strut.kind = MathAtom::Kind::Rule;
    strut.ruleHeight = MathTeXDimensions::strutHeight;
    strut.ruleDepth = MathTeXDimensions::strutDepth;
    atom.body.push_back(strut);
    if (!parseArgument(atom.body) || !parseArgument(atom.second)) {
        return false;
    }
    list.push_back(std::move(atom));
    list.push_back(spaceAtom(-MathTeXDimensions::nullDelimiterSpace, false));
    return true;
}

bool MathParser::sqrtCommand(const QString&, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Radical;
    bool hasDegree = false;
    if (!parseOptional(atom.second, hasDegree) || !parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::leftCommand(const QString& name, MathList& list) {
    if (name != QLatin1String("left")) {
        return fail(QStringLiteral("\\%1 without \\left").arg(name));
    }
    DepthGuard guard(*this);
    if (!guard.ok()) {
        return false;
    }
    MathAtom atom;
    atom.kind = MathAtom::Kind::Fenced;
    atom.mathClass = MathClass::Inner;
    char32_t delimiter = 0;
    if (!parseDelimiter(delimiter)) {
        return false;
    }
    atom.delimiters.push_back(delimiter);
    while (true) {
        MathList part;
        if (!parseList(Stop::Right, part)) {
            return false;
        }
        atom.parts.push_back(std::move(part));
        ++m_pos; // the backslash
        const QString closing = readCommandName();
        if (!parseDelimiter(delimiter)) {
            return false;
        }
        atom.delimiters.push_back(delimiter);
        if (closing == QLatin1String("right")) {
            break;
        }
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::bigCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::BigDelim;
    if (!parseDelimiter(atom.codepoint)) {
        return false;
    }
    // \big, \Big, \bigg and \Bigg are 1, 1.5, 2 and 2.5 steps (the layout sizes a step).
    const QString base =
        name.back() == QLatin1Char('l') || name.back() == QLatin1Char('r') || name.back() == QLatin1Char('m')
            ? name.chopped(1)
            : name;
    const double steps = base == QLatin1String("big")    ? 1.0
                         : base == QLatin1String("Big")  ? 1.5
                         : base == QLatin1String("bigg") ? 2.0
                                                         : 2.5;
    atom.size = steps;
    const QChar suffix = name.back();
    atom.mathClass = base == name                 ? MathClass::Ord
                     : suffix == QLatin1Char('l') ? MathClass::Open
                     : suffix == QLatin1Char('r') ? MathClass::Close
                                                  : MathClass::Rel;
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::accentCommand(const QString& name, MathList& list) {
    const MathAccentInfo* accent = MathSymbols::accent(name);
    MathAtom atom;
    atom.kind = MathAtom::Kind::Accent;
    atom.codepoint = accent->codepoint;
    atom.stretchy = accent->stretchy;
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::barCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Bar;
    atom.under = name == QLatin1String("underline");
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::braceCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Brace;
    atom.under = name == QLatin1String("underbrace");
    atom.codepoint = atom.under ? 0x23DF : 0x23DE;
    atom.limits = 1; // its label is set as a limit
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::stackCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Stack;
    atom.under = name == QLatin1String("underset");
    if (!parseArgument(atom.second) || !parseArgument(atom.body)) {
        return false;
    }
    const bool single = atom.body.size() == 1 && !atom.body.front().hasSup && !atom.body.front().hasSub;
    atom.mathClass = name == QLatin1String("stackrel") ? MathClass::Rel
                     : single                          ? atom.body.front().mathClass
                                                       : MathClass::Ord;
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::boxedCommand(const QString&, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Boxed;
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::styleCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Style;
    atom.style = name == QLatin1String("displaystyle")  ? MathStyleLevel::Display
                 : name == QLatin1String("textstyle")   ? MathStyleLevel::Text
                 : name == QLatin1String("scriptstyle") ? MathStyleLevel::Script
                                                        : MathStyleLevel::ScriptScript;
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::alphabetCommand(const QString& name, MathList& list) {
    static const QHash<QString, MathAlphabet> alphabets = {
        {QStringLiteral("mathrm"), MathAlphabet::Roman},
        {QStringLiteral("mathit"), MathAlphabet::Italic},
        {QStringLiteral("mathbf"), MathAlphabet::Bold},
        {QStringLiteral("mathsf"), MathAlphabet::SansSerif},
        {QStringLiteral("mathtt"), MathAlphabet::Monospace},
        {QStringLiteral("mathbb"), MathAlphabet::DoubleStruck},
        {QStringLiteral("mathcal"), MathAlphabet::Calligraphic},
        {QStringLiteral("mathscr"), MathAlphabet::Calligraphic},
        {QStringLiteral("mathfrak"), MathAlphabet::Fraktur},
        {QStringLiteral("boldsymbol"), MathAlphabet::BoldItalic},
        {QStringLiteral("bm"), MathAlphabet::BoldItalic},
        {QStringLiteral("mathnormal"), MathAlphabet::Default},
    };
    MathAtom atom;
    atom.kind = MathAtom::Kind::Group;
    const MathAlphabet saved = m_alphabet;
    m_alphabet = alphabets.value(name);
    const bool parsed = parseArgument(atom.body);
    m_alphabet = saved;
    if (!parsed) {
        return false;
    }
    // \mathit and \mathtt set words in a text face, as TeX sets them in its text italic and
    // typewriter fonts: "diff" is one italic word, not four math letters.
    if (name == QLatin1String("mathit")) {
        joinWords(atom.body, MathTextFace::Italic);
    } else if (name == QLatin1String("mathtt")) {
        joinWords(atom.body, MathTextFace::Monospace);
    }
    // A single character keeps its class (\mathbf{+} stays binary), as it does in TeX.
    if (atom.body.size() == 1 && atom.body.front().kind == MathAtom::Kind::Char &&
        !atom.body.front().hasSup && !atom.body.front().hasSub) {
        list.push_back(std::move(atom.body.front()));
    } else {
        list.push_back(std::move(atom));
    }
    return true;
}

void MathParser::joinWords(MathList& list, MathTextFace face) {
    const auto isWordCharacter = [](const MathAtom& atom) {
        const char32_t c = atom.codepoint;
        return atom.kind == MathAtom::Kind::Char && !atom.largeOperator &&
               ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    };
    MathList joined;
    for (MathAtom& atom : list) {
        const bool extends = !joined.empty() && joined.back().kind == MathAtom::Kind::Text &&
                             joined.back().textFace == face && !joined.back().hasSup && !joined.back().hasSub;
        if (!isWordCharacter(atom)) {
            joined.push_back(std::move(atom));
            continue;
        }
        if (!extends) {
            joined.push_back(textAtom(QString(), MathClass::Ord));
            joined.back().textFace = face;
        }
        MathAtom& word = joined.back();
        word.text += QString::fromUcs4(&atom.codepoint, 1);
        // Scripts on the last letter belong to the word.
        word.hasSup = atom.hasSup;
        word.hasSub = atom.hasSub;
        word.sup = std::move(atom.sup);
        word.sub = std::move(atom.sub);
    }
    list = std::move(joined);
}

bool MathParser::textCommand(const QString& name, MathList& list) {
    MathAtom atom = textAtom(QString(), MathClass::Ord);
    static const QHash<QString, MathTextFace> faces = {
        {QStringLiteral("textit"), MathTextFace::Italic},
        {QStringLiteral("emph"), MathTextFace::Italic},
        {QStringLiteral("textsl"), MathTextFace::Italic},
        {QStringLiteral("textbf"), MathTextFace::Bold},
        {QStringLiteral("texttt"), MathTextFace::Monospace},
        {QStringLiteral("textsf"), MathTextFace::SansSerif},
    };
    atom.textFace = faces.value(name, MathTextFace::Upright);
    if (!readTextGroup(atom.text)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::spaceCommand(const QString& name, MathList& list) {
    static const QHash<QString, std::pair<double, bool>> spaces = {
        {QStringLiteral(","), {3, true}},
        {QStringLiteral("thinspace"), {3, true}},
        {QStringLiteral(":"), {4, true}},
        {QStringLiteral(">"), {4, true}},
        {QStringLiteral("medspace"), {4, true}},
        {QStringLiteral(";"), {5, true}},
        {QStringLiteral("thickspace"), {5, true}},
        {QStringLiteral("!"), {-3, true}},
        {QStringLiteral("negthinspace"), {-3, true}},
        {QStringLiteral("negmedspace"), {-4, true}},
        {QStringLiteral("negthickspace"), {-5, true}},
        {QStringLiteral(" "), {1.0 / 3.0, false}},
        {QStringLiteral("quad"), {1, false}},
        {QStringLiteral("qquad"), {2, false}},
        {QStringLiteral("enspace"), {0.5, false}},
    };
    const auto [amount, mu] = spaces.value(name);
    list.push_back(spaceAtom(amount, mu));
    return true;
}

bool MathParser::hspaceCommand(const QString&, MathList& list) {
    QString raw;
    if (!readRawGroup(raw)) {
        return false;
    }
    const QString dimension = raw.trimmed();
    if (dimension.size() < 3) {
        return fail(QStringLiteral("Bad dimension"));
    }
    const QString unit = dimension.right(2);
    const std::optional<double> amount = parseNumericText(dimension.chopped(2).trimmed());
    if (!amount || !std::isfinite(*amount)) {
        return fail(QStringLiteral("Bad dimension"));
    }
    double em = 0;
    if (unit == QLatin1String("em")) {
        em = *amount;
    } else if (unit == QLatin1String("ex")) {
        em = *amount * 0.45;
    } else if (unit == QLatin1String("pt")) {
        em = *amount / 10.0; // against a 10 pt design size
    } else if (unit == QLatin1String("mu")) {
        em = *amount / 18.0;
    } else {
        return fail(QStringLiteral("Bad unit"));
    }
    // A space is at most 10 em either way, so a formula cannot ask for an absurd width.
    list.push_back(spaceAtom(std::clamp(em, -10.0, 10.0), false));
    return true;
}

bool MathParser::phantomCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Phantom;
    atom.phantomWidth = name != QLatin1String("vphantom");
    atom.phantomHeight = name != QLatin1String("hphantom");
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::notCommand(const QString&, MathList& list) {
    MathList next;
    if (!parseArgument(next)) {
        return false;
    }
    if (next.size() != 1 || next.front().kind != MathAtom::Kind::Char) {
        return fail(QStringLiteral("\\not must precede a relation"));
    }
    const char32_t negation = negated(next.front().codepoint);
    if (negation == 0) {
        return fail(QStringLiteral("No negated form"));
    }
    next.front().codepoint = negation;
    next.front().mathClass = MathClass::Rel;
    list.push_back(std::move(next.front()));
    return true;
}

bool MathParser::ignoredCommand(const QString& name, MathList&) {
    QString ignored;
    return name != QLatin1String("label") || readRawGroup(ignored);
}

bool MathParser::colorCommand(const QString& name, MathList& list) {
    QString colour;
    if (!readRawGroup(colour)) {
        return false;
    }
    if (name == QLatin1String("color")) {
        return true;
    }
    MathAtom atom;
    atom.kind = MathAtom::Kind::Group;
    if (!parseGroupArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::tagCommand(const QString&, MathList&) {
    m_tag.clear();
    m_hasTag = true;
    return readTextGroup(m_tag);
}

} // namespace parlane
