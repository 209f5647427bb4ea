#pragma once
// Project: a group of conversations and files with its instructions for the assistant, default
// model, colour, icon and notes.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct Project {
    QString id;
    QString name = QStringLiteral("Projet");
    std::optional<QString> description;
    std::optional<QString> instructions;
    std::optional<QString> defaultModel; // a model id
    std::optional<QString> color;
    std::optional<QString> icon;
    std::optional<QString> notes;
    // Absent when the server does not send them: an unknown count is not zero.
    std::optional<qint64> conversationCount;
    std::optional<qint64> fileCount;
    std::optional<QDateTime> createdAt;

    // Fails only when the value is not an object or its "id" is not a string.
    static Result<Project> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const Project&) const = default;
};

} // namespace parlane
