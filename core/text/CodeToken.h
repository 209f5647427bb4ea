#pragma once
// One coloured run of a code block: its exact characters and what kind of code they are.
#include <QHashFunctions>
#include <QString>

namespace parlane {

enum class TokenKind { Plain, Keyword, String, Comment, Number, Type, Function, Attribute, Punctuation };

struct CodeToken {
    QString text;
    TokenKind kind = TokenKind::Plain;

    bool operator==(const CodeToken&) const = default;
};

inline size_t qHash(TokenKind kind, size_t seed = 0) {
    return ::qHash(static_cast<int>(kind), seed);
}

inline size_t qHash(const CodeToken& token, size_t seed = 0) {
    return qHashMulti(seed, token.text, static_cast<int>(token.kind));
}

} // namespace parlane
