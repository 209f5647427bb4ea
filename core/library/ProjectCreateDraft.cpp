/*
 * Checks the new-project form and turns it into a creation request, using the same length limits
 * as the editor of an existing project.
 */
#include "library/ProjectCreateDraft.h"

#include "library/EditorText.h"
#include "library/FormValidation.h"
#include "library/ProjectDraft.h"

namespace parlane {

namespace {

// Text made only of whitespace becomes absent, so "  " is left out and " a " is sent as "a".
std::optional<QString> trimmedUnlessBlank(const QString& text) {
    const QString trimmed = EditorText::trimmed(text);
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

bool ProjectCreateDraft::canCreate() const {
    FormValidation check;
    // The prefixes are empty because only isValid() is read and the messages are dropped.
    check.require(name)
        .limit(QString(), EditorText::trimmed(name), ProjectDraft::nameLimit)
        .limit(QString(), description, ProjectDraft::descriptionLimit)
        .limit(QString(), instructions, ProjectDraft::instructionsLimit);
    return check.isValid();
}

ProjectEndpoints::NewProject ProjectCreateDraft::newProject() const {
    return ProjectEndpoints::NewProject{EditorText::trimmed(name), trimmedUnlessBlank(description),
                                        trimmedUnlessBlank(instructions), defaultModel, color};
}

} // namespace parlane
