/*
 * Runs a chain of rules that stops testing at the first broken one: each rule method looks at
 * m_broken before its own test and returns the same object, so breakWith runs at most once.
 */
#include "library/FormValidation.h"

#include "library/EditorText.h"

namespace parlane {

FormValidation& FormValidation::require(const QString& text, const std::optional<QString>& message) {
    if (!m_broken && EditorText::isBlank(text)) {
        breakWith(message);
    }
    return *this;
}

FormValidation& FormValidation::limit(const QString& prefix, const QString& text, qsizetype limit) {
    if (!m_broken && EditorText::exceeds(text, limit)) {
        breakWith(EditorText::lengthMessage(prefix, limit));
    }
    return *this;
}

// `broken` is computed by the caller even after an earlier break; only its effect is skipped.
FormValidation& FormValidation::rule(bool broken, const std::optional<QString>& message) {
    if (!m_broken && broken) {
        breakWith(message);
    }
    return *this;
}

void FormValidation::breakWith(const std::optional<QString>& message) {
    m_broken = true;
    m_message = message;
}

} // namespace parlane
