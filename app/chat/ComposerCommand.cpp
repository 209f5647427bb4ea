/*
 * Supplies the French section titles and looks tools up in a fixed table. toolLabel() and
 * toolSymbol() share that lookup and each has its own fallback for a name it does not find.
 */
#include "chat/ComposerCommand.h"

namespace parlane {

namespace {

struct KnownTool {
    const char16_t* name;
    const char16_t* label;
    const char16_t* symbol;
};

// Compared exactly, letter case included.
constexpr KnownTool knownTools[] = {
    {u"web_search", u"Recherche web", u"magnifyingglass"},
    {u"fetch_page", u"Lecture de page", u"globe"},
    {u"python", u"Python", u"terminal"},
    {u"search_documents", u"Recherche dans les documents", u"doc.text.magnifyingglass"},
    {u"generate_image", u"Génération d'image", u"photo"},
    {u"save_memory", u"Mémoire", u"brain.head.profile"},
    {u"code_interpreter", u"Interpréteur de code", u"terminal"},
    {u"image_generation", u"Génération d'image", u"photo"},
};

// The result points into the static table and stays valid; null means unknown. "python" is found,
// "Python" is not.
const KnownTool* knownTool(const QString& name) {
    for (const KnownTool& tool : knownTools) {
        if (name == QStringView(tool.name)) {
            return &tool;
        }
    }
    return nullptr;
}

} // namespace

QString ComposerCommand::sectionTitle(Kind kind) {
    switch (kind) {
    case Kind::prompt:
        return QStringLiteral("Prompts");
    case Kind::preset:
        return QStringLiteral("Profils");
    case Kind::model:
        return QStringLiteral("Modèles");
    case Kind::tool:
        return QStringLiteral("Outils");
    }
    // Reached just for a value outside the enum. Without a default label, the compiler can warn
    // when a new Kind has no title.
    return QString();
}

QString toolLabel(const QString& name) {
    const KnownTool* tool = knownTool(name);
    return tool ? QString::fromUtf16(tool->label) : name;
}

QString toolSymbol(const QString& name) {
    const KnownTool* tool = knownTool(name);
    return tool ? QString::fromUtf16(tool->symbol) : QStringLiteral("wrench.and.screwdriver");
}

} // namespace parlane
