// The grammars of `SyntaxHighlighter`: seventeen languages reached through their aliases.
#include "text/SyntaxHighlighter.h"

#include <QHash>

namespace parlane {

namespace {

using Grammar = SyntaxHighlighter::Grammar;

// Families that share one grammar rather than single languages: TypeScript resolves to JavaScript,
// C++ to C, Kotlin and C# to Java. A new value needs names in aliases() to be reachable and a case
// in grammarOf(), otherwise it falls through to the empty grammar at its end.
enum class Language {
    Swift,
    JavaScript,
    Python,
    C,
    Rust,
    Go,
    Java,
    Sql,
    Shell,
    Ruby,
    R,
    Yaml,
    Json,
    Html,
    Css,
    Tex,
    Lua
};

QSet<QString> wordSet(std::initializer_list<const char16_t*> words) {
    QSet<QString> set;
    set.reserve(static_cast<qsizetype>(words.size()));
    for (const char16_t* word : words) {
        set.insert(QString::fromUtf16(word));
    }
    return set;
}

// The large keyword sets are built once per process (thread-safe static initialisation) and shared.
const QSet<QString>& swiftKeywords() {
    static const QSet<QString> set = wordSet(
        {u"let",         u"var",       u"func",      u"return",      u"if",          u"else",
         u"guard",       u"for",       u"while",     u"repeat",      u"switch",      u"case",
         u"default",     u"break",     u"continue",  u"struct",      u"class",       u"enum",
         u"protocol",    u"extension", u"actor",     u"import",      u"init",        u"deinit",
         u"self",        u"Self",      u"super",     u"nil",         u"true",        u"false",
         u"throw",       u"throws",    u"rethrows",  u"try",         u"catch",       u"do",
         u"defer",       u"async",     u"await",     u"in",          u"is",          u"as",
         u"where",       u"static",    u"private",   u"fileprivate", u"internal",    u"public",
         u"open",        u"final",     u"override",  u"mutating",    u"nonmutating", u"lazy",
         u"weak",        u"unowned",   u"some",      u"any",         u"typealias",   u"associatedtype",
         u"subscript",   u"operator",  u"inout",     u"indirect",    u"convenience", u"required",
         u"nonisolated", u"isolated",  u"consuming", u"borrowing",   u"macro"});
    return set;
}

const QSet<QString>& javaScriptKeywords() {
    static const QSet<QString> set = wordSet(
        {u"const",     u"let",       u"var",       u"function",   u"return",    u"if",         u"else",
         u"for",       u"while",     u"do",        u"switch",     u"case",      u"default",    u"break",
         u"continue",  u"class",     u"extends",   u"new",        u"this",      u"super",      u"import",
         u"export",    u"from",      u"as",        u"async",      u"await",     u"try",        u"catch",
         u"finally",   u"throw",     u"typeof",    u"instanceof", u"in",        u"of",         u"null",
         u"undefined", u"true",      u"false",     u"yield",      u"static",    u"get",        u"set",
         u"delete",    u"void",      u"interface", u"type",       u"enum",      u"implements", u"public",
         u"private",   u"protected", u"readonly",  u"declare",    u"namespace", u"abstract",   u"keyof",
         u"never",     u"unknown",   u"any",       u"string",     u"number",    u"boolean",    u"satisfies"});
    return set;
}

const QSet<QString>& pythonKeywords() {
    static const QSet<QString> set =
        wordSet({u"def",     u"class",    u"return", u"if",     u"elif",  u"else",   u"for",      u"while",
                 u"break",   u"continue", u"pass",   u"import", u"from",  u"as",     u"try",      u"except",
                 u"finally", u"raise",    u"with",   u"lambda", u"yield", u"global", u"nonlocal", u"assert",
                 u"del",     u"in",       u"not",    u"and",    u"or",    u"is",     u"None",     u"True",
                 u"False",   u"async",    u"await",  u"match",  u"case",  u"self"});
    return set;
}

// Mixes C, C++ and preprocessor words. The directive names matter when a space follows the "#", as
// in "# include"; written "#include", the whole is taken earlier as one attribute.
const QSet<QString>& cKeywords() {
    static const QSet<QString> set =
        wordSet({u"if",       u"else",      u"for",      u"while",     u"do",       u"switch",    u"case",
                 u"default",  u"break",     u"continue", u"return",    u"struct",   u"enum",      u"union",
                 u"typedef",  u"static",    u"const",    u"void",      u"int",      u"long",      u"short",
                 u"char",     u"float",     u"double",   u"unsigned",  u"signed",   u"sizeof",    u"goto",
                 u"extern",   u"inline",    u"volatile", u"true",      u"false",    u"NULL",      u"nullptr",
                 u"class",    u"public",    u"private",  u"protected", u"virtual",  u"override",  u"template",
                 u"typename", u"namespace", u"using",    u"new",       u"delete",   u"this",      u"throw",
                 u"try",      u"catch",     u"auto",     u"bool",      u"operator", u"constexpr", u"noexcept",
                 u"include",  u"define",    u"ifdef",    u"ifndef",    u"endif",    u"pragma"});
    return set;
}

// "Some", "None", "Ok" and "Err" are listed although they are enum variants: keywords are looked
// up before the test for a following "(", so "Some(x)" gives a keyword and not a function.
const QSet<QString>& rustKeywords() {
    static const QSet<QString> set = wordSet(
        {u"fn",       u"let",   u"mut",   u"const", u"static", u"struct", u"enum",   u"trait",  u"impl",
         u"for",      u"in",    u"while", u"loop",  u"if",     u"else",   u"match",  u"return", u"break",
         u"continue", u"use",   u"mod",   u"pub",   u"crate",  u"self",   u"Self",   u"super",  u"as",
         u"where",    u"async", u"await", u"move",  u"ref",    u"dyn",    u"unsafe", u"extern", u"type",
         u"true",     u"false", u"Some",  u"None",  u"Ok",     u"Err"});
    return set;
}

const QSet<QString>& goKeywords() {
    static const QSet<QString> set =
        wordSet({u"func",  u"var",     u"const",       u"type",    u"struct", u"interface", u"map",
                 u"chan",  u"package", u"import",      u"return",  u"if",     u"else",      u"for",
                 u"range", u"switch",  u"case",        u"default", u"break",  u"continue",  u"go",
                 u"defer", u"select",  u"fallthrough", u"goto",    u"nil",    u"true",      u"false",
                 u"make",  u"new",     u"len",         u"cap",     u"append"});
    return set;
}

// A union over the languages whose aliases lead here, for example "fun" and "when" from Kotlin or
// "namespace" and "using" from C#. Case counts: "string" is found here, while "String" is coloured
// by the capitalised type rule.
const QSet<QString>& javaKeywords() {
    static const QSet<QString> set = wordSet(
        {u"public",       u"private",   u"protected", u"class",    u"interface", u"enum",    u"extends",
         u"implements",   u"static",    u"final",     u"abstract", u"void",      u"int",     u"long",
         u"double",       u"float",     u"boolean",   u"char",     u"byte",      u"short",   u"new",
         u"return",       u"if",        u"else",      u"for",      u"while",     u"do",      u"switch",
         u"case",         u"default",   u"break",     u"continue", u"try",       u"catch",   u"finally",
         u"throw",        u"throws",    u"import",    u"package",  u"this",      u"super",   u"null",
         u"true",         u"false",     u"var",       u"val",      u"fun",       u"when",    u"object",
         u"companion",    u"data",      u"sealed",    u"override", u"suspend",   u"record",  u"instanceof",
         u"synchronized", u"namespace", u"using",     u"string",   u"readonly",  u"async",   u"await",
         u"is",           u"as",        u"in",        u"out",      u"internal",  u"virtual", u"struct",
         u"get",          u"set"});
    return set;
}

// Entries must be lower case, because the SQL grammar is case-insensitive and the tokenizer lowers
// each word before the lookup: "SELECT" is searched as "select". An entry in capitals would never
// match.
const QSet<QString>& sqlKeywords() {
    static const QSet<QString> set =
        wordSet({u"select",  u"from",     u"where",     u"insert",  u"into",       u"values",   u"update",
                 u"set",     u"delete",   u"create",    u"table",   u"index",      u"view",     u"drop",
                 u"alter",   u"add",      u"column",    u"join",    u"left",       u"right",    u"inner",
                 u"outer",   u"full",     u"cross",     u"on",      u"as",         u"and",      u"or",
                 u"not",     u"null",     u"is",        u"in",      u"exists",     u"between",  u"like",
                 u"ilike",   u"group",    u"by",        u"order",   u"having",     u"limit",    u"offset",
                 u"union",   u"all",      u"distinct",  u"case",    u"when",       u"then",     u"else",
                 u"end",     u"primary",  u"key",       u"foreign", u"references", u"default",  u"constraint",
                 u"unique",  u"with",     u"returning", u"begin",   u"commit",     u"rollback", u"true",
                 u"false",   u"asc",      u"desc",      u"count",   u"sum",        u"avg",      u"min",
                 u"max",     u"coalesce", u"cast",      u"over",    u"partition",  u"window",   u"if",
                 u"replace", u"function", u"trigger",   u"grant",   u"to"});
    return set;
}

const QSet<QString>& shellKeywords() {
    static const QSet<QString> set = wordSet(
        {u"if",       u"then",  u"else",  u"elif", u"fi",       u"for",    u"in",    u"do",     u"done",
         u"while",    u"until", u"case",  u"esac", u"function", u"return", u"exit",  u"export", u"local",
         u"readonly", u"set",   u"unset", u"echo", u"cd",       u"source", u"alias", u"sudo",   u"true",
         u"false",    u"trap",  u"shift", u"eval", u"exec",     u"test"});
    return set;
}

const QSet<QString>& rubyKeywords() {
    static const QSet<QString> set = wordSet(
        {u"def",    u"end",    u"class",  u"module",  u"if",      u"elsif",  u"else",          u"unless",
         u"while",  u"until",  u"for",    u"in",      u"do",      u"return", u"yield",         u"begin",
         u"rescue", u"ensure", u"raise",  u"require", u"include", u"extend", u"attr_accessor", u"attr_reader",
         u"self",   u"nil",    u"true",   u"false",   u"then",    u"case",   u"when",          u"and",
         u"or",     u"not",    u"lambda", u"proc",    u"puts",    u"super"});
    return set;
}

const QSet<QString>& rKeywords() {
    static const QSet<QString> set = wordSet({u"function", u"if", u"else", u"for", u"while", u"repeat",
                                              u"break", u"next", u"return", u"in", u"TRUE", u"FALSE", u"NULL",
                                              u"NA", u"NaN", u"Inf", u"library", u"require", u"source"});
    return set;
}

// The union used for language names that are not listed. Calling the three functions here builds
// their sets before they are joined, whichever grammar is asked for first.
const QSet<QString>& fallbackKeywords() {
    static const QSet<QString> set = cKeywords() + javaScriptKeywords() + pythonKeywords();
    return set;
}

// Maps a language name to its family. Keys must be lower case, since grammar() lowers the name
// before searching, and each must belong to one family: insert() replaces, so a name repeated
// under another family would silently go to the later one.
const QHash<QString, Language>& aliases() {
    static const QHash<QString, Language> table = [] {
        QHash<QString, Language> map;
        auto add = [&map](Language language, std::initializer_list<const char16_t*> names) {
            for (const char16_t* name : names) {
                map.insert(QString::fromUtf16(name), language);
            }
        };
        add(Language::Swift, {u"swift"});
        add(Language::JavaScript,
            {u"js", u"javascript", u"jsx", u"ts", u"typescript", u"tsx", u"mjs", u"cjs", u"node"});
        add(Language::Python, {u"py", u"python", u"python3"});
        add(Language::C, {u"c", u"h", u"cpp", u"c++", u"cc", u"hpp", u"objc", u"objective-c", u"m", u"mm",
                          u"metal", u"glsl"});
        add(Language::Rust, {u"rust", u"rs"});
        add(Language::Go, {u"go", u"golang"});
        add(Language::Java,
            {u"java", u"kotlin", u"kt", u"scala", u"cs", u"csharp", u"c#", u"dart", u"php", u"groovy"});
        add(Language::Sql, {u"sql", u"psql", u"postgres", u"postgresql", u"mysql", u"sqlite", u"plpgsql"});
        add(Language::Shell,
            {u"sh", u"bash", u"zsh", u"shell", u"console", u"fish", u"dockerfile", u"makefile", u"make"});
        add(Language::Ruby, {u"rb", u"ruby"});
        add(Language::R, {u"r"});
        add(Language::Yaml, {u"yaml", u"yml", u"toml", u"ini", u"conf", u"env", u"properties"});
        add(Language::Json, {u"json", u"jsonc", u"json5"});
        add(Language::Html, {u"html", u"xml", u"svg", u"vue", u"xhtml", u"plist"});
        add(Language::Css, {u"css", u"scss", u"less"});
        add(Language::Tex, {u"tex", u"latex"});
        add(Language::Lua, {u"lua"});
        return map;
    }();
    return table;
}

// Names whose text is left uncoloured. They have to be listed, because a name found neither here
// nor in aliases() gets the fallback grammar: without "csv" or "log", words such as "for" and "if"
// in such text would turn into keywords.
const QSet<QString>& unhighlighted() {
    static const QSet<QString> set = wordSet({u"", u"text", u"txt", u"plain", u"plaintext", u"output", u"log",
                                              u"diff", u"markdown", u"md", u"mermaid", u"csv"});
    return set;
}

// Lists shared by several grammars. They are built during static initialisation, so grammar() must
// not be called from another file's static initialiser, which may run before them.
const QStringList doubleAndSingle = {QStringLiteral("\""), QStringLiteral("'")};
const QStringList slashSlash = {QStringLiteral("//")};
const QStringList hash = {QStringLiteral("#")};
const std::pair<QString, QString> slashStar = {QStringLiteral("/*"), QStringLiteral("*/")};

// Multi-line string delimiters and case-insensitivity are not parameters and keep the defaults of
// Grammar; grammarOf() sets them afterwards where needed. Copying the keyword set is cheap, since
// Qt containers share their data until one is changed.
Grammar syntaxGrammarsMake(const QSet<QString>& keywords, const QStringList& lineComments,
                           const std::optional<std::pair<QString, QString>>& blockComment,
                           const QStringList& strings, std::optional<char16_t> attributePrefix,
                           bool typesAreCapitalized) {
    Grammar grammar;
    grammar.keywords = keywords;
    grammar.lineComments = lineComments;
    grammar.blockComment = blockComment;
    grammar.stringDelimiters = strings;
    grammar.attributePrefix = attributePrefix;
    grammar.typesAreCapitalized = typesAreCapitalized;
    return grammar;
}

Grammar grammarOf(Language language) {
    // For languages where backticks open strings. The tokenizer lets a backtick string run over
    // line breaks, while the two other quotes stop at the end of the line.
    const QStringList withBacktick = {QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("`")};
    switch (language) {
    // The triple quote works because multi-line delimiters are tried before single ones. Otherwise
    // its first two characters would be read as an empty string and the third would open another.
    case Language::Swift: {
        Grammar grammar =
            syntaxGrammarsMake(swiftKeywords(), slashSlash, slashStar, doubleAndSingle, u'@', true);
        grammar.multilineStrings = {QStringLiteral("\"\"\"")};
        return grammar;
    }
    case Language::JavaScript:
        return syntaxGrammarsMake(javaScriptKeywords(), slashSlash, slashStar, withBacktick, u'@', true);
    case Language::Python: {
        Grammar grammar =
            syntaxGrammarsMake(pythonKeywords(), hash, std::nullopt, doubleAndSingle, u'@', true);
        grammar.multilineStrings = {QStringLiteral("\"\"\""), QStringLiteral("'''")};
        return grammar;
    }
    // "#" is the attribute prefix and not a comment mark, so "#define" becomes one attribute token
    // and the rest of the line is still tokenized.
    case Language::C:
        return syntaxGrammarsMake(cKeywords(), slashSlash, slashStar, doubleAndSingle, u'#', true);
    // The single quote is left out of the delimiters because a lifetime such as 'a has no closing
    // quote: it would open a string running to the next quote or past the line's end. Character
    // literals therefore get no string colour.
    case Language::Rust:
        return syntaxGrammarsMake(rustKeywords(), slashSlash, slashStar, {QStringLiteral("\"")}, u'#', true);
    case Language::Go:
        return syntaxGrammarsMake(goKeywords(), slashSlash, slashStar, withBacktick, std::nullopt, true);
    case Language::Java:
        return syntaxGrammarsMake(javaKeywords(), slashSlash, slashStar, doubleAndSingle, u'@', true);
    // Only the single quote opens a string, since double quotes mark identifiers in standard SQL.
    // A doubled quote needs no rule: 'it''s' is read as 'it' and then 's', two adjoining string
    // tokens that look like one.
    case Language::Sql: {
        Grammar grammar = syntaxGrammarsMake(sqlKeywords(), {QStringLiteral("--")}, slashStar,
                                             {QStringLiteral("'")}, std::nullopt, false);
        // Affects the keyword lookup alone; tokens keep the case in which the code was written.
        grammar.caseInsensitive = true;
        return grammar;
    }
    // Capitalised words are not types here, which keeps the name in "$HOME" plain. The "#" of "$#"
    // is no comment either, because the tokenizer wants white space, ";" or the start of the text
    // before it.
    case Language::Shell:
        return syntaxGrammarsMake(shellKeywords(), hash, std::nullopt, doubleAndSingle, std::nullopt, false);
    case Language::Ruby:
        return syntaxGrammarsMake(rubyKeywords(), hash, std::nullopt, doubleAndSingle, u'@', true);
    case Language::R:
        return syntaxGrammarsMake(rKeywords(), hash, std::nullopt, doubleAndSingle, std::nullopt, false);
    case Language::Yaml:
        return syntaxGrammarsMake(wordSet({u"true", u"false", u"null", u"yes", u"no", u"on", u"off"}), hash,
                                  std::nullopt, doubleAndSingle, std::nullopt, false);
    case Language::Json:
        return syntaxGrammarsMake(wordSet({u"true", u"false", u"null"}), slashSlash, slashStar,
                                  {QStringLiteral("\"")}, std::nullopt, false);
    // The "<!--" opener does more than mark comments: the tokenizer compares it to switch on its
    // markup mode, in which tag names and words before "=" are coloured. Change it and both are
    // lost. The keyword set is empty because tag names are coloured by that mode.
    case Language::Html:
        return syntaxGrammarsMake({}, {}, std::pair{QStringLiteral("<!--"), QStringLiteral("-->")},
                                  doubleAndSingle, std::nullopt, false);
    // "@media" and "@import" are taken whole by the attribute rule, which runs before words; the
    // bare entries colour such words elsewhere, as "important" in "!important".
    case Language::Css:
        return syntaxGrammarsMake(wordSet({u"important", u"media", u"import", u"keyframes", u"from", u"to",
                                           u"root", u"var", u"calc"}),
                                  {}, slashStar, doubleAndSingle, u'@', false);
    // Without string delimiters, the apostrophes and quotation marks of running text open nothing.
    // What remains coloured is comments, numbers and words directly before "(".
    case Language::Tex:
        return syntaxGrammarsMake({}, {QStringLiteral("%")}, std::nullopt, {}, std::nullopt, false);
    // Both kinds of comment begin with "--". The tokenizer tries the block opener first, so "--[["
    // runs to "]]" and not merely to the end of the line.
    case Language::Lua:
        return syntaxGrammarsMake(
            wordSet({u"local", u"function", u"end", u"if",     u"then",  u"else",   u"elseif",
                     u"for",   u"while",    u"do",  u"repeat", u"until", u"return", u"nil",
                     u"true",  u"false",    u"and", u"or",     u"not",   u"in",     u"break"}),
            {QStringLiteral("--")}, std::pair{QStringLiteral("--[["), QStringLiteral("]]")}, doubleAndSingle,
            std::nullopt, true);
    }
    // Each enumerator returns above. The switch has no default, so compilers can warn when a new
    // one lacks a case.
    return {};
}

} // namespace

// Three outcomes: a known alias gives its family's grammar, a name listed as plain gives none,
// which makes tokenize() return the code as one plain token, and an unknown name gives the broad
// fallback. Thus "TS" yields JavaScript, "txt" nothing and "zig" the fallback.
std::optional<SyntaxHighlighter::Grammar> SyntaxHighlighter::grammar(const std::optional<QString>& language) {
    // An absent language is treated as an empty name. Only case is normalised; surrounding spaces
    // are kept, so "python " with a trailing space counts as unknown.
    const QString name = language.value_or(QString()).toLower();
    const auto found = aliases().constFind(name);
    if (found != aliases().cend()) {
        return grammarOf(*found);
    }
    if (unhighlighted().contains(name)) {
        return std::nullopt;
    }
    // Takes both "//" and "#" as comment marks, since the language is not known. The "#" is still
    // subject to the tokenizer's test on the character before it.
    return syntaxGrammarsMake(fallbackKeywords(), {QStringLiteral("//"), QStringLiteral("#")}, slashStar,
                              doubleAndSingle, std::nullopt, true);
}

} // namespace parlane
