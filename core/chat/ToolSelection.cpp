/*
 * Answers and changes a tool choice by value: toggled asks allows for the current state and hands
 * the opposite to with, which builds the new set.
 */
#include "chat/ToolSelection.h"

namespace parlane::ToolSelection {

bool allows(const std::optional<QSet<QString>>& chosen, const QString& name) {
    return !chosen || chosen->contains(name);
}

std::optional<QSet<QString>> with(const std::optional<QSet<QString>>& chosen, const QString& name,
                                  bool allowed, const QStringList& listed) {
    const QSet<QString> known(listed.cbegin(), listed.cend());
    // With a and b listed and {a, old} chosen, old drops out here; allowing b then covers both
    // listed names, so the result is absent.
    QSet<QString> names = chosen ? *chosen & known : known;
    if (allowed && known.contains(name)) {
        names.insert(name);
    } else {
        names.remove(name);
    }
    if (names.size() == known.size()) {
        return std::nullopt;
    }
    return names;
}

std::optional<QSet<QString>> toggled(const std::optional<QSet<QString>>& chosen, const QString& name,
                                     const QStringList& listed) {
    return with(chosen, name, !allows(chosen, name), listed);
}

} // namespace parlane::ToolSelection
