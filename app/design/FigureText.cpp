#include "design/FigureText.h"

#include "design/TextElision.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <hb.h>

#include <array>
#include <memory>

namespace parlane {

namespace {

// Beyond this many texts the cache starts over: figures on screen come from a bounded set of views.
constexpr qsizetype kCapacity = 4096;

// One text laid out: its glyph runs with positions relative to the start of its baseline, its
// advance, and the advance of every leading part (`prefix[i]` is the advance of the first i code
// units, exact at character boundaries).
struct FigureRun {
    QList<QGlyphRun> glyphRuns;
    QList<qreal> prefix;
    qreal width = 0;
};

struct Key {
    QFont font;
    QString text;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.text);
}

// HarfBuzz reads the font's tables through the raw font, so the shaped glyphs are the glyphs Qt draws.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* userData) {
    const auto* raw = static_cast<const QRawFont*>(userData);
    std::array<char, 5> name{};
    hb_tag_to_string(tag, name.data());
    auto* bytes = new QByteArray(raw->fontTable(name.data()));
    return hb_blob_create(bytes->constData(), static_cast<unsigned int>(bytes->size()),
                          HB_MEMORY_MODE_READONLY, bytes,
                          [](void* data) { delete static_cast<QByteArray*>(data); });
}

// The HarfBuzz font of a face, at a scale of one unit per font unit; one per face for the process's
// life (a handful: the interface font's weights).
hb_font_t* shapingFont(const QRawFont& raw) {
    static auto* fonts = new QHash<QString, hb_font_t*>;
    const QString key = raw.familyName() + u'|' + raw.styleName() + u'|' + QString::number(raw.weight()) +
                        u'|' + QString::number(int(raw.style()));
    if (auto found = fonts->constFind(key); found != fonts->constEnd()) {
        return *found;
    }
    auto* owned = new QRawFont(raw);
    hb_face_t* face = hb_face_create_for_tables(referenceTable, owned,
                                                [](void* data) { delete static_cast<QRawFont*>(data); });
    hb_font_t* font = hb_font_create(face);
    hb_face_destroy(face);
    const int upem = int(hb_face_get_upem(hb_font_get_face(font)));
    hb_font_set_scale(font, upem, upem);
    hb_font_make_immutable(font);
    fonts->insert(key, font);
    return font;
}

// Whether the raw font draws every code point of `grapheme`.
bool covers(const QRawFont& raw, QStringView grapheme) {
    for (const char32_t codePoint : grapheme.toUcs4()) {
        if (!raw.supportsCharacter(codePoint)) {
            return false;
        }
    }
    return true;
}

