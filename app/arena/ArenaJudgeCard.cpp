/*
 * Stacks the judge panel's card under a thin strip of empty room and floats the light line over
 * the card's top edge, outside the layout. The view model's judging flag switches the line on and
 * off, and each resize places it again, since no layout does.
 */
#include "arena/ArenaJudgeCard.h"

#include "arena/ArenaJudgePanel.h"
#include "arena/ArenaViewModel.h"
#include "design/CardFrame.h"
#include "design/LumenLine.h"

#include <QVBoxLayout>

#include <cmath>

namespace parlane {

namespace {

// Room above the card for the part of the light line that rises over its edge.
constexpr int topRoom = 3;

} // namespace

ArenaJudgeCard::ArenaJudgeCard(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_panel(new ArenaJudgePanel(model, catalog))
    , m_card(new CardFrame(m_panel, padding, this))
    , m_glow(new LumenLine(model.judging(), lineCornerInset, this)) {
    setObjectName(QStringLiteral("arena-judge-card"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, topRoom, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_card);
    connect(&model, &ArenaViewModel::judgingChanged, m_glow,
            [this, &model] { m_glow->setActive(model.judging()); });
    placeGlow();
}

void ArenaJudgeCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeGlow();
}

void ArenaJudgeCard::placeGlow() {
    // floor(3 - 2.5) = floor(0.5) gives y = 0, so the line starts inside the reserved room.
    m_glow->setGeometry(0, int(std::floor(topRoom - lineRaise)), width(), LumenLine::lineHeight);
    m_glow->raise();
}

} // namespace parlane
