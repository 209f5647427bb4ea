#pragma once
// The tags of saved prompts: the editor's comma-separated text made into a list, and the tags of a
// whole library counted for the prompts screen's tag bar. Tags are compared as stored (letter case
// counts), canonically equivalent texts being one tag. Pure; callable from any thread.
#include "models/Prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace parlane {

class PromptTags {
public:
    PromptTags() = delete;

    // The tags of the editor's text: pieces between commas and line feeds, trimmed of horizontal
    // white space, one leading "#" dropped, empty pieces skipped, and a piece whose lower-case form
    // was already kept skipped too (the first spelling wins). In order; no limit.
    static QStringList tagList(const QString& text);
    // Every distinct tag of `prompts`, most frequent first, ties by code points after canonical
    // normalisation (case-sensitive, not localized). Each tag as first written.
    static QStringList allTags(const QList<Prompt>& prompts);
    // Whether two tags are the same tag: equal after canonical composition (NFC).
    static bool same(const QString& left, const QString& right);
    // Whether `prompt` carries `tag`.
    static bool carries(const Prompt& prompt, const QString& tag);
};

} // namespace parlane
