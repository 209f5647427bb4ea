// CatalogStore's changes to the owner's model preferences: shown at once, then sent, and undone
// precisely when the server refuses them.
#include "catalog/CatalogStore.h"

#include "api/CatalogEndpoints.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace parlane {

namespace {

AIModel* firstModel(ModelCatalog& catalog, const QString& id) {
    for (AIModel& model : catalog.models) {
        if (model.id == id) {
            return &model;
        }
    }
    return nullptr;
}

std::function<bool*(ModelCatalog&)> flagOf(const QString& id, bool isFavorite) {
    return [id, isFavorite](ModelCatalog& catalog) -> bool* {
        AIModel* model = firstModel(catalog, id);
        if (model == nullptr) {
            return nullptr;
        }
        return isFavorite ? &model->favorite : &model->hidden;
    };
}

// The first occurrence of each id, then the first eight.
QStringList cleanedDock(const QStringList& ids) {
    QStringList cleaned;
    QSet<QString> seen;
    for (const QString& id : ids) {
        if (cleaned.size() == CatalogStore::dockCapacity) {
            break;
        }
        if (!seen.contains(id)) {
            seen.insert(id);
            cleaned.append(id);
        }
    }
    return cleaned;
}

} // namespace

template <typename V>
void CatalogStore::changeField(QHash<QString, InFlight<V>>& table, const QString& key, FieldAccess<V> field,
                               V value, bool writesCache, const Send& send, QObject* context, Done done) {
    using State = typename InFlight<V>::State;
    const quint64 number = ++m_changeCount;
    ModelCatalog working = m_models;
    V* shown = field(working);
    const bool tracked = shown != nullptr;
    if (tracked) {
        InFlight<V>& change = table[key];
        if (change.steps.isEmpty()) {
            change.before = *shown;
        }
        change.steps.append({number, value, State::pending});
        *shown = value;
        apply(std::move(working));
    }
    send(this, [this, &table, key, number, field = std::move(field), value, writesCache, tracked, epoch = m_epoch,
                guard = QPointer<QObject>(context), hadContext = context != nullptr,
                done = std::move(done)](Result<void, APIError> result) {
        // After a sign-out the answer belongs to a catalogue that is gone: nothing to undo or store.
        if (epoch == m_epoch && tracked) {
            settleField(table, key, number, field, result.ok());
        }
        if (epoch == m_epoch && result.ok() && writesCache) {
            writeCache(modelsKey, m_models.encode());
        }
        deliver(guard, hadContext, done, result);
    });
}

template <typename V>
void CatalogStore::settleField(QHash<QString, InFlight<V>>& table, const QString& key, quint64 number,
                               const FieldAccess<V>& field, bool confirmed) {
    using State = typename InFlight<V>::State;
    InFlight<V>& change = table[key];
    V refusedValue{};
    bool refused = false;
    for (auto& step : change.steps) {
        if (step.number == number) {
            step.state = confirmed ? State::confirmed : State::refused;
            refused = !confirmed;
            refusedValue = step.value;
        }
    }
    if (refused) {
        V target = change.before;
        for (const auto& step : change.steps) {
            if (step.state != State::refused) {
                target = step.value; // the newest one not refused wins
            }
        }
        ModelCatalog current = m_models;
        V* now = field(current);
        // Only the field this operation changed, and only while it still shows this operation's value.
        if (now != nullptr && *now == refusedValue && !(*now == target)) {
            *now = target;
            apply(std::move(current));
        }
    }
    const bool settled = std::none_of(change.steps.cbegin(), change.steps.cend(),
                                      [](const auto& step) { return step.state == State::pending; });
    if (settled) {
        table.remove(key);
    }
}

void CatalogStore::setFavorite(const QString& id, bool favorite, QObject* context, Done done) {
    changeField<bool>(
        m_flagChanges, QStringLiteral("favorite:") + id, flagOf(id, true), favorite, true,
        [this, id, favorite](QObject* sendContext, Done sent) {
            return CatalogEndpoints::updateModel(*m_api, id, std::nullopt, favorite, std::nullopt, sendContext,
                                                 std::move(sent));
        },
        context, std::move(done));
}

void CatalogStore::setHidden(const QString& id, bool hidden, QObject* context, Done done) {
    changeField<bool>(
        m_flagChanges, QStringLiteral("hidden:") + id, flagOf(id, false), hidden, true,
        [this, id, hidden](QObject* sendContext, Done sent) {
            return CatalogEndpoints::updateModel(*m_api, id, hidden, std::nullopt, std::nullopt, sendContext,
                                                 std::move(sent));
        },
        context, std::move(done));
}

void CatalogStore::setDefault(const QString& id, QObject* context, Done done) {
    // The default is not written to the cache: the next catalogue write carries it.
    changeField<std::optional<QString>>(
        m_defaultChanges, QString(), [](ModelCatalog& catalog) { return &catalog.defaultModel; },
        std::optional<QString>(id), false,
        [this, id](QObject* sendContext, Done sent) {
            return CatalogEndpoints::updateModel(*m_api, id, std::nullopt, std::nullopt, true, sendContext,
                                                 std::move(sent));
        },
        context, std::move(done));
}

void CatalogStore::setDock(const QStringList& ids, QObject* context, Done done) {
    const QStringList dock = cleanedDock(ids);
    changeField<QStringList>(
        m_dockChanges, QString(), [](ModelCatalog& catalog) { return &catalog.dock; }, dock, true,
        [this, dock](QObject* sendContext, Done sent) {
            return CatalogEndpoints::updateDock(*m_api, dock, sendContext, std::move(sent));
        },
        context, std::move(done));
}

void CatalogStore::toggleDock(const QString& id, QObject* context, Done done) {
    QStringList dock = m_models.dock;
    if (dock.contains(id)) {
        dock.removeOne(id);
        setDock(dock, context, std::move(done));
        return;
    }
    if (dock.size() >= dockCapacity) {
        // Refused before any request; reported from the event loop like every other answer.
        QMetaObject::invokeMethod(
            this,
            [guard = QPointer<QObject>(context), hadContext = context != nullptr, done = std::move(done)] {
                deliver(guard, hadContext, done, dockFullError());
            },
            Qt::QueuedConnection);
        return;
    }
    dock.append(id);
    setDock(dock, context, std::move(done));
}

void CatalogStore::noteModelUsed(const std::optional<QString>& id) {
    if (!id || findModel(*id) == nullptr) {
        return;
    }
    ModelCatalog working = m_models;
    firstModel(working, *id)->lastUsedAt = QDateTime::currentDateTimeUtc();
    apply(std::move(working));
}

} // namespace parlane
