#pragma once
// The memories screen's words and rules as pure functions: the three states with their labels, the
// category vocabulary, a row's origin and use count, the reload key, the empty state's title, the
// editor's counter and limits, the deletion's confirmation, the status changes and the export's
// suggested file name.
#include "models/Memory.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace parlane::MemoryTexts {

// One state of the filter and the list: its key (a memory's status), segment label, section title.
struct State {
    QString key;
    QString segmentLabel;
    QString sectionTitle;
};
// "candidate", "active", "disabled", in that order.
const QList<State>& states();
inline const QString allFilter = QStringLiteral("all");

// One category: the id a memory stores and the server receives, the label shown.
struct Category {
    QString id;
    QString label;
    bool operator==(const Category&) const = default;
};
// The eight categories, in the editor's order; "context" is a new memory's.
const QList<Category>& categories();
inline const QString defaultCategory = QStringLiteral("context");
// The label of the first category with exactly this id; "Faits" for "fact", which the server uses
// but the editor does not offer; "Autre" for any other id.
QString categoryLabel(const QString& id);
// The editor's entries: the eight, then `current` with its label when it is none of them.
QList<Category> pickerEntries(const QString& current);

// A row's origin: "manuel", "importé" or "extrait automatiquement", with its symbol.
struct Origin {
    QString title;
    QString symbol;
};
Origin origin(const QString& source);
// "utilisé 3×"; empty below 1.
QString useText(qint64 count);

// The search text without blanks (spaces, tabs, other space separators) at either end, as the
// files screen trims it.
QString trimmedQuery(const QString& query);
// The trimmed query, "|", the refresh counter: the key the list follows.
QString reloadKey(const QString& query, int refreshToken);
// "Aucun souvenir ne correspond" for a search, else by the filter.
QString emptyTitle(const QString& query, const QString& filter);
// "À approuver (2)" and "Souvenirs actifs · 5".
QString segmentText(const QString& label, qsizetype count);
QString sectionHeading(const QString& title, qsizetype count);
inline const QString otherSectionTitle = QStringLiteral("Autres");

// The editor: the text as sent (no white space or line break at either end) and its length in
// user-perceived characters.
inline constexpr qsizetype minimumLength = 3;
inline constexpr qsizetype maximumLength = 2000;
QString submittedContent(const QString& content);
qsizetype contentLength(const QString& content);
// "12 / 2000".
QString counterText(qsizetype length);
// "3 caractères au minimum." or "2000 caractères au maximum." for a text that is not empty and out of
// bounds; absent otherwise.
std::optional<QString> lengthMessage(qsizetype length);
bool isSubmittable(qsizetype length);

// The confirmation asked before a memory is deleted (or a candidate rejected).
inline constexpr qsizetype quotedCharacters = 160;
QString confirmationTitle(const QString& status);
QString confirmationButton(const QString& status);
// "« <the first 160 characters>[…] »", a line break, "Il ne sera plus utilisé dans tes conversations.".
QString confirmationMessage(const QString& content);
QString deletedToast(const QString& status);

// A status change and its success toast.
struct StatusChange {
    QString status;
    QString toast;
    bool operator==(const StatusChange&) const = default;
};
StatusChange approval();
// Switching off an active memory, or on any other.
StatusChange toggle(const QString& status);

// The export's suggested name: the server's (already made safe) as given, else "Memoire - YYYY-MM-DD."
// and the format, the date in UTC.
QString exportName(const std::optional<QString>& given, const QString& format, const QDateTime& now);
// The single file type the save dialog offers.
QString exportMime(const QString& format);

} // namespace parlane::MemoryTexts
