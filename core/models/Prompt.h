#pragma once
// Prompt: a saved prompt template of the owner's library. Its body may hold placeholders between
// double braces that the composer fills in.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct Prompt {
    QString id;
    QString title;
    QString body;
    QStringList tags;
    bool favorite = false;
    qint64 useCount = 0;
    std::optional<QDateTime> lastUsedAt;
    std::optional<QDateTime> updatedAt;

    // Fails only when the value is not an object or its "id" is not a string.
    static Result<Prompt> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const Prompt&) const = default;
};

} // namespace parlane
