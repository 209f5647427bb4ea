#pragma once
// PaletteItem: one entry of the command palette — what it shows (title, subtitle, symbol, a model's
// mark), the section it is listed under, and what choosing it does. Items are rebuilt each time the
// palette's list is evaluated and never compared; `id` tells entries of one list apart ("new",
// "route:auto", "lib:projects", "conv:<id>", "model:<id>", "project:<id>", "prompt:<id>",
// "settings:<tab>"). Main thread only.
#include "models/AIModel.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace parlane {

struct PaletteItem {
    // The groups of the list, in display order; the raw value is the header's text.
    enum class Section { actions, conversations, models, projects, prompts, settings };

    QString id;
    Section section = Section::actions;
    // The text a query is matched against.
    QString title;
    QString subtitle;
    QString systemImage;
    // The catalogue entry of a model item, whose mark the row draws in place of the symbol.
    std::optional<AIModel> model;
    std::function<void()> run;
};

// "Actions", "Conversations", "Modèles", "Projets", "Prompts", "Réglages".
QString rawValue(PaletteItem::Section section);
const QList<PaletteItem::Section>& allPaletteSections();
// The section whose raw value is exactly `text`; absent otherwise.
std::optional<PaletteItem::Section> paletteSectionFromRawValue(QStringView text);

// The items whose title matches `query` (fuzzyScore, used as given), best first, at most `limit`;
// ties keep the order of `items`.
QList<PaletteItem> rankPaletteItems(const QList<PaletteItem>& items, qsizetype limit, QStringView query);

} // namespace parlane
