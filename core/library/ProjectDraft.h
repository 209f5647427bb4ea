#pragma once
// The project editor's working copy: what the owner types, checked against the length limits,
// compared with the saved project and turned into the body of a save. Nothing reaches the server
// before a save.
#include "models/JSONValue.h"
#include "models/Project.h"

#include <QString>

#include <optional>

namespace parlane {

struct ProjectDraft {
    static constexpr qsizetype nameLimit = 120;
    static constexpr qsizetype descriptionLimit = 2000;
    static constexpr qsizetype instructionsLimit = 20000;
    static constexpr qsizetype notesLimit = 100000;

    QString name;
    QString description;
    QString instructions;
    QString notes;
    std::optional<QString> defaultModel;
    std::optional<QString> color;

    // The project's values, absent texts as empty ones.
    static ProjectDraft from(const Project& project);

    // The message of the first broken rule: a blank name, then the name (trimmed), description,
    // instructions and notes (untrimmed) against their limits.
    std::optional<QString> validationError() const;
    // Whether the copy differs from `saved`: the name trimmed, the other texts as typed (an absent
    // saved text is empty), all compared under canonical equivalence; model and colour exactly.
    bool isDirty(const Project& saved) const;
    // The six members of a save: the name trimmed; blank texts as null, others exactly as typed;
    // the model and colour, or null.
    JSONValue::Object saveBody() const;
    // Null when `text` is blank, else `text` untrimmed.
    static JSONValue nullableText(const QString& text);

    // Takes the server's answer to the save of `sent`: each field whose working value still equals
    // what was sent becomes the stored value; a field edited since keeps the owner's text.
    void applySaved(const Project& saved, const ProjectDraft& sent);

    bool operator==(const ProjectDraft&) const = default;
};

} // namespace parlane
