#pragma once
// ArenaComparison: one comparison as the server stores it: its prompt, the models asked, one finished
// column per result, the judge's verdict, the preferred answer and the conversation it led to. Its own
// keys are snake_case; the results inside keep their camelCase keys. Identified by `id`.
#include "arena/ArenaColumn.h"
#include "arena/ArenaJudge.h"
#include "models/JSONValue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct ArenaComparison {
    QString id;
    QString prompt;
    QStringList modelIds;
    // Every column is done: one per readable element of "results", in order.
    QList<ArenaColumn> columns;
    std::optional<ArenaJudge> judge;
    std::optional<QString> preferredModel;
    std::optional<QString> conversationId;
    std::optional<QDateTime> createdAt;

    // Absent unless `value` (null: no member) is an object whose "id" is a non-empty string.
    static std::optional<ArenaComparison> parse(const JSONValue* value);

    bool operator==(const ArenaComparison&) const = default;
};

} // namespace parlane
