#pragma once
// StoredLens: one finished lens of one message, as the server keeps it. Read-only and lenient: only a
// value that is not an object fails. Four fields accept a snake_case key, tried first.
#include "models/JSONValue.h"
#include "models/LensSource.h"
#include "models/Result.h"
#include "models/TokenUsage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct StoredLens {
    QString id;
    QString lens; // the id of its LensKind
    std::optional<QString> modelId;
    QString content;
    QList<LensSource> sources; // never one with an empty url
    std::optional<TokenUsage> usage;
    std::optional<double> costUsd;
    std::optional<bool> exactCost;
    std::optional<qint64> latencyMs;
    std::optional<QString> status;
    std::optional<QString> error;
    std::optional<QDateTime> createdAt;

    // No text once trimmed and no source.
    bool isEmpty() const { return content.trimmed().isEmpty() && sources.isEmpty(); }
    // An explicit exactCost wins; otherwise a cost carried by the usage counts as billed.
    bool isCostExact() const { return exactCost.value_or(usage && usage->costUsd.has_value()); }

    static Result<StoredLens> decode(const JSONValue& value);
    bool operator==(const StoredLens&) const = default;
};

} // namespace parlane
