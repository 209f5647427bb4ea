#pragma once
// The application's own folders and files hold conversations, attachments and the owner's settings:
// each is readable by the owner alone (folders 0700, files 0600), including one an earlier version
// or another tool left more open.
#include <QString>

namespace parlane {

// Creates `folder` and its missing parents, each 0700, and brings `folder` itself to 0700 when it
// already exists and belongs to this user (parents that already exist are left as they are, and so
// is a shared folder with the sticky bit, such as /tmp). True when the folder exists afterwards.
bool makePrivateFolder(const QString& folder);

// Makes sure the file at `path` exists, readable by the owner alone, in a private folder: created
// 0600 when missing, brought to 0600 when it exists. Files that Qt replaces on every write (QSettings)
// keep the mode of the one they replace, so this runs before their first write.
void makePrivateFile(const QString& path);

} // namespace parlane
