/*
 * Loads text font files into HarfBuzz fonts that share one scale, and frees them with the object
 * that holds them. The shared set looks its paths up once and passes them to open(), which treats
 * each face on its own: one that fails leaves a null font and an empty path, and the rest still
 * load. Slot 0, the upright face, stays empty because the math font supplies those letters.
 */
#include "text/math/MathTextFonts.h"

#include "text/math/MathFont.h"
#include "text/math/MathFontFiles.h"

#include <QFile>

namespace parlane {

namespace {

using Shape = MathFontFiles::Shape;

QString dejaVu(const char* file) {
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QString::fromLatin1(file);
}

} // namespace

MathTextFonts::~MathTextFonts() {
    // Slots without a face are null, which hb_font_destroy accepts.
    for (hb_font_t* font : m_fonts) {
        hb_font_destroy(font);
    }
}

std::shared_ptr<const MathTextFonts> MathTextFonts::shared() {
    static const std::shared_ptr<const MathTextFonts> fonts = [] {
        const std::shared_ptr<const MathFont> math = MathFont::shared();
        std::array<QString, kMathTextFaceCount> paths;
        paths[static_cast<int>(MathTextFace::Italic)] =
            MathFontFiles::find("DejaVu Serif", Shape::Italic, {dejaVu("DejaVuSerif-Italic.ttf")});
        paths[static_cast<int>(MathTextFace::Bold)] =
            MathFontFiles::find("DejaVu Serif", Shape::Bold, {dejaVu("DejaVuSerif-Bold.ttf")});
        paths[static_cast<int>(MathTextFace::BoldItalic)] =
            MathFontFiles::find("DejaVu Serif", Shape::BoldItalic, {dejaVu("DejaVuSerif-BoldItalic.ttf")});
        paths[static_cast<int>(MathTextFace::SansSerif)] =
            MathFontFiles::find("DejaVu Sans", Shape::Regular, {dejaVu("DejaVuSans.ttf")});
        paths[static_cast<int>(MathTextFace::Monospace)] = MathFontFiles::find(
            "JetBrains Mono", Shape::Regular,
            {QStringLiteral("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf")});
        // Without a math font there is no scale to match, so 1000 units stand in.
        return open(paths, math != nullptr ? math->unitsPerEm() : 1000);
    }();
    return fonts;
}

std::shared_ptr<const MathTextFonts> MathTextFonts::open(const std::array<QString, kMathTextFaceCount>& paths,
                                                         int unitsPerEm) {
    std::shared_ptr<MathTextFonts> fonts(new MathTextFonts);
    for (int i = 1; i < kMathTextFaceCount; ++i) {
        if (paths[i].isEmpty()) {
            continue;
        }
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(QFile::encodeName(paths[i]).constData());
        if (blob == nullptr) {
            continue;
        }
        // The face takes its own reference to the blob, and the font below one to the face, so
        // each local reference can be dropped at once.
        hb_face_t* face = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        // HarfBuzz returns an empty face, not null, for data that is no font; the glyph count
        // reveals it.
        if (hb_face_get_glyph_count(face) == 0) {
            hb_face_destroy(face);
            continue;
        }
        hb_font_t* font = hb_font_create(face);
        hb_face_destroy(face);
        // In the math font's units: text glyphs then place with the rest of the formula.
        hb_font_set_scale(font, unitsPerEm, unitsPerEm);
        hb_font_make_immutable(font);
        fonts->m_fonts[i] = font;
        fonts->m_paths[i] = paths[i];
    }
    return fonts;
}

} // namespace parlane
