#pragma once
// Models for the catalogue search tests: chat-usable by default, maker fields derived from the id
// ("or:acme/…" gives the maker "acme", "Acme"), every other field set by the test that needs it.
#include "catalog/ModelSearchIndex.h"
#include "models/AIModel.h"
#include "support/QStringPrinter.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>

namespace parlane::test {

inline AIModel chatModel(const QString& id, const QString& displayName,
                         const std::function<void(AIModel&)>& adjust = {}) {
    AIModel fields;
    fields.id = id;
    fields.displayName = displayName;
    fields.available = true;
    AIModel model = AIModel::make(fields);
    if (adjust) {
        adjust(model);
    }
    return model;
}

// A pricing object; an absent side is left out.
inline JSONValue::Object pricing(std::optional<JSONValue> input,
                                 std::optional<JSONValue> output = std::nullopt) {
    JSONValue::Object object;
    if (input) {
        object.insert(QStringLiteral("input"), *input);
    }
    if (output) {
        object.insert(QStringLiteral("output"), *output);
    }
    return object;
}

inline QDateTime utcSeconds(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

inline QStringList idsOf(const QList<AIModel>& models) {
    QStringList ids;
    for (const AIModel& model : models) {
        ids.append(model.id);
    }
    return ids;
}

inline QStringList idsOf(const ModelSearchIndex::Results& results) {
    QStringList ids;
    for (const AIModel& model : results) {
        ids.append(model.id);
    }
    return ids;
}

} // namespace parlane::test
