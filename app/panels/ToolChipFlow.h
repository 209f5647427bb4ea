#pragma once
// The chips of the context panel's tools section, placed left to right and wrapped onto further lines
// 5 px apart (the wrapping layout's rule, `FlowLayout::breakIntoLines`), painted by this one widget:
// a server declaring a hundred tools costs one widget. Drawn at 0.7 opacity while tools are disabled.
// Hovering a chip shows its tooltip; each chip is one accessibility element.
#include "design/AccessibleItems.h"
#include "panels/ToolChip.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

namespace parlane {

class ToolChipFlow : public QWidget, public AccessibleItems {
    Q_OBJECT

public:
    static constexpr qreal spacing = 5;

    ToolChipFlow(QList<ToolChip> chips, bool toolsEnabled, QWidget* parent = nullptr);

    const QList<ToolChip>& chips() const { return m_chips; }
    bool toolsEnabled() const { return m_enabled; }
    // Where chip `index` is drawn at the current width.
    QRectF chipRect(qsizetype index) const;
    std::optional<qsizetype> chipAt(const QPointF& point) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int accessibleItemCount() const override { return int(m_chips.size()); }
    Item accessibleItem(int index) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The chips' places at `width`, in chip order.
    QList<QRectF> place(qreal width) const;

    QList<ToolChip> m_chips;
    QList<QSizeF> m_sizes;
    bool m_enabled;
    QList<QRectF> m_rects; // at the current width
};

} // namespace parlane
