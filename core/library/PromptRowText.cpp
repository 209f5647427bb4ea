/*
 * Builds a prompt card's usage line and its spoken list of variables from the values passed in,
 * `now` included.
 */
#include "library/PromptRowText.h"

#include "models/Format.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace parlane {

QString PromptRowText::usageText(const Prompt& prompt, const QDateTime& now) {
    if (prompt.useCount == 0) {
        return u"Jamais utilisé"_s;
    }
    QString text = u"Utilisé "_s + QString::number(prompt.useCount) + u" fois"_s;
    // Zero has already returned, so the count test matters only for a negative value, which gets
    // no time.
    if (prompt.useCount > 0 && prompt.lastUsedAt) {
        text += u" · "_s + Format::relative(*prompt.lastUsedAt, now);
    }
    return text;
}

QString PromptRowText::variablesLabel(const QList<QString>& variables) {
    return u"Variables : "_s + QStringList(variables).join(u", "_s);
}

} // namespace parlane
