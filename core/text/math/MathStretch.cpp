#include "text/math/MathStretch.h"

#include <algorithm>

namespace parlane {

namespace {

// Repetitions of the extenders are bounded so that a huge target cannot build a huge box list.
constexpr int kMaxRepeats = 200;

double partsLength(const std::vector<MathAssemblyPart>& parts, int repeats, double overlap, int& count) {
    double length = 0;
    count = 0;
    for (const MathAssemblyPart& part : parts) {
        const int times = part.extender ? repeats : 1;
        length += part.fullAdvance * times;
        count += times;
    }
    return length - overlap * std::max(0, count - 1);
}

// The longest overlap every join allows: at each join, the shorter of the two connectors that meet
// there. The outer ends of the first and last pieces join nothing and do not count.
double sharedConnector(const std::vector<MathAssemblyPart>& parts, int repeats) {
    double shared = 1e9;
    const MathAssemblyPart* previous = nullptr;
    for (const MathAssemblyPart& part : parts) {
        const int times = part.extender ? repeats : 1;
        for (int i = 0; i < times; ++i) {
            if (previous != nullptr) {
                shared = std::min({shared, previous->endConnector, part.startConnector});
            }
            previous = &part;
        }
    }
    return previous != nullptr && shared < 1e9 ? shared : 0;
}

MathBox assemble(const MathFont& font, const std::vector<MathAssemblyPart>& parts, char32_t codepoint,
                 double target, bool vertical, double scale) {
    const double minOverlap = font.minConnectorOverlap(vertical);
    int repeats = 0;
    int count = 0;
    while (partsLength(parts, repeats, minOverlap, count) < target && repeats < kMaxRepeats) {
        ++repeats;
    }
    // Spread the excess length evenly over the joins, never below the font's minimum overlap nor
    // beyond what the connectors of two neighbouring pieces share.
    const double full = partsLength(parts, repeats, 0, count);
    const double maxOverlap = std::max(minOverlap, sharedConnector(parts, repeats));
    const double overlap = count > 1 ? std::clamp((full - target) / (count - 1), minOverlap, maxOverlap) : 0;
    MathBox box = MathBox::makeList(QStringLiteral("assembly"));
    double position = 0;
    for (const MathAssemblyPart& part : parts) {
        const int times = part.extender ? repeats : 1;
        for (int i = 0; i < times; ++i) {
            MathBox piece = MathStretch::glyphBox(font, part.glyph, codepoint, scale);
            if (vertical) {
                // Pieces stack from the bottom: each one's ink bottom at the running position.
                const double baseline = position * scale + piece.descent;
                box.place(std::move(piece), 0, baseline);
            } else {
                box.place(std::move(piece), position * scale, 0);
            }
            position += part.fullAdvance - overlap;
        }
    }
    position += overlap;
    if (vertical) {
        for (const MathBox& piece : box.children) {
            box.width = std::max(box.width, piece.width);
        }
        // The assembly's own baseline sits at its bottom; callers centre it where they need it.
    } else {
        box.width = position * scale;
        // A horizontal brace or arrow is ink well above (or below) the baseline: the list keeps the
        // pieces' own extents, not extents clamped at the baseline, so that callers place it by its ink
        // as they place a single glyph.
        box.ascent = -1e9;
        box.descent = -1e9;
        for (const MathBox& piece : box.children) {
            box.ascent = std::max(box.ascent, piece.ascent);
            box.descent = std::max(box.descent, piece.descent);
        }
    }
    return box;
}

} // namespace

MathBox MathStretch::glyphBox(const MathFont& font, uint32_t glyph, char32_t codepoint, double scale) {
    const MathGlyphMetrics metrics = font.metrics(glyph);
    MathBox box;
    box.kind = MathBox::Kind::Glyph;
    box.glyph = glyph;
    box.codepoint = codepoint;
    box.scale = scale;
    box.width = metrics.advance * scale;
    box.ascent = metrics.ascent * scale;
    box.descent = metrics.descent * scale;
    box.italic = metrics.italic * scale;
    box.topAccent = metrics.topAccent * scale;
    return box;
}

MathBox MathStretch::stretch(const MathFont& font, uint32_t glyph, char32_t codepoint, double size,
                             bool vertical, double scale, bool exact) {
    const double target = size / scale;
    if (exact) {
        const std::vector<MathAssemblyPart> parts = font.assembly(glyph, vertical);
        int count = 0;
        const double shortest = partsLength(
            parts, 0, std::max(font.minConnectorOverlap(vertical), sharedConnector(parts, 0)), count);
        if (!parts.empty() && shortest <= target) {
            return assemble(font, parts, codepoint, target, vertical, scale);
        }
    }
    const std::vector<MathGlyphVariant> variants = font.variants(glyph, vertical);
    for (const MathGlyphVariant& variant : variants) {
        if (variant.advance >= target) {
            return glyphBox(font, variant.glyph, codepoint, scale);
        }
    }
    const std::vector<MathAssemblyPart> parts = font.assembly(glyph, vertical);
    if (!parts.empty()) {
        return assemble(font, parts, codepoint, target, vertical, scale);
    }
    return glyphBox(font, variants.empty() ? glyph : variants.back().glyph, codepoint, scale);
}

MathBox MathStretch::variantOfHeight(const MathFont& font, uint32_t glyph, char32_t codepoint, double height,
                                     double scale) {
    // As TeX takes a display operator's successor, the base glyph is passed over whenever the font
    // has larger sizes; then the first variant tall enough is taken.
    const std::vector<MathGlyphVariant> variants = font.variants(glyph, true);
    uint32_t chosen = glyph;
    for (std::size_t i = variants.size() > 1 ? 1 : 0; i < variants.size(); ++i) {
        chosen = variants[i].glyph;
        if (variants[i].advance * scale >= height) {
            break;
        }
    }
    return glyphBox(font, chosen, codepoint, scale);
}

} // namespace parlane
