/*
 * Converts a stored prompt into editable text and judges that text for the editor. The tags are
 * kept as one typed string and parsed again by tagList whenever they are checked, so validation
 * sees the normalised tags, without duplicates. Lengths of title and text are measured after
 * trimming.
 */
#include "library/PromptDraft.h"

#include "library/EditorText.h"
#include "library/FormValidation.h"
#include "library/PromptTags.h"
#include "models/CharacterCut.h"
#include "text/PromptTemplate.h"

using namespace Qt::StringLiterals;

namespace parlane {

PromptDraft PromptDraft::makeNew() {
    return {};
}

PromptDraft PromptDraft::fromPrompt(const Prompt& prompt) {
    PromptDraft draft;
    draft.promptId = prompt.id;
    draft.title = prompt.title;
    draft.body = prompt.body;
    // tagList undoes this join: it splits at the commas and drops the space left before each tag.
    draft.tags = prompt.tags.join(u", "_s);
    draft.favorite = prompt.favorite;
    return draft;
}

QStringList PromptDraft::tagList() const {
    return PromptTags::tagList(tags);
}

std::optional<QString> PromptDraft::validationError() const {
    const QStringList normalised = tagList();
    FormValidation check;
    check.limit(u"Titre : "_s, EditorText::trimmed(title), titleLimit)
        .limit(u"Texte : "_s, EditorText::trimmed(body), bodyLimit)
        .rule(normalised.size() > tagCountLimit,
              QString::number(tagCountLimit) + u" étiquettes au maximum."_s);
    // Stops at the first tag that is too long. A tag of 31 characters is over the limit of 30 and
    // is quoted by its first 20, which keeps the message short.
    for (const QString& tag : normalised) {
        if (EditorText::exceeds(tag, tagLengthLimit)) {
            check.rule(true, u"Étiquette « "_s + leadingCharacters(tag, tagExcerptLength) + u"… » : "_s +
                                 EditorText::lengthMessage({}, tagLengthLimit));
            break;
        }
    }
    return check.message();
}

bool PromptDraft::canSave() const {
    // Blank texts are tested here because validationError reports only exceeded limits: a blank
    // title prevents saving without giving a message.
    return !EditorText::isBlank(title) && !EditorText::isBlank(body) && !validationError().has_value();
}

QString PromptDraft::statusLine() const {
    QString line = QString::number(EditorText::characterCount(EditorText::trimmed(body))) + u" / "_s +
                   QString::number(bodyLimit) + u" caractères · "_s;
    const QList<QString> variables = PromptTemplate::variables(body);
    if (variables.isEmpty()) {
        return line + u"Écris {{nom}} pour créer une variable demandée à l'insertion."_s;
    }
    return line + u"Variables : "_s + QStringList(variables).join(u", "_s);
}

} // namespace parlane
