#pragma once
// CatalogCollation: the two localized orders of catalogue lists, built once for fr_CA whatever the
// process's default locale. The collators are initialised before they are handed out, so sharing
// them across threads only reads them.
#include <QCollator>

namespace parlane {

class CatalogCollation {
public:
    // Natural order for names: digit runs compared as numbers ("Modèle 9" before "Modèle 10"), then
    // accents, then letter case, so only identical texts compare equal in practice.
    static const QCollator& standard();
    // Letter case ignored, accents counted: "OpenAI" and "openai" compare equal.
    static const QCollator& caseInsensitive();
    // Natural order with letter case ignored, as a file browser sorts names: "prompt 2" before
    // "Prompt 10".
    static const QCollator& naturalCaseInsensitive();
};

} // namespace parlane
