#pragma once
// An editor's validation: rules tested in a fixed order, the first broken one decides. A broken rule
// gives at most one French message (shown in the form's warning banner); a required text left blank
// may give none and only disable saving. Later rules are not looked at once one is broken.
//
//     FormValidation check;
//     check.require(name, QStringLiteral("Le nom est obligatoire."))
//          .limit(QStringLiteral("Nom : "), EditorText::trimmed(name), 120);
//     saveButton->setEnabled(check.isValid());
#include <QString>

#include <optional>

namespace parlane {

class FormValidation {
public:
    // Broken when `text` is blank once trimmed; `message`, when given, is the rule's message.
    FormValidation& require(const QString& text, const std::optional<QString>& message = std::nullopt);
    // Broken when `text` (trimmed or not, as the caller passes it) holds more than `limit`
    // characters; the message is `EditorText::lengthMessage(prefix, limit)`.
    FormValidation& limit(const QString& prefix, const QString& text, qsizetype limit);
    // Broken when `broken` is true, with `message` (none: the rule only disables saving).
    FormValidation& rule(bool broken, const std::optional<QString>& message = std::nullopt);

    bool isValid() const { return !m_broken; }
    // The message of the first broken rule, absent when all hold or when that rule gives none.
    const std::optional<QString>& message() const { return m_message; }

private:
    void breakWith(const std::optional<QString>& message);

    bool m_broken = false;
    std::optional<QString> m_message;
};

} // namespace parlane
