#include "rendering/MathPainter.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QThread>

#include <map>

namespace parlane {

namespace {

// Formulas come in a handful of sizes (the transcript size, its script sizes, a few multipliers):
// past this many the sized fonts start over rather than grow without bound.
constexpr qsizetype kSizedFontCapacity = 64;

// The math font opened once from its file, then one copy per pixel size: reading the file again for
// every formula would cost more than the drawing.
QRawFont rawFont(const QString& path, double pixelSize) {
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    static auto* bases = new QHash<QString, QRawFont>;
    static auto* sized = new QHash<std::pair<QString, double>, QRawFont>;
    const std::pair<QString, double> key{path, pixelSize};
    if (auto found = sized->constFind(key); found != sized->constEnd()) {
        return *found;
    }
    auto base = bases->constFind(path);
    if (base == bases->constEnd()) {
        // No hinting: glyph positions come from the font's own metrics, not a grid-fitted outline.
        base = bases->insert(path, QRawFont(path, 16, QFont::PreferNoHinting));
    }
    if (!base->isValid()) {
        return {};
    }
    QRawFont font = *base;
    font.setPixelSize(pixelSize);
    if (sized->size() >= kSizedFontCapacity) {
        sized->clear();
    }
    sized->insert(key, font);
    return font;
}

} // namespace

bool MathPainter::paint(QPainter& painter, const MathFormula& formula, const MathImageGeometry& geometry,
                        double fontSize) {
    const MathDrawList list = formula.box.drawList();
    const double k = geometry.scale;
    const double baselineY = geometry.height - geometry.baseline; // from the top edge
    const QColor ink = painter.pen().color();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    bool drawn = true;

    // One glyph run per face and glyph scale: each is one font file at one pixel size.
    std::map<std::pair<uint8_t, double>, std::pair<QVector<quint32>, QVector<QPointF>>> runs;
    for (const MathGlyphPlacement& glyph : list.glyphs) {
        auto& run = runs[{glyph.face, glyph.scale}];
        run.first.append(glyph.glyph);
        run.second.append(QPointF(glyph.x * k, baselineY - glyph.y * k));
    }
    for (auto& [key, run] : runs) {
        const auto [face, scale] = key;
        const QString path = face < formula.fontPaths.size() ? formula.fontPaths[face] : QString();
        const QRawFont font = rawFont(path, fontSize * scale);
        if (!font.isValid()) {
            drawn = false;
            break;
        }
        QGlyphRun glyphRun;
        glyphRun.setRawFont(font);
        glyphRun.setGlyphIndexes(run.first);
        glyphRun.setPositions(run.second);
        painter.drawGlyphRun(QPointF(0, 0), glyphRun);
    }
    for (const MathRulePlacement& rule : list.rules) {
        painter.fillRect(
            QRectF(rule.x * k, baselineY - (rule.y + rule.height) * k, rule.width * k, rule.height * k), ink);
    }
    painter.restore();
    return drawn;
}

} // namespace parlane
