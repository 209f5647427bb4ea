#pragma once
// GeneratedImageItem: one picture of the gallery of generated images, read leniently from the
// server's record: only a text "id" is required; the description and the model come from "meta".
#include "models/JSONValue.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

struct GeneratedImageItem {
    QString id;
    QString filename;              // "filename" when it is a text, else "image-<id>.png"
    std::optional<QString> prompt; // meta.prompt when it is a text
    std::optional<QString> model;  // meta.model when it is a text
    std::optional<QDateTime> createdAt;

    // None when the record has no text "id" (or is not an object).
    static std::optional<GeneratedImageItem> fromJSON(const JSONValue& value);
    // The records that give an item, in the server's order.
    static QList<GeneratedImageItem> list(const QList<JSONValue>& records);

    // The caption and the spoken name: the description when there is one, else the file name.
    QString caption() const { return prompt ? *prompt : filename; }
    // Whether the description can be copied or reused.
    bool hasPrompt() const { return prompt && !prompt->isEmpty(); }

    bool operator==(const GeneratedImageItem&) const = default;
};

} // namespace parlane
