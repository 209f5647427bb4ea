#pragma once
// What the files screen offers for one file: the four controls of its "Actions" cell and the entries
// of its context menu.
#include <QString>

namespace parlane {

enum class FileAction { preview, save, reindex, remove };

// The "Actions" cell: the preview button gives way to a spinner while the file is busy; the reindex
// button is absent for pictures and sounds and disabled while the file is being indexed.
struct FileRowActions {
    bool busy = false;
    bool reindexShown = true;
    bool reindexEnabled = true;

    bool operator==(const FileRowActions&) const = default;
};

// One context menu entry; a separator goes before "Supprimer…".
struct FileMenuEntry {
    FileAction action;
    QString title;
    bool enabled = true;

    bool operator==(const FileMenuEntry&) const = default;
};

} // namespace parlane