// Shapes text[start, end) with tabular figures and appends its glyphs at `x`; returns its advance.
qreal shapeCovered(const QString& text, qsizetype start, qsizetype end, const QRawFont& raw, qreal x,
                   FigureRun& run, QList<qreal>& advances) {
    hb_font_t* font = shapingFont(raw);
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole text is given as context; clusters are positions in it.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()),
                        unsigned(start), int(end - start));
    hb_buffer_guess_segment_properties(buffer);
    const hb_feature_t tabular{HB_TAG('t', 'n', 'u', 'm'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(font, buffer, &tabular, 1);

    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    const qreal scale = raw.pixelSize() / hb_face_get_upem(hb_font_get_face(font));
    QList<quint32> glyphs;
    QList<QPointF> points;
    glyphs.reserve(count);
    points.reserve(count);
    qreal pen = 0;
    for (unsigned int i = 0; i < count; ++i) {
        glyphs.append(infos[i].codepoint);
        points.append(QPointF(x + (pen + positions[i].x_offset) * scale, -positions[i].y_offset * scale));
        pen += positions[i].x_advance;
        advances[infos[i].cluster] += positions[i].x_advance * scale;
    }
    hb_buffer_destroy(buffer);
    QGlyphRun glyphRun;
    glyphRun.setRawFont(raw);
    glyphRun.setGlyphIndexes(glyphs);
    glyphRun.setPositions(points);
    run.glyphRuns.append(glyphRun);
    return pen * scale;
}

// Lays out text[start, end) as Qt does, fallback fonts included, and appends its glyphs at `x`;
// returns its advance.
qreal layOutUncovered(const QString& text, qsizetype start, qsizetype end, const QFont& font, qreal x,
                      FigureRun& run, QList<qreal>& advances) {
    const QString part = text.mid(start, end - start);
    QTextLayout layout(part, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(int(part.size()));
    layout.endLayout();
    for (QGlyphRun glyphRun : layout.glyphRuns()) {
        QList<QPointF> points = glyphRun.positions();
        for (QPointF& point : points) {
            point += QPointF(x, -line.ascent());
        }
        glyphRun.setPositions(points);
        run.glyphRuns.append(glyphRun);
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to != -1; to = finder.toNextBoundary()) {
        advances[start + from] += line.cursorToX(int(to)) - line.cursorToX(int(from));
        from = to;
    }
    return line.naturalTextWidth();
}

std::shared_ptr<const FigureRun> layOut(const QString& text, const QFont& font) {
    auto run = std::make_shared<FigureRun>();
    const QRawFont raw = QRawFont::fromFont(font);
    QList<qreal> advances(text.size(), 0);
    qreal x = 0;
    // Consecutive characters the font has, or lacks, form one segment.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype segmentStart = 0;
    bool segmentCovered = false;
    auto closeSegment = [&](qsizetype end) {
        if (end > segmentStart) {
            x += segmentCovered ? shapeCovered(text, segmentStart, end, raw, x, *run, advances)
                                : layOutUncovered(text, segmentStart, end, font, x, *run, advances);
        }
        segmentStart = end;
    };
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to != -1; to = finder.toNextBoundary()) {
        const bool covered = raw.isValid() && covers(raw, QStringView(text).mid(from, to - from));
        if (covered != segmentCovered) {
            closeSegment(from);
            segmentCovered = covered;
        }
        from = to;
    }
    closeSegment(text.size());

    run->prefix.reserve(text.size() + 1);
    run->prefix.append(0);
    for (const qreal advance : advances) {
        run->prefix.append(run->prefix.last() + advance);
    }
    run->width = x;
    return run;
}

std::shared_ptr<const FigureRun> laidOut(const QString& text, const QFont& font) {
    static auto* cache = new QHash<Key, std::shared_ptr<const FigureRun>>; // kept for the process's life
    Key key{font, text};
    if (auto found = cache->constFind(key); found != cache->constEnd()) {
        return *found;
    }
    if (cache->size() >= kCapacity) {
        cache->clear();
    }
    std::shared_ptr<const FigureRun> run = layOut(text, font);
    cache->insert(std::move(key), run);
    return run;
}

} // namespace

void FigureText::draw(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                      Qt::Alignment alignment) {
    if (text.isEmpty()) {
        return;
    }
    const std::shared_ptr<const FigureRun> run = laidOut(text, font);
    const QFontMetricsF metrics(font);
    qreal x = rect.left();
    if (alignment & Qt::AlignHCenter) {
        x = rect.center().x() - run->width / 2;
    } else if (alignment & Qt::AlignRight) {
        x = rect.right() - run->width;
    }
    const QPointF baseline(x, rect.center().y() - metrics.height() / 2 + metrics.ascent());
    for (const QGlyphRun& glyphRun : run->glyphRuns) {
        painter.drawGlyphRun(baseline, glyphRun);
    }
}

qreal FigureText::width(const QString& text, const QFont& font) {
    return text.isEmpty() ? 0 : laidOut(text, font)->width;
}

QSizeF FigureText::size(const QString& text, const QFont& font) {
    return {width(text, font), QFontMetricsF(font).height()};
}

QString FigureText::elided(const QString& text, const QFont& font, qreal width) {
    const std::shared_ptr<const FigureRun> run = laidOut(text, font);
    if (run->width <= width) {
        return text;
    }
    const QString ellipsis = QStringLiteral("…");
    const qreal room = width - FigureText::width(ellipsis, font);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    for (qsizetype boundary = finder.toNextBoundary(); boundary != -1; boundary = finder.toNextBoundary()) {
        if (run->prefix.at(boundary) > room) {
            break;
        }
        kept = boundary;
    }
    QString shown = text.left(kept) + ellipsis;
    // A figure cut is always information lost.
    reportElision(text, shown, TextCut::information);
    return shown;
}

} // namespace parlane
