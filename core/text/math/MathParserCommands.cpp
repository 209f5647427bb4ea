// The command table of MathParser, and the handlers of symbols, operators and constructions.
#include "text/math/MathParser.h"

#include "text/math/MathAtoms.h"
#include "text/math/MathSymbols.h"

namespace parlane {

namespace {

// The negated form of a relation, for \not.
char32_t negated(char32_t c) {
    // Built on the first call and kept for later ones. Keys and values are code points: '<' (0x3C)
    // gives 0x226E, and 0x2208 gives 0x2209.
    static const QHash<char32_t, char32_t> negations = {
        {'=', 0x2260},    {'<', 0x226E},    {'>', 0x226F},    {0x2208, 0x2209}, {0x2261, 0x2262},
        {0x2264, 0x2270}, {0x2265, 0x2271}, {0x2282, 0x2284}, {0x2283, 0x2285}, {0x2286, 0x2288},
        {0x2287, 0x2289}, {0x223C, 0x2241}, {0x2243, 0x2244}, {0x2245, 0x2247}, {0x2248, 0x2249},
        {0x2223, 0x2224}, {0x2225, 0x2226}, {0x220B, 0x220C}, {0x227A, 0x2280}, {0x227B, 0x2281},
        {0x2192, 0x219B}, {0x2190, 0x219A}, {0x2194, 0x21AE}, {0x21D2, 0x21CF}, {0x21D0, 0x21CD},
        {0x21D4, 0x21CE}, {0x22A2, 0x22AC}, {0x22A8, 0x22AD}, {0x2203, 0x2204}, {0x2291, 0x22E2},
        {0x2292, 0x22E3}, {0x227C, 0x22E0}, {0x227D, 0x22E1}, {0x22B2, 0x22EA}, {0x22B3, 0x22EB},
    };
    // 0 means that the relation has no negated form here; notCommand tests for it and then falls
    // back to the overlaid solidus.
    return negations.value(c, 0);
}

// The arrows of \xrightarrow and its kin (amsmath, mathtools).
char32_t extensibleArrow(const QString& name) {
    // The keys have to cover the names that addHandlers registers for arrowCommand. A name
    // registered there but absent here would get code point 0 without any error.
    static const QHash<QString, char32_t> arrows = {
        {QStringLiteral("xrightarrow"), 0x2192},
        {QStringLiteral("xleftarrow"), 0x2190},
        {QStringLiteral("xleftrightarrow"), 0x2194},
        {QStringLiteral("xRightarrow"), 0x21D2},
        {QStringLiteral("xLeftarrow"), 0x21D0},
        {QStringLiteral("xLeftrightarrow"), 0x21D4},
        {QStringLiteral("xhookrightarrow"), 0x21AA},
        {QStringLiteral("xhookleftarrow"), 0x21A9},
        {QStringLiteral("xmapsto"), 0x21A6},
        {QStringLiteral("xtwoheadrightarrow"), 0x21A0},
        {QStringLiteral("xtwoheadleftarrow"), 0x219E},
        {QStringLiteral("xrightharpoonup"), 0x21C0},
        {QStringLiteral("xrightharpoondown"), 0x21C1},
        {QStringLiteral("xleftharpoonup"), 0x21BC},
        {QStringLiteral("xleftharpoondown"), 0x21BD},
        {QStringLiteral("xrightleftharpoons"), 0x21CC},
        {QStringLiteral("xleftrightharpoons"), 0x21CB},
    };
    return arrows.value(name, 0);
}

} // namespace

// Maps a command name, without its backslash, to the member function that parses it. The table is
// filled once, on the first call, and then shared by all parsers, so handlers must keep their
// state in the parser and not in the table. Since QHash::insert replaces an existing entry, a name
// added by two of the groups keeps the handler of the later one, which makes the order of these
// calls matter.
const QHash<QString, MathParser::Handler>& MathParser::handlers() {
    static const QHash<QString, Handler> table = [] {
        QHash<QString, Handler> t;
        addHandlers(t);
        addBoxHandlers(t);
        addFontHandlers(t);
        addFractionHandlers(t);
        addSpacingHandlers(t);
        addTextHandlers(t);
        return t;
    }();
    return table;
}

// Several names may share one handler. The handler is given the name as written, and tells the
// variants apart by comparing it, so a new name added to a row also needs a look at the
// comparisons in its handler: many of them end in a default branch that would silently take it.
void MathParser::addHandlers(QHash<QString, Handler>& t) {
    const auto add = [&t](std::initializer_list<const char*> names, Handler handler) {
        for (const char* name : names) {
            t.insert(QString::fromLatin1(name), handler);
        }
    };
    add({"operatorname", "operatorname*"}, &MathParser::operatorName);
    add({"bmod", "pmod", "mod", "pod"}, &MathParser::modCommand);
    add({"limits", "nolimits", "displaylimits"}, &MathParser::limitsCommand);
    add({"sqrt"}, &MathParser::sqrtCommand);
    add({"root"}, &MathParser::rootCommand);
    // \right and \middle are registered so that a stray one gives a clear error. Those that belong
    // to a \left are read by the loop in leftCommand and do not come through this table.
    add({"left", "right", "middle"}, &MathParser::leftCommand);
    add({"big", "Big", "bigg", "Bigg", "bigl", "Bigl", "biggl", "Biggl", "bigr", "Bigr", "biggr", "Biggr",
         "bigm", "Bigm", "biggm", "Biggm"},
        &MathParser::bigCommand);
    add({"skew"}, &MathParser::skewCommand);
    add({"overline", "underline", "underbar"}, &MathParser::barCommand);
    add({"overbrace", "underbrace", "overparen", "underparen", "overbracket", "underbracket"},
        &MathParser::braceCommand);
    add({"overset", "underset", "stackrel", "overunderset", "stackbin"}, &MathParser::stackCommand);
    // Each of these names needs its code point in extensibleArrow.
    add({"xrightarrow", "xleftarrow", "xleftrightarrow", "xRightarrow", "xLeftarrow", "xLeftrightarrow",
         "xhookrightarrow", "xhookleftarrow", "xmapsto", "xtwoheadrightarrow", "xtwoheadleftarrow",
         "xrightharpoonup", "xrightharpoondown", "xleftharpoonup", "xleftharpoondown", "xrightleftharpoons",
         "xleftrightharpoons"},
        &MathParser::arrowCommand);
    add({"mathop", "mathrel", "mathbin", "mathord", "mathopen", "mathclose", "mathpunct", "mathinner"},
        &MathParser::classCommand);
    add({"sideset"}, &MathParser::sidesetCommand);
    add({"not"}, &MathParser::notCommand);
    add({"label", "nonumber", "notag", "leftroot", "uproot"}, &MathParser::ignoredCommand);
    add({"color", "textcolor"}, &MathParser::colorCommand);
    add({"tag", "tag*"}, &MathParser::tagCommand);
    add({"mathchoice"}, &MathParser::choiceCommand);
    add({"injlim", "projlim", "varliminf", "varlimsup", "varinjlim", "varprojlim", "idotsint"},
        &MathParser::limitNameCommand);
    add({"begin", "end"}, &MathParser::beginCommand);
    add({"matrix", "pmatrix", "bordermatrix", "cases", "array", "eqalign", "eqalignno", "leqalignno",
         "displaylines", "substack"},
        &MathParser::plainArrayCommand);
    add({"shoveleft", "shoveright"}, &MathParser::shoveCommand);
}

// Appends the atom of a named symbol. The name must be one that MathSymbols::symbol finds, because
// the result is dereferenced at once; no argument is read, so the command cannot fail.
bool MathParser::symbolCommand(const QString& name, MathList& list) {
    const MathSymbol* symbol = MathSymbols::symbol(name);
    MathAtom atom = MathAtoms::character(symbol->codepoint, symbol->mathClass, m_alphabet);
    atom.largeOperator = symbol->largeOperator;
    // The values of `limits` are those limitsCommand sets: 1 puts scripts above and below in all
    // styles, 0 puts them beside, and -1 puts them above and below in display style and beside
    // elsewhere.
    atom.limits = symbol->limitsInDisplay ? -1 : 0;
    list.push_back(std::move(atom));
    return true;
}

// Like symbolCommand, but for operators written as a word. The name must be known to
// MathSymbols::function. The whole word becomes one Op atom, so scripts that follow belong to the
// word and not to its last letter.
bool MathParser::functionCommand(const QString& name, MathList& list) {
    const MathFunction* function = MathSymbols::function(name);
    MathAtom atom = MathAtoms::text(QString::fromUtf8(function->text), MathClass::Op);
    atom.limits = function->limits ? -1 : 0;
    list.push_back(std::move(atom));
    return true;
}

// The argument is parsed as ordinary math, straight into the body of an Op group, with the
// alphabet switched to Roman. The starred form takes limits in display style, the plain form sets
// its scripts beside the name.
bool MathParser::operatorName(const QString& name, MathList& list) {
    MathAtom atom = MathAtoms::group({}, MathClass::Op);
    atom.limits = name.endsWith(QLatin1Char('*')) ? -1 : 0;
    const MathAlphabet saved = m_alphabet;
    m_alphabet = MathAlphabet::Roman;
    const bool parsed = parseArgument(atom.body);
    // Restored before the result is tested, so that a failed argument does not leave the parser in
    // the Roman alphabet.
    m_alphabet = saved;
    if (!parsed) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// amsmath's \bmod, \mod, \pod and \pmod: their space before is 18 mu in display and less elsewhere,
// which only the layout knows, hence a choice.
bool MathParser::modCommand(const QString& name, MathList& list) {
    if (name == QLatin1String("bmod")) {
        // amsmath: 5 mu on each side in every style, the binary space taken back where it applies.
        MathAtom nonScript = MathAtoms::space(0);
        // As TeX's \nonscript, this cancels the space that follows it in script styles. In display
        // and text style the binary class adds 4 mu, the -4 removes it and 5 remains; in scripts
        // there is no binary space and the -4 is dropped, so 5 remains again. Each nonScript atom
        // must therefore stand directly before its -4.
        nonScript.nonScript = true;
        list.insert(list.end(), {nonScript, MathAtoms::space(-4, true), MathAtoms::space(5, true),
                                 MathAtoms::text(QStringLiteral("mod"), MathClass::Bin),
                                 MathAtoms::space(5, true), nonScript, MathAtoms::space(-4, true)});
        return true;
    }
    // \mod, \pod and \pmod share the rest. The argument is read before anything is appended, so a
    // failure leaves the list as it was.
    MathList argument;
    if (!parseArgument(argument)) {
        return false;
    }
    const bool mod = name == QLatin1String("mod");
    MathAtom choice;
    choice.kind = MathAtom::Kind::Choice;
    // The space before is 18 mu in display for all three; elsewhere it is 12 mu for \mod and 8 mu
    // for \pod and \pmod.
    const double inlineSpace = mod ? 12 : 8;
    // One part for each style, in the order of \mathchoice: display, text, script, scriptscript.
    choice.parts = {{MathAtoms::space(18, true)},
                    {MathAtoms::space(inlineSpace, true)},
                    {MathAtoms::space(inlineSpace, true)},
                    {MathAtoms::space(inlineSpace, true)}};
    list.push_back(std::move(choice));
    // \mod n has no parentheses: the word, 6 mu, then the argument.
    if (mod) {
        list.push_back(MathAtoms::text(QStringLiteral("mod")));
        list.push_back(MathAtoms::space(6, true));
        list.push_back(MathAtoms::group(std::move(argument)));
        return true;
    }
    list.push_back(MathAtoms::character('(', MathClass::Open));
    // \pmod{n} gives (mod n), while \pod{n} gives just (n).
    if (name == QLatin1String("pmod")) {
        list.push_back(MathAtoms::text(QStringLiteral("mod")));
        list.push_back(MathAtoms::space(6, true));
    }
    list.push_back(MathAtoms::group(std::move(argument)));
    list.push_back(MathAtoms::character(')', MathClass::Close));
    return true;
}

// Reads no argument: it changes the atom appended last, so it has to come directly after its
// operator. At the start of a list, or after an atom of another class, it is an error.
bool MathParser::limitsCommand(const QString& name, MathList& list) {
    if (list.empty() || list.back().mathClass != MathClass::Op) {
        return fail(QStringLiteral("\\%1 must follow an operator").arg(name));
    }
    list.back().limits = name == QLatin1String("limits") ? 1 : name == QLatin1String("nolimits") ? 0 : -1;
    return true;
}

// \sqrt[3]{x} puts the degree 3 in `second` and the radicand x in `body`, the same shape that
// rootCommand builds. parseOptional needs hasDegree as an output, but nothing here reads it.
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

// Plain TeX's \root degree \of radicand.
bool MathParser::rootCommand(const QString&, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Radical;
    // The degree is parsed by the loop below and not by parseArgument, so this level of nesting is
    // counted here. The guard lives until the function returns and covers the radicand too.
    DepthGuard guard(*this);
    if (!guard.ok()) {
        return false;
    }
    // Gathers the degree piece by piece until \of. For \root 3 \of x, the first turn adds 3 to
    // `second`, the second turn finds \of and leaves the loop, and x is then read as the body.
    while (true) {
        skipSpaces();
        if (atEnd()) {
            return fail(QStringLiteral("\\root without \\of"));
        }
        // Tested before parseCharacter, so that \of ends the degree and is not parsed as a part of
        // it.
        if (peekCommand("of")) {
            // The backslash and the two letters of \of.
            m_pos += 3;
            break;
        }
        // A closing brace or an & belongs to the enclosing group or array row, so it is left
        // unread and the missing \of is reported.
        if (peek() == '}' || peek() == '&' || !parseCharacter(peek(), atom.second)) {
            return fail(QStringLiteral("\\root without \\of"));
        }
    }
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// Parses from \left to its \right into one Fenced atom, with a part for each stretch between
// delimiters. There is always one delimiter more than there are parts: \left( a \middle| b \right)
// gives three delimiters and two parts.
bool MathParser::leftCommand(const QString& name, MathList& list) {
    if (name != QLatin1String("left")) {
        return fail(QStringLiteral("\\%1 without \\left").arg(name));
    }
    // Fences can nest through parseList below, which may come back here for an inner \left; the
    // guard bounds that recursion.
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
    // Each turn reads one part, the command that ended it and that command's delimiter. \middle
    // goes round again, \right ends the atom.
    while (true) {
        MathList part;
        if (!parseList(Stop::Right, part)) {
            return false;
        }
        atom.parts.push_back(std::move(part));
        // parseList stops in front of the closing command without reading it, and readCommandName
        // expects to start at the name.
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
    // Compared without the suffix, so \biggl, \biggr and \biggm all have the 2 steps of \bigg.
    // Taking off the last letter is unambiguous because none of the four base names ends in l, r
    // or m.
    const double steps = base == QLatin1String("big")    ? 1.0
                         : base == QLatin1String("Big")  ? 1.5
                         : base == QLatin1String("bigg") ? 2.0
                                                         : 2.5;
    atom.size = steps;
    const QChar suffix = name.back();
    // An equal base means there was no suffix, which gives an ordinary atom. Otherwise l opens, r
    // closes and m is spaced as a relation.
    atom.mathClass = base == name                 ? MathClass::Ord
                     : suffix == QLatin1Char('l') ? MathClass::Open
                     : suffix == QLatin1Char('r') ? MathClass::Close
                                                  : MathClass::Rel;
    list.push_back(std::move(atom));
    return true;
}

// The name must be one that MathSymbols::accent finds, as the result is dereferenced at once. Code
// point, stretching and side come from its entry; the argument becomes the body.
bool MathParser::accentCommand(const QString& name, MathList& list) {
    const MathAccentInfo* accent = MathSymbols::accent(name);
    MathAtom atom;
    atom.kind = MathAtom::Kind::Accent;
    atom.codepoint = accent->codepoint;
    atom.stretchy = accent->stretchy;
    atom.under = accent->under;
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// \skew{n}\hat{A}: the accent moved right by n mu.
bool MathParser::skewCommand(const QString&, MathList& list) {
    // The amount is a bare number, so it is read as raw text and given its unit before parsing:
    // {3} is handed on as "3mu".
    QString amount;
    if (!readRawArgument(amount)) {
        return false;
    }
    double mu = 0;
    if (!parseDimensionText(amount.trimmed() + QStringLiteral("mu"), mu)) {
        return false;
    }
    MathList accented;
    if (!parseArgument(accented)) {
        return false;
    }
    // The shift is stored in the accent atom itself, so the argument has to come out as exactly
    // one atom of that kind.
    if (accented.size() != 1 || accented.front().kind != MathAtom::Kind::Accent) {
        return fail(QStringLiteral("\\skew must precede an accent"));
    }
    accented.front().shiftX = mu;
    list.push_back(std::move(accented.front()));
    return true;
}

bool MathParser::barCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Bar;
    atom.under = name != QLatin1String("overline");
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::braceCommand(const QString& name, MathList& list) {
    static const QHash<QString, char32_t> braces = {
        {QStringLiteral("overbrace"), 0x23DE},   {QStringLiteral("underbrace"), 0x23DF},
        {QStringLiteral("overparen"), 0x23DC},   {QStringLiteral("underparen"), 0x23DD},
        {QStringLiteral("overbracket"), 0x23B4}, {QStringLiteral("underbracket"), 0x23B5},
    };
    MathAtom atom;
    atom.kind = MathAtom::Kind::Brace;
    atom.under = name.startsWith(QLatin1String("under"));
    // A name missing from the table would give code point 0, so the table and the row in
    // addHandlers must change together.
    atom.codepoint = braces.value(name);
    atom.limits = 1; // its label is set as a limit
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// \overset{a}{x}, \underset{b}{x}, \overunderset{a}{b}{x}, \stackrel{a}{=} and MathJax's
// \stackbin[b]{a}{x}: `second` is set above `body`, the first of `parts` below it.
bool MathParser::stackCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Stack;
    MathList below;
    // For \stackbin this starts as false and parseOptional sets it, depending on whether a
    // bracketed argument is there.
    bool hasBelow = name == QLatin1String("underset") || name == QLatin1String("overunderset");
    if (name == QLatin1String("stackbin") && !parseOptional(below, hasBelow)) {
        return false;
    }
    if (name != QLatin1String("underset") && !parseArgument(atom.second)) {
        return false;
    }
    if ((name == QLatin1String("underset") || name == QLatin1String("overunderset")) &&
        !parseArgument(below)) {
        return false;
    }
    if (!parseArgument(atom.body)) {
        return false;
    }
    // An empty `parts` means that nothing is set below.
    if (hasBelow) {
        atom.parts.push_back(std::move(below));
    }
    // With a single base free of scripts, the stack takes over its class, so \overset{a}{=} is
    // spaced as a bare = would be. Several atoms, or one with scripts, make an ordinary atom;
    // \stackrel and \stackbin fix the class whatever the base is.
    const bool single = atom.body.size() == 1 && !atom.body.front().hasSup && !atom.body.front().hasSub;
    atom.mathClass = name == QLatin1String("stackrel")   ? MathClass::Rel
                     : name == QLatin1String("stackbin") ? MathClass::Bin
                     : single                            ? atom.body.front().mathClass
                                                         : MathClass::Ord;
    list.push_back(std::move(atom));
    return true;
}

// \xrightarrow[b]{a} sets a above the arrow and b below. Here `second` holds the lower text and
// `body` the upper one, unlike in stackCommand, where `second` is above.
bool MathParser::arrowCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Arrow;
    atom.mathClass = MathClass::Rel;
    atom.codepoint = extensibleArrow(name);
    bool hasBelow = false;
    if (!parseOptional(atom.second, hasBelow) || !parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// \mathop, \mathrel… set their argument as an atom of that class; a lone character keeps being a
// character (\mathop{\sum} is still a large operator).
bool MathParser::classCommand(const QString& name, MathList& list) {
    static const QHash<QString, MathClass> classes = {
        {QStringLiteral("mathop"), MathClass::Op},       {QStringLiteral("mathrel"), MathClass::Rel},
        {QStringLiteral("mathbin"), MathClass::Bin},     {QStringLiteral("mathord"), MathClass::Ord},
        {QStringLiteral("mathopen"), MathClass::Open},   {QStringLiteral("mathclose"), MathClass::Close},
        {QStringLiteral("mathpunct"), MathClass::Punct}, {QStringLiteral("mathinner"), MathClass::Inner},
    };
    MathList body;
    if (!parseArgument(body)) {
        return false;
    }
    const MathClass mathClass = classes.value(name);
    // A character with scripts of its own is wrapped in a group like any longer argument, so that
    // scripts written after the command attach to the group and do not mix with the inner ones.
    MathAtom atom = body.size() == 1 && body.front().kind == MathAtom::Kind::Char && !body.front().hasSup &&
                            !body.front().hasSub
                        ? std::move(body.front())
                        : MathAtoms::group(std::move(body));
    atom.mathClass = mathClass;
    if (mathClass == MathClass::Op) {
        atom.limits = -1;
        // A lone character as an operator is centred on the axis, as TeX centres operator symbols.
        atom.largeOperator = atom.kind == MathAtom::Kind::Char;
    }
    list.push_back(std::move(atom));
    return true;
}

// amsmath's \sideset{pre}{post}\sum: scripts before and after an operator, which keeps its limits.
bool MathParser::sidesetCommand(const QString&, MathList& list) {
    // For \sideset{_a}{_b}\sum, the result is an outer operator whose body holds the atoms of _a
    // followed by the sum, and the sum itself carries the subscript b.
    MathList pre;
    MathList post;
    MathList operatorList;
    if (!parseGroupArgument(pre) || !parseGroupArgument(post) || !parseArgument(operatorList)) {
        return false;
    }
    MathAtom op = operatorList.size() == 1 ? std::move(operatorList.front())
                                           : MathAtoms::group(std::move(operatorList), MathClass::Op);
    // Only the scripts of `post` are taken over. They are added after those the operator already
    // has, and scripts from several atoms run together in one list.
    for (const MathAtom& scripts : post) {
        op.hasSup = op.hasSup || scripts.hasSup;
        op.hasSub = op.hasSub || scripts.hasSub;
        op.sup.insert(op.sup.end(), scripts.sup.begin(), scripts.sup.end());
        op.sub.insert(op.sub.end(), scripts.sub.begin(), scripts.sub.end());
    }
    // The two limits settings work as a pair: 0 keeps the side scripts beside the inner operator,
    // while -1 on the outer group lets scripts written after the whole construction become limits
    // in display style.
    op.limits = 0;
    MathAtom result = MathAtoms::group({}, MathClass::Op);
    result.body = std::move(pre);
    result.body.push_back(std::move(op));
    result.limits = -1;
    list.push_back(std::move(result));
    return true;
}

// \not before a relation with a negated form takes that form; before anything else it lays the
// font's long solidus over it.
bool MathParser::notCommand(const QString&, MathList& list) {
    MathList next;
    if (!parseArgument(next)) {
        return false;
    }
    // \not\in becomes the single character 0x2209. The character must be alone in the argument; a
    // longer one takes the overlay below.
    if (next.size() == 1 && next.front().kind == MathAtom::Kind::Char &&
        negated(next.front().codepoint) != 0) {
        next.front().codepoint = negated(next.front().codepoint);
        next.front().mathClass = MathClass::Rel;
        list.push_back(std::move(next.front()));
        return true;
    }
    MathAtom crossed;
    crossed.kind = MathAtom::Kind::Accent;
    crossed.codepoint = 0x0338; // the long solidus overlay
    crossed.lap = 'c';          // laid over the middle of what follows
    // The result is spaced as a relation whatever it covers.
    crossed.mathClass = MathClass::Rel;
    crossed.body = std::move(next);
    list.push_back(std::move(crossed));
    return true;
}

// Adds nothing to the list. \nonumber and \notag have no argument; the others have one that must
// be consumed, or it would be typeset as math. It is read raw, so a label such as eq_a^b does not
// have to be valid math.
bool MathParser::ignoredCommand(const QString& name, MathList&) {
    if (name == QLatin1String("nonumber") || name == QLatin1String("notag")) {
        return true;
    }
    QString ignored;
    return readRawArgument(ignored);
}

// The colour name has to be present but is not used. \color{red} adds no atom and what follows is
// parsed as usual; \textcolor{red}{x} adds x as a group.
bool MathParser::colorCommand(const QString& name, MathList& list) {
    QString colour;
    if (!readRawGroup(colour)) {
        return false;
    }
    if (name == QLatin1String("color")) {
        return true;
    }
    MathAtom atom = MathAtoms::group({});
    if (!parseGroupArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// The tag goes into the parser's own m_tag and not into the list, since it belongs to the formula
// as a whole. A later tag replaces an earlier one, and an empty tag still sets m_hasTag. Both
// forms, with and without the star, are stored alike.
bool MathParser::tagCommand(const QString&, MathList&) {
    m_tag.clear();
    m_hasTag = true;
    return parseText(MathTextFace::Upright, m_tag);
}

bool MathParser::choiceCommand(const QString&, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Choice;
    // All four groups are required, in the order display, text, script, scriptscript that
    // modCommand also uses.
    atom.parts.resize(4);
    for (MathList& part : atom.parts) {
        if (!parseGroupArgument(part)) {
            return false;
        }
    }
    list.push_back(std::move(atom));
    return true;
}

// amsmath's operators made of a name and a mark: inj lim, proj lim, lim with a bar or an arrow, and
// the multiple integral ∫⋯∫.
bool MathParser::limitNameCommand(const QString& name, MathList& list) {
    MathAtom atom = MathAtoms::group({}, MathClass::Op);
    // Set on the outer group, so that a subscript goes below the whole construction, including its
    // bar or arrow, in display style.
    atom.limits = -1;
    if (name == QLatin1String("idotsint")) {
        MathAtom integral = MathAtoms::character(0x222B, MathClass::Op);
        integral.largeOperator = true;
        // The same integral atom is copied to both ends, and the -2 mu on each side draw the dots
        // closer to it.
        atom.body = {integral, MathAtoms::space(-2, true), MathAtoms::character(0x22EF, MathClass::Ord),
                     MathAtoms::space(-2, true), integral};
        list.push_back(std::move(atom));
        return true;
    }
    if (name == QLatin1String("injlim") || name == QLatin1String("projlim")) {
        // One text atom, with a thin space (U+2009) between the two words.
        atom.body = {MathAtoms::text(name == QLatin1String("injlim") ? QStringLiteral("inj\u2009lim")
                                                                     : QStringLiteral("proj\u2009lim"))};
        list.push_back(std::move(atom));
        return true;
    }
    MathAtom marked;
    marked.body = {MathAtoms::text(QStringLiteral("lim"))};
    if (name == QLatin1String("varliminf") || name == QLatin1String("varlimsup")) {
        // \varliminf has its bar below and \varlimsup above.
        marked.kind = MathAtom::Kind::Bar;
        marked.under = name == QLatin1String("varliminf");
    } else {
        marked.kind = MathAtom::Kind::Accent;
        marked.under = true;
        marked.stretchy = true;
        // An arrow below pointing right for \varinjlim and left for \varprojlim; it is stretchy so
        // that it can span the word.
        marked.codepoint = name == QLatin1String("varinjlim") ? 0x20EF : 0x20EE;
    }
    atom.body = {std::move(marked)};
    list.push_back(std::move(atom));
    return true;
}

} // namespace parlane
