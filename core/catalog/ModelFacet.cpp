/*
 * Answers every facet question from two constant tables, one for categories and one for
 * capabilities. A lookup scans its table for an exact id and falls back when there is none; the
 * lists offered as filters are built from the same rows, so labels, symbols and order come from
 * one place.
 */
#include "catalog/ModelFacet.h"

#include "models/Provider.h"

#include <QStringView>

using namespace Qt::StringLiterals;

namespace parlane::ModelFacet {
namespace {

// The fields are views on string literals, which live as long as the program, so the tables can be
// constexpr and own no memory.
struct Row {
    QStringView id;
    QStringView label;
    QStringView symbol;
    bool listed; // offered as a filter (capabilities only: some keys are labelled but not offered)
};

// Row order is what categories() returns, so moving a row moves the filter.
constexpr Row categoryRows[] = {
    {u"reasoning", u"Raisonnement", u"brain", true},
    {u"vision", u"Vision", u"eye", true},
    {u"multimodal", u"Multimodal", u"waveform", true},
    {u"long-context", u"Long contexte", u"text.justify.leading", true},
    {u"tools", u"Outils", u"wrench.and.screwdriver", true},
    {u"coding", u"Code", u"chevron.left.forwardslash.chevron.right", true},
    {u"research", u"Recherche", u"books.vertical", true},
    {u"creative-writing", u"Écriture créative", u"pencil.and.outline", true},
    {u"fast", u"Rapide", u"bolt", true},
    {u"local", u"Local", u"desktopcomputer", true},
    {u"open-weight", u"Poids ouverts", u"lock.open", true},
    {u"free", u"Gratuit", u"gift", true},
    {u"image-generation", u"Génération d'images", u"photo", true},
};

// Keys are spelled differently from category ids for the same idea ("longContext" here,
// "long-context" above), so an id must be looked up in its own table. Setting `listed` to false
// withdraws a key from the filters but keeps its label and symbol.
constexpr Row capabilityRows[] = {
    {u"vision", u"Vision", u"eye", true},
    {u"tools", u"Outils", u"wrench.and.screwdriver", true},
    {u"reasoning", u"Raisonnement", u"brain", true},
    {u"audioInput", u"Entrée audio", u"mic", true},
    {u"imageGeneration", u"Génération d'images", u"photo", true},
    {u"structuredOutput", u"Sortie structurée", u"curlybraces", true},
    {u"longContext", u"Long contexte", u"text.justify.leading", true},
    // Plain text needs no glyph of its own: it keeps the fallback circle.
    {u"text", u"Texte", u"circle", false},
    {u"audioOutput", u"Sortie audio", u"speaker.wave.2", false},
    {u"streaming", u"Streaming", u"dot.radiowaves.left.and.right", false},
};

// N is deduced from the array, so adding a row needs no change here. The result points into a
// constant table and is null for an unknown id.
template <size_t N> const Row* find(const Row (&rows)[N], const QString& id) {
    for (const Row& row : rows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

template <size_t N> QStringList listed(const Row (&rows)[N]) {
    QStringList ids;
    for (const Row& row : rows) {
        if (row.listed) {
            ids.append(row.id.toString());
        }
    }
    return ids;
}

} // namespace

// Built on the first call and kept, so the returned reference stays valid for later callers.
const QStringList& categories() {
    static const QStringList ids = listed(categoryRows);
    return ids;
}

QString categoryLabel(const QString& id) {
    const Row* row = find(categoryRows, id);
    return row != nullptr ? row->label.toString() : Provider::titleCased(id);
}

QString categorySymbol(const QString& id) {
    const Row* row = find(categoryRows, id);
    return row != nullptr ? row->symbol.toString() : u"tag"_s;
}

const QStringList& capabilities() {
    static const QStringList keys = listed(capabilityRows);
    return keys;
}

// Unlike categoryLabel(), the fallback leaves the key as it is, without title-casing.
QString capabilityLabel(const QString& key) {
    const Row* row = find(capabilityRows, key);
    return row != nullptr ? row->label.toString() : key;
}

QString capabilitySymbol(const QString& key) {
    const Row* row = find(capabilityRows, key);
    return row != nullptr ? row->symbol.toString() : u"circle"_s;
}

} // namespace parlane::ModelFacet
