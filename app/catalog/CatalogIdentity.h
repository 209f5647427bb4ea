#pragma once
// How a model id is shown by every screen: its identity, from the catalogue store when the store
// lists the model, from the id alone otherwise. Main thread only.
#include "catalog/CatalogStore.h"
#include "design/ModelBadge.h"
#include "design/ModelIdentity.h"

#include <optional>

namespace parlane::CatalogIdentity {

// No id: an identity named "—". A listed id: the first model with it, named by its short name when
// `shortName` is set. An unlisted id: the name and maker derived from the id.
ModelIdentity identity(const CatalogStore& store, const std::optional<QString>& id, bool shortName = false);

// The lookup ModelBadge and other views take; `store` must outlive it.
ModelBadge::IdentityLookup lookup(const CatalogStore& store);

} // namespace parlane::CatalogIdentity
