#pragma once
// The new-project sheet's form: what may be sent, and what is sent. Blank texts and absent values are
// left out of the request, never sent as null; the texts are sent trimmed.
#include "api/ProjectEndpoints.h"
#include "library/ProjectPalette.h"

#include <QString>

#include <optional>

namespace parlane {

struct ProjectCreateDraft {
    QString name;
    QString description;
    QString instructions;
    std::optional<QString> defaultModel;
    std::optional<QString> color = ProjectPalette::defaultColor();

    // A non-blank name of at most 120 characters once trimmed, a description of at most 2000 and
    // instructions of at most 20000 (untrimmed); no message.
    bool canCreate() const;
    ProjectEndpoints::NewProject newProject() const;
};

} // namespace parlane
