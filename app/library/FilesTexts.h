#pragma once
// The texts of the files screen, pure functions of a row or of the screen's figures, so that every
// label, badge and message can be checked without widgets.
#include "design/DesignTokens.h"
#include "models/Attachment.h"

#include <QString>

#include <functional>
#include <optional>

namespace parlane::FilesTexts {

// Leading and trailing horizontal blanks (space separators and tabs) removed; line breaks kept.
QString trimmedQuery(const QString& query);

// "<trimmed query>|<project id or empty>|<token>".
QString reloadKey(const QString& query, const std::optional<QString>& projectFilter, int refreshToken);

// The "Type" column: "Image générée", "Image PNG", "Audio", "PDF", "CSV", or the MIME type itself.
QString kindLabel(const Attachment& file);

// The "Indexation" pill.
struct IndexBadge {
    QString text;
    ColorRole color;
    QString symbol;

    bool operator==(const IndexBadge&) const = default;
};
IndexBadge indexBadge(const Attachment& file);

// The "Origine" column. `projectName` gives the catalogue's name for a project id, none when the
// catalogue does not hold it.
using ProjectName = std::function<std::optional<QString>(const QString& projectId)>;
QString origin(const Attachment& file, const ProjectName& projectName);

// "2 fichiers affichés · 1,2 Mo utilisés".
QString countLine(qsizetype rows, qint64 usedBytes);
// "quota 500 Mo", "quota 3 Go"; none below 1 Mo.
std::optional<QString> quotaText(qint64 quotaMb);
// The storage gauge: the quota in bytes, the value shown (never above it), the danger tint past 90 %
// and the spoken value ("120 %").
struct Gauge {
    qint64 quotaBytes = 0;
    qint64 value = 0;
    bool danger = false;
    QString spokenValue;
    // The fill in thousandths, for a progress bar whose range is an int.
    int perMille() const;
};
std::optional<Gauge> gauge(qint64 usedBytes, qint64 quotaMb);

// The delete confirmation's message, with the second sentence when the file came from a conversation.
QString deleteMessage(const Attachment& file);
// The name a save dialog suggests: the stored name made safe for the file system.
QString saveName(const Attachment& file);

// Uploads: the percentage of a progress row ("42 %"), its spoken label, the project question's message
// and the final toast of a run.
int percent(double progress);
QString uploadAccessibleName(const QString& name, double progress);
QString dropQuestion(qsizetype files);
QString addedToast(int added);

} // namespace parlane::FilesTexts
