#pragma once
// Markdown and whole conversations as styled documents, for the rich copies (an answer pasted with
// its formatting and formulas) and the PDF export. One builder serves both. Everything is written
// through QTextCursor into a document that loads no resource: formulas are the document's own images,
// links pass `LinkPolicy::openableURL`, Markdown images show as text, raw HTML as literal text, so
// nothing is ever fetched into a copy or a PDF. Main thread only (fonts, images, the formula cache).
//
// Sizes are points, written as the fonts' pixel sizes: the PDF is drawn at 72 dots per inch.
#include "models/ConversationDetail.h"
#include "text/MDBlock.h"
#include "text/MDInline.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTextCursor;

namespace parlane {

struct RenderedMath;

// A document that never loads a resource by itself: it shows only the images added to it, and draws
// its formulas on the baseline (`FormulaImageObject`). It lays nothing out until it is given a page
// size.
class ExportDocument : public QTextDocument {
public:
    explicit ExportDocument(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// How a run of inline text looks beyond its size, colour and paragraph.
struct InlineRunStyle {
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    std::optional<QUrl> link;
};

// Appends `blocks` at `target` (at the start of an empty paragraph: the end of its document) in
// `color` at base size `size`, every paragraph indented by `indent`. Each block ends its paragraph.
void attributedMarkdown(const QList<MDBlock>& blocks, QTextCursor& target, const QColor& color, qreal size,
                        qreal indent);

// Appends the runs of one paragraph, heading or table cell at `target` in its current paragraph,
// giving that paragraph `paragraph`.
void attributedInlines(const QList<MDInline>& inlines, const InlineRunStyle& style, QTextCursor& target,
                       qreal size, const QColor& color, const QTextBlockFormat& paragraph);

// Inserts `formula` at `target` as an image of the document tinted `color`, at its size in points,
// placed in a run of `font` as the transcript places it: on the text's baseline, or centred on the line
// when it reaches deeper than the text (an `ExportDocument` draws it so).
void mathAttachment(QTextCursor& target, const RenderedMath& formula, const QColor& color, const QFont& font);
// The image `mathAttachment` puts in the document: the formula in `color`, at most
// MathRenderer::kLargestColourImagePixels (a larger formula's image is scaled down).
QImage exportedFormulaImage(const RenderedMath& formula, const QColor& color);

// Appends `text` and ends the paragraph: the small grey slanted line of the conversation's notes.
void noteLine(QTextCursor& target, const QString& text);

// The document of a conversation: its title, "Exporté de Parlane le …" dated `now` in the system's
// zone, then each message of the visible branch (header, text, notes for attachments, tools, sources
// and generated images, an unfinished answer's state). `modelName` names a model from its id.
std::unique_ptr<QTextDocument>
attributedConversation(const ConversationDetail& detail,
                       const std::function<QString(const std::optional<QString>&)>& modelName,
                       const QDateTime& now);
// The same document in steps, for one built a little at a time: the title and the export line, then
// each message of `detail`'s active path in turn.
void appendConversationHeader(QTextCursor& target, const ConversationDetail& detail, const QDateTime& now);
void appendConversationMessage(QTextCursor& target, const Message& message,
                               const std::function<QString(const std::optional<QString>&)>& modelName);

// Parses an answer's visible text and lays it out in black at `size` with no indent: the rich form the
// copy commands put beside the plain text.
std::unique_ptr<QTextDocument> attributedAnswer(const QString& markdown, qreal size);

} // namespace parlane
