#pragma once
// One OpenType math font opened as a HarfBuzz face: glyph metrics, MATH constants, size variants and
// glyph assemblies, all in font units. Immutable once opened, so it may be read from any thread.
#include "models/Result.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <hb-ot.h>

namespace parlane {

// The ink box and advance of one glyph, with the MATH table's attachment data.
struct MathGlyphMetrics {
    double advance = 0;
    double ascent = 0;    // top of the ink above the baseline
    double descent = 0;   // bottom of the ink below the baseline (positive downwards)
    double italic = 0;    // italic correction, 0 when the font gives none
    double topAccent = 0; // horizontal attachment point of accents above
};

// One size variant of a stretchy glyph: the glyph and its advance along the stretch direction.
struct MathGlyphVariant {
    uint32_t glyph = 0;
    double advance = 0;
};

// One piece of a glyph assembly, in the order the font lists them (bottom to top, left to right).
struct MathAssemblyPart {
    uint32_t glyph = 0;
    double startConnector = 0;
    double endConnector = 0;
    double fullAdvance = 0;
    bool extender = false;
};

class MathFont {
public:
    ~MathFont();
    MathFont(const MathFont&) = delete;
    MathFont& operator=(const MathFont&) = delete;

    // The process-wide math font (TeX Gyre DejaVu Math), opened on first use. Null when the font is
    // not installed or not usable; a warning is then logged once for the whole process.
    static std::shared_ptr<const MathFont> shared();
    // Opens the font file at `path`; an error when it cannot be read or has no MATH table.
    static Result<std::shared_ptr<const MathFont>> open(const QString& path);
    // As `open`, but a missing (empty path) or unusable font logs one warning and gives null.
    static std::shared_ptr<const MathFont> openOrWarn(const QString& path);
    // The installed file of TeX Gyre DejaVu Math, found through fontconfig; empty when absent.
    static QString locate();

    QString filePath() const { return m_path; }
    int unitsPerEm() const { return m_unitsPerEm; }
    hb_font_t* hbFont() const { return m_font; }

    // The glyph of a character, 0 when the font has none.
    uint32_t glyph(char32_t codepoint) const;
    MathGlyphMetrics metrics(uint32_t glyph) const;
    // A MATH constant; the two percentages are returned as they stand (e.g. 70).
    double constant(hb_ot_math_constant_t which) const { return m_constants[which]; }
    double minConnectorOverlap(bool vertical) const;
    // Size variants, the base glyph first, growing along the direction.
    std::vector<MathGlyphVariant> variants(uint32_t glyph, bool vertical) const;
    // The assembly of a stretchy glyph; empty when the font has none.
    std::vector<MathAssemblyPart> assembly(uint32_t glyph, bool vertical) const;
    // The form of `glyph` drawn for script (`depth` 1) or script-script (2) size: the font's `ssty`
    // alternates, which are wider and sturdier than the base glyph scaled down. `glyph` itself when
    // the font has none.
    uint32_t scriptVariant(uint32_t glyph, int depth) const;

private:
    MathFont() = default;

    QString m_path;
    hb_blob_t* m_blob = nullptr;
    hb_face_t* m_face = nullptr;
    hb_font_t* m_font = nullptr;
    int m_unitsPerEm = 1000;
    std::array<double, HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT + 1> m_constants{};
    std::vector<unsigned int> m_scriptLookups; // the GSUB lookups of the `ssty` feature
};

} // namespace parlane
