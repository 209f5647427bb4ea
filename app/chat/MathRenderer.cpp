/*
 * Answers every formula with nullopt; rendered simply passes its arguments on to render.
 */
#include "chat/MathRenderer.h"

namespace parlane::MathRenderer {

std::optional<RenderedMath> render(const QString&, bool, qreal) {
    return std::nullopt;
}

std::optional<RenderedMath> rendered(const QString& tex, bool display, qreal fontSize) {
    return render(tex, display, fontSize);
}

} // namespace parlane::MathRenderer
