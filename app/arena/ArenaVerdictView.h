#pragma once
// ArenaVerdictView: a judge's verdict in the Arena's judge card: a header (the judge's chip, the
// estimated cost, which letter stands for which model, the fold button), the verdict's Markdown in a
// scroll area of at most 132 px while unfolded (a short one takes its own height), and the disclaimer.
// Folding hides only the text. Main thread only.
#include "arena/ArenaJudge.h"
#include "design/ModelChip.h"

#include <QWidget>

class QScrollArea;

namespace parlane {

class CatalogStore;
class ChipLabel;
class ElidedLabel;
class FigureLabel;
class MarkdownView;
class TextButton;
class TokenLabel;

class ArenaVerdictView : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxTextHeight = 132;
    static constexpr qreal markdownSize = 13;
    static constexpr int textInset = 8; // from the trailing edge
    // The label-to-model key wraps on up to this many lines, never cut; it keeps this width at least
    // beside the judge and the cost, else it goes under them.
    static constexpr int mappingLines = 4;
    static constexpr int mappingLeastWidth = 180;

    explicit ArenaVerdictView(CatalogStore& catalog, QWidget* parent = nullptr);

    void setJudge(const ArenaJudge& judge);
    const ArenaJudge& judge() const { return m_judge; }
    void setUnfolded(bool unfolded);
    bool isUnfolded() const { return m_unfolded; }

    // "A = Claude Sonnet 4 · B = GPT-4.1": each letter and its model's short name (from the id alone
    // for a model the catalogue does not list), in the verdict's order.
    static QString mappingText(const ArenaJudge& judge, const CatalogStore& catalog);
    // The cost with 4 small decimals and " · estimé" ("— · estimé" without one).
    static QString costText(const ArenaJudge& judge);
    // How a judge's chip is drawn, here and on the judge menu's face.
    static ModelChip::Options judgeChipOptions();

    // The parts, for tests.
    ModelChip* judgeChip() const { return m_chip; }
    FigureLabel* costLabel() const { return m_cost; }
    ElidedLabel* mappingLabel() const { return m_mapping; }
    TextButton* foldButton() const { return m_fold; }
    QScrollArea* textArea() const { return m_scroll; }
    MarkdownView* markdown() const { return m_markdown; }
    TokenLabel* disclaimerLabel() const { return m_disclaimer; }

signals:
    // The fold button was pressed.
    void foldToggled();

private:
    QWidget* buildHeader();
    QWidget* buildDisclaimer();
    void refreshFold();

    CatalogStore& m_catalog;
    ArenaJudge m_judge;
    bool m_unfolded = true;
    ModelChip* m_chip = nullptr;
    FigureLabel* m_cost = nullptr;
    ElidedLabel* m_mapping = nullptr;
    QWidget* m_foldSlot = nullptr;
    TextButton* m_fold = nullptr;
    QScrollArea* m_scroll = nullptr;
    MarkdownView* m_markdown = nullptr;
    TokenLabel* m_disclaimer = nullptr;
};

} // namespace parlane
