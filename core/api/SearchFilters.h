#pragma once
// SearchFilters: the advanced options of the conversation search, and how they travel as the search
// request's query. Semantic search is a mode, not a filter: it never counts as active.
#include "api/APIRequest.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

struct SearchFilters {
    enum class FileType { image, pdf, document, any };

    bool semantic = true;
    std::optional<QString> modelId;
    std::optional<QString> provider;
    std::optional<QString> projectId;
    // "user" or "assistant" in the sidebar; sent as given.
    std::optional<QString> role;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    bool favoritesOnly = false;
    std::optional<FileType> fileType;

    // Filters in force, 0…8: each present optional (an empty text included), and favoritesOnly.
    int activeCount() const;
    bool isEmpty() const { return activeCount() == 0; }

    // Always the ten names "q", "semantic", "model", "provider", "project", "role", "from", "to",
    // "favorite", "fileType"; those without a value are not sent. "q" is the text unchanged (even
    // empty); "semantic" only "0"; "favorite" only "1"; dates as ServerDate::format writes them;
    // texts unchanged, untrimmed.
    QueryItems queryParameters(const QString& text) const;

    // Every field, semantic included; dates by the point in time.
    bool operator==(const SearchFilters&) const = default;

    // Image, PDF, document, any: the order of the filter menu.
    static const QList<FileType>& allFileTypes();
    // Exactly one of the four raw values (case-sensitive, nothing trimmed); absent otherwise.
    static std::optional<FileType> fileTypeFromRawValue(QStringView text);
};

// "image", "pdf", "document", "any".
QString rawValue(SearchFilters::FileType type);
// "Images", "PDF", "Documents", "Avec fichier".
QString label(SearchFilters::FileType type);

inline size_t qHash(SearchFilters::FileType type, size_t seed = 0) {
    return ::qHash(int(type), seed);
}

} // namespace parlane
