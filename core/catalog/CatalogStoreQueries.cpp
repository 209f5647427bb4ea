// CatalogStore's read-only questions: lookups by id, the model a chat starts with, the server's
// tools and switches, and the short lists of models offered before any search.
#include "catalog/CatalogStore.h"

#include "catalog/RecentModels.h"

#include <QSet>

namespace parlane {

namespace {

// Order is kept and each match is copied, so a caller's list is independent of the store's own.
QList<AIModel> keepIf(const QList<AIModel>& models, const std::function<bool(const AIModel&)>& keep) {
    QList<AIModel> kept;
    for (const AIModel& model : models) {
        if (keep(model)) {
            kept.append(model);
        }
    }
    return kept;
}

QList<AIModel> onRoute(const QList<AIModel>& models, const QString& route) {
    return keepIf(models, [&route](const AIModel& model) { return model.route == route; });
}

} // namespace

// m_byId maps an id to a position in m_models.models, so the two must change together. The pointer
// refers to the store's own element and must not be kept across a change to that list; model()
// returns a copy for callers that need to hold on to it.
const AIModel* CatalogStore::findModel(const QString& id) const {
    const auto found = m_byId.constFind(id);
    return found == m_byId.constEnd() ? nullptr : &m_models.models[found.value()];
}

std::optional<AIModel> CatalogStore::model(const std::optional<QString>& id) const {
    const AIModel* found = id ? findModel(*id) : nullptr;
    return found != nullptr ? std::optional<AIModel>(*found) : std::nullopt;
}

// An absent id gets the placeholder text and a known one its model's short name. An id the
// catalogue does not know still gets a readable name, so a chat whose model has gone can be
// labelled.
QString CatalogStore::displayName(const std::optional<QString>& id) const {
    if (!id) {
        return absentModelText();
    }
    if (const AIModel* found = findModel(*id)) {
        return found->shortName();
    }
    // The name an identity derives from a bare id: the id without one route prefix.
    if (id->startsWith(u"or:")) {
        // The lengths cut match the prefixes tested: 3 for "or:", 6 for "local:". Only one is
        // removed, so "or:local:x" becomes "local:x".
        return id->mid(3);
    }
    if (id->startsWith(u"local:")) {
        return id->mid(6);
    }
    return *id;
}

std::optional<Preset> CatalogStore::preset(const std::optional<QString>& id) const {
    if (id) {
        for (const Preset& candidate : m_presets) {
            if (candidate.id == *id) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

std::optional<Project> CatalogStore::project(const std::optional<QString>& id) const {
    if (id) {
        for (const Project& candidate : m_projects) {
            if (candidate.id == *id) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

// Falls back in order: the requested model, the server's default, then the first selectable one.
// The result is absent only when neither of the first two is usable and m_selectable is empty.
std::optional<QString> CatalogStore::resolvedModelId(const std::optional<QString>& requested) const {
    // An absent id, an unknown id, a model that cannot chat and a hidden one all count as
    // unusable, and each leads to the next fallback.
    auto usable = [this](const std::optional<QString>& id) {
        const AIModel* found = id ? findModel(*id) : nullptr;
        return found != nullptr && found->isChatUsable() && !found->hidden;
    };
    if (usable(requested)) {
        return requested;
    }
    if (usable(m_models.defaultModel)) {
        return m_models.defaultModel;
    }
    // first() must not be called on an empty list.
    if (m_selectable.isEmpty()) {
        return std::nullopt;
    }
    return m_selectable.first().id;
}

std::optional<ToolInfo> CatalogStore::tool(const QString& name) const {
    for (const ToolInfo& candidate : m_settings.tools) {
        if (candidate.name == name) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Two conditions must hold: the integration is not switched off, and the server lists a tool named
// exactly "web_search".
bool CatalogStore::webSearchAvailable() const {
    // Only an explicit "off" blocks web search; an integration the server does not list does not.
    const auto tavily = m_settings.integrations.constFind(QStringLiteral("tavily"));
    if (tavily != m_settings.integrations.constEnd() && !tavily.value()) {
        return false;
    }
    return tool(QStringLiteral("web_search")).has_value();
}

// On by default: a missing "assistant" entry, one that is not an object, a missing "followUps" key
// or a value that yields no boolean all give true. Only a stored false turns it off.
bool CatalogStore::followUpsEnabled() const {
    const auto assistant = m_settings.settings.constFind(QStringLiteral("assistant"));
    if (assistant == m_settings.settings.constEnd()) {
        return true;
    }
    const JSONValue::Object* object = assistant.value().objectRef();
    if (object == nullptr) {
        return true;
    }
    const auto followUps = object->constFind(QStringLiteral("followUps"));
    if (followUps == object->constEnd()) {
        return true;
    }
    return followUps.value().boolValue().value_or(true);
}

QList<AIModel> CatalogStore::favoriteModels() const {
    return keepIf(m_selectable, [](const AIModel& model) { return model.favorite; });
}

// Follows the order of the dock's ids, not the catalogue's. Ids that no longer resolve, or whose
// model is hidden or cannot chat, are skipped; an id listed twice appears twice here.
QList<AIModel> CatalogStore::dockModels() const {
    QList<AIModel> docked;
    for (const QString& id : m_models.dock) {
        const AIModel* found = findModel(id);
        if (found != nullptr && found->isChatUsable() && !found->hidden) {
            docked.append(*found);
        }
    }
    return docked;
}

QList<AIModel> CatalogStore::directModels() const {
    return onRoute(m_selectable, QStringLiteral("direct"));
}

QList<AIModel> CatalogStore::localModels() const {
    return onRoute(m_selectable, QStringLiteral("local"));
}

QList<AIModel> CatalogStore::openRouterModels() const {
    return onRoute(m_selectable, QStringLiteral("openrouter"));
}

// The order of the parts is the order of the result, and a model in several parts keeps its
// earliest place. With favorites A, B and dock B, C, the list starts A, B, C.
QList<AIModel> CatalogStore::quickModels() const {
    QList<AIModel> quick;
    QSet<QString> seen;
    for (const QList<AIModel>& part :
         {favoriteModels(), dockModels(), recentModels(6, m_selectable), directModels(), localModels()}) {
        for (const AIModel& model : part) {
            if (!seen.contains(model.id)) {
                seen.insert(model.id);
                quick.append(model);
            }
        }
    }
    return quick;
}

} // namespace parlane
