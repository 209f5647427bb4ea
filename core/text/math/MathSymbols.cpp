#include "text/math/MathSymbols.h"

#include <QHash>
#include <QString>

namespace parlane {

namespace {

struct SymbolRow {
    const char* name;
    char32_t codepoint;
    MathClass mathClass;
    int operatorKind = 0; // 1 large operator with limits in display, 2 large operator without
};

using C = MathClass;

// Symbols by class; names follow LaTeX and amssymb.
const SymbolRow kSymbols[] = {
    // Greek, lower case (italic in math) and upper case (upright); the var forms.
    {"alpha", 0x3B1, C::Ord},
    {"beta", 0x3B2, C::Ord},
    {"gamma", 0x3B3, C::Ord},
    {"delta", 0x3B4, C::Ord},
    {"epsilon", 0x3F5, C::Ord},
    {"varepsilon", 0x3B5, C::Ord},
    {"zeta", 0x3B6, C::Ord},
    {"eta", 0x3B7, C::Ord},
    {"theta", 0x3B8, C::Ord},
    {"vartheta", 0x3D1, C::Ord},
    {"iota", 0x3B9, C::Ord},
    {"kappa", 0x3BA, C::Ord},
    {"varkappa", 0x3F0, C::Ord},
    {"lambda", 0x3BB, C::Ord},
    {"mu", 0x3BC, C::Ord},
    {"nu", 0x3BD, C::Ord},
    {"xi", 0x3BE, C::Ord},
    {"omicron", 0x3BF, C::Ord},
    {"pi", 0x3C0, C::Ord},
    {"varpi", 0x3D6, C::Ord},
    {"rho", 0x3C1, C::Ord},
    {"varrho", 0x3F1, C::Ord},
    {"sigma", 0x3C3, C::Ord},
    {"varsigma", 0x3C2, C::Ord},
    {"tau", 0x3C4, C::Ord},
    {"upsilon", 0x3C5, C::Ord},
    {"phi", 0x3D5, C::Ord},
    {"varphi", 0x3C6, C::Ord},
    {"chi", 0x3C7, C::Ord},
    {"psi", 0x3C8, C::Ord},
    {"omega", 0x3C9, C::Ord},
    {"digamma", 0x3DD, C::Ord},
    {"Gamma", 0x393, C::Ord},
    {"Delta", 0x394, C::Ord},
    {"Theta", 0x398, C::Ord},
    {"Lambda", 0x39B, C::Ord},
    {"Xi", 0x39E, C::Ord},
    {"Pi", 0x3A0, C::Ord},
    {"Sigma", 0x3A3, C::Ord},
    {"Upsilon", 0x3A5, C::Ord},
    {"Phi", 0x3A6, C::Ord},
    {"Psi", 0x3A8, C::Ord},
    {"Omega", 0x3A9, C::Ord},
    {"varGamma", 0x1D6E4, C::Ord},
    {"varDelta", 0x1D6E5, C::Ord},
    {"varTheta", 0x1D6E9, C::Ord},
    {"varLambda", 0x1D6EC, C::Ord},
    {"varXi", 0x1D6EF, C::Ord},
    {"varPi", 0x1D6F1, C::Ord},
    {"varSigma", 0x1D6F4, C::Ord},
    {"varUpsilon", 0x1D6F6, C::Ord},
    {"varPhi", 0x1D6F7, C::Ord},
    {"varPsi", 0x1D6F9, C::Ord},
    {"varOmega", 0x1D6FA, C::Ord},
    // Binary operators.
    {"pm", 0xB1, C::Bin},
    {"mp", 0x2213, C::Bin},
    {"times", 0xD7, C::Bin},
    {"div", 0xF7, C::Bin},
    {"cdot", 0x22C5, C::Bin},
    {"ast", 0x2217, C::Bin},
    {"star", 0x22C6, C::Bin},
    {"circ", 0x2218, C::Bin},
    {"bullet", 0x2219, C::Bin},
    {"cap", 0x2229, C::Bin},
    {"cup", 0x222A, C::Bin},
    {"setminus", 0x2216, C::Bin},
    {"smallsetminus", 0x2216, C::Bin},
    {"wedge", 0x2227, C::Bin},
    {"land", 0x2227, C::Bin},
    {"vee", 0x2228, C::Bin},
    {"lor", 0x2228, C::Bin},
    {"oplus", 0x2295, C::Bin},
    {"ominus", 0x2296, C::Bin},
    {"otimes", 0x2297, C::Bin},
    {"oslash", 0x2298, C::Bin},
    {"odot", 0x2299, C::Bin},
    {"uplus", 0x228E, C::Bin},
    {"sqcap", 0x2293, C::Bin},
    {"sqcup", 0x2294, C::Bin},
    {"dagger", 0x2020, C::Bin},
    {"ddagger", 0x2021, C::Bin},
    {"amalg", 0x2A3F, C::Bin},
    {"diamond", 0x22C4, C::Bin},
    {"bigcirc", 0x25EF, C::Bin},
    {"triangleleft", 0x25C1, C::Bin},
    {"triangleright", 0x25B7, C::Bin},
    {"wr", 0x2240, C::Bin},
    {"ltimes", 0x22C9, C::Bin},
    {"rtimes", 0x22CA, C::Bin},
    {"boxplus", 0x229E, C::Bin},
    {"boxtimes", 0x22A0, C::Bin},
    // Relations.
    {"le", 0x2264, C::Rel},
    {"leq", 0x2264, C::Rel},
    {"ge", 0x2265, C::Rel},
    {"geq", 0x2265, C::Rel},
    {"leqslant", 0x2A7D, C::Rel},
    {"geqslant", 0x2A7E, C::Rel},
    {"ne", 0x2260, C::Rel},
    {"neq", 0x2260, C::Rel},
    {"equiv", 0x2261, C::Rel},
    {"approx", 0x2248, C::Rel},
    {"approxeq", 0x224A, C::Rel},
    {"sim", 0x223C, C::Rel},
    {"simeq", 0x2243, C::Rel},
    {"cong", 0x2245, C::Rel},
    {"propto", 0x221D, C::Rel},
    {"ll", 0x226A, C::Rel},
    {"gg", 0x226B, C::Rel},
    {"subset", 0x2282, C::Rel},
    {"supset", 0x2283, C::Rel},
    {"subseteq", 0x2286, C::Rel},
    {"supseteq", 0x2287, C::Rel},
    {"subsetneq", 0x228A, C::Rel},
    {"supsetneq", 0x228B, C::Rel},
    {"sqsubseteq", 0x2291, C::Rel},
    {"sqsupseteq", 0x2292, C::Rel},
    {"in", 0x2208, C::Rel},
    {"ni", 0x220B, C::Rel},
    {"notin", 0x2209, C::Rel},
    {"perp", 0x27C2, C::Rel},
    {"parallel", 0x2225, C::Rel},
    {"nparallel", 0x2226, C::Rel},
    {"mid", 0x2223, C::Rel},
    {"nmid", 0x2224, C::Rel},
    {"prec", 0x227A, C::Rel},
    {"succ", 0x227B, C::Rel},
    {"preceq", 0x2AAF, C::Rel},
    {"succeq", 0x2AB0, C::Rel},
    {"asymp", 0x224D, C::Rel},
    {"doteq", 0x2250, C::Rel},
    {"models", 0x22A7, C::Rel},
    {"vdash", 0x22A2, C::Rel},
    {"dashv", 0x22A3, C::Rel},
    {"vDash", 0x22A8, C::Rel},
    {"bowtie", 0x22C8, C::Rel},
    {"smile", 0x2323, C::Rel},
    {"frown", 0x2322, C::Rel},
    {"lesssim", 0x2272, C::Rel},
    {"gtrsim", 0x2273, C::Rel},
    {"triangleq", 0x225C, C::Rel},
    {"coloneqq", 0x2254, C::Rel},
    {"nsim", 0x2241, C::Rel},
    {"ncong", 0x2247, C::Rel},
    {"nleq", 0x2270, C::Rel},
    {"ngeq", 0x2271, C::Rel},
    {"nless", 0x226E, C::Rel},
    {"ngtr", 0x226F, C::Rel},
    {"nsubseteq", 0x2288, C::Rel},
    {"therefore", 0x2234, C::Rel},
    {"because", 0x2235, C::Rel},
    {"lessgtr", 0x2276, C::Rel},
    // Arrows.
    {"to", 0x2192, C::Rel},
    {"rightarrow", 0x2192, C::Rel},
    {"leftarrow", 0x2190, C::Rel},
    {"gets", 0x2190, C::Rel},
    {"leftrightarrow", 0x2194, C::Rel},
    {"Rightarrow", 0x21D2, C::Rel},
    {"Leftarrow", 0x21D0, C::Rel},
    {"Leftrightarrow", 0x21D4, C::Rel},
    {"implies", 0x27F9, C::Rel},
    {"impliedby", 0x27F8, C::Rel},
    {"iff", 0x27FA, C::Rel},
    {"mapsto", 0x21A6, C::Rel},
    {"longmapsto", 0x27FC, C::Rel},
    {"longrightarrow", 0x27F6, C::Rel},
    {"longleftarrow", 0x27F5, C::Rel},
    {"longleftrightarrow", 0x27F7, C::Rel},
    {"Longrightarrow", 0x27F9, C::Rel},
    {"Longleftarrow", 0x27F8, C::Rel},
    {"Longleftrightarrow", 0x27FA, C::Rel},
    {"uparrow", 0x2191, C::Rel},
    {"downarrow", 0x2193, C::Rel},
    {"updownarrow", 0x2195, C::Rel},
    {"Uparrow", 0x21D1, C::Rel},
    {"Downarrow", 0x21D3, C::Rel},
    {"Updownarrow", 0x21D5, C::Rel},
    {"nearrow", 0x2197, C::Rel},
    {"searrow", 0x2198, C::Rel},
    {"swarrow", 0x2199, C::Rel},
    {"nwarrow", 0x2196, C::Rel},
    {"hookrightarrow", 0x21AA, C::Rel},
    {"hookleftarrow", 0x21A9, C::Rel},
    {"rightleftharpoons", 0x21CC, C::Rel},
    {"leftrightharpoons", 0x21CB, C::Rel},
    {"rightharpoonup", 0x21C0, C::Rel},
    {"leftharpoonup", 0x21BC, C::Rel},
    {"rightharpoondown", 0x21C1, C::Rel},
    {"leftharpoondown", 0x21BD, C::Rel},
    {"leadsto", 0x21DD, C::Rel},
    {"rightrightarrows", 0x21C9, C::Rel},
    {"leftleftarrows", 0x21C7, C::Rel},
    {"twoheadrightarrow", 0x21A0, C::Rel},
    {"rightsquigarrow", 0x21DD, C::Rel},
    // Ordinary symbols.
    {"infty", 0x221E, C::Ord},
    {"partial", 0x2202, C::Ord},
    {"nabla", 0x2207, C::Ord},
    {"forall", 0x2200, C::Ord},
    {"exists", 0x2203, C::Ord},
    {"nexists", 0x2204, C::Ord},
    {"emptyset", 0x2205, C::Ord},
    {"varnothing", 0x2205, C::Ord},
    {"neg", 0xAC, C::Ord},
    {"lnot", 0xAC, C::Ord},
    {"hbar", 0x210F, C::Ord},
    {"hslash", 0x210F, C::Ord},
    {"ell", 0x2113, C::Ord},
    {"Re", 0x211C, C::Ord},
    {"Im", 0x2111, C::Ord},
    {"aleph", 0x2135, C::Ord},
    {"beth", 0x2136, C::Ord},
    {"angle", 0x2220, C::Ord},
    {"measuredangle", 0x2221, C::Ord},
    {"prime", 0x2032, C::Ord},
    {"backprime", 0x2035, C::Ord},
    {"top", 0x22A4, C::Ord},
    {"bot", 0x22A5, C::Ord},
    {"triangle", 0x25B3, C::Ord},
    {"Box", 0x25A1, C::Ord},
    {"square", 0x25A1, C::Ord},
    {"blacksquare", 0x25A0, C::Ord},
    {"checkmark", 0x2713, C::Ord},
    {"clubsuit", 0x2663, C::Ord},
    {"diamondsuit", 0x2662, C::Ord},
    {"heartsuit", 0x2661, C::Ord},
    {"spadesuit", 0x2660, C::Ord},
    {"flat", 0x266D, C::Ord},
    {"natural", 0x266E, C::Ord},
    {"sharp", 0x266F, C::Ord},
    {"wp", 0x2118, C::Ord},
    {"imath", 0x1D6A4, C::Ord},
    {"jmath", 0x1D6A5, C::Ord},
    {"degree", 0xB0, C::Ord},
    {"surd", 0x221A, C::Ord},
    {"complement", 0x2201, C::Ord},
    {"mho", 0x2127, C::Ord},
    {"eth", 0xF0, C::Ord},
    {"S", 0xA7, C::Ord},
    {"P", 0xB6, C::Ord},
    {"colon", ':', C::Punct},
    {"vert", '|', C::Ord},
    {"Vert", 0x2016, C::Ord},
    {"|", 0x2016, C::Ord},
    {"backslash", '\\', C::Ord},
    {"dots", 0x2026, C::Inner},
    {"ldots", 0x2026, C::Inner},
    {"cdots", 0x22EF, C::Inner},
    {"vdots", 0x22EE, C::Ord},
    {"ddots", 0x22F1, C::Inner},
    {"dotsc", 0x2026, C::Inner},
    {"dotsb", 0x22EF, C::Inner},
    {"dotsm", 0x22EF, C::Inner},
    // Escaped characters.
    {"%", '%', C::Ord},
    {"$", '$', C::Ord},
    {"#", '#', C::Ord},
    {"&", '&', C::Ord},
    {"_", '_', C::Ord},
    {"{", '{', C::Open},
    {"}", '}', C::Close},
    // Delimiters by name.
    {"langle", 0x27E8, C::Open},
    {"rangle", 0x27E9, C::Close},
    {"lfloor", 0x230A, C::Open},
    {"rfloor", 0x230B, C::Close},
    {"lceil", 0x2308, C::Open},
    {"rceil", 0x2309, C::Close},
    {"lbrace", '{', C::Open},
    {"rbrace", '}', C::Close},
    {"lbrack", '[', C::Open},
    {"rbrack", ']', C::Close},
    {"lvert", '|', C::Open},
    {"rvert", '|', C::Close},
    {"lVert", 0x2016, C::Open},
    {"rVert", 0x2016, C::Close},
    // Large operators.
    {"sum", 0x2211, C::Op, 1},
    {"prod", 0x220F, C::Op, 1},
    {"coprod", 0x2210, C::Op, 1},
    {"bigcup", 0x22C3, C::Op, 1},
    {"bigcap", 0x22C2, C::Op, 1},
    {"bigoplus", 0x2A01, C::Op, 1},
    {"bigotimes", 0x2A02, C::Op, 1},
    {"bigodot", 0x2A00, C::Op, 1},
    {"bigvee", 0x22C1, C::Op, 1},
    {"bigwedge", 0x22C0, C::Op, 1},
    {"biguplus", 0x2A04, C::Op, 1},
    {"bigsqcup", 0x2A06, C::Op, 1},
    {"int", 0x222B, C::Op, 2},
    {"iint", 0x222C, C::Op, 2},
    {"iiint", 0x222D, C::Op, 2},
    {"oint", 0x222E, C::Op, 2},
    {"oiint", 0x222F, C::Op, 2},
};

struct FunctionRow {
    const char* name;
    MathFunction function;
};

const FunctionRow kFunctions[] = {
    {"sin", {"sin"}},
    {"cos", {"cos"}},
    {"tan", {"tan"}},
    {"cot", {"cot"}},
    {"sec", {"sec"}},
    {"csc", {"csc"}},
    {"sinh", {"sinh"}},
    {"cosh", {"cosh"}},
    {"tanh", {"tanh"}},
    {"coth", {"coth"}},
    {"arcsin", {"arcsin"}},
    {"arccos", {"arccos"}},
    {"arctan", {"arctan"}},
    {"exp", {"exp"}},
    {"log", {"log"}},
    {"ln", {"ln"}},
    {"lg", {"lg"}},
    {"dim", {"dim"}},
    {"ker", {"ker"}},
    {"deg", {"deg"}},
    {"arg", {"arg"}},
    {"hom", {"hom"}},
    {"det", {"det", true}},
    {"gcd", {"gcd", true}},
    {"Pr", {"Pr", true}},
    {"lim", {"lim", true}},
    {"max", {"max", true}},
    {"min", {"min", true}},
    {"sup", {"sup", true}},
    {"inf", {"inf", true}},
    {"liminf", {"lim\u2009inf", true}},
    {"limsup", {"lim\u2009sup", true}},
    {"argmax", {"arg\u2009max", true}},
    {"argmin", {"arg\u2009min", true}},
};

struct AccentRow {
    const char* name;
    MathAccentInfo accent;
};

const AccentRow kAccents[] = {
    {"hat", {0x302, false}},
    {"widehat", {0x302, true}},
    {"tilde", {0x303, false}},
    {"widetilde", {0x303, true}},
    {"bar", {0x304, false}},
    {"vec", {0x20D7, false}},
    {"overrightarrow", {0x2192, true}},
    {"overleftarrow", {0x2190, true}},
    {"dot", {0x307, false}},
    {"ddot", {0x308, false}},
    {"acute", {0x301, false}},
    {"grave", {0x300, false}},
    {"check", {0x30C, false}},
    {"widecheck", {0x30C, true}},
    {"breve", {0x306, false}},
    {"mathring", {0x30A, false}},
};

template <typename Row, typename Value, typename Get>
QHash<QString, Value> buildIndex(const Row* rows, std::size_t count, Get get) {
    QHash<QString, Value> index;
    index.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) {
        index.insert(QString::fromUtf8(rows[i].name), get(rows[i]));
    }
    return index;
}

const QHash<QString, MathSymbol>& symbolIndex() {
    static const QHash<QString, MathSymbol> index =
        buildIndex<SymbolRow, MathSymbol>(kSymbols, std::size(kSymbols), [](const SymbolRow& row) {
            return MathSymbol{row.codepoint, row.mathClass, row.operatorKind != 0, row.operatorKind == 1};
        });
    return index;
}

template <typename Value> const Value* lookup(const QHash<QString, Value>& index, QStringView name) {
    const auto found = index.constFind(name.toString());
    return found == index.constEnd() ? nullptr : &found.value();
}

} // namespace

