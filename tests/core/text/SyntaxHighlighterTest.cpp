// The code tokenizer and its grammars.
#include "text/SyntaxHighlighter.h"

#include "TextPrinters.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using K = TokenKind;

// Glues the token texts back together in order, dropping the kinds. The tests compare the result
// with the source to show that tokenizing loses, adds and reorders nothing, whatever kinds were
// chosen.
QString joined(const QList<CodeToken>& tokens) {
    QString text;
    for (const CodeToken& token : tokens) {
        text += token.text;
    }
    return text;
}

// Builds an expected token from a u"" literal. QString::fromUtf16 without a length stops at the
// first zero unit, so a text holding a NUL character cannot be written this way.
CodeToken tok(const char16_t* text, TokenKind kind) {
    return CodeToken{QString::fromUtf16(text), kind};
}

} // namespace

TEST(SyntaxHighlighter, Tokens) {
    // One sample per row: the language name as a caller would pass it, the source, and the exact
    // token list, with kinds and boundaries both compared.
    struct Row {
        const char* language;
        QString code;
        // Neighbouring stretches without a special kind must come as a single Plain token. In the
        // c row, the space, the name, the semicolon and the next space make one token, " x; ", not
        // four.
        QList<CodeToken> expected;
    };
    // Several rows pin a contrast. "f(1)" gives a Function, but "f (x)" stays Plain because a
    // space precedes the parenthesis. In sh, "a#b" is no comment while "#c" after a semicolon is.
    // In yaml, "yes" is a keyword and "Yes" is not. A line comment leaves its line feed to the
    // next token, whereas an unclosed quote takes the line feed into the String: "'c\nd" gives
    // "'c\n", then "d".
    const QList<Row> rows = {
        {"python",
         QStringLiteral("x = f(1)"),
         {tok(u"x = ", K::Plain), tok(u"f", K::Function), tok(u"(", K::Plain), tok(u"1", K::Number),
          tok(u")", K::Plain)}},
        {"python", QStringLiteral("f (x) # note"), {tok(u"f (x) ", K::Plain), tok(u"# note", K::Comment)}},
        {"python",
         QStringLiteral("s = \"\"\"a\n\"b\"\"\"\n@dec"),
         {tok(u"s = ", K::Plain), tok(u"\"\"\"a\n\"b\"\"\"", K::String), tok(u"\n", K::Plain),
          tok(u"@dec", K::Attribute)}},
        {"swift",
         QStringLiteral("let A = Point"),
         {tok(u"let", K::Keyword), tok(u" A = ", K::Plain), tok(u"Point", K::Type)}},
        {"javascript",
         QStringLiteral("`a\nb` 'c\nd"),
         {tok(u"`a\nb`", K::String), tok(u" ", K::Plain), tok(u"'c\n", K::String), tok(u"d", K::Plain)}},
        {"go", QStringLiteral("x := `a\n`"), {tok(u"x := ", K::Plain), tok(u"`a\n`", K::String)}},
        {"c",
         QStringLiteral("#include <a.h>\nint x; /* fin"),
         {tok(u"#include", K::Attribute), tok(u" <a.h>\n", K::Plain), tok(u"int", K::Keyword),
          tok(u" x; ", K::Plain), tok(u"/* fin", K::Comment)}},
        {"c",
         QStringLiteral("\"a\\\"b\" 'c'"),
         {tok(u"\"a\\\"b\"", K::String), tok(u" ", K::Plain), tok(u"'c'", K::String)}},
        {"sql",
         QStringLiteral("SELECT x FROM t -- note"),
         {tok(u"SELECT", K::Keyword), tok(u" x ", K::Plain), tok(u"FROM", K::Keyword), tok(u" t ", K::Plain),
          tok(u"-- note", K::Comment)}},
        {"sh",
         QStringLiteral("#x\necho a#b ;#c"),
         {tok(u"#x", K::Comment), tok(u"\n", K::Plain), tok(u"echo", K::Keyword), tok(u" a#b ;", K::Plain),
          tok(u"#c", K::Comment)}},
        {"rust",
         QStringLiteral("0x1F 1.2.3 10px a1 _2"),
         {tok(u"0x1F", K::Number), tok(u" ", K::Plain), tok(u"1.2.3", K::Number), tok(u" ", K::Plain),
          tok(u"10px", K::Number), tok(u" a1 _2", K::Plain)}},
        {"java",
         QStringLiteral("@Override @1 @ x"),
         {tok(u"@Override", K::Attribute), tok(u" @", K::Plain), tok(u"1", K::Number),
          tok(u" @ x", K::Plain)}},
        {"html",
         QStringLiteral("<a href = \"x\">t</a><!-- c -->< b"),
         {tok(u"<", K::Punctuation), tok(u"a", K::Keyword), tok(u" ", K::Plain), tok(u"href", K::Attribute),
          tok(u" = ", K::Plain), tok(u"\"x\"", K::String), tok(u">t", K::Plain), tok(u"</", K::Punctuation),
          tok(u"a", K::Keyword), tok(u">", K::Plain), tok(u"<!-- c -->", K::Comment), tok(u"< b", K::Plain)}},
        {"css",
         QStringLiteral("@media from"),
         {tok(u"@media", K::Attribute), tok(u" ", K::Plain), tok(u"from", K::Keyword)}},
        {"tex",
         QStringLiteral("\\frac{1}{2} % c\nf(x) \"s\""),
         {tok(u"\\frac{", K::Plain), tok(u"1", K::Number), tok(u"}{", K::Plain), tok(u"2", K::Number),
          tok(u"} ", K::Plain), tok(u"% c", K::Comment), tok(u"\n", K::Plain), tok(u"f", K::Function),
          tok(u"(x) \"s\"", K::Plain)}},
        {"yaml",
         QStringLiteral("a: yes\nb: Yes"),
         {tok(u"a: ", K::Plain), tok(u"yes", K::Keyword), tok(u"\nb: Yes", K::Plain)}},
        {"lua",
         QStringLiteral("--[[ a\n]] local x -- c"),
         {tok(u"--[[ a\n]]", K::Comment), tok(u" ", K::Plain), tok(u"local", K::Keyword),
          tok(u" x ", K::Plain), tok(u"-- c", K::Comment)}},
        {"json",
         QStringLiteral("{\"a\": true}"),
         {tok(u"{", K::Plain), tok(u"\"a\"", K::String), tok(u": ", K::Plain), tok(u"true", K::Keyword),
          tok(u"}", K::Plain)}},
        {"ruby",
         QStringLiteral("def f\n@x"),
         {tok(u"def", K::Keyword), tok(u" f\n", K::Plain), tok(u"@x", K::Attribute)}},
        {"r",
         QStringLiteral("TRUE # c"),
         {tok(u"TRUE", K::Keyword), tok(u" ", K::Plain), tok(u"# c", K::Comment)}},
        {"zig",
         QStringLiteral("const x // a\n# b"),
         {tok(u"const", K::Keyword), tok(u" x ", K::Plain), tok(u"// a", K::Comment), tok(u"\n", K::Plain),
          tok(u"# b", K::Comment)}},
        // A CR LF line end still ends a line comment and a string.
        {"c",
         QStringLiteral("// a\r\nint 'b\r\nc"),
         {tok(u"// a\r", K::Comment), tok(u"\n", K::Plain), tok(u"int", K::Keyword), tok(u" ", K::Plain),
          tok(u"'b\r\n", K::String), tok(u"c", K::Plain)}},
    };
    // The checks in this loop are EXPECTs, so a failing row does not hide the results of the rows
    // after it.
    for (const Row& row : rows) {
        // tokenize takes the language name and finds the grammar itself, so a row also depends on
        // its name resolving to the right grammar.
        const QList<CodeToken> tokens =
            SyntaxHighlighter::tokenize(row.code, QString::fromLatin1(row.language));
        EXPECT_EQ(tokens, row.expected) << row.language << ": " << qPrintable(row.code);
        // Checks the row as well as the tokenizer: an expected list that matches the tokens but
        // leaves out a character of the source passes the line above and fails here.
        EXPECT_EQ(joined(tokens), row.code) << row.language;
    }
}

