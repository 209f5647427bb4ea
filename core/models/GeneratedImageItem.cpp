/*
 * Builds gallery items from server records, dropping a record only when it has no text id. Each
 * other field is looked up, then read as text, and a failure at either step leaves it absent or,
 * for the file name, replaced by one made from the id. The list reader skips the records that give
 * nothing, so one bad record doesn't cost the others.
 */
#include "models/GeneratedImageItem.h"

#include "models/ServerDate.h"

namespace parlane {

std::optional<GeneratedImageItem> GeneratedImageItem::fromJSON(const JSONValue& value) {
    const std::optional<JSONValue> id = value[QStringLiteral("id")];
    const std::optional<QString> idText = id ? id->stringValue() : std::nullopt;
    if (!idText) {
        return std::nullopt;
    }
    GeneratedImageItem item;
    item.id = *idText;
    const std::optional<JSONValue> filename = value[QStringLiteral("filename")];
    const std::optional<QString> filenameText = filename ? filename->stringValue() : std::nullopt;
    // Relies on item.id being set above: id "a1" without a text filename gives "image-a1.png". An
    // empty filename is still a text and is kept.
    item.filename =
        filenameText ? *filenameText : QStringLiteral("image-") + item.id + QStringLiteral(".png");
    // When meta is not an object, the lookups inside it come back absent, so no separate check of
    // its kind is needed.
    if (const std::optional<JSONValue> meta = value[QStringLiteral("meta")]) {
        if (const std::optional<JSONValue> prompt = (*meta)[QStringLiteral("prompt")]) {
            item.prompt = prompt->stringValue();
        }
        if (const std::optional<JSONValue> model = (*meta)[QStringLiteral("model")]) {
            item.model = model->stringValue();
        }
    }
    if (const std::optional<JSONValue> created = value[QStringLiteral("created_at")]) {
        if (const std::optional<QString> text = created->stringValue()) {
            item.createdAt = ServerDate::parse(*text);
        }
    }
    return item;
}

QList<GeneratedImageItem> GeneratedImageItem::list(const QList<JSONValue>& records) {
    QList<GeneratedImageItem> items;
    for (const JSONValue& record : records) {
        if (std::optional<GeneratedImageItem> item = fromJSON(record)) {
            items.append(std::move(*item));
        }
    }
    return items;
}

} // namespace parlane
