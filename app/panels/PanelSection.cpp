#include "panels/PanelSection.h"

#include "design/DesignTokens.h"
#include "design/SectionCaption.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace parlane {

PanelSection::PanelSection(const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_trailing(trailing)
    , m_content(new QVBoxLayout) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    column->setSpacing(spacing);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SectionCaption(title, this), 1, Qt::AlignBottom);
    if (trailing != nullptr) {
        header->addWidget(trailing, 0, Qt::AlignBottom);
    }
    column->addLayout(header);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(spacing);
    column->addLayout(m_content);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void PanelSection::add(QWidget* widget) {
    m_content->addWidget(widget);
}

void PanelSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), DesignTokens::shared().color(ColorRole::border));
}

} // namespace parlane
