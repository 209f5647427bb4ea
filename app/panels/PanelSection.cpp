/*
 * Builds a captioned section as a column of a header and a content column, and paints the line
 * that closes it. Widgets join the content either directly, at the content's width, or through an
 * OutsetLayout that lets them spread into the side margins. That layout reports its item's sizes
 * less the outset and adds the outset back when it places the item, so the column around it needs
 * no special case.
 */
#include "panels/PanelSection.h"

#include "design/DesignTokens.h"
#include "design/SectionCaption.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

// Holds one item and gives it the rectangle it is given, widened by `outset` on both sides.
class OutsetLayout final : public QLayout {
public:
    explicit OutsetLayout(int outset)
        : m_outset(outset) {
        setContentsMargins(0, 0, 0, 0);
    }
    // A QLayout subclass owns its items. Deleting a widget's item leaves the widget itself alone.
    ~OutsetLayout() override { delete m_item; }

    void addItem(QLayoutItem* item) override {
        // There is room for one item, so a second one replaces the first.
        delete m_item;
        m_item = item;
    }
    int count() const override { return m_item != nullptr ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem* takeAt(int index) override {
        QLayoutItem* taken = index == 0 ? m_item : nullptr;
        if (taken != nullptr) {
            // The caller owns the taken item from here on; keeping the pointer would have the
            // destructor delete it again.
            m_item = nullptr;
        }
        return taken;
    }
    QSize sizeHint() const override { return narrowed(m_item != nullptr ? m_item->sizeHint() : QSize()); }
    QSize minimumSize() const override {
        return narrowed(m_item != nullptr ? m_item->minimumSize() : QSize());
    }
    Qt::Orientations expandingDirections() const override {
        return m_item != nullptr ? m_item->expandingDirections() : Qt::Orientations();
    }
    bool hasHeightForWidth() const override { return m_item != nullptr && m_item->hasHeightForWidth(); }
    int heightForWidth(int width) const override {
        // The item is laid out wider than this layout, so its height must be asked for that wider
        // width, or wrapped text would be measured with too many lines. -1 is Qt's answer for no
        // height-for-width.
        return m_item != nullptr ? m_item->heightForWidth(width + 2 * m_outset) : -1;
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (m_item != nullptr) {
            // With an outset of 16, a content area from x = 16, 268 wide, puts the item at x = 0,
            // 300 wide.
            m_item->setGeometry(rect.adjusted(-m_outset, 0, m_outset, 0));
        }
    }

private:
    QSize narrowed(QSize size) const {
        // The reverse of the widening in setGeometry(): an item that wants 300 with an outset of
        // 16 asks the column for 268, never for less than 0.
        return QSize(std::max(0, size.width() - 2 * m_outset), size.height());
    }

    int m_outset;
    QLayoutItem* m_item = nullptr;
};

} // namespace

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
    // Joining the column, which is installed on this widget, makes the trailing view a child of
    // the section.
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

void PanelSection::addReaching(QWidget* widget, int outset) {
    auto* reaching = new OutsetLayout(outset);
    // Once nested, the layout knows its parent widget, so addWidget() makes `widget` a child of
    // the section.
    m_content->addLayout(reaching);
    reaching->addWidget(widget);
}

void PanelSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Painted in the last pixel row, inside the bottom margin and across the full width, side
    // margins included.
    painter.fillRect(QRect(0, height() - 1, width(), 1), DesignTokens::shared().color(ColorRole::border));
}

} // namespace parlane
