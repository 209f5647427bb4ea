/*
 * Turns projects, conversations and attachments into the short French texts and symbol names shown
 * for them, and works out the choices of the model picker and the name and type of an export. The
 * functions keep no state: each result depends on its arguments, on the catalogue passed in or,
 * for the Markdown type, on the system's MIME database. Absent optional values are replaced by a
 * fallback before any text is built, so callers can pass records as they came.
 */
#include "library/ProjectTexts.h"

#include "api/FileValidator.h"
#include "catalog/CatalogStore.h"
#include "models/Format.h"
#include "models/Provider.h"

#include <QMimeDatabase>

#include <algorithm>

namespace parlane {

namespace {

// French keeps the singular for 0 as well as 1, hence the test for 2 or more: "0 fichier", "1
// fichier", "2 fichiers". The noun must be one that takes a plain "s" in the plural.
QString counted(qint64 count, const QString& noun) {
    return QString::number(count) + QLatin1Char(' ') + noun + (count >= 2 ? QStringLiteral("s") : QString());
}

} // namespace

QString ProjectTexts::countsLine(const Project& project) {
    return counted(project.conversationCount.value_or(0), QStringLiteral("conversation")) +
           QStringLiteral(" · ") + counted(project.fileCount.value_or(0), QStringLiteral("fichier"));
}

QString ProjectTexts::conversationTitle(const Conversation& conversation) {
    return conversation.title.isEmpty() ? QStringLiteral("Sans titre") : conversation.title;
}

QString ProjectTexts::conversationSymbol(const Conversation& conversation) {
    return conversation.archivedAt ? QStringLiteral("archivebox") : QStringLiteral("bubble.left");
}

QString ProjectTexts::conversationSummary(const Conversation& conversation, const QDateTime& now) {
    // A conversation without any message time falls back to its creation, so the line always has a
    // moment to measure from.
    const QDateTime when = conversation.lastMessageAt.value_or(conversation.createdAt);
    return counted(conversation.messageCount, QStringLiteral("message")) + QStringLiteral(" · ") +
           Format::relative(when, now);
}

QString ProjectTexts::fileSymbol(const QString& mime) {
    if (mime.startsWith(QLatin1String("image/"))) {
        return QStringLiteral("photo");
    }
    if (mime.startsWith(QLatin1String("audio/"))) {
        return QStringLiteral("waveform");
    }
    return QStringLiteral("doc.text");
}

ProjectTexts::IndexBadge ProjectTexts::indexBadge(const Attachment& attachment) {
    // An absent status becomes the empty text, which matches none of the cases below and ends as
    // "non indexé", as does any status not listed here.
    const QString status = attachment.indexStatus.value_or(QString());
    if (status == QLatin1String("indexed")) {
        // An absent or zero chunk count drops the number: 12 chunks give "indexé · 12 passages",
        // none gives "indexé" alone.
        const qint64 chunks = attachment.chunkCount.value_or(0);
        return {chunks >= 1
                    ? QStringLiteral("indexé · ") + QString::number(chunks) + QStringLiteral(" passages")
                    : QStringLiteral("indexé"),
                IndexBadge::Tone::ok, QStringLiteral("checkmark.circle")};
    }
    if (status == QLatin1String("pending")) {
        return {QStringLiteral("indexation…"), IndexBadge::Tone::accent, QStringLiteral("clock")};
    }
    if (status == QLatin1String("failed")) {
        return {QStringLiteral("échec d'indexation"), IndexBadge::Tone::danger,
                QStringLiteral("exclamationmark.triangle")};
    }
    return {QStringLiteral("non indexé"), IndexBadge::Tone::secondary, QStringLiteral("minus.circle")};
}

QString ProjectTexts::exportFileName(const std::optional<QString>& serverName, const QString& projectName,
                                     const QString& format) {
    // An empty server name counts as no name, so the dialog is not offered a blank one.
    if (serverName && !serverName->isEmpty()) {
        return *serverName;
    }
    // The whole name is sanitised after it is put together, so the project name and the extension
    // go through the same rules.
    return FileValidator::sanitizedFileName(QStringLiteral("Projet-") + projectName + QLatin1Char('.') +
                                            format);
}

QList<ProjectTexts::ModelOption> ProjectTexts::modelOptions(const CatalogStore& catalog,
                                                            const std::optional<QString>& current) {
    // The first choice carries no id: picking it clears the default model instead of naming one.
    QList<ModelOption> options{{QStringLiteral("Aucun (modèle habituel)"), std::nullopt}};
    const QList<AIModel>& selectable = catalog.selectableModels();
    const bool listed = std::any_of(selectable.begin(), selectable.end(),
                                    [&](const AIModel& model) { return current && model.id == *current; });
    // Without this entry a project whose model is no longer selectable would have no choice
    // matching its stored id. It keeps that id, so leaving the picker alone keeps the value.
    if (current && !listed) {
        options.append({catalog.displayName(current) + QStringLiteral(" — indisponible"), current});
    }
    for (const AIModel& model : selectable) {
        options.append(
            {model.displayName + QStringLiteral(" — ") + Provider::displayName(model.provider), model.id});
    }
    return options;
}

QString ProjectTexts::exportMimeType(const QString& format) {
    if (format == QLatin1String("json")) {
        return QStringLiteral("application/json");
    }
    // MatchExtension looks at the name only, so "projet.md" need not exist. The database answers
    // an unknown extension with its default type, which is replaced by plain text here.
    const QMimeType markdown =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("projet.md"), QMimeDatabase::MatchExtension);
    return markdown.isDefault() ? QStringLiteral("text/plain") : markdown.name();
}

} // namespace parlane
