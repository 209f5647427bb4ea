#include "chat/ConversationPDF.h"

#include "chat/RichTextStyles.h"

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

struct OversizedImage {
    int position = 0;
    QTextImageFormat format;
};

// Images wider or taller than the room their paragraph has on a page, with the size they may take.
std::vector<OversizedImage> oversizedImages(const QTextDocument& document, const QSizeF& room) {
    std::vector<OversizedImage> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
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
            const qreal scale = std::min({1.0, std::max<qreal>(width, 1) / std::max<qreal>(image.width(), 1),
                                          std::max<qreal>(height, 1) / std::max<qreal>(image.height(), 1)});
            if (scale < 1.0) {
                image.setWidth(image.width() * scale);
                image.setHeight(image.height() * scale);
                found.push_back({fragment.position(), image});
            }
        }
    }
    return found;
}

void fitImages(QTextDocument& document, const QSizeF& room) {
    for (const OversizedImage& image : oversizedImages(document, room)) {
        QTextCursor cursor(&document);
        cursor.setPosition(image.position);
        cursor.setPosition(image.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(image.format);
    }
}

void drawPageNumber(QPainter& painter, int number, qreal width, qreal height, qreal margin) {
    painter.save();
    painter.setFont(RichTextStyles::systemFont(8));
    painter.setPen(RichTextStyles::grey());
    // The number starts 3 points left of the page's middle, its baseline half a margin above the edge.
    painter.drawText(QPointF(width * 0.5 - 3, height - margin * 0.5), QString::number(number));
    painter.restore();
}

} // namespace

QByteArray conversationPDF(QTextDocument& document, qreal width, qreal height, qreal margin) {
    // A page with no room for text cannot hold the document.
    if (!(width - 2 * margin >= 1) || !(height - 2 * margin >= 1)) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        return {};
    }
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Parlane"));
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point),
                                     QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    const QSizeF room(width - 2 * margin, height - 2 * margin);

    document.setDocumentMargin(0);
    fitImages(document, room);
    // With a page size the document breaks its own pages: a paragraph that does not fit goes on, line
    // by line, on the next one.
    document.setPageSize(room);
    const int pages = std::clamp(document.pageCount(), 1, kMaxPDFPages);

    QPainter painter;
    if (!painter.begin(&writer)) {
        return {};
    }
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !writer.newPage()) {
            return {};
        }
        const QRectF slice(0, page * room.height(), room.width(), room.height());
        painter.save();
        painter.translate(margin, margin - slice.top());
        painter.setClipRect(slice);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = slice;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.restore();
        drawPageNumber(painter, page + 1, width, height, margin);
    }
    if (!painter.end()) {
        return {};
    }
    buffer.close();
    return bytes;
}

} // namespace parlane
