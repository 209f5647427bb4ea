/*
 * Converts a project into editable fields and back into a request body, and compares the two
 * forms. Absent texts become empty strings on the way in, and blank texts become empty JSON values
 * on the way out. After a save, applySaved merges the server's answer into a draft that may have
 * changed since it was sent.
 */
#include "library/ProjectDraft.h"

#include "library/EditorText.h"
#include "library/FormValidation.h"

namespace parlane {

namespace {

JSONValue optionalString(const std::optional<QString>& value) {
    return value ? JSONValue(*value) : JSONValue();
}

// With "A" sent and "B" stored, a field still at "A" becomes "B", while one now at "AC" is kept.
template <typename T> void takeIfUnchanged(T& field, const T& sent, const T& stored) {
    if (field == sent) {
        field = stored;
    }
}

} // namespace

ProjectDraft ProjectDraft::from(const Project& project) {
    // The values are matched by position, so their order must follow the declaration order of the
    // draft's fields.
    return ProjectDraft{project.name,
                        project.description.value_or(QString()),
                        project.instructions.value_or(QString()),
                        project.notes.value_or(QString()),
                        project.defaultModel,
                        project.color};
}

std::optional<QString> ProjectDraft::validationError() const {
    FormValidation check;
    // The name is measured trimmed, as it is sent; the other texts are measured as typed, so their
    // outer spaces count towards the limit.
    check.require(name, QStringLiteral("Le nom est obligatoire."))
        .limit(QStringLiteral("Nom : "), EditorText::trimmed(name), nameLimit)
        .limit(QStringLiteral("Description : "), description, descriptionLimit)
        .limit(QStringLiteral("Instructions : "), instructions, instructionsLimit)
        .limit(QStringLiteral("Notes : "), notes, notesLimit);
    return check.message();
}

bool ProjectDraft::isDirty(const Project& saved) const {
    // An absent stored text equals an empty field, so opening a project without a description does
    // not make it dirty.
    const auto differs = [](const QString& working, const std::optional<QString>& stored) {
        return !EditorText::canonicallyEqual(working, stored.value_or(QString()));
    };
    // The name is compared trimmed: "Foo " against a saved "Foo" is no change.
    return !EditorText::canonicallyEqual(EditorText::trimmed(name), saved.name) ||
           differs(description, saved.description) || differs(instructions, saved.instructions) ||
           differs(notes, saved.notes) || defaultModel != saved.defaultModel || color != saved.color;
}

JSONValue ProjectDraft::nullableText(const QString& text) {
    // Trimming only decides whether the text is blank; any other text is sent with its outer
    // spaces.
    return EditorText::isBlank(text) ? JSONValue() : JSONValue(text);
}

JSONValue::Object ProjectDraft::saveBody() const {
    JSONValue::Object body;
    // Every key is written even when its value is absent, so a cleared field is part of the
    // request instead of being left out.
    body.insert(QStringLiteral("name"), JSONValue(EditorText::trimmed(name)));
    body.insert(QStringLiteral("description"), nullableText(description));
    body.insert(QStringLiteral("instructions"), nullableText(instructions));
    body.insert(QStringLiteral("notes"), nullableText(notes));
    body.insert(QStringLiteral("defaultModel"), optionalString(defaultModel));
    body.insert(QStringLiteral("color"), optionalString(color));
    return body;
}

void ProjectDraft::applySaved(const Project& saved, const ProjectDraft& sent) {
    // Going through from() turns absent texts into empty strings, the form the draft's fields use.
    const ProjectDraft stored = from(saved);
    takeIfUnchanged(name, sent.name, stored.name);
    takeIfUnchanged(description, sent.description, stored.description);
    takeIfUnchanged(instructions, sent.instructions, stored.instructions);
    takeIfUnchanged(notes, sent.notes, stored.notes);
    takeIfUnchanged(defaultModel, sent.defaultModel, stored.defaultModel);
    takeIfUnchanged(color, sent.color, stored.color);
}

} // namespace parlane
