#pragma once
// The shallow code tokenizer of code blocks and the grammars it follows. Pure functions: no state
// between calls, callable from any thread at once.
#include "text/CodeToken.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace parlane {

class SyntaxHighlighter {
public:
    SyntaxHighlighter() = delete;

    // What the tokenizer knows of one language.
    struct Grammar {
        QSet<QString> keywords;
        QStringList lineComments;                                // tried in order
        std::optional<std::pair<QString, QString>> blockComment; // opener "<!--" means markup
        QStringList stringDelimiters;                            // one character each
        QStringList multilineStrings;                            // tried in order, before the others
        std::optional<char16_t> attributePrefix;
        bool caseInsensitive = false;
        bool typesAreCapitalized = false;

        bool operator==(const Grammar&) const = default;
    };

    // The grammar of a fence's language word (any letter case, nothing trimmed); nothing for plain
    // text, logs, diffs, Markdown, Mermaid and CSV; a fallback grammar for every unknown language.
    static std::optional<Grammar> grammar(const std::optional<QString>& language);

    // The code cut into runs whose texts, joined, give back the code exactly. Code without a grammar,
    // or of 400,000 UTF-8 bytes or more, is one plain run (even when empty); empty code with a
    // grammar gives no runs. A CR LF pair is read as CR then LF, so line comments and strings end at
    // the line end.
    static QList<CodeToken> tokenize(const QString& code, const std::optional<QString>& language);

    static constexpr qsizetype maxHighlightedBytes = 400000;
};

} // namespace parlane
