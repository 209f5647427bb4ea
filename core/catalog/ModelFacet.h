#pragma once
// ModelFacet: the facet vocabularies of catalogue browsing. Category ids are the strings of
// AIModel::categories ("long-context"); capability keys are the keys of AIModel::capabilities
// ("longContext"). Each list is in the order screens show it; each lookup is total (an unknown id
// gets its table's fallback) and exact (case-sensitive). Symbols are the icon table's symbol names.
#include <QString>
#include <QStringList>

namespace parlane::ModelFacet {

// The 13 category ids, "reasoning" … "image-generation".
const QStringList& categories();
// The French label; an unknown id title-cased ("deep research" → "Deep Research").
QString categoryLabel(const QString& id);
// The symbol name; "tag" for an unknown id.
QString categorySymbol(const QString& id);

// The 7 capability keys offered as filters, "vision" … "longContext". The lookups also know "text",
// "audioOutput" and "streaming", which are not offered.
const QStringList& capabilities();
// The French label; an unknown key as it stands.
QString capabilityLabel(const QString& key);
// The symbol name; "circle" for an unknown key (and for "text").
QString capabilitySymbol(const QString& key);

} // namespace parlane::ModelFacet
