/*
 * Makes the widgets the usage cards are assembled from; the widget functions return new objects
 * and pass no parent, so the caller has to place them. Colours are named by role, and the divider
 * looks its own up in DesignTokens at each paint.
 */
#include "usage/UsageParts.h"

#include "design/CardFrame.h"
#include "design/TokenLabel.h"

#include <QPainter>

namespace parlane::UsageParts {

namespace {

class Divider : public QWidget {
public:
    Divider() {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), DesignTokens::shared().color(ColorRole::border));
    }
};

} // namespace

TokenLabel* text(const QString& text, FontRole font, ColorRole color, bool wraps) {
    auto* label = new TokenLabel(color, DesignTokens::font(font));
    label->setWordWrap(wraps);
    label->setPlainText(text);
    return label;
}

TokenLabel* cardTitle(const QString& title) {
    return text(title, FontRole::headline, ColorRole::text);
}

QWidget* divider() {
    return new Divider;
}

double shareOf(double cost, double largest) {
    // A row costing 2 in a list whose largest is 8 gives 0.25; the test keeps a largest of 0 from
    // being the divisor.
    return largest > 0 ? cost / largest : 0;
}

CardFrame* card(QWidget* content, qreal padding) {
    return new CardFrame(content, padding);
}

} // namespace parlane::UsageParts
