/*
 * Shows plain text in one token colour and spares wrapped text from being laid out again at each
 * size question. The colour goes into the label's palette at construction, on a change of role and
 * on each change of appearance. `sizeHint` and `heightForWidth` share one set of measures, checked
 * against the label's present state before use, so the setters need not clear it.
 */
#include "design/TokenLabel.h"

#include "design/PlainText.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace parlane {

TokenLabel::TokenLabel(ColorRole role, const QFont& font, QWidget* parent)
    : QLabel(parent)
    , m_role(role) {
    // Otherwise QLabel guesses the format and would render text that looks like HTML as rich text.
    setTextFormat(Qt::PlainText);
    setFont(font);
    applyColor();
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, &TokenLabel::applyColor);
}

TokenLabel* TokenLabel::make(const QString& text, ColorRole role, const QFont& font, QWidget* parent) {
    auto* label = new TokenLabel(role, font, parent);
    label->setPlainText(text);
    return label;
}

void TokenLabel::setColorRole(ColorRole role) {
    if (role == m_role) {
        return;
    }
    m_role = role;
    applyColor();
}

void TokenLabel::setPlainText(const QString& text) {
    PlainText::setLabelText(this, text);
}

void TokenLabel::setSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::NoTextInteraction);
    // The message's own context menu stays the one offered over its text.
    setContextMenuPolicy(Qt::NoContextMenu);
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
}

QSize TokenLabel::sizeHint() const {
    if (!wordWrap()) {
        return QLabel::sizeHint();
    }
    refreshMeasure();
    // An empty text measures 0, so only a negative value can mean not yet measured.
    if (m_measure.widest < 0) {
        const QFontMetricsF metrics(font());
        qreal widest = 0;
        for (const QString& line : text().split(u'\n')) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        m_measure.widest = widest;
    }
    const int margins = contentsMargins().left() + contentsMargins().right() + 2 * margin();
    // Rounding up and one spare pixel keep a lost fraction from wrapping the longest line: an
    // advance of 80.2 without margins gives 82.
    const int width = int(std::ceil(m_measure.widest)) + 1 + margins;
    return QSize(width, heightForWidth(width));
}

int TokenLabel::heightForWidth(int width) const {
    refreshMeasure();
    // Unused slots hold the width -1, which no real width matches.
    for (const QSize& known : m_measure.heights) {
        if (known.width() == width) {
            return known.height();
        }
    }
    const int height = QLabel::heightForWidth(width);
    m_measure.heights[m_measure.next] = QSize(width, height);
    // With four slots, a fifth width overwrites the first one.
    m_measure.next = (m_measure.next + 1) % m_measure.heights.size();
    return height;
}

void TokenLabel::refreshMeasure() const {
    Measure& measure = m_measure;
    if (measure.text == text() && measure.font == font() && measure.margins == contentsMargins() &&
        measure.margin == margin() && measure.indent == indent() && measure.wrap == wordWrap() &&
        measure.format == textFormat()) {
        return;
    }
    // The members left out here return to their defaults, which is what forgets the old heights
    // and widest line. The values must stay in the order of the struct's fields.
    measure = Measure{text(), font(), contentsMargins(), margin(), indent(), wordWrap(), textFormat()};
}

void TokenLabel::applyColor() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, DesignTokens::shared().color(m_role));
    palette.setColor(QPalette::Text, DesignTokens::shared().color(m_role));
    setPalette(palette);
}

} // namespace parlane
