/*
 * Fills the shown identity of a model from one of two sources. A catalogue model supplies its
 * values ready-made; a bare id has them derived from its prefix, Maker and the logo registry, and
 * leaves isCatalogOnly and isKnown false. accessibilityLabel() reads the finished fields only.
 */
#include "design/ModelIdentity.h"

#include "models/Maker.h"

namespace parlane {

ModelIdentity::ModelIdentity(const AIModel& model, bool shortName, const LogoRegistry& registry)
    : id(model.id)
    , name(shortName ? model.shortName() : model.displayName)
    , logo(model.logo ? model.logo : registry.logoKey(model.creator))
    , creatorName(model.creatorName)
    , route(model.route)
    , isCatalogOnly(model.status == u"catalog")
    , isKnown(true) {}

ModelIdentity::ModelIdentity(const QString& modelId, const LogoRegistry& registry)
    : id(modelId)
    , route(Maker::route(modelId, std::nullopt)) {
    if (modelId.startsWith(u"or:")) {
        // Drops the three characters of the prefix: "or:a/b" is shown as "a/b".
        name = modelId.mid(3);
    } else if (modelId.startsWith(u"local:")) {
        name = modelId.mid(6);
    } else {
        name = modelId;
    }
    const QString creator = Maker::creator(modelId, std::nullopt);
    logo = registry.logoKey(creator);
    const LogoRegistry::MakerEntry* maker = logo ? registry.entry(*logo) : nullptr;
    // The registry's name for the maker comes first; Maker's own display name fills in when no
    // logo key or entry was found.
    creatorName = maker ? maker->name : Maker::displayName(creator);
}

QString ModelIdentity::accessibilityLabel() const {
    QString label = name + QStringLiteral(", ") + creatorName;
    // Other routes, "direct" among them, add nothing to the label.
    if (route == u"openrouter") {
        label += QStringLiteral(", via OpenRouter");
    } else if (route == u"local") {
        label += QStringLiteral(", inférence locale Orchane");
    }
    if (isCatalogOnly) {
        label += QStringLiteral(", non testé par le banc");
    }
    return label;
}

} // namespace parlane
