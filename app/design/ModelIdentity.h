#pragma once
// How a model is shown everywhere: its id, shown name, maker mark key, maker name, route and two
// flags. A plain value, recomputed on every query and compared field by field. Main thread only
// (building one may read the logo registry).
#include "design/LogoRegistry.h"
#include "models/AIModel.h"

#include <QString>

#include <optional>

namespace parlane {

struct ModelIdentity {
    QString id;                  // as passed in: a catalogue id, an "or:" or "local:" id, or "—"
    QString name;                // the name shown for the model
    std::optional<QString> logo; // the maker key a mark asks the logo registry for
    QString creatorName;         // the maker's display name, source of the mark's initials
    QString route;               // "direct", "openrouter" or "local"
    bool isCatalogOnly = false;  // listed by a catalogue, not tested by the owner's bench
    bool isKnown = false;        // built from a catalogue model rather than a bare id

    ModelIdentity() = default;
    // The identity of a catalogue model, named by its short name when `shortName` is set. The model's
    // own logo is kept as it stands (a mark checks it when drawn); without one, the registry's key
    // for the model's maker.
    ModelIdentity(const AIModel& model, bool shortName,
                  const LogoRegistry& registry = LogoRegistry::shared());
    // The identity of an id the catalogue does not list, derived from the id alone: the name without
    // one "or:" or "local:" prefix (case-sensitive), the maker from the id.
    explicit ModelIdentity(const QString& id, const LogoRegistry& registry = LogoRegistry::shared());

    // The spoken description: name, maker, then the route and bench notes in French.
    QString accessibilityLabel() const;

    bool operator==(const ModelIdentity&) const = default;
};

} // namespace parlane
