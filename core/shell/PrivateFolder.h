#pragma once
// The application's own folders hold conversations and attachments: each folder it creates is
// readable by the owner alone (0700). Folders that already exist are left as they are.
#include <QString>

namespace parlane {

// Creates `folder` and its missing parents, each 0700; true when the folder exists afterwards.
bool makePrivateFolder(const QString& folder);

} // namespace parlane
