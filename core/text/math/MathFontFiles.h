#pragma once
// Finds installed font files: through fontconfig when the build has it, else in the folders where
// Debian's packages put them.
#include <QString>
#include <QStringList>

namespace parlane::MathFontFiles {

// What is asked of a face besides its family.
enum class Shape { Regular, Italic, Bold, BoldItalic };

// The file of `family` in `shape`; fontconfig's answer counts only when it is that very family and
// shape (it substitutes others), else the first of `knownPaths` that exists. Empty when none.
QString find(const char* family, Shape shape, const QStringList& knownPaths);

} // namespace parlane::MathFontFiles
