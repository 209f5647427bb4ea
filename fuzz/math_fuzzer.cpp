// libFuzzer target: any text through the math parser and layout, then the image bounds. The
// typesetter must refuse or lay out every input, never crash, and give finite extents.
#include "text/math/MathImageGeometry.h"
#include "text/math/MathTypesetter.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const parlane::MathTypesetter typesetter;
    if (!typesetter.isAvailable() || size == 0) {
        return 0;
    }
    // The first byte picks the style; the rest is the source.
    const bool display = (data[0] & 1) != 0;
    const QString tex =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (!parlane::MathImageGeometry::acceptsSource(tex)) {
        return 0;
    }
    const parlane::Result<parlane::MathFormula> formula = typesetter.typeset(tex, display);
    if (!formula.ok()) {
        return 0;
    }
    if (!std::isfinite(formula->width()) || !std::isfinite(formula->ascent()) ||
        !std::isfinite(formula->descent())) {
        std::abort();
    }
    (void)parlane::MathImageGeometry::of(*formula, 14);
    (void)formula->box.drawList();
    return 0;
}
