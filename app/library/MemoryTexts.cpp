/*
 * Turns a memory's status, source, category and text into the French wording of the memories
 * screen, and holds the limits an edited text must meet. Two constant tables are the shared
 * vocabulary: the label lookup and the picker read the categories, and the view model groups and
 * filters by the states. For the editor, a text is trimmed, then counted, and that count feeds the
 * counter, the message and the submit check. Apart from the tables, each result depends on the
 * arguments alone.
 */
#include "library/MemoryTexts.h"

#include "library/EditorText.h"
#include "library/FilesTexts.h"
#include "models/CharacterCut.h"

using namespace Qt::StringLiterals;

namespace parlane::MemoryTexts {

const QList<State>& states() {
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // and take begin and end from two separate calls.
    static const QList<State> table{
        {u"candidate"_s, u"À approuver"_s, u"À approuver"_s},
        {u"active"_s, u"Actifs"_s, u"Souvenirs actifs"_s},
        {u"disabled"_s, u"Désactivés"_s, u"Souvenirs désactivés"_s},
    };
    return table;
}

const QList<Category>& categories() {
    static const QList<Category> table{
        {u"preference"_s, u"Préférences"_s},
        {u"writing"_s, u"Rédaction"_s},
        {u"research"_s, u"Recherche"_s},
        {u"project"_s, u"Projets"_s},
        {u"infrastructure"_s, u"Infrastructure"_s},
        {u"objective"_s, u"Objectifs"_s},
        {u"concept"_s, u"Concepts"_s},
        {u"context"_s, u"Contexte"_s},
    };
    return table;
}

QString categoryLabel(const QString& id) {
    for (const Category& category : categories()) {
        if (category.id == id) {
            return category.label;
        }
    }
    // Categories the server files memories under that the editor does not offer.
    if (id == u"fact"_s) {
        return u"Faits"_s;
    }
    return u"Autre"_s;
}

QList<Category> pickerEntries(const QString& current) {
    QList<Category> entries = categories();
    const bool known = std::any_of(entries.cbegin(), entries.cend(),
                                   [&current](const Category& entry) { return entry.id == current; });
    // A stored id outside the table, such as "fact", becomes a ninth entry labelled "Faits", so
    // the picker can show it and hand the same id back.
    if (!known) {
        entries.append({current, categoryLabel(current)});
    }
    return entries;
}

Origin origin(const QString& source) {
    if (source == u"manual"_s) {
        return {u"manuel"_s, u"hand.raised"_s};
    }
    if (source == u"imported"_s) {
        return {u"importé"_s, u"square.and.arrow.down"_s};
    }
    // Any other source, an empty one included, counts as extracted automatically.
    return {u"extrait automatiquement"_s, u"sparkles"_s};
}

QString useText(qint64 count) {
    return count >= 1 ? u"utilisé "_s + QString::number(count) + u"×"_s : QString();
}

QString trimmedQuery(const QString& query) {
    return FilesTexts::trimmedQuery(query);
}

QString reloadKey(const QString& query, int refreshToken) {
    // Query "thé" with surrounding spaces and counter 3 gives "thé|3": blanks at the ends leave
    // the key as it was, while a new counter value changes it.
    return trimmedQuery(query) + u'|' + QString::number(refreshToken);
}

QString emptyTitle(const QString& query, const QString& filter) {
    // The search wins over the filter; a query of blanks alone counts as no search.
    if (!trimmedQuery(query).isEmpty()) {
        return u"Aucun souvenir ne correspond"_s;
    }
    if (filter == u"candidate"_s) {
        return u"Rien à approuver"_s;
    }
    if (filter == u"active"_s) {
        return u"Aucun souvenir actif"_s;
    }
    if (filter == u"disabled"_s) {
        return u"Aucun souvenir désactivé"_s;
    }
    return u"Mémoire vide"_s;
}

QString segmentText(const QString& label, qsizetype count) {
    return label + u" ("_s + QString::number(count) + u')';
}

QString sectionHeading(const QString& title, qsizetype count) {
    return title + u" · "_s + QString::number(count);
}

QString submittedContent(const QString& content) {
    return EditorText::trimmed(content);
}

qsizetype contentLength(const QString& content) {
    // Counts the trimmed text, so the counter and the limits apply to what is sent, not to what is
    // typed.
    return characterCount(submittedContent(content));
}

QString counterText(qsizetype length) {
    return QString::number(length) + u" / "_s + QString::number(maximumLength);
}

std::optional<QString> lengthMessage(qsizetype length) {
    // Length 0 gets no message, so an untouched editor shows no complaint, yet isSubmittable
    // refuses it. Lengths 1 and 2 get the minimum's message, 2001 the maximum's; 3 and 2000 pass.
    if (length > 0 && length < minimumLength) {
        return QString::number(minimumLength) + u" caractères au minimum."_s;
    }
    if (length > maximumLength) {
        return QString::number(maximumLength) + u" caractères au maximum."_s;
    }
    return std::nullopt;
}

bool isSubmittable(qsizetype length) {
    return length >= minimumLength && length <= maximumLength;
}

QString confirmationTitle(const QString& status) {
    return status == u"candidate"_s ? u"Rejeter ce souvenir proposé ?"_s : u"Supprimer ce souvenir ?"_s;
}

QString confirmationButton(const QString& status) {
    return status == u"candidate"_s ? u"Rejeter"_s : u"Supprimer"_s;
}

QString confirmationMessage(const QString& content) {
    const QString quoted = leadingCharacters(content, quotedCharacters);
    // Asks for one character more than is quoted: a text of exactly 160 is shown whole without
    // "…", one of 161 is cut and gets it.
    const bool cut = hasAtLeastCharacters(content, quotedCharacters + 1);
    return u"«\u00A0"_s + quoted + (cut ? u"…"_s : QString()) +
           u"\u00A0»\nIl ne sera plus utilisé dans tes conversations."_s;
}

QString deletedToast(const QString& status) {
    return status == u"candidate"_s ? u"Candidat rejeté"_s : u"Souvenir supprimé"_s;
}

StatusChange approval() {
    return {u"active"_s, u"Souvenir approuvé"_s};
}

StatusChange toggle(const QString& status) {
    if (status == u"active"_s) {
        return {u"disabled"_s, u"Souvenir désactivé"_s};
    }
    // Any status but "active" lands here, a candidate's too; approval() gives the same status with
    // its own toast.
    return {u"active"_s, u"Souvenir réactivé"_s};
}

QString exportName(const std::optional<QString>& given, const QString& format, const QDateTime& now) {
    if (given && !given->isEmpty()) {
        return *given;
    }
    // The UTC day can differ from the local one: at 00:30 in a UTC+2 zone the name carries the
    // previous day. The format serves unchanged as the extension.
    return u"Memoire - "_s + now.toUTC().date().toString(Qt::ISODate) + u'.' + format;
}

QString exportMime(const QString& format) {
    return format == u"json"_s ? u"application/json"_s : u"text/markdown"_s;
}

} // namespace parlane::MemoryTexts
