#include "chat/PictureGlyphs.h"

#include "rendering/InlineFormulaObject.h"
#include "rendering/RenderedMath.h"

#include <QBrush>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace parlane::PictureGlyphs {

using namespace Qt::StringLiterals;

namespace {

// Pixels of an image per point: about 300 dots per inch, as a page is printed. An answer of a few
// thousand different emoji still holds its images in tens of megabytes.
constexpr int kPixelsPerPoint = 4;

// Whether `text` holds a character that a picture font may draw: anything but the letters, digits,
// punctuation and spaces of Latin text, which the text fonts hold. A picture font has no business
// there; every other cluster is laid out alone to see which font draws it.
bool mayBePicture(QStringView text) {
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        const bool latin = code < 0x80 || (code >= 0xA0 && code <= 0x24F && code != 0xA9 && code != 0xAE);
        const bool punctuation =
            code >= 0x2000 && code <= 0x206F && code != 0x200D && code != 0x203C && code != 0x2049;
        if (!latin && !punctuation) {
            return true;
        }
    }
    return false;
}

// Whether `font` has no outlines of any kind (TrueType, PostScript): its glyphs are pictures. Reading a
// font's tables copies them: each font is asked once.
bool isPicturesOnly(const QRawFont& font) {
    static QHash<QString, bool> known;
    const QString name = font.familyName() + u'\n' + font.styleName();
    const auto found = known.constFind(name);
    if (found != known.cend()) {
        return *found;
    }
    const bool pictures = font.isValid() && font.fontTable("glyf").isEmpty() &&
                          font.fontTable("CFF ").isEmpty() && font.fontTable("CFF2").isEmpty();
    return *known.insert(name, pictures);
}

// `layout` on one line as long as its text.
QTextLine layOutAlone(QTextLayout& layout) {
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return line;
}

// `cluster` in `font` drawn as the screen draws it, into an image of `size` points.
QImage drawn(const QString& cluster, const QFont& font, const QSizeF& size, const QColor& color) {
    QTextLayout layout(cluster, font);
    layOutAlone(layout);
    QImage image(std::max(1, int(std::ceil(size.width() * kPixelsPerPoint))),
                 std::max(1, int(std::ceil(size.height() * kPixelsPerPoint))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPixelsPerPoint);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // The parts of a cluster that have outlines (a keycap's digit) take the run's colour.
    painter.setPen(color);
    layout.draw(&painter, QPointF());
    return image;
}

QString fontKey(const QFont& font) {
    return font.toString() + u'\n' + font.families().join(u',');
}

// Where a cluster laid out alone in `font` stands, placed as an inline formula is (its advance, its
// ascent above the baseline, its descent below), or none when no picture font draws it. The fonts Qt
// picks for a cluster, its advance and its line do not depend on the text around it.
std::optional<RenderedMath> placementOf(const QString& cluster, const QFont& font) {
    QTextLayout layout(cluster, font);
    const QTextLine line = layOutAlone(layout);
    const QList<QGlyphRun> runs = line.glyphRuns();
    if (std::none_of(runs.cbegin(), runs.cend(),
                     [](const QGlyphRun& run) { return isPicturesOnly(run.rawFont()); })) {
        return std::nullopt;
    }
    RenderedMath placement;
    placement.width = line.naturalTextWidth();
    placement.ascent = line.ascent();
    placement.depth = line.descent();
    placement.descent = line.descent();
    placement.size = QSizeF(placement.width, line.ascent() + line.descent());
    return placement;
}

// One pass over a document: each cluster of each font is laid out once, each image drawn once.
class Replacer {
public:
    explicit Replacer(QTextDocument& document)
        : m_document(document) {}

    // The image standing for `cluster` in a run of `format` whose font resolves to `font`.
    std::optional<QTextImageFormat> imageOf(const QString& cluster, const QTextCharFormat& format,
                                            const QFont& font) {
        const QString key = fontKey(font) + u'\n' + cluster;
        auto known = m_placements.find(key);
        if (known == m_placements.end()) {
            known = m_placements.insert(key, placementOf(cluster, font));
        }
        if (!*known) {
            return std::nullopt;
        }
        const QBrush foreground = format.foreground();
        const QColor color = foreground.style() == Qt::NoBrush ? QColor(Qt::black) : foreground.color();
        const QUrl name(u"parlane-glyph:"_s + QString::fromLatin1(QUrl::toPercentEncoding(
                                                  key + u'\n' + color.name(QColor::HexArgb))));
        if (m_document.resource(QTextDocument::ImageResource, name).isNull()) {
            m_document.addResource(QTextDocument::ImageResource, name,
                                   drawn(cluster, font, (*known)->size, color));
        }
        QTextImageFormat image;
        image.merge(format);
        image.setName(name.toString());
        image.setWidth((*known)->size.width());
        image.setHeight((*known)->size.height());
        InlineFormulaObject::describe(image, **known, font);
        return image;
    }

private:
    QTextDocument& m_document;
    QHash<QString, std::optional<RenderedMath>> m_placements;
};

} // namespace

void replaceWithImages(QTextDocument& document, int from) {
    struct Found {
        int position;
        int length;
        QTextImageFormat image;
    };
    std::vector<Found> found;
    Replacer replacer(document);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        if (!mayBePicture(block.text())) {
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject) {
                continue;
            }
            const QString text = fragment.text();
            const QFont font = format.font().resolve(document.defaultFont());
            QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
            for (qsizetype start = 0, end = clusters.toNextBoundary(); end > 0;
                 start = end, end = clusters.toNextBoundary()) {
                const int position = fragment.position() + int(start);
                const QString cluster = text.mid(start, end - start);
                if (position < from || !mayBePicture(cluster)) {
                    continue;
                }
                if (std::optional<QTextImageFormat> image = replacer.imageOf(cluster, format, font)) {
                    found.push_back({position, int(end - start), *image});
                }
            }
        }
    }
    if (found.empty()) {
        return;
    }
    // From the end, so that the positions still to replace do not move.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        cursor.insertImage(it->image);
    }
    cursor.endEditBlock();
}

} // namespace parlane::PictureGlyphs
