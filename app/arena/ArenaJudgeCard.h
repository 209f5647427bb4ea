#pragma once
// ArenaJudgeCard: the judge panel in a card (12 px inside), with a light line running along the card's
// top edge while a verdict is being asked for. Main thread only.
#include <QWidget>

namespace parlane {

class ArenaJudgePanel;
class ArenaViewModel;
class CardFrame;
class CatalogStore;
class LumenLine;

class ArenaJudgeCard : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal padding = 12;
    static constexpr qreal lineCornerInset = 14;
    // The light line sits this far above the card's top edge, over its border.
    static constexpr qreal lineRaise = 2.5;

    ArenaJudgeCard(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent = nullptr);

    ArenaJudgePanel* panel() const { return m_panel; }
    CardFrame* card() const { return m_card; }
    LumenLine* glow() const { return m_glow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeGlow();

    ArenaJudgePanel* m_panel;
    CardFrame* m_card;
    LumenLine* m_glow;
};

} // namespace parlane