// Separates a language without a grammar from an empty source, two cases that give different
// results when the code is empty.
TEST(SyntaxHighlighter, UnhighlightedAndEmptyCode) {
    const QString code = QStringLiteral("let x = 1");
    // Two names that resolve to no grammar, and no name at all. The sample would hold a keyword
    // and a number in swift, so a single Plain token shows that no scan took place.
    for (const std::optional<QString>& language :
         {std::optional<QString>(QStringLiteral("markdown")), std::optional<QString>(QStringLiteral("text")),
          std::optional<QString>()}) {
        EXPECT_EQ(SyntaxHighlighter::tokenize(code, language), QList<CodeToken>{tok(u"let x = 1", K::Plain)});
    }
    // With a grammar, empty code gives an empty list. Without one, as on the next line, it gives
    // one Plain token with an empty text, so a caller cannot count on at least one token in both
    // cases.
    EXPECT_TRUE(SyntaxHighlighter::tokenize(QString(), QStringLiteral("swift")).isEmpty());
    EXPECT_EQ(SyntaxHighlighter::tokenize(QString(), std::nullopt), QList<CodeToken>{tok(u"", K::Plain)});
}

TEST(SyntaxHighlighter, SizeCapInUtf8Bytes) {
    // "é" is two UTF-8 bytes: 199,998 of them and " 1;" make 399,999 bytes, scanned; one more byte is not.
    const QString scanned = QString(199998, QChar(0xE9)) + QStringLiteral(" 1;");
    // Three tokens prove the text was scanned: the accented run with its space as Plain, "1" as
    // Number and ";" as Plain. The string holds just 200,001 QChars here, so its length in QChars
    // is far from its 399,999 bytes.
    EXPECT_EQ(SyntaxHighlighter::tokenize(scanned, QStringLiteral("c")).size(), 3);
    // One ASCII character brings the size to 400,000 bytes. From there the whole text comes back
    // as one Plain token, neither cut nor refused.
    const QString capped = scanned + QStringLiteral(";");
    EXPECT_EQ(SyntaxHighlighter::tokenize(capped, QStringLiteral("c")),
              (QList<CodeToken>{CodeToken{capped, K::Plain}}));
}

