#include "library/EditorFormLabels.h"

#include "design/DesignTokens.h"

#include <QLabel>

namespace parlane {

QLabel* EditorFormLabels::section(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignTokens::font(FontRole::headline));
    return label;
}

QLabel* EditorFormLabels::caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(DesignTokens::font(FontRole::caption2));
    QPalette tones = label->palette();
    tones.setColor(QPalette::WindowText, DesignTokens::shared().color(ColorRole::text2));
    label->setPalette(tones);
    return label;
}

} // namespace parlane
