#pragma once
// CatalogCollation: the two localized orders of catalogue lists, built once for the default locale
// (QLocale() when first used; the application sets it before any list is built). The collators are
// initialised before they are handed out, so sharing them across threads only reads them.
#include <QCollator>

namespace parlane {

class CatalogCollation {
public:
    // Natural order for names: digit runs compared as numbers ("Modèle 9" before "Modèle 10"), then
    // accents, then letter case, so only identical texts compare equal in practice.
    static const QCollator& standard();
    // Letter case ignored, accents counted: "OpenAI" and "openai" compare equal.
    static const QCollator& caseInsensitive();
};

} // namespace parlane
