#pragma once
// The owner's choice of server tools for the next turn (`TurnSettings::toolNames`): absent means
// every tool the server lists, a set means exactly those names. Pure.
//
// A set kept from an earlier tool list may name a tool the server no longer lists. Counting such a
// name would let a set that lacks a listed tool pass for "every tool", and store absent, allowing a
// tool the owner never allowed. So a change keeps only listed names, and stores absent only when the
// set covers every listed name.
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane::ToolSelection {

// Whether `name` is allowed by `chosen`.
bool allows(const std::optional<QSet<QString>>& chosen, const QString& name);

// `chosen` with `name` allowed or not, among the tools the server lists (`listed`, in its order).
std::optional<QSet<QString>> with(const std::optional<QSet<QString>>& chosen, const QString& name,
                                  bool allowed, const QStringList& listed);

// `chosen` with `name` switched to the opposite of what it is now.
std::optional<QSet<QString>> toggled(const std::optional<QSet<QString>>& chosen, const QString& name,
                                     const QStringList& listed);

} // namespace parlane::ToolSelection
