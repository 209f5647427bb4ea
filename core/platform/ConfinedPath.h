#pragma once
// Names that come from outside (server ids) become file names only when they cannot leave their
// folder: a plain id is letters, digits, "_" and "-", and the path built from it is checked to stay
// inside the folder even when links stand in the way.
#include <QString>

#include <optional>

namespace parlane {

// Letters A–Z and a–z, digits, "_" and "-", 1 to 64 of them.
bool isSafeFileId(const QString& id);

// The path of the entry `name` directly inside `folder`, or none when `name` is empty, ".", "..",
// holds a slash or a NUL, or when the entry (or the folder's own path) resolves outside `folder`:
// an existing link there is refused.
std::optional<QString> confinedPath(const QString& folder, const QString& name);

} // namespace parlane
