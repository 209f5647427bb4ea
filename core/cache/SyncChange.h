#pragma once
// SyncChange: one change of one server record, as the change feed and the event stream carry it.
// The server numbers every change with a growing position (`seq`); that position is the only member a
// change cannot do without. Every other member that is missing, null or of another JSON type takes
// its default, so one odd change never stops the client from catching up.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct SyncChange {
    enum class Operation { upsert, remove };

    // "upsert" and "delete", matched exactly; any other text gives absent.
    static std::optional<Operation> operationFromRaw(const QString& raw);
    static QString rawOperation(Operation operation);

    qint64 seq = 0;
    QString entity = QStringLiteral("unknown");
    std::optional<QString> entityId; // JSON key "id"
    Operation op = Operation::upsert;
    std::optional<QDateTime> at;
    std::optional<QString> origin;

    // Fails with "missing seq" when "seq" is not a number or numeric text inside the signed 64-bit
    // range; nothing else fails a change.
    static Result<SyncChange> decode(const JSONValue& value);
    // Always "seq", "entity" and "op"; "id", "at" and "origin" only when present.
    JSONValue encode() const;

    bool operator==(const SyncChange&) const = default;
};

} // namespace parlane
