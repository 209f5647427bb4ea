#pragma once
// The token colours of code blocks, and the process-wide cache of tokenized code (300 entries) that
// spares re-tokenizing a block every time a transcript is rebuilt. Entries hold the token kinds, not
// colours, so one entry serves both appearances. Main thread only.
#include "design/DesignTokens.h"
#include "text/CodeToken.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace parlane {

// Code with the ranges of its coloured tokens (plain and punctuation runs carry no colour).
struct HighlightedCode {
    struct Range {
        int start = 0;
        int length = 0;
        TokenKind kind = TokenKind::Plain;
        bool operator==(const Range&) const = default;
    };
    QString code;
    QList<Range> ranges;
};

class CodeHighlighting {
public:
    CodeHighlighting() = delete;

    static constexpr int capacity = 300;

    // The code's token ranges, from the cache or freshly tokenized.
    static std::shared_ptr<const HighlightedCode> highlighted(const QString& code,
                                                              const std::optional<QString>& language);
    // The cache key: language, "|", length, "|", hash. Different codes can share a key, so an entry
    // is used only when its code is the code asked for.
    static QString key(const QString& code, const std::optional<QString>& language, size_t hash);
    // `highlighted` under a given key (tests force collisions with it).
    static std::shared_ptr<const HighlightedCode> highlighted(const QString& key, const QString& code,
                                                              const std::optional<QString>& language);

    // The colour of a token kind, none for plain and punctuation runs.
    static std::optional<QColor> color(TokenKind kind, ColorScheme scheme);

    static int cacheSize();
    static void clearCache();
};

} // namespace parlane
