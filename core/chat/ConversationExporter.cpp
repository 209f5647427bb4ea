/*
 * Builds two texts from a loaded conversation and a file name to go with them. markdown() walks
 * the active path and passes each message to appendMessage(), which adds to one shared list of
 * lines: a heading, the blocks partBlock() makes, then an answer's state and usage. Blocks are
 * pushed with an empty string after them, so the final join leaves a blank line between blocks.
 * json() uses none of these helpers: it relies on the models' own encoding and passes on its
 * failure.
 */
#include "chat/ConversationExporter.h"

#include "models/CharacterCut.h"
#include "models/Overloaded.h"
#include "models/ServerDate.h"

#include <QLocale>
#include <QStringList>

#include <array>
#include <charconv>
#include <variant>

using namespace Qt::StringLiterals;

namespace parlane::ConversationExporter {

namespace {

QString decimal(qint64 value) {
    return QString::number(value);
}

// "0.0001 $ (estimation)": four decimals with a point, whatever the process locale.
QString costText(double cost) {
    // In fixed notation a huge double can need over 300 digits; to_chars then reports an error
    // instead of overrunning the buffer, and the cost reads as unknown. An ordinary 0.01234 gives
    // "0.0123 $ (estimation)".
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), cost, std::chars_format::fixed, 4);
    if (result.ec != std::errc()) {
        return u"coût inconnu"_s;
    }
    // to_chars writes no terminating zero, so the length must come from result.ptr.
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data()) + u" $ (estimation)"_s;
}

QString statusText(const MessageStatus& status) {
    return status.wireValue();
}

QString toolInputText(const JSONValue& input) {
    const Result<QByteArray> encoded = input.encodedData(false);
    // An input that cannot be encoded becomes "null" and the Markdown goes on, whereas json()
    // fails as a whole.
    if (!encoded) {
        return u"null"_s;
    }
    // The cut can fall in the middle of the JSON, so this text is for reading, not for parsing.
    return leadingCharacters(QString::fromUtf8(*encoded), 300);
}

// The block a part adds, or none.
std::optional<QString> partBlock(const MessagePart& part) {
    // Overload resolution prefers the exact lambdas to the generic one at the end. A kind of part
    // without its own lambda therefore compiles and is left out of the Markdown.
    return std::visit(
        Overloaded{
            [](const MessagePart::Text& text) -> std::optional<QString> { return text.text; },
            [](const MessagePart::Image& image) -> std::optional<QString> {
                return u"> Pièce jointe : "_s + image.name.value_or(image.attachmentId);
            },
            [](const MessagePart::File& file) -> std::optional<QString> {
                // A file's name is a plain string, so empty means missing here; an image's name is
                // an optional.
                return u"> Pièce jointe : "_s + (file.name.isEmpty() ? file.attachmentId : file.name);
            },
            [](const ToolCall& call) -> std::optional<QString> {
                return u"> Outil "_s + call.name + u'(' + toolInputText(call.input) + u") → "_s +
                       toolCallStatusWire(call.status);
            },
            [](const Citation& citation) -> std::optional<QString> {
                // A citation without a title shows its URL on both sides of the dash.
                return u"> Source : "_s + citation.title.value_or(citation.url) + u" — "_s + citation.url;
            },
            [](const MessagePart::GeneratedImage& image) -> std::optional<QString> {
                return u"> Image générée ("_s + image.model + u") : "_s + image.prompt;
            },
            [](const auto&) -> std::optional<QString> { return std::nullopt; },
        },
        part.payload());
}

