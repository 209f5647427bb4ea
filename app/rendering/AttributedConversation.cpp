// attributedConversation, declared in RichText.h: the document the PDF export lays out on pages.
#include "design/LocaleFormat.h"
#include "models/Overloaded.h"
#include "rendering/RichText.h"
#include "rendering/RichTextStyles.h"
#include "text/MarkdownParser.h"

#include <QTextCursor>

#include <variant>

using namespace Qt::StringLiterals;

namespace parlane {

using namespace RichTextStyles;

namespace {

QTextCharFormat textFormat(const QFont& font, const QColor& color) {
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    return format;
}

// setBlockFormat acts on the paragraph the cursor stands in, so on entry that must be a fresh one;
// otherwise the margins set here would also change the text already in it.
void appendLine(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                const QTextBlockFormat& paragraph) {
    cursor.setBlockFormat(paragraph);
    cursor.insertText(text, format);
    endParagraph(cursor, format);
}

QTextBlockFormat spaced(qreal before, qreal after) {
    QTextBlockFormat format;
    format.setTopMargin(before);
    format.setBottomMargin(after);
    return format;
}

// The note a part leaves, if any.
std::optional<QString> partNote(const MessagePart& part) {
    // The typed lambdas are preferred to the generic one at the end, which takes the remaining
    // kinds. A kind added to the variant therefore compiles without a case here and leaves no note
    // until it is given one.
    return std::visit(Overloaded{
                          [](const MessagePart::Image& image) -> std::optional<QString> {
                              return u"Image jointe : "_s + image.name.value_or(u"image"_s);
                          },
                          [](const MessagePart::File& file) -> std::optional<QString> {
                              return u"Pièce jointe : "_s + file.name;
                          },
                          [](const ToolCall& call) -> std::optional<QString> {
                              return u"Outil "_s + call.name + u" → "_s + toolCallStatusWire(call.status);
                          },
                          [](const Citation& citation) -> std::optional<QString> {
                              // Without a title the address stands in its place, and so appears
                              // twice in the line.
                              return u"Source : "_s + citation.title.value_or(citation.url) + u" — "_s +
                                     citation.url;
                          },
                          [](const MessagePart::GeneratedImage& image) -> std::optional<QString> {
                              return u"Image générée : "_s + image.prompt;
                          },
                          [](const auto&) -> std::optional<QString> { return std::nullopt; },
                      },
                      part.payload());
}

} // namespace

// Writes the title, then a smaller grey line with the export time and the message count. The count
// is that of the active path, the same messages attributedConversation goes on to write, so it
// matches what the reader finds below.
void appendConversationHeader(QTextCursor& cursor, const ConversationDetail& detail, const QDateTime& now) {
    appendLine(cursor, detail.conversation.title, textFormat(systemFont(20, QFont::Bold), Qt::black),
               spaced(0, 4));
    appendLine(cursor,
               u"Exporté de Parlane le "_s + formatLongDateTime(now) + u" — "_s +
                   QString::number(detail.activePath().size()) + u" messages"_s,
               textFormat(systemFont(9.5), grey()), spaced(0, 16));
}

void appendConversationMessage(QTextCursor& cursor, const Message& message,
                               const std::function<QString(const std::optional<QString>&)>& modelName) {
    const bool fromUser = message.role == MessageRole::User;
    // modelName is handed the optional itself, so the function passed in has to return a name for
    // a message without a model id too. Each role other than User takes this heading.
    const QString header = fromUser ? u"Vous"_s : u"Assistant · "_s + modelName(message.modelId);
    appendLine(cursor, header,
               textFormat(systemFont(9.5, QFont::DemiBold), fromUser ? userViolet() : darkGrey()),
               spaced(10, 4));
    // Parts are written in their stored order, so notes fall between the texts they came with. A
    // text part is laid out as Markdown; another part becomes one note line, or nothing when
    // partNote has none for it.
    for (const MessagePart& part : message.parts) {
        if (const MessagePart::Text* text = part.as<MessagePart::Text>()) {
            attributedMarkdown(MarkdownParser::parse(text->text), cursor, Qt::black, 11, 0);
        } else if (const std::optional<QString> note = partNote(part)) {
            noteLine(cursor, *note);
        }
    }
    // A complete answer needs no remark. Any other status is spelled out, with the error text
    // after it when there is one, so that a partial answer is not read as a whole one.
    if (message.role == MessageRole::Assistant && message.status.kind() != MessageStatus::Kind::Complete) {
        QString state = u"État : "_s + message.status.wireValue();
        if (message.error) {
            state += u" — "_s + *message.error;
        }
        noteLine(cursor, state);
    }
}

// Model names and the time come in as arguments, so this code reads no clock and no catalogue. One
// cursor passes through the calls and carries the writing position, which makes the order of the
// calls the order on the page. The caller owns the document returned.
std::unique_ptr<QTextDocument>
attributedConversation(const ConversationDetail& detail,
                       const std::function<QString(const std::optional<QString>&)>& modelName,
                       const QDateTime& now) {
    auto document = std::make_unique<ExportDocument>();
    QTextCursor cursor(document.get());
    appendConversationHeader(cursor, detail, now);
    for (const Message& message : detail.activePath()) {
        appendConversationMessage(cursor, message, modelName);
    }
    return document;
}

} // namespace parlane
