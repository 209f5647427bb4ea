#pragma once
// Memory: one item of the assistant's memory. Its category, source and status are the server's
// free texts, stored as sent; only their defaults are fixed here.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct Memory {
    QString id;
    QString category = QStringLiteral("context");
    QString content;
    QString source = QStringLiteral("manual");
    QString status = QStringLiteral("active");
    std::optional<QString> projectId;
    std::optional<QString> sourceTitle;
    qint64 useCount = 0;
    std::optional<QDateTime> updatedAt;

    // Fails only when the value is not an object or its "id" is not a string.
    static Result<Memory> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const Memory&) const = default;
};

} // namespace parlane
