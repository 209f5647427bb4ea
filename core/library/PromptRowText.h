#pragma once
// The texts of a prompt's card that are worked out rather than shown as stored: how often and how
// lately the prompt was used, and the spoken form of its variables line. Pure.
#include "models/Prompt.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace parlane {

class PromptRowText {
public:
    PromptRowText() = delete;

    // The most variable chips a card shows; the spoken label names them all.
    static constexpr qsizetype shownVariables = 6;

    // "Jamais utilisé", or "Utilisé <n> fois" followed, when the last use is known, by " · " and how
    // long before `now` it was.
    static QString usageText(const Prompt& prompt, const QDateTime& now);
    // "Variables : " and every name, joined with ", ".
    static QString variablesLabel(const QList<QString>& variables);
};

} // namespace parlane
