/*
 * Opens an OpenType math font with HarfBuzz and answers the layout's questions about its glyphs.
 * shared() finds and opens the installed font once; open() loads a given file and reads up front
 * the MATH constants and the lookups of script-size glyphs. The other methods query the HarfBuzz
 * objects on demand and return plain values. Since the scale equals the units per em, lengths come
 * out in font units.
 */
#include "text/math/MathFont.h"

#include "text/math/MathFontFiles.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

namespace parlane {

namespace {

Q_LOGGING_CATEGORY(mathFontLog, "parlane.math")

const char kFamily[] = "TeX Gyre DejaVu Math";
const char kFileName[] = "texgyredejavu-math.otf";

// Where Debian's fonts-texgyre-math puts the file, when fontconfig does not find it.
QStringList knownFolders() {
    QStringList paths;
    for (const char* folder :
         {"/usr/share/texmf/fonts/opentype/public/tex-gyre-math", "/usr/share/fonts/opentype/texgyre-math",
          "/usr/share/fonts/opentype/tex-gyre-math", "/usr/share/fonts/OTF"}) {
        // The entries are full file paths, not bare folders.
        paths.append(QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromLatin1(kFileName));
    }
    return paths;
}

} // namespace

std::shared_ptr<const MathFont> MathFont::openOrWarn(const QString& path) {
    // An empty path stands for a font that was not found, which gets its own message rather than a
    // read error.
    if (path.isEmpty()) {
        qCWarning(mathFontLog, "The math font %s is not installed: formulas are shown as their source",
                  kFamily);
        return nullptr;
    }
    Result<std::shared_ptr<const MathFont>> font = MathFont::open(path);
    if (!font) {
        qCWarning(mathFontLog, "The math font cannot be used (%s): formulas are shown as their source",
                  qUtf8Printable(font.error().message));
        return nullptr;
    }
    return *font;
}

MathFont::~MathFont() {
    // Each object holds its own reference to the one it was made from, and one reference of each
    // belongs to this class. The destructor also runs when open() gives up halfway; HarfBuzz
    // ignores null here, so handles not yet created must be null.
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
    hb_blob_destroy(m_blob);
}

std::shared_ptr<const MathFont> MathFont::shared() {
    // A function-local static is initialised once even under concurrent first calls.
    static const std::shared_ptr<const MathFont> font = openOrWarn(locate());
    return font;
}

QString MathFont::locate() {
    return MathFontFiles::find(kFamily, MathFontFiles::Shape::Regular, knownFolders());
}

Result<std::shared_ptr<const MathFont>> MathFont::open(const QString& path) {
    std::shared_ptr<MathFont> font(new MathFont);
    font->m_path = path;
    // The variant that can fail is needed to tell an unreadable file from a bad font, as the plain
    // one returns an empty blob.
    font->m_blob = hb_blob_create_from_file_or_fail(QFile::encodeName(path).constData());
    if (font->m_blob == nullptr) {
        return Error{QStringLiteral("Cannot read %1").arg(path)};
    }
    font->m_face = hb_face_create(font->m_blob, 0);
    // This also stops files that are not fonts: HarfBuzz makes an empty face from them, which has
    // no MATH data.
    if (!hb_ot_math_has_data(font->m_face)) {
        return Error{QStringLiteral("%1 has no MATH table").arg(path)};
    }
    font->m_unitsPerEm = static_cast<int>(hb_face_get_upem(font->m_face));
    font->m_font = hb_font_create(font->m_face);
    // Scale = upem: every position HarfBuzz gives is in font units.
    hb_font_set_scale(font->m_font, font->m_unitsPerEm, font->m_unitsPerEm);
    // Setters have no effect on an immutable font, so the scale must be set before this. From here
    // on the font is only read.
    hb_font_make_immutable(font->m_font);
    for (std::size_t i = 0; i < font->m_constants.size(); ++i) {
        // The index in the array is the HarfBuzz constant's enum value, so a constant is looked up
        // by that value.
        font->m_constants[i] = hb_ot_math_get_constant(font->m_font, static_cast<hb_ot_math_constant_t>(i));
    }
    hb_set_t* lookups = hb_set_create();
    const hb_tag_t features[] = {HB_TAG('s', 's', 't', 'y'), HB_TAG_NONE};
    // The null lists mean every script and language, so `ssty` is found wherever the font declares
    // it. HB_TAG_NONE ends the feature list.
    hb_ot_layout_collect_lookups(font->m_face, HB_OT_TAG_GSUB, nullptr, nullptr, features, lookups);
    // Starting from HB_SET_VALUE_INVALID makes hb_set_next() give the smallest member first, so
    // the lookups are stored in ascending order.
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);) {
        font->m_scriptLookups.push_back(lookup);
    }
    hb_set_destroy(lookups);
    return std::shared_ptr<const MathFont>(std::move(font));
}

