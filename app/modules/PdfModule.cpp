/*
 * Forwards to the module's view factory, or gives null when it does not resolve; the parent owns
 * the view.
 */
#include "modules/PdfModule.h"

#include "modules/ModuleLibrary.h"

#include <QString>

namespace parlane::PdfModule {

QWidget* view(const QString& path, QWidget* parent) {
    const auto make = ModuleLibrary::entry<ViewMaker>(QStringLiteral("pdf"), viewEntry);
    return make != nullptr ? make(path, parent) : nullptr;
}

} // namespace parlane::PdfModule