void appendMessage(QStringList& lines, const Message& message) {
    const bool fromUser = message.role == MessageRole::User;
    QString heading = fromUser ? u"## Vous"_s : u"## Assistant"_s;
    if (!fromUser && message.modelId) {
        heading += u" ("_s + *message.modelId + u')';
    }
    lines << heading << QString();
    for (const MessagePart& part : message.parts) {
        if (const std::optional<QString> block = partBlock(part)) {
            lines << *block << QString();
        }
    }
    if (message.role != MessageRole::Assistant) {
        return;
    }
    // The error text is only written as part of the state line, so a complete answer shows
    // neither.
    if (message.status.kind() != MessageStatus::Kind::Complete) {
        QString state = u"> État : "_s + statusText(message.status);
        if (message.error) {
            state += u" — "_s + *message.error;
        }
        lines << state << QString();
    }
    // With 1200 tokens in, 350 out, a cost of 0.0123 and 2100 ms, the line reads "1200 → 350
    // jetons · 0.0123 $ (estimation) · 2100 ms".
    if (message.usage) {
        const QString cost = message.costUsd ? costText(*message.costUsd) : u"coût inconnu"_s;
        // An unknown duration shows as "?" in its place, as an unknown cost shows as "coût inconnu".
        const QString latency = message.latencyMs ? decimal(*message.latencyMs) : u"?"_s;
        lines << u"<sub>"_s + decimal(message.usage->input) + u" → "_s + decimal(message.usage->output) +
                     u" jetons · "_s + cost + u" · "_s + latency + u" ms</sub>"_s
              << QString();
    }
}

bool isRefusedInFileName(char32_t c) {
    switch (c) {
    case U'/':
    case U'\\':
    case U':':
    case U'*':
    case U'?':
    case U'"':
    case U'<':
    case U'>':
    case U'|':
        return true;
    default: {
        // Control characters include tabs and line feeds; format characters include zero-width and
        // text direction marks, which would be invisible in a name.
        const QChar::Category category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Other_Format;
    }
    }
}

} // namespace

QTimeZone exportTimeZone() {
    const QTimeZone toronto("America/Toronto");
    return toronto.isValid() ? toronto : QTimeZone::systemTimeZone();
}

QString markdown(const ConversationDetail& detail, const QDateTime& now, const QTimeZone& zone) {
    const QList<Message> path = detail.activePath();
    // The document's wording is French, so the date uses a fixed locale rather than the process's.
    const QLocale locale(QLocale::French, QLocale::Canada);
    QStringList lines;
    lines << u"# "_s + detail.conversation.title << QString()
          << u"_Exporté le "_s + locale.toString(now.toTimeZone(zone), QLocale::ShortFormat) + u" — "_s +
                 decimal(path.size()) + u" messages_"_s
          << QString();
    for (const Message& message : path) {
        appendMessage(lines, message);
    }
    // Every block is followed by an empty line, so the joined text ends with one line feed.
    return lines.join(u'\n');
}

Result<QByteArray> json(const ConversationDetail& detail, bool allVersions, const QDateTime& now) {
    JSONValue::Array messages;
    for (const Message& message : allVersions ? detail.messages : detail.activePath()) {
        messages.append(message.encode());
    }
    const JSONValue envelope = JSONValue::Object{
        {u"format"_s, u"chat-velmont-ai/conversation"_s},
        {u"version"_s, 1},
        {u"exportedAt"_s, ServerDate::encode(now)},
        {u"conversation"_s, detail.conversation.encode()},
        {u"messages"_s, messages},
    };
    return envelope.encodedData(true);
}

QString fileName(const QString& prefix, const QString& title, const QDateTime& date) {
    QString cleaned;
    cleaned.reserve(title.size());
    // Going by code point keeps characters outside the basic plane whole; by QChar, an emoji would
    // be tested as two surrogate halves.
    for (const char32_t c : title.toUcs4()) {
        cleaned += isRefusedInFileName(c) ? QString(u' ') : QString::fromUcs4(&c, 1);
    }
    cleaned = cleaned.split(u' ', Qt::SkipEmptyParts).join(u' ');
    const QString shown = cleaned.isEmpty() ? u"sans titre"_s : leadingCharacters(cleaned, 50);
    // The day is the UTC one: an export at 21:00 on 3 March in Toronto is named for 4 March.
    const QString day = ServerDate::format(date).left(10);
    return prefix + u" - "_s + shown + u" - "_s + day;
}

} // namespace parlane::ConversationExporter
