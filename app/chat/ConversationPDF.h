#pragma once
// Lays a styled document out on PDF pages, each with its number at the foot, and gives the PDF's
// bytes. The page is `width` × `height` points with `margin` points on every side, drawn at 72 dots per
// inch, so the document's sizes are points. Main thread only.
#include <QByteArray>

class QTextDocument;

namespace parlane {

// At most this many pages: whatever would follow is left out.
inline constexpr int kMaxPDFPages = 4999;

// Paginates `document` to the text rectangle (its page size changes) and draws it page after page.
// Nothing is dropped: an image larger than a page is scaled down to fit it, and text flows on to the
// next page. Empty bytes when no PDF can be written (a page with no room inside its margins, a writer
// that fails); callers must not save those.
QByteArray conversationPDF(QTextDocument& document, qreal width, qreal height, qreal margin);

} // namespace parlane
