/*
 * Turns a link's raw text into one of two actions, or nothing. The text is cut from the outside
 * in: scheme, fragment, query, then path components, the first of which picks the action. Percent
 * escapes are decoded after the cuts, so an escaped delimiter stays data inside its piece.
 */
#include "shell/DeepLink.h"

#include "models/CharacterCut.h"
#include "shell/Destination.h"

#include <QStringDecoder>
#include <QStringList>

namespace parlane {

namespace {

// Percent-decodes one URL piece; a piece whose bytes are not UTF-8 cannot be read.
std::optional<QString> deepLinkPercentDecoded(QStringView piece) {
    // A "+" stays a plus sign; a space has to be written as "%20" or as itself.
    const QByteArray bytes = QByteArray::fromPercentEncoding(piece.toUtf8());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// The value of the first query item named exactly "text"; none when that item has no "=".
std::optional<QString> textItem(QStringView query) {
    for (const QStringView item : query.split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const std::optional<QString> name = deepLinkPercentDecoded(equals < 0 ? item : item.left(equals));
        if (!name || *name != u"text") {
            continue;
        }
        if (equals < 0) {
            return std::nullopt;
        }
        const std::optional<QString> value = deepLinkPercentDecoded(item.mid(equals + 1));
        if (!value) {
            return std::nullopt;
        }
        return leadingCharacters(*value, DeepLink::maxTextCharacters);
    }
    return std::nullopt;
}

} // namespace

std::optional<DeepLink> parseLink(const QString& raw) {
    const qsizetype colon = raw.indexOf(u':');
    // Refuses both a missing colon (-1) and an empty scheme (0).
    if (colon <= 0 || QStringView(raw).left(colon).compare(u"parlane", Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    QStringView rest = QStringView(raw).mid(colon + 1);
    // The fragment goes first, so a "?" behind "#" opens no query: "parlane:new#a?text=b" is a new
    // conversation without text.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) {
        rest = rest.left(hash);
    }
    std::optional<QStringView> query;
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        query = rest.mid(question + 1);
        rest = rest.left(question);
    }
    // With or without "//", with or without a trailing slash: the host is simply the first component.
    QStringList components;
    // "//c/conv_abc" and "c/conv_abc" both give "c" and "conv_abc", since empty pieces are
    // skipped.
    for (const QStringView piece : rest.split(u'/', Qt::SkipEmptyParts)) {
        const std::optional<QString> decoded = deepLinkPercentDecoded(piece);
        if (!decoded) {
            return std::nullopt;
        }
        // A piece that decodes to a lone slash ("%2F") is dropped like an empty one.
        if (!decoded->isEmpty() && *decoded != u"/") {
            components.append(*decoded);
        }
    }
    if (components.isEmpty()) {
        return std::nullopt;
    }
    const QString& first = components.front();
    if (first == u"c" || first == u"conversation") {
        // The id is checked after decoding, so escapes cannot carry other characters past the
        // pattern.
        if (components.size() != 2 || !Destination::isRestorableConversationId(components[1])) {
            return std::nullopt;
        }
        return DeepLink{DeepLink::OpenConversation{components[1]}};
    }
    if (first == u"new") {
        // An unreadable or missing text does not refuse the link; the conversation just starts
        // without it.
        return DeepLink{DeepLink::NewConversation{query ? textItem(*query) : std::nullopt}};
    }
    return std::nullopt;
}

} // namespace parlane
