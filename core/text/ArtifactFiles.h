#pragma once
// The file names of an artifact: the extension its kind is saved and opened with, and the name a save
// suggests from its title, cleaned so that a title can never name a hidden file or another folder.
#include "models/Artifact.h"

#include <QString>

namespace parlane {

// "html", "svg", "mmd" (mermaid), "jsx"/"tsx" (react: "jsx" only for the language exactly "jsx"),
// "py", "ts", "md"; "txt" for every other type. Types compare exactly.
QString artifactFileExtension(const Artifact& artifact);

// The title with slashes, backslashes, ":*?\"<>|" and control or format characters made spaces, runs
// of spaces made one, no leading dot, cut to 100 characters (grapheme clusters: an accent or an emoji
// is never split; "Artefact" when nothing is left), followed by "." and the extension.
QString artifactSaveName(const Artifact& artifact);

// The media type the system declares for the artifact's extension; "text/plain" when it declares none.
QString artifactSaveType(const Artifact& artifact);

// The kinds offered "Ouvrir dans le navigateur": html, svg, react, mermaid.
bool isWebArtifact(const QString& type);

} // namespace parlane
