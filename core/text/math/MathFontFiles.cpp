/*
 * Looks a font file up in two stages: an exact fontconfig match first, then a plain check of the
 * caller's paths. Since fontconfig nearly always answers with something, its match is accepted
 * only after family, slant and weight have been compared with the request. A build without
 * fontconfig goes straight to the paths.
 */
#include "text/math/MathFontFiles.h"

#include <QFileInfo>

#ifdef PARLANE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace parlane {

namespace {

#ifdef PARLANE_HAVE_FONTCONFIG
bool italic(MathFontFiles::Shape shape) {
    return shape == MathFontFiles::Shape::Italic || shape == MathFontFiles::Shape::BoldItalic;
}

bool bold(MathFontFiles::Shape shape) {
    return shape == MathFontFiles::Shape::Bold || shape == MathFontFiles::Shape::BoldItalic;
}

// The match must be the family asked for, with the slant and weight asked for: fontconfig falls back
// to other families and to the regular face, which would set the wrong letters.
bool matches(FcPattern* match, const char* family, MathFontFiles::Shape shape) {
    FcChar8* matchedFamily = nullptr;
    int slant = FC_SLANT_ROMAN;
    int weight = FC_WEIGHT_REGULAR;
    // Only the match's first family name is compared, exactly and with case.
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) != FcResultMatch ||
        QString::fromUtf8(reinterpret_cast<const char*>(matchedFamily)) != QLatin1String(family)) {
        return false;
    }
    // A pattern without a slant or weight leaves the roman and regular defaults set above.
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    // Oblique counts as italic, and weights heavier than bold count as bold.
    return (slant != FC_SLANT_ROMAN) == italic(shape) && (weight >= FC_WEIGHT_BOLD) == bold(shape);
}

QString findWithFontconfig(const char* family, MathFontFiles::Shape shape) {
    // The process's current configuration, loaded once for every lookup (and shared with Qt's).
    if (!FcInit()) {
        return {};
    }
    // A null configuration means the current one to fontconfig.
    FcConfig* config = nullptr;
    QString found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_SLANT, italic(shape) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold(shape) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // FcFontMatch needs both substitutions done on the pattern first.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    if (match != nullptr && matches(match, family, shape) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to `match`, so it is copied before the pattern is destroyed.
        found = QString::fromUtf8(reinterpret_cast<const char*>(file));
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}
#endif

} // namespace

QString MathFontFiles::find(const char* family, Shape shape, const QStringList& knownPaths) {
#ifdef PARLANE_HAVE_FONTCONFIG
    const QString found = findWithFontconfig(family, shape);
    if (!found.isEmpty()) {
        return found;
    }
#else
    (void)family;
    (void)shape;
#endif
    // The order is the preference; neither family nor shape is checked here.
    for (const QString& path : knownPaths) {
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

} // namespace parlane
