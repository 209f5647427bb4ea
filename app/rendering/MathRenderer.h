#pragma once
// Formulas as images: `render` typesets and draws one formula, `rendered` serves it through the
// process-wide cache that every user of formulas goes through (inline formulas, display blocks, the
// rich-text export). Main thread only.
#include "rendering/RenderedMath.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace parlane {

class MathRenderer {
public:
    // One cache entry: the rendered formula, or none to record that it failed, so that a failing
    // formula is not tried again while its entry lives.
    struct Box {
        std::optional<RenderedMath> value;
    };

    // The entries the cache keeps at most; it evicts the least recently used beyond that.
    static constexpr int kCacheCapacity = 600;
    // Images of more pixels than this keep coverage only (RenderedMath::image).
    static constexpr double kLargestColourImagePixels = 4.0 * 1000 * 1000;

    // Typesets `tex` in display or text style at `fontSize` points and draws it black on transparent.
    // None when the source is 4,000 grapheme clusters or longer, cannot be parsed, gives an empty or
    // oversized image (width or height of 20,000 points, over 32 megapixels), or cannot be drawn.
    // No cache.
    static std::optional<RenderedMath> render(QStringView tex, bool display, double fontSize);
    // As `render`, through the cache: a formula is rendered at most once per style, size and source
    // while its entry lives, and a failure is cached like a success.
    static std::optional<RenderedMath> rendered(const QString& tex, bool display, double fontSize);

    // The cache key: "D" or "I", "|", the size in its shortest round-trip form ("14.0"), "|", the
    // source unchanged.
    static QString cacheKey(bool display, double fontSize, QStringView tex);

    // For tests and benchmarks: the entries held, whether a key is held, emptying the cache, and how
    // many times a source has been handed to the typesetter in this process.
    static int cachedCount();
    static bool isCached(const QString& key);
    static void clearCache();
    static uint64_t typesetCount();
};

} // namespace parlane
