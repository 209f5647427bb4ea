/*
 * Turns code into the ranges of its coloured tokens and keeps the results in one process-wide
 * cache. A lookup builds a key, accepts the entry found only if its stored code matches, and
 * otherwise tokenizes and stores the result, dropping the oldest keys beyond the capacity. Results
 * are shared and immutable, so a caller may go on holding one after it has left the cache. Colours
 * are chosen separately, from a token's kind and the colour scheme.
 */
#include "rendering/CodeHighlighting.h"

#include "text/SyntaxHighlighter.h"

#include <QHash>

#include <deque>

namespace parlane {

namespace {

// Both members change together: `order` holds each key of `entries` once, in order of first
// insertion. A hit does not move its key, so eviction is first in, first out, not least recently
// used.
struct Cache {
    QHash<QString, std::shared_ptr<const HighlightedCode>> entries;
    std::deque<QString> order; // oldest first
};

Cache& cache() {
    static Cache shared;
    return shared;
}

std::shared_ptr<const HighlightedCode> tokenize(const QString& code, const std::optional<QString>& language) {
    auto result = std::make_shared<HighlightedCode>();
    result->code = code;
    // Offsets are summed from the token lengths, so the tokens must cover the code in order and
    // without gaps. Skipped tokens still advance the position: lengths 3, 1 and 5 with a plain
    // middle one give ranges at 0 and 4.
    int position = 0;
    for (const CodeToken& token : SyntaxHighlighter::tokenize(code, language)) {
        const int length = int(token.text.size());
        if (token.kind != TokenKind::Plain && token.kind != TokenKind::Punctuation && length > 0) {
            result->ranges.append({position, length, token.kind});
        }
        position += length;
    }
    return result;
}

} // namespace

QString CodeHighlighting::key(const QString& code, const std::optional<QString>& language, size_t hash) {
    return language.value_or(QString()) + u'|' + QString::number(code.size()) + u'|' + QString::number(hash);
}

std::shared_ptr<const HighlightedCode> CodeHighlighting::highlighted(const QString& code,
                                                                     const std::optional<QString>& language) {
    return highlighted(key(code, language, qHash(code)), code, language);
}

std::shared_ptr<const HighlightedCode> CodeHighlighting::highlighted(const QString& key, const QString& code,
                                                                     const std::optional<QString>& language) {
    Cache& shared = cache();
    auto found = shared.entries.constFind(key);
    // A colliding key must never show another block's code: the stored code is compared on a hit.
    if (found != shared.entries.constEnd() && found.value()->code == code) {
        return found.value();
    }
    std::shared_ptr<const HighlightedCode> fresh = tokenize(code, language);
    // On a collision the key is already queued: the new entry replaces the old one, and queuing
    // the key again would evict it too early.
    if (found == shared.entries.constEnd()) {
        shared.order.push_back(key);
        while (shared.order.size() > size_t(capacity)) {
            shared.entries.remove(shared.order.front());
            shared.order.pop_front();
        }
    }
    shared.entries.insert(key, fresh);
    return fresh;
}

std::optional<QColor> CodeHighlighting::color(TokenKind kind, ColorScheme scheme) {
    const bool dark = scheme == ColorScheme::dark;
    switch (kind) {
    case TokenKind::Plain:
    case TokenKind::Punctuation:
        return std::nullopt;
    case TokenKind::Keyword:
        // QColor's QRgb constructor ignores the alpha byte, so these six-digit values are opaque.
        return QColor(dark ? 0xBF5AF2 : 0x9B3BC4);
    case TokenKind::String:
        return QColor(dark ? 0xFF6961 : 0xD12F1B);
    case TokenKind::Comment:
        return DesignTokens::color(ColorRole::muted, scheme);
    case TokenKind::Number:
        return QColor(dark ? 0xFFA64D : 0xB85C00);
    case TokenKind::Type:
        return QColor(dark ? 0x5AD1E6 : 0x1A7F8E);
    case TokenKind::Function:
        return QColor(dark ? 0x5EA8FF : 0x0B63D6);
    case TokenKind::Attribute:
        return QColor(dark ? 0xC4A37F : 0x8A6A44);
    }
    return std::nullopt;
}

int CodeHighlighting::cacheSize() {
    return int(cache().entries.size());
}

void CodeHighlighting::clearCache() {
    cache().entries.clear();
    // Keys left in the queue would be queued a second time when stored again, and evicting the
    // stale copy would then remove a live entry.
    cache().order.clear();
}

} // namespace parlane
