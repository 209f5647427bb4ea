#pragma once
// One label–value line of a panel: the label in 13 px `text2` at the left, the value in 13 px medium
// with digits of equal width at the right, at least 8 px apart. A value too long for the room left
// first shrinks to 80 % of its size; still too long, it goes on a second line under the label, at
// the right, where it is cut with "…" only when the whole width is too narrow for it (its whole text
// then in the tooltip): a value is information. The right-click menu copies the value. Read as one
// element: label and value.
#include "design/DesignTokens.h"

#include <QString>
#include <QWidget>

namespace parlane {

class PanelRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int gap = 8;
    static constexpr qreal minimumValueScale = 0.8;

    PanelRow(const QString& label, const QString& value, ColorRole valueColor = ColorRole::text,
             QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QString value() const { return m_value; }
    ColorRole valueColor() const { return m_valueColor; }
    // The value's scale and text as drawn at the current width.
    qreal valueScale() const;
    QString displayedValue() const;

    static QFont labelFont();
    static QFont valueFont();

    // Whether the value stands on a second line at the current width.
    bool valueUnder() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Fit {
        qreal labelWidth = 0;
        qreal scale = 1;
        QString value;
        bool under = false; // the value on a line of its own under the label
    };
    Fit fit(qreal width) const;
    void updateToolTip();
    static qreal lineHeight();

    QString m_label;
    QString m_value;
    ColorRole m_valueColor;
};

} // namespace parlane