uint32_t MathFont::glyph(char32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(m_font, codepoint, &glyph)) {
        // Glyph 0 is the font's missing-glyph shape, so callers can take 0 as "not in this font".
        return 0;
    }
    return glyph;
}

MathGlyphMetrics MathFont::metrics(uint32_t glyph) const {
    MathGlyphMetrics result;
    result.advance = hb_font_get_glyph_h_advance(m_font, glyph);
    hb_glyph_extents_t extents{};
    if (hb_font_get_glyph_extents(m_font, glyph, &extents)) {
        result.ascent = extents.y_bearing;
        // HarfBuzz measures the height downwards from the top, hence negative: bearing 700 and
        // height -900 give descent 200. A glyph wholly above the baseline gets a negative descent,
        // as with 700 and -200, which give -500.
        result.descent = -(extents.y_bearing + extents.height);
    }
    result.italic = hb_ot_math_get_glyph_italics_correction(m_font, glyph);
    result.topAccent = hb_ot_math_get_glyph_top_accent_attachment(m_font, glyph);
    return result;
}

double MathFont::minConnectorOverlap(bool vertical) const {
    return hb_ot_math_get_min_connector_overlap(m_font, vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR);
}

std::vector<MathGlyphVariant> MathFont::variants(uint32_t glyph, bool vertical) const {
    const hb_direction_t direction = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
    std::array<hb_ot_math_glyph_variant_t, 32> buffer{};
    unsigned int count = buffer.size();
    // `count` goes in as the room in the buffer and comes back as the number written: at most 32
    // variants are kept, and a glyph without any gives an empty list.
    hb_ot_math_get_glyph_variants(m_font, glyph, direction, 0, &count, buffer.data());
    std::vector<MathGlyphVariant> result;
    result.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        result.push_back({buffer[i].glyph, static_cast<double>(buffer[i].advance)});
    }
    return result;
}

std::vector<MathAssemblyPart> MathFont::assembly(uint32_t glyph, bool vertical) const {
    const hb_direction_t direction = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
    std::array<hb_ot_math_glyph_part_t, 16> buffer{};
    unsigned int count = buffer.size();
    hb_position_t italic = 0;
    // As in variants(), `count` comes back as the number of parts written, here at most 16. The
    // parts run from bottom to top or from left to right, and those flagged as extenders may be
    // repeated to reach a length.
    hb_ot_math_get_glyph_assembly(m_font, glyph, direction, 0, &count, buffer.data(), &italic);
    std::vector<MathAssemblyPart> result;
    result.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        const hb_ot_math_glyph_part_t& part = buffer[i];
        result.push_back({part.glyph, static_cast<double>(part.start_connector_length),
                          static_cast<double>(part.end_connector_length),
                          static_cast<double>(part.full_advance),
                          (part.flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) != 0});
    }
    return result;
}

uint32_t MathFont::scriptVariant(uint32_t glyph, int depth) const {
    if (depth <= 0) {
        return glyph;
    }
    for (const unsigned int lookup : m_scriptLookups) {
        // The alternates are ordered by script depth; a glyph with one serves both depths.
        std::array<hb_codepoint_t, 4> alternates{};
        unsigned int count = alternates.size();
        hb_ot_layout_lookup_get_glyph_alternates(m_face, lookup, glyph, 0, &count, alternates.data());
        // A count of zero means this lookup does not cover the glyph, so the next one is tried;
        // the first that covers it decides.
        if (count > 0) {
            // Depth 1 takes the first alternate and depth 2 the second. With a single alternate,
            // depth 2 gives min(2, 1) - 1 = 0, the first again.
            return alternates[std::min<unsigned int>(static_cast<unsigned int>(depth), count) - 1];
        }
    }
    return glyph;
}

} // namespace parlane
