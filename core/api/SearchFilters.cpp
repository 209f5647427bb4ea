/*
 * Turns the chosen search options into query items, counts those in force and maps file types to
 * and from text. rawValue gives the text that travels, label the one shown to the owner.
 * fileTypeFromRawValue reverses rawValue by trying each entry of allFileTypes, so a new type must
 * be added to that list as well as to both switches, or its text is not recognised.
 */
#include "api/SearchFilters.h"

#include "models/ServerDate.h"

namespace parlane {

// The two dates count separately: a model with both ends of a date range gives 3.
int SearchFilters::activeCount() const {
    return int(modelId.has_value()) + int(provider.has_value()) + int(projectId.has_value()) +
           int(role.has_value()) + int(from.has_value()) + int(to.has_value()) + int(favoritesOnly) +
           int(fileType.has_value());
}

QueryItems SearchFilters::queryParameters(const QString& text) const {
    // Keeps an absent date absent, so that no "from" or "to" is sent for it.
    const auto date = [](const std::optional<QDateTime>& value) -> std::optional<QString> {
        return value ? std::optional<QString>(ServerDate::format(*value)) : std::nullopt;
    };
    QueryItems items;
    items.insert(QStringLiteral("q"), text);
    // A missing "semantic" leaves the server's semantic search on: only "off" is ever sent.
    items.insert(QStringLiteral("semantic"), semantic ? std::nullopt : std::optional(QStringLiteral("0")));
    items.insert(QStringLiteral("model"), modelId);
    items.insert(QStringLiteral("provider"), provider);
    items.insert(QStringLiteral("project"), projectId);
    items.insert(QStringLiteral("role"), role);
    items.insert(QStringLiteral("from"), date(from));
    items.insert(QStringLiteral("to"), date(to));
    // Off is expressed by sending nothing, not by "0".
    items.insert(QStringLiteral("favorite"),
                 favoritesOnly ? std::optional(QStringLiteral("1")) : std::nullopt);
    items.insert(QStringLiteral("fileType"),
                 fileType ? std::optional<QString>(rawValue(*fileType)) : std::nullopt);
    return items;
}

const QList<SearchFilters::FileType>& SearchFilters::allFileTypes() {
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const QList<FileType> all = {FileType::image, FileType::pdf, FileType::document, FileType::any};
    return all;
}

std::optional<SearchFilters::FileType> SearchFilters::fileTypeFromRawValue(QStringView text) {
    for (FileType type : allFileTypes()) {
        if (text == rawValue(type)) {
            return type;
        }
    }
    return std::nullopt;
}

QString rawValue(SearchFilters::FileType type) {
    switch (type) {
    case SearchFilters::FileType::image:
        return QStringLiteral("image");
    case SearchFilters::FileType::pdf:
        return QStringLiteral("pdf");
    case SearchFilters::FileType::document:
        return QStringLiteral("document");
    case SearchFilters::FileType::any:
        return QStringLiteral("any");
    }
    // Reached only by a value outside the enum. The switch has no default case, which lets a
    // compiler warn when a new type is not handled.
    return QStringLiteral("any");
}

QString label(SearchFilters::FileType type) {
    switch (type) {
    case SearchFilters::FileType::image:
        return QStringLiteral("Images");
    case SearchFilters::FileType::pdf:
        return QStringLiteral("PDF");
    case SearchFilters::FileType::document:
        return QStringLiteral("Documents");
    case SearchFilters::FileType::any:
        return QStringLiteral("Avec fichier");
    }
    return QStringLiteral("Avec fichier");
}

} // namespace parlane
