#pragma once
// The explorer header's filter bar: six filter chips with their popovers (makers, routes,
// capabilities, categories, input-price cap, context minimum), a separator and three toggle chips
// (free, open weights, favourites), then the trailing group: "Effacer les filtres" while the query has
// a filter, and the live result count. On one line when everything fits at its ideal size, the
// trailing group at the right; otherwise on two, the chips scrolling sideways above the trailing group.
// Reads and writes only the explorer's query.
#include "catalog/ExplorerModel.h"
#include "catalog/OptionRow.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace parlane {

class ChipButton;
class FigureLabel;
class FilterChip;
class TextButton;

class ExplorerFilterBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int chipSpacing = 6;
    static constexpr int lineSpacing = 8;
    static constexpr int minimumGap = 8;

    // The input-price caps (dollars per million input tokens) and context minima (tokens) offered.
    static const QList<double>& priceCaps();
    static const QList<qint64>& contextMinima();

    // "Prix max", or "Entrée ≤ " + the cap's price text + " / M".
    static QString priceChipTitle(std::optional<double> cap);
    // "Contexte min", or "Contexte ≥ " + the minimum in compact tokens.
    static QString contextChipTitle(std::optional<qint64> minimum);
    // "1 modèle", "N modèles" while the results are the universe; else "r sur u".
    static QString resultCountText(qsizetype results, qsizetype universe);

    // The rows of each popover for the model's current state.
    static QList<OptionRow::Spec> routeRows(ExplorerModel& model);
    static QList<OptionRow::Spec> capabilityRows(ExplorerModel& model);
    static QList<OptionRow::Spec> categoryRows(ExplorerModel& model);
    static QList<OptionRow::Spec> priceRows(ExplorerModel& model);
    static QList<OptionRow::Spec> contextRows(ExplorerModel& model);

    explicit ExplorerFilterBar(ExplorerModel& model, QWidget* parent = nullptr);

    FilterChip* makerChip() const { return m_chips[0]; }
    FilterChip* routeChip() const { return m_chips[1]; }
    FilterChip* capabilityChip() const { return m_chips[2]; }
    FilterChip* categoryChip() const { return m_chips[3]; }
    FilterChip* priceChip() const { return m_chips[4]; }
    FilterChip* contextChip() const { return m_chips[5]; }
    ChipButton* freeChip() const { return m_free; }
    ChipButton* openWeightChip() const { return m_openWeight; }
    ChipButton* favoritesChip() const { return m_favorites; }
    TextButton* clearButton() const { return m_clear; }
    FigureLabel* countLabel() const { return m_count; }
    // Whether the bar is laid out on two lines now.
    bool isTwoLines() const { return m_twoLines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using RowsOf = QList<OptionRow::Spec> (*)(ExplorerModel&);
    // A popover body of `width` whose rows follow the model while it is open.
    QWidget* optionPopover(int width, RowsOf rows);
    void refresh();
    void relayout();
    bool fitsOnOneLine(int width) const;
    int rowHeight() const;

    ExplorerModel& m_model;
    QList<FilterChip*> m_chips;
    ChipButton* m_free = nullptr;
    ChipButton* m_openWeight = nullptr;
    ChipButton* m_favorites = nullptr;
    QWidget* m_chipRow = nullptr;
    QScrollArea* m_scroller = nullptr;
    QWidget* m_trailing = nullptr;
    TextButton* m_clear = nullptr;
    FigureLabel* m_count = nullptr;
    bool m_twoLines = false;
};

} // namespace parlane
