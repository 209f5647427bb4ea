#pragma once
// PromptDraft: the editable copy of one saved prompt in the prompt editor, and the editor's rules:
// the tags read from their text, the limits checked in a fixed order (the first broken one gives the
// only message), whether the draft may be saved, and the status line under the text. Every opening of
// the editor is a new draft with a fresh `id`; `promptId` names the prompt being edited (absent for
// a new one). Pure value.
#include "models/Prompt.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace parlane {

struct PromptDraft {
    static constexpr qsizetype titleLimit = 120;
    static constexpr qsizetype bodyLimit = 50000;
    static constexpr qsizetype tagCountLimit = 12;
    static constexpr qsizetype tagLengthLimit = 30;
    static constexpr qsizetype tagExcerptLength = 20;

    QUuid id = QUuid::createUuid();
    std::optional<QString> promptId;
    QString title;
    QString body;
    QString tags; // as typed: separated by commas or line feeds
    bool favorite = false;

    static PromptDraft makeNew();
    // The prompt's tags joined with ", ".
    static PromptDraft fromPrompt(const Prompt& prompt);

    bool isNew() const { return !promptId.has_value(); }
    QStringList tagList() const;
    // The message of the first broken limit: title, text, number of tags, length of a tag.
    std::optional<QString> validationError() const;
    // A title and a text that are not blank, and no broken limit.
    bool canSave() const;
    // "<n> / 50000 caractères · " then the variables of the text, or the hint to write one.
    QString statusLine() const;

    bool operator==(const PromptDraft&) const = default;
};

} // namespace parlane
