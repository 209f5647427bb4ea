/*
 * Resolves LaTeX command names and typed characters to symbols, functions, accents and delimiters.
 * The lookups by name read hash tables that are built on first use from constant rows and then
 * left unchanged, so the pointers they return stay valid; an unknown name gives null, or 0 for a
 * delimiter. The symbol rows feed two tables, one by name and one by code point: the delimiter
 * table takes its code points from the first, and the class of a character falls back on the
 * second.
 */
#include "text/math/MathSymbols.h"

#include "text/math/MathSymbolTable.h"

#include <QHash>
#include <QString>

namespace parlane {

namespace {

struct FunctionRow {
    const char* name;
    MathFunction function;
};

// The flag after the text marks the functions TeX sets with limits below in display; where it is
// left out, as for sin, the default applies. U+2009 is a thin space, so \liminf prints as two
// words.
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

// Names can share a mark and differ in the flags: hat and widehat both use U+0302, and the first
// flag marks the accents that stretch with their base. The second is set for the three arrows that
// go under it.
const AccentRow kAccents[] = {
    {"hat", {0x302}},
    {"widehat", {0x302, true}},
    {"tilde", {0x303}},
    {"widetilde", {0x303, true}},
    {"bar", {0x304}},
    {"vec", {0x20D7}},
    {"overrightarrow", {0x20D7, true}},
    {"overleftarrow", {0x20D6, true}},
    {"overleftrightarrow", {0x20E1, true}},
    {"underrightarrow", {0x20EF, true, true}},
    {"underleftarrow", {0x20EE, true, true}},
    {"underleftrightarrow", {0x034D, true, true}},
    {"dot", {0x307}},
    {"ddot", {0x308}},
    {"dddot", {0x20DB}},
    {"ddddot", {0x20DC}},
    {"acute", {0x301}},
    {"grave", {0x300}},
    {"check", {0x30C}},
    {"widecheck", {0x30C, true}},
    {"breve", {0x306}},
    {"mathring", {0x30A}},
};

// `Value` cannot be deduced from the arguments, so callers name it. insert() replaces an earlier
// entry, so the later of two rows with one name would win.
template <typename Row, typename Value, typename Get>
QHash<QString, Value> buildIndex(const Row* rows, std::size_t count, Get get) {
    QHash<QString, Value> index;
    index.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) {
        index.insert(QString::fromUtf8(rows[i].name), get(rows[i]));
    }
    return index;
}

MathSymbol symbolOf(const MathSymbolTable::Row& row) {
    // operatorKind becomes two flags, large operator and limits in display: 1 gives true and true,
    // 2 gives true and false, 0 gives false for both.
    return MathSymbol{row.codepoint, row.mathClass, row.operatorKind != 0, row.operatorKind == 1};
}

const QHash<QString, MathSymbol>& symbolIndex() {
    static const QHash<QString, MathSymbol> index = [] {
        QHash<QString, MathSymbol> built;
        for (const auto rows : {MathSymbolTable::latexRows(), MathSymbolTable::amsRows()}) {
            for (const MathSymbolTable::Row& row : rows) {
                built.insert(QString::fromUtf8(row.name), symbolOf(row));
            }
        }
        return built;
    }();
    return index;
}

// Characters typed as themselves, with the class of the first symbol that stands for them.
const QHash<char32_t, MathSymbol>& characterIndex() {
    static const QHash<char32_t, MathSymbol> index = [] {
        QHash<char32_t, MathSymbol> built;
        for (const auto rows : {MathSymbolTable::latexRows(), MathSymbolTable::amsRows()}) {
            for (const MathSymbolTable::Row& row : rows) {
                // ASCII is left out, so symbolOfCharacter gives null for "+". The contains() test
                // keeps the first row of a code point, which puts LaTeX's rows ahead of the ams
                // ones; insert() alone would keep the last.
                if (row.codepoint > 0x7F && !built.contains(row.codepoint)) {
                    built.insert(row.codepoint, symbolOf(row));
                }
            }
        }
        return built;
    }();
    return index;
}

template <typename Value> const Value* lookup(const QHash<QString, Value>& index, QStringView name) {
    const auto found = index.constFind(name.toString());
    // The pointer leads into the hash, so `index` must outlive its users and stay unchanged once
    // built, as the static tables here do.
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

const MathSymbol* MathSymbols::symbolOfCharacter(char32_t codepoint) {
    const auto found = characterIndex().constFind(codepoint);
    return found == characterIndex().constEnd() ? nullptr : &found.value();
}

char32_t MathSymbols::delimiter(QStringView name) {
    // The named symbols TeX gives a delimiter code: fences, bars, floors and ceilings, arrows, corners.
    static const QHash<QString, char32_t> delimiters = [] {
        QHash<QString, char32_t> built;
        for (const char* delimiterName :
             {"{",         "}",           "|",         "langle",    "rangle",      "lfloor",     "rfloor",
              "lceil",     "rceil",       "lbrace",    "rbrace",    "lbrack",      "rbrack",     "vert",
              "Vert",      "lvert",       "rvert",     "lVert",     "rVert",       "backslash",  "uparrow",
              "downarrow", "updownarrow", "Uparrow",   "Downarrow", "Updownarrow", "lmoustache", "rmoustache",
              "lgroup",    "rgroup",      "arrowvert", "Arrowvert", "bracevert",   "ulcorner",   "urcorner",
              "llcorner",  "lrcorner",    "lt",        "gt"}) {
            const QString key = QString::fromLatin1(delimiterName);
            // Each name in the list needs a row in the symbol tables, since its code point is read
            // straight from that row.
            built.insert(key, MathSymbols::symbol(key)->codepoint);
        }
        // As delimiters, "<" and ">" stand for angle brackets, so the code points taken from the
        // symbol rows are replaced; delimiterOfCharacter does the same for the typed signs.
        built[QStringLiteral("lt")] = 0x27E8;
        built[QStringLiteral("gt")] = 0x27E9;
        return built;
    }();
    return delimiters.value(name.toString(), 0);
}

char32_t MathSymbols::delimiterOfCharacter(char32_t c) {
    // Braces are absent because typed braces group in TeX; as delimiters they come by name, as "{"
    // or "lbrace", through delimiter(). Zero means no delimiter.
    switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '|':
    case '/':
    case 0x27E8:
    case 0x27E9:
    case 0x2016:
    case 0x2308:
    case 0x2309:
    case 0x230A:
    case 0x230B:
    case 0x2191:
    case 0x2193:
    case 0x2195:
        return c;
    case '<':
        return 0x27E8;
    case '>':
        return 0x27E9;
    default:
        return 0;
    }
}

MathClass MathSymbols::classOfCharacter(char32_t codepoint) {
    // The switch comes first because the character table holds no ASCII, and its cases take
    // precedence over the table. A letter such as "x" matches neither and ends as Ord.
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
        break;
    }
    const MathSymbol* symbol = symbolOfCharacter(codepoint);
    return symbol != nullptr ? symbol->mathClass : MathClass::Ord;
}

char32_t MathSymbols::mathCharacter(char32_t codepoint) {
    // Typed ASCII stands in for signs that have their own code points in mathematics: "-" becomes
    // the minus sign U+2212, which is distinct from the hyphen.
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
