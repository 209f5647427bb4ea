#pragma once
// Local copies of server files (previews, artifacts opened in the browser) live in one folder that
// only this user can enter, never in a temporary folder every user shares. It is emptied when the
// application starts and at sign-out.
#include <QByteArray>
#include <QString>

#include <optional>

namespace parlane {

// "$XDG_RUNTIME_DIR/parlane" when the runtime folder is set, else "parlane-copies" in the cache
// location.
QString defaultCopyFolder();

// Creates `folder` (0700) and checks that it is a real folder (no link), owned by this user and closed
// to everyone else; false when it cannot be trusted, and then nothing may be written there.
bool makeOwnedFolder(const QString& folder);

// Removes every entry of `folder` (links removed, never followed); the folder itself stays.
void emptyFolder(const QString& folder);

// Writes `bytes` to the entry `name` of the owned `folder` (0600), replacing an earlier copy
// atomically; the file's path, or none when the folder cannot be trusted, the name would leave it, or
// the write fails.
std::optional<QString> writeOwnedFile(const QString& folder, const QString& name, const QByteArray& bytes);
// The same with the contents of the file `source`, read a slice at a time (never whole in memory).
std::optional<QString> copyOwnedFile(const QString& folder, const QString& name, const QString& source);

} // namespace parlane
