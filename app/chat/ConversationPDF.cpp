/*
 * Lays a styled text document out on fixed-size pages and paints them into a PDF, with positions
 * and sizes in points. Images that exceed a page's text rectangle are shrunk first, then the
 * document takes that rectangle as its page size and breaks its own pages. The writer shows one
 * horizontal slice of this single tall layout per PDF page, counting pages in m_drawn, which picks
 * both the slice and the printed number. The calls go begin, pageCount, drawNextPage until that
 * count is reached, then finish; conversationPDF runs the whole sequence in memory.
 */
#include "chat/ConversationPDF.h"

#include "chat/PictureGlyphs.h"

#include "rendering/InlineFormulaObject.h"
#include "rendering/RichTextStyles.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <algorithm>
#include <vector>

namespace parlane {

namespace {

// The format here is already scaled. Images are collected first and changed afterwards, so the
// document is not edited while its fragments are being walked.
struct OversizedImage {
    int position = 0;
    QTextImageFormat format;
};

// Images wider or taller than the room their paragraph has on a page, with the size they may take.
std::vector<OversizedImage> oversizedImages(const QTextDocument& document, const QSizeF& room, int from) {
    std::vector<OversizedImage> found;
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        // A positive first-line indent is taken off as the image may stand on that line; a
        // negative one does not widen the room.
        const qreal width = room.width() - paragraph.leftMargin() -
                            std::max<qreal>(0, paragraph.textIndent()) - paragraph.rightMargin();
        // The paragraph's spacing and a line's leading stay on the page with the image.
        const qreal height = room.height() - paragraph.topMargin() - paragraph.bottomMargin() - 4;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) {
                continue;
            }
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            // The smaller ratio wins, so the proportions hold. With 504 × 680 points of room, a
            // 1008 × 340 image gets min(1, 0.5, 2) = 0.5 and becomes 504 × 170. The floors of 1
            // avoid a division by zero, and an image with no size set is left as it is.
            const qreal scale = std::min({1.0, std::max<qreal>(width, 1) / std::max<qreal>(image.width(), 1),
                                          std::max<qreal>(height, 1) / std::max<qreal>(image.height(), 1)});
            if (scale < 1.0) {
                image.setWidth(image.width() * scale);
                image.setHeight(image.height() * scale);
                if (InlineFormulaObject::isDescribed(image)) {
                    InlineFormulaObject::scale(image, scale);
                }
                found.push_back({fragment.position(), image});
            }
        }
    }
    return found;
}

void drawPageNumber(QPainter& painter, int number, const PDFPage& page) {
    painter.save();
    painter.setFont(RichTextStyles::systemFont(8));
    painter.setPen(RichTextStyles::grey());
    // The number starts 3 points left of the page's middle, its baseline half a margin above the edge.
    painter.drawText(QPointF(page.width * 0.5 - 3, page.height - page.margin * 0.5), QString::number(number));
    painter.restore();
}

} // namespace

QSizeF PDFPage::room() const {
    // The default page gives 612 - 108 = 504 by 792 - 108 = 684 points.
    const QSizeF inside(width - 2 * margin, height - 2 * margin);
    // A page with no room for text cannot hold the document.
    return inside.width() >= 1 && inside.height() >= 1 ? inside : QSizeF();
}

void setUpForPage(QTextDocument& document, const PDFPage& page) {
    document.setDocumentMargin(0);
    // With a page size the document breaks its own pages: a paragraph that does not fit goes on, line
    // by line, on the next one.
    document.setPageSize(page.room());
}

void fitImagesToPage(QTextDocument& document, const PDFPage& page, int from) {
    for (const OversizedImage& image : oversizedImages(document, page.room(), from)) {
        QTextCursor cursor(&document);
        // An image takes one character in the text. Changing its format moves no text, so the
        // positions collected beforehand stay valid through the loop.
        cursor.setPosition(image.position);
        cursor.setPosition(image.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(image.format);
    }
}

PDFPageWriter::PDFPageWriter(QTextDocument& document, const PDFPage& page)
    : m_document(document)
    , m_page(page) {}

// Defined here, where QPdfWriter and QPainter are complete types. Members go in reverse order of
// declaration, so the painter ends before the writer it paints on is destroyed.
PDFPageWriter::~PDFPageWriter() = default;

bool PDFPageWriter::begin(QIODevice& output) {
    // Checked before the writer is created, so a page without room leaves the output untouched.
    if (m_page.room().isEmpty()) {
        return false;
    }
    m_writer = std::make_unique<QPdfWriter>(&output);
    m_writer->setCreator(QStringLiteral("Parlane"));
    // At 72 dots per inch one painter unit is one point, which lets the document's coordinates be
    // used unscaled.
    m_writer->setResolution(72);
    m_writer->setPageLayout(QPageLayout(QPageSize(QSizeF(m_page.width, m_page.height), QPageSize::Point),
                                        QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    m_painter = std::make_unique<QPainter>();
    return m_painter->begin(m_writer.get());
}

int PDFPageWriter::pageCount() const {
    return std::clamp(m_document.pageCount(), 1, kMaxPDFPages);
}

bool PDFPageWriter::drawNextPage() {
    // The first page is open as soon as the painter has begun, so a new one is asked for from the
    // second page on.
    if (m_drawn > 0 && !m_writer->newPage()) {
        return false;
    }
    const QSizeF room = m_page.room();
    // On the default page, the second call has m_drawn = 1: the slice starts at 684, and the shift
    // of 54 - 684 = -630 puts that line of the document at 54, just under the top margin.
    const QRectF slice(0, m_drawn * room.height(), room.width(), room.height());
    QPainter& painter = *m_painter;
    painter.save();
    painter.translate(m_page.margin, m_page.margin - slice.top());
    painter.setClipRect(slice);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = slice;
    // Text without a colour of its own takes this one, whatever the application's palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document.documentLayout()->draw(&painter, context);
    // The shift and the clip must go first: the page number is placed in page coordinates, outside
    // the text rectangle.
    painter.restore();
    ++m_drawn;
    drawPageNumber(painter, m_drawn, m_page);
    return true;
}

bool PDFPageWriter::finish() {
    return m_painter->end();
}

QByteArray conversationPDF(QTextDocument& document, qreal width, qreal height, qreal margin) {
    const PDFPage page{width, height, margin};
    if (page.room().isEmpty()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        return {};
    }
    // This changes the caller's document. Emoji become images before the fitting, so that they are
    // measured too, and both edits come before the document is paginated.
    PictureGlyphs::replaceWithImages(document);
    fitImagesToPage(document, page);
    setUpForPage(document, page);
    PDFPageWriter writer(document, page);
    if (!writer.begin(buffer)) {
        return {};
    }
    for (int pages = writer.pageCount(); writer.pagesDrawn() < pages;) {
        if (!writer.drawNextPage()) {
            return {};
        }
    }
    // The painter has to end before the bytes are complete.
    if (!writer.finish()) {
        return {};
    }
    buffer.close();
    return bytes;
}

} // namespace parlane