// Runs awkward sources through several grammars and asserts the text alone, not the kinds, so a
// grammar may change its colours without touching this test.
TEST(SyntaxHighlighter, EveryInputComesBack) {
    // The first sample mixes a combining accent, a precomposed letter, an emoji that takes two
    // UTF-16 units, and a final lone backslash. The others are openers with nothing after them,
    // where a scanner that looks ahead could run past the end or drop the last character.
    const QStringList codes = {QStringLiteral("a\u0301b \"\u00E9\" /* \U0001F600 */ \\"),
                               QStringLiteral("'\\"),
                               QStringLiteral("<"),
                               QStringLiteral("\"\"\""),
                               QStringLiteral("@"),
                               QStringLiteral("#")};
    for (const char* language : {"swift", "python", "c", "html", "sql", "sh", "lua", "tex", "x"}) {
        for (const QString& code : codes) {
            EXPECT_EQ(joined(SyntaxHighlighter::tokenize(code, QString::fromLatin1(language))), code)
                << language;
        }
    }
}

// Checks names through the grammars they resolve to, compared by value, so the table does not need
// to repeat any grammar's contents.
TEST(SyntaxHighlighter, GrammarAliases) {
    struct Row {
        const char* alias;
        const char* grammar;
    };
    // The capitals in "JS", "C++", "Makefile", "R" and "JSON" show that case is ignored. Adding an
    // alias to the highlighter calls for a row here with the name of the grammar it shares.
    const Row rows[] = {
        {"swift", "swift"},
        {"JS", "javascript"},
        {"tsx", "javascript"},
        {"node", "javascript"},
        {"python3", "python"},
        {"C++", "c"},
        {"objective-c", "c"},
        {"metal", "c"},
        {"glsl", "c"},
        {"rs", "rust"},
        {"golang", "go"},
        {"kotlin", "java"},
        {"c#", "java"},
        {"php", "java"},
        {"plpgsql", "sql"},
        {"dockerfile", "sh"},
        {"Makefile", "sh"},
        {"rb", "ruby"},
        {"R", "r"},
        {"toml", "yaml"},
        {"properties", "yaml"},
        {"JSON", "json"},
        {"json5", "json"},
        {"svg", "html"},
        {"plist", "html"},
        {"scss", "css"},
        {"latex", "tex"},
        {"lua", "lua"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SyntaxHighlighter::grammar(QString::fromLatin1(row.alias)),
                  SyntaxHighlighter::grammar(QString::fromLatin1(row.grammar)))
            << row.alias;
    }
    // "zig" has no grammar of its own and gets the general one, which is kept to compare other
    // unknown names with.
    const std::optional<SyntaxHighlighter::Grammar> fallback =
        SyntaxHighlighter::grammar(QStringLiteral("zig"));
    // Must stop the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(fallback);
    // The general grammar accepts both comment openers, which is why the zig row of the Tokens
    // test has a "//" and a "#" comment in one source.
    EXPECT_EQ(fallback->lineComments, (QStringList{QStringLiteral("//"), QStringLiteral("#")}));
    // Three words that belong to different languages, showing that the general keyword set mixes
    // several of them.
    EXPECT_TRUE(fallback->keywords.contains(QStringLiteral("def")) &&
                fallback->keywords.contains(QStringLiteral("typeof")) &&
                fallback->keywords.contains(QStringLiteral("typedef")));
    // Names are matched whole, without trimming or prefix matching: " json" is not "json" and
    // "yaml2" is not "yaml". Such a name still gets the general grammar, so its code is
    // highlighted.
    for (const char* language : {" json", "json ", "c sharp", "yaml2"}) {
        EXPECT_EQ(SyntaxHighlighter::grammar(QString::fromLatin1(language)), fallback) << language;
    }
    // These names mean no highlighting, and that differs from an unknown name: they give an empty
    // optional, not the general grammar. The empty name belongs here too, and "CSV" shows that
    // case is ignored on this path as well.
    for (const char* language : {"", "text", "txt", "plain", "plaintext", "output", "log", "diff", "markdown",
                                 "md", "mermaid", "CSV"}) {
        EXPECT_FALSE(SyntaxHighlighter::grammar(QString::fromLatin1(language))) << language;
    }
    EXPECT_FALSE(SyntaxHighlighter::grammar(std::nullopt));
    // Guards against an alias table that sends everything to one grammar, which the equality
    // checks above would accept.
    EXPECT_NE(SyntaxHighlighter::grammar(QStringLiteral("kotlin")),
              SyntaxHighlighter::grammar(QStringLiteral("c")));
}
