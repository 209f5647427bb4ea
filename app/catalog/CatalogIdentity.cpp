/*
 * Turns a model id into what the screens display, trying the store first and falling back to the
 * id.
 */
#include "catalog/CatalogIdentity.h"

namespace parlane::CatalogIdentity {

ModelIdentity identity(const CatalogStore& store, const std::optional<QString>& id, bool shortName) {
    if (!id) {
        return ModelIdentity(CatalogStore::absentModelText());
    }
    if (const AIModel* model = store.findModel(*id)) {
        return ModelIdentity(*model, shortName);
    }
    return ModelIdentity(*id);
}

ModelBadge::IdentityLookup lookup(const CatalogStore& store) {
    // The lambda captures this pointer, so each call searches the store's current content.
    const CatalogStore* source = &store;
    return [source](const QString& modelId, bool shortName) { return identity(*source, modelId, shortName); };
}

} // namespace parlane::CatalogIdentity
