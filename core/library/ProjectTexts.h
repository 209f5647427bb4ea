#pragma once
// The texts the projects screen shows about a project, its conversations and its files, and the
// names and types of a project export. Numbers are plain digits without grouping.
#include "models/Attachment.h"
#include "models/Conversation.h"
#include "models/Project.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane {

class CatalogStore;

class ProjectTexts {
public:
    // "0 conversation · 1 fichier", "2 conversations · 5 fichiers"; an absent count is 0.
    static QString countsLine(const Project& project);

    // The conversation's title as typed, "Sans titre" for the empty text only.
    static QString conversationTitle(const Conversation& conversation);
    // "bubble.left", or "archivebox" for an archived conversation.
    static QString conversationSymbol(const Conversation& conversation);
    // "2 messages · 3 h": the count, then how long ago its last message (else its creation) was.
    static QString conversationSummary(const Conversation& conversation, const QDateTime& now);

    // "photo" for image/…, "waveform" for audio/… (case-sensitive), "doc.text" otherwise.
    static QString fileSymbol(const QString& mime);

    // A file's indexing state as a pill.
    struct IndexBadge {
        enum class Tone { ok, accent, danger, secondary };
        QString text;
        Tone tone = Tone::secondary;
        QString symbol;
        bool operator==(const IndexBadge&) const = default;
    };
    static IndexBadge indexBadge(const Attachment& attachment);

    // The name offered for an export: the server's name (already made safe on download), else
    // "Projet-<saved name>.<format>" made safe as a file name, so a name holding "/" or ".." cannot
    // point the dialog at another folder.
    static QString exportFileName(const std::optional<QString>& serverName, const QString& projectName,
                                  const QString& format);
    // One choice of the "Modèle par défaut" picker.
    struct ModelOption {
        QString title;
        std::optional<QString> id;
        bool operator==(const ModelOption&) const = default;
    };
    // "Aucun (modèle habituel)"; then, when `current` is set and not selectable, its name followed by
    // " — indisponible", so the value stays shown; then each selectable model as "name — provider".
    static QList<ModelOption> modelOptions(const CatalogStore& catalog,
                                           const std::optional<QString>& current);

    // "application/json" for "json", else the type the MIME database gives the extension "md"
    // ("text/plain" when it knows none).
    static QString exportMimeType(const QString& format);
};

} // namespace parlane
