#pragma once
// ModelCatalog: the whole model catalogue as the server sends it (GET /api/models) and as the offline
// cache keeps it. One model that does not decode is dropped; the others stay, in the server's order.
#include "models/AIModel.h"
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct ModelCatalog {
    // Whether the server has the OpenRouter catalogue configured, with its last synchronisation.
    struct OpenRouterState {
        // The figures of the server's last OpenRouter synchronisation.
        struct Sync {
            std::optional<QDateTime> syncedAt;
            qint64 total = 0; // models in the catalogue
            qint64 chat = 0;  // chat models among them
            qint64 added = 0;
            qint64 removed = 0;

            static Result<Sync> decode(const JSONValue& value);
            JSONValue encode() const;
            bool operator==(const Sync&) const = default;
        };

        bool configured = false;
        std::optional<Sync> catalog;

        static Result<OpenRouterState> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const OpenRouterState&) const = default;
    };

    QList<AIModel> models;               // in the server's order
    std::optional<QString> defaultModel; // the id of the server's default model
    std::optional<JSONValue> registry;   // free-form facts about the server's model registry
    QStringList dock;                    // the owner's favourites dock, in dock order
    std::optional<OpenRouterState> openrouter;

    // The available models of a chat kind, in catalogue order (hidden ones included).
    QList<AIModel> chatModels() const;
    // The first model with this id; absent for an absent id or an unknown one.
    std::optional<AIModel> model(const std::optional<QString>& id) const;
    // registry["refreshedAt"] read as a server date, when it is a text that reads.
    std::optional<QDateTime> registryRefreshedAt() const;

    // Fails only when the value is not a JSON object.
    static Result<ModelCatalog> decode(const JSONValue& value);
    JSONValue encode() const;
    bool operator==(const ModelCatalog&) const = default;
};

} // namespace parlane
