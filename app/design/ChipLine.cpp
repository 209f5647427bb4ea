/*
 * Stacks a caption over a separate widget whose flow layout holds the chips, so the chips wrap on
 * their own below the title.
 */
#include "design/ChipLine.h"

#include "design/DesignTokens.h"
#include "design/FlowLayout.h"
#include "design/TokenLabel.h"

#include <QVBoxLayout>

namespace parlane {

ChipLine::ChipLine(const QString& title, const QList<QWidget*>& chips, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_chips(chips) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* caption = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(12), this);
    caption->setPlainText(title);
    column->addWidget(caption);
    auto* chipsArea = new QWidget(this);
    m_flow = new FlowLayout(chipSpacing, FlowLayout::Options{.clampToWidth = false}, chipsArea);
    m_flow->setContentsMargins(0, 0, 0, 0);
    // Chips are added in list order; m_chips keeps the same pointers for callers and does not own
    // them.
    for (QWidget* chip : m_chips) {
        m_flow->addWidget(chip);
    }
    column->addWidget(chipsArea);
}

} // namespace parlane
