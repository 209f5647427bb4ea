#pragma once
// ExplorerRow: what one row of the model explorer's table shows and offers for a catalogue model and
// the screen's flags: the cell texts, the status element, the spoken label, the three toggles of the
// actions column (RowToggle) and the items of the context menu. Pure: the table's delegate paints and
// hit-tests from it, the screen carries out the actions. Holds a reference to the model: short-lived.
#include "design/DesignTokens.h"
#include "models/AIModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane {

// The flags the screen computes for a row from the catalogue and the explorer.
struct ExplorerRowFlags {
    bool isDefault = false;   // the catalogue's default model
    bool inDock = false;      // in the favourites dock
    bool dockFull = false;    // the dock holds 8 ids or more
    bool compared = false;    // among the compared models
    bool compareFull = false; // 4 models or more are compared

    bool operator==(const ExplorerRowFlags&) const = default;
};

// One icon toggle of the actions column. An invisible toggle keeps its place and takes no click; a
// disabled one ignores clicks.
struct RowToggle {
    enum class Kind { compare, dock, favorite };

    Kind kind = Kind::compare;
    QString systemImage;
    bool on = false;
    bool visible = false;
    QString label; // tooltip and spoken label
    bool enabled = true;

    bool operator==(const RowToggle&) const = default;
};

// The row actions, shared by the toggles and the context menu.
enum class ExplorerRowAction { open, start, favorite, dock, compare, hide, makeDefault, copyId };

class ExplorerRow {
public:
    // A menu entry: an action with its title, or a separator (no action).
    struct MenuEntry {
        std::optional<ExplorerRowAction> action;
        QString title;
        bool enabled = true;

        bool operator==(const MenuEntry&) const = default;
    };
    // The status element of the model cell.
    struct StatusElement {
        enum class Kind { none, catalogNotice, text };
        Kind kind = Kind::none;
        QString text; // lower-cased, for `text`
        ColorRole color = ColorRole::muted;

        bool operator==(const StatusElement&) const = default;
    };

    static constexpr qreal hiddenOpacity = 0.55;
    static constexpr int glyphLimit = 5;

    ExplorerRow(const AIModel& model, ExplorerRowFlags flags)
        : m_model(&model)
        , m_flags(flags) {}

    const AIModel& model() const { return *m_model; }
    const ExplorerRowFlags& flags() const { return m_flags; }

    // "défaut" while the model is the default.
    bool showsDefaultTag() const { return m_flags.isDefault; }
    // The kind's label, lower-cased, for every kind but exactly "chat".
    std::optional<QString> kindTag() const;
    StatusElement statusElement() const;
    // 55 % while the model is hidden or unavailable.
    qreal opacity() const;
    QString contextText() const;
    QString inputPriceText() const;
    QString outputPriceText() const;
    // The identity's spoken label, then the context window, the prices ("gratuit" for a free model)
    // and "modèle par défaut", the parts that apply joined by ", ".
    QString spokenLabel() const;
    static QString spokenHint();

    // Comparison, dock, favourite, in that order; `hovering` shows the ones that are off.
    QList<RowToggle> toggles(bool hovering) const;
    // Every action of the row, top to bottom, with separators.
    QList<MenuEntry> menu() const;

    // Whether "Définir par défaut" applies to the model at all (the screen's guard too).
    static bool canBeDefault(const AIModel& model);

private:
    // A price cell's text: "variable" for a model with a negative price, "gratuit" for a free model,
    // "—" without the price, "0 $" at zero, else the price and " $".
    QString priceText(std::optional<double> price) const;

    const AIModel* m_model;
    ExplorerRowFlags m_flags;
};

} // namespace parlane
