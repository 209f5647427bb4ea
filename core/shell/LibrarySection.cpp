/*
 * Ties each library section to its stored name, French title and symbol through one constant
 * table, which the lookups here read. Going from a section to its texts indexes the table by the
 * enumerator's number, while going from a text to a section scans the rows. JSON decoding uses
 * that same scan and turns a miss into an error. A new section therefore needs a row at the same
 * position as its enumerator.
 */
#include "shell/LibrarySection.h"

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

// The views point at string literals, which live as long as the program, so a row owns nothing and
// can be constant.
struct LibrarySectionEntry {
    LibrarySection section;
    QStringView raw;
    QStringView title;
    QStringView symbol;
};

// One row per case, in menu order.
constexpr LibrarySectionEntry librarySectionEntries[] = {
    {LibrarySection::projects, u"projects", u"Projets", u"folder"},
    {LibrarySection::prompts, u"prompts", u"Prompts", u"text.quote"},
    {LibrarySection::presets, u"presets", u"Profils", u"slider.horizontal.3"},
    {LibrarySection::files, u"files", u"Fichiers", u"doc.on.doc"},
    {LibrarySection::memory, u"memory", u"Mémoire", u"brain.head.profile"},
    {LibrarySection::models, u"models", u"Explorateur de modèles", u"cpu"},
    {LibrarySection::usage, u"usage", u"Utilisation", u"chart.bar.xaxis"},
    {LibrarySection::compare, u"compare", u"Arena", u"rectangle.split.2x1"},
    {LibrarySection::research, u"research", u"Recherche approfondie", u"doc.text.magnifyingglass"},
    {LibrarySection::images, u"images", u"Images", u"photo.on.rectangle.angled"},
    {LibrarySection::constellation, u"constellation", u"Constellation",
     u"point.3.filled.connected.trianglepath.dotted"},
};

// Rows must follow the enum's declaration order: `memory` has number 4 and so takes the fifth row.
// A swapped pair would still compile but give each section the other's texts. The index is not
// checked, so `section` must be a declared enumerator.
const LibrarySectionEntry& librarySectionEntryOf(LibrarySection section) {
    return librarySectionEntries[int(section)];
}

} // namespace

const QList<LibrarySection>& allLibrarySections() {
    // Built on the first call and then shared, so the returned reference stays valid for later
    // callers.
    static const QList<LibrarySection> all = [] {
        QList<LibrarySection> list;
        for (const LibrarySectionEntry& entry : librarySectionEntries) {
            list.append(entry.section);
        }
        return list;
    }();
    return all;
}

std::optional<LibrarySection> librarySectionFromRawValue(QStringView text) {
    for (const LibrarySectionEntry& entry : librarySectionEntries) {
        if (entry.raw == text) {
            return entry.section;
        }
    }
    return std::nullopt;
}

QString rawValue(LibrarySection section) {
    return librarySectionEntryOf(section).raw.toString();
}

QString title(LibrarySection section) {
    return librarySectionEntryOf(section).title.toString();
}

QString symbol(LibrarySection section) {
    return librarySectionEntryOf(section).symbol.toString();
}

Result<LibrarySection> Decode<LibrarySection>::from(const JSONValue& value) {
    // A null pointer here means the JSON value is not a string, which gets its own error, apart
    // from an unknown name.
    const QString* text = value.stringRef();
    if (text == nullptr) {
        return Error{u"Type mismatch: expected a library section string"_s};
    }
    if (const std::optional<LibrarySection> section = librarySectionFromRawValue(*text)) {
        return *section;
    }
    return Error{u"Cannot initialize LibrarySection from invalid String value "_s + *text};
}

} // namespace parlane
