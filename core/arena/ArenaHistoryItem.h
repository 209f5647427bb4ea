#pragma once
// ArenaHistoryItem: one row of the comparison history (snake_case keys). Identified by `id`.
#include "models/JSONValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct ArenaHistoryItem {
    QString id;
    QString prompt;
    QStringList modelIds;
    std::optional<QString> preferredModel;
    std::optional<QDateTime> createdAt;
    std::optional<double> cost; // US dollars

    // Absent unless `value` is an object whose "id" is a non-empty string; "model_ids" keeps its
    // string elements; "created_at" goes through the server's lenient date reading.
    static std::optional<ArenaHistoryItem> parse(const JSONValue& value);

    bool operator==(const ArenaHistoryItem&) const = default;
};

} // namespace parlane
