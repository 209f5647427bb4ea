#include "rendering/MathRenderer.h"

#include "rendering/MathPainter.h"
#include "text/math/MathImageGeometry.h"
#include "text/math/MathTypesetter.h"

#include <QCache>
#include <QCoreApplication>
#include <QPainter>
#include <QThread>

#include <charconv>

namespace parlane {

namespace {

uint64_t g_typesetCount = 0;

QCache<QString, MathRenderer::Box>& mathRendererCache() {
    // Boxes are created, read and deleted on the main thread only, so their images are released there.
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    static auto* entries = new QCache<QString, MathRenderer::Box>(MathRenderer::kCacheCapacity);
    return *entries;
}

const MathTypesetter& typesetter() {
    static const MathTypesetter shared; // the process's math font; without it every formula fails
    return shared;
}

} // namespace

QString MathRenderer::cacheKey(bool display, double fontSize, QStringView tex) {
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, fontSize);
    QString size = QString::fromLatin1(digits, written.ptr - digits);
    // A whole size keeps one decimal ("14.0"), as the shortest round-trip form of a floating value.
    if (!size.contains(QLatin1Char('.')) && !size.contains(QLatin1Char('e')) &&
        !size.contains(QLatin1Char('n')) && !size.contains(QLatin1Char('i'))) {
        size += QStringLiteral(".0");
    }
    QString key;
    key.reserve(tex.size() + size.size() + 3);
    key += display ? QLatin1Char('D') : QLatin1Char('I');
    key += QLatin1Char('|');
    key += size;
    key += QLatin1Char('|');
    key += tex;
    return key;
}

std::optional<RenderedMath> MathRenderer::render(QStringView tex, bool display, double fontSize) {
    if (!MathImageGeometry::acceptsSource(tex)) {
        return std::nullopt;
    }
    ++g_typesetCount;
    Result<MathFormula> formula = typesetter().typeset(tex, display);
    if (!formula) {
        return std::nullopt;
    }
    const std::optional<MathImageGeometry> geometry = MathImageGeometry::of(*formula, fontSize);
    if (!geometry) {
        return std::nullopt;
    }
    // A formula of a few lines fills a small image with glyphs, which paint fastest in 32-bit pixels.
    // A very long one leaves most of a huge image blank: one byte a pixel is a quarter of the memory
    // to clear and keep (the coverage is all the image holds; its colour is always black).
    const double pixels = 4 * geometry->width * geometry->height;
    QImage image(static_cast<int>(geometry->width * 2), static_cast<int>(geometry->height * 2),
                 pixels > kLargestColourImagePixels ? QImage::Format_Alpha8
                                                    : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return std::nullopt;
    }
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    QPainter painter(&image);
    if (!painter.isActive()) {
        return std::nullopt;
    }
    painter.setPen(Qt::black);
    const bool drawn = MathPainter::paint(painter, *formula, *geometry, fontSize);
    painter.end();
    if (!drawn) {
        return std::nullopt;
    }
    return RenderedMath{std::move(image),
                        geometry->baseline,
                        QSizeF(geometry->width, geometry->height),
                        formula->width() * geometry->scale,
                        formula->ascent() * geometry->scale,
                        formula->descent() * geometry->scale};
}

std::optional<RenderedMath> MathRenderer::rendered(const QString& tex, bool display, double fontSize) {
    const QString key = cacheKey(display, fontSize, tex);
    if (const Box* box = mathRendererCache().object(key)) {
        return box->value;
    }
    auto* box = new Box{render(tex, display, fontSize)};
    std::optional<RenderedMath> result = box->value;
    mathRendererCache().insert(key, box);
    return result;
}

int MathRenderer::cachedCount() {
    return static_cast<int>(mathRendererCache().count());
}

bool MathRenderer::isCached(const QString& key) {
    return mathRendererCache().contains(key);
}

void MathRenderer::clearCache() {
    mathRendererCache().clear();
}

uint64_t MathRenderer::typesetCount() {
    return g_typesetCount;
}

} // namespace parlane
