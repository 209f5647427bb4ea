/*
 * Gives the palette's sections their names and order, reads a name back into its section, and
 * ranks items by title through the catalog's fuzzy search.
 */
#include "palette/PaletteItem.h"

#include "catalog/FuzzyScore.h"

namespace parlane {

QString rawValue(PaletteItem::Section section) {
    switch (section) {
    case PaletteItem::Section::actions:
        return QStringLiteral("Actions");
    case PaletteItem::Section::conversations:
        return QStringLiteral("Conversations");
    case PaletteItem::Section::models:
        return QStringLiteral("Modèles");
    case PaletteItem::Section::projects:
        return QStringLiteral("Projets");
    case PaletteItem::Section::prompts:
        return QStringLiteral("Prompts");
    case PaletteItem::Section::settings:
        return QStringLiteral("Réglages");
    }
    // Reached only by a value outside the enumeration. With no default case, the compiler can warn
    // about a section left out of the switch.
    return QStringLiteral("Actions");
}

const QList<PaletteItem::Section>& allPaletteSections() {
    using Section = PaletteItem::Section;
    // A new section must be added here as well, or paletteSectionFromRawValue() won't find it.
    static const QList<Section> all = {Section::actions,  Section::conversations, Section::models,
                                       Section::projects, Section::prompts,       Section::settings};
    return all;
}

std::optional<PaletteItem::Section> paletteSectionFromRawValue(QStringView text) {
    for (PaletteItem::Section section : allPaletteSections()) {
        // The match is exact, accents and case included: "modèles" gives nothing.
        if (text == rawValue(section)) {
            return section;
        }
    }
    return std::nullopt;
}

QList<PaletteItem> rankPaletteItems(const QList<PaletteItem>& items, qsizetype limit, QStringView query) {
    // The lambda returns a view into the item's own title, so no title is copied for scoring. A
    // negative limit counts as zero.
    return rankByFuzzyTitle(
        items, query, [](const PaletteItem& item) { return QStringView(item.title); },
        std::max<qsizetype>(limit, 0));
}

} // namespace parlane
