#pragma once
// The one folding that catalogue search matches on: letter case and diacritics removed, so "Éclair",
// "eclair" and "ÉCLAIR" fold to the same text. Independent of the locale; pure, safe from any thread.
#include <QString>
#include <QStringView>

namespace parlane {

// Full Unicode case folding, then canonical decomposition (NFD) with every non-spacing mark removed.
// Substring tests on two folded texts are plain searches; nothing else needs normalising.
QString foldForSearch(QStringView text);

} // namespace parlane
