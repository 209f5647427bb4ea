#pragma once
// Lays a styled document out on PDF pages, each with its number at the foot. The page is `width` ×
// `height` points with `margin` points on every side, drawn at 72 dots per inch, so the document's
// sizes are points. Main thread only.
#include <QByteArray>
#include <QSizeF>

#include <memory>

class QIODevice;
class QPainter;
class QPdfWriter;
class QTextDocument;

namespace parlane {

// At most this many pages: whatever would follow is left out.
inline constexpr int kMaxPDFPages = 4999;

// The PDF's page in points: US Letter with the margin of a printed letter.
struct PDFPage {
    qreal width = 612;
    qreal height = 792;
    qreal margin = 54;

    // The text's rectangle inside the margins; empty when the margins leave no room.
    QSizeF room() const;
};

// Gets `document` ready for `page`: no margin of its own, laid out on the page's text rectangle, so
// that a paragraph that does not fit goes on, line by line, on the next page. A document given its page
// before it is built is laid out as it grows.
void setUpForPage(QTextDocument& document, const PDFPage& page);

// Scales down the images from `from` on that are wider or taller than the room their paragraph has on
// a page, so that nothing is lost off a page's edge.
void fitImagesToPage(QTextDocument& document, const PDFPage& page, int from = 0);

// Draws a document set up for `page` into a PDF written to `output`, page after page: `begin`, then
// `drawPage` for each page, then `finish`. The document's emoji must be images already
// (`PictureGlyphs::replaceWithImages`): the writer must never meet a font made only of pictures. Any
// step that fails leaves no PDF: callers must drop what was written.
class PDFPageWriter {
public:
    PDFPageWriter(QTextDocument& document, const PDFPage& page);
    ~PDFPageWriter();

    // False when no PDF can be written (a page with no room inside its margins, a writer that fails).
    bool begin(QIODevice& output);
    // The number of pages the document takes, at least 1 and at most kMaxPDFPages; lays the document
    // out to its end if it is not yet.
    int pageCount() const;
    // Draws the next page with its number; false when the writer fails.
    bool drawNextPage();
    int pagesDrawn() const { return m_drawn; }
    // Ends the PDF; false when it could not be written.
    bool finish();

private:
    QTextDocument& m_document;
    PDFPage m_page;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_drawn = 0;
};

// The whole PDF at once: `document`'s emoji made images, its oversized images fitted, set up for the
// page, drawn page after page. Empty bytes when no PDF can be written; callers must not save those.
QByteArray conversationPDF(QTextDocument& document, qreal width, qreal height, qreal margin);

} // namespace parlane
