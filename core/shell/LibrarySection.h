#pragma once
// LibrarySection: the library screens a window can show, named by their raw values in menus,
// the sidebar, the library host and the window's stored destination.
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

enum class LibrarySection {
    projects,
    prompts,
    presets,
    files,
    memory,
    models,
    usage,
    compare,
    research,
    images,
    constellation,
};

// The eleven sections in menu order.
const QList<LibrarySection>& allLibrarySections();

// The section whose raw value is exactly `text` (case-sensitive, nothing trimmed); absent otherwise.
std::optional<LibrarySection> librarySectionFromRawValue(QStringView text);

// "projects", "prompts"… (also the section's identifier).
QString rawValue(LibrarySection section);
// "Projets", "Prompts", "Profils", "Fichiers", "Mémoire", "Explorateur de modèles", "Utilisation",
// "Arena", "Recherche approfondie", "Images", "Constellation".
QString title(LibrarySection section);
// The symbol name the icon table resolves ("folder", "cpu"…).
QString symbol(LibrarySection section);

inline size_t qHash(LibrarySection section, size_t seed = 0) {
    return ::qHash(int(section), seed);
}

// A JSON string holding a raw value; anything else fails the value.
template <> struct Decode<LibrarySection> { static Result<LibrarySection> from(const JSONValue& value); };
template <> struct Encode<LibrarySection> {
    static JSONValue to(LibrarySection section) { return rawValue(section); }
};

} // namespace parlane