const MathSymbol* MathSymbols::symbol(QStringView name) {
    return lookup(symbolIndex(), name);
}

const MathFunction* MathSymbols::function(QStringView name) {
    static const QHash<QString, MathFunction> index = buildIndex<FunctionRow, MathFunction>(
        kFunctions, std::size(kFunctions), [](const FunctionRow& row) { return row.function; });
    return lookup(index, name);
}

const MathAccentInfo* MathSymbols::accent(QStringView name) {
    static const QHash<QString, MathAccentInfo> index = buildIndex<AccentRow, MathAccentInfo>(
        kAccents, std::size(kAccents), [](const AccentRow& row) { return row.accent; });
    return lookup(index, name);
}

MathClass MathSymbols::classOfCharacter(char32_t codepoint) {
    switch (codepoint) {
    case '+':
    case '-':
    case '*':
    case 0x2212:
    case 0xB1:
    case 0xD7:
    case 0xF7:
        return MathClass::Bin;
    case '=':
    case '<':
    case '>':
    case ':':
    case 0x2264:
    case 0x2265:
    case 0x2260:
    case 0x2192:
        return MathClass::Rel;
    case ',':
    case ';':
        return MathClass::Punct;
    case '(':
    case '[':
        return MathClass::Open;
    case ')':
    case ']':
    case '!':
    case '?':
        return MathClass::Close;
    default:
        return MathClass::Ord;
    }
}

char32_t MathSymbols::mathCharacter(char32_t codepoint) {
    switch (codepoint) {
    case '-':
        return 0x2212;
    case '*':
        return 0x2217;
    case '\'':
        return 0x2032;
    default:
        return codepoint;
    }
}

} // namespace parlane
