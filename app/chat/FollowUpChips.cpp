/*
 * Lays suggested prompts out as a column of clickable chips. Each chip wraps its prompt in
 * lines(), which both heightForWidth() and paintEvent() call, so the height asked for matches the
 * text drawn at that width. FollowUpChips builds its chips once, in its constructor, and routes
 * each click to the action it was given.
 */
#include "chat/FollowUpChips.h"

#include "chat/MessageActions.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace parlane {

namespace {

// Built on the first call and then reused; wrapping, measuring and drawing must share it for the
// line breaks to agree.
QFont promptFont() {
    static const QFont font = DesignTokens::uiFont(12.5);
    return font;
}

} // namespace

FollowUpChip::FollowUpChip(const QString& prompt, QWidget* parent)
    : QAbstractButton(parent)
    , m_prompt(prompt) {
    setObjectName(QStringLiteral("followup"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(prompt);
    PlainText::setToolTip(this, QStringLiteral("Envoyer cette suite"));
    // Maximum lets a layout squeeze the chip below its hint, when the prompt wraps, but not
    // stretch it beyond its text. The height then has to follow the width.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, qOverload<>(&QWidget::update));
}

qreal FollowUpChip::textWidth(int width) const {
    // Padding, arrow and gap take 2 * 11 + 10 + 7 = 39 px, so a 200 px chip has 161 px for text.
    // The floor of 1 keeps the line width positive in a very narrow chip.
    return std::max<qreal>(1, width - 2 * paddingX - symbolSize - spacing);
}

QStringList FollowUpChip::lines(int width) const {
    const qreal room = textWidth(width);
    QTextLayout layout(m_prompt, promptFont());
    QTextOption option;
    // A word longer than the line, such as an address, is broken inside rather than running past
    // the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList result;
    while (result.size() < maximumLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(room);
        // Only the last permitted line is checked for leftover text. If it starts at character 40
        // of a 100-character prompt and holds 35, it ends at 75, so everything from 40 on is
        // elided into that line. simplified() first turns line breaks and runs of spaces into
        // single spaces.
        if (result.size() + 1 == maximumLines && line.textStart() + line.textLength() < m_prompt.size()) {
            // The last line shown carries the rest of the prompt, cut with an ellipsis.
            const QString rest = m_prompt.mid(line.textStart()).simplified();
            result.append(elidedText(rest, promptFont(), room));
            break;
        }
        // Trimming drops the space left at the wrap point.
        result.append(m_prompt.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

int FollowUpChip::heightForWidth(int width) const {
    const qreal lineHeight = QFontMetricsF(promptFont()).lineSpacing();
    // At least one line is counted, so the chip never collapses to its padding.
    const qsizetype count = std::max<qsizetype>(1, lines(width).size());
    return int(std::ceil(count * lineHeight)) + 2 * paddingY;
}

QSize FollowUpChip::sizeHint() const {
    const qreal natural = QFontMetricsF(promptFont()).horizontalAdvance(m_prompt);
    // The extra pixel is slack against rounding, so a prompt at its natural width stays on one
    // line.
    const int width = int(std::ceil(natural)) + 1 + 2 * paddingX + symbolSize + spacing;
    return QSize(width, heightForWidth(width));
}

QSize FollowUpChip::minimumSizeHint() const {
    // Leaves 40 px for text, 79 px in all; the height is worked out for that width, where most
    // prompts need both lines.
    const int width = 2 * paddingX + symbolSize + spacing + 40;
    return QSize(width, heightForWidth(width));
}

void FollowUpChip::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    painter.fillPath(shape, tokens.color(ColorRole::surface));
    // The accent border marks focus only once the window has seen keyboard navigation.
    painter.setPen(QPen(tokens.color(hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)
                                         ? ColorRole::accent
                                         : ColorRole::border),
                        1));
    // Inset by half the pen width, with the radius reduced to match, so the border follows the
    // edge of the fill.
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    // Set after the fill and border, so only the arrow and text fade while pressed.
    if (isDown()) {
        painter.setOpacity(0.7);
    }

    const QStringList shown = lines(width());
    const QFontMetricsF metrics(promptFont());
    const qreal lineHeight = metrics.lineSpacing();
    const qreal textTop = (height() - shown.size() * lineHeight) / 2;
    // The arrow stands beside the first line.
    const QRectF symbol(paddingX, textTop + (lineHeight - symbolSize) / 2, symbolSize, symbolSize);
    IconTable::paint(painter, symbol, QStringLiteral("arrow.turn.down.right"),
                     tokens.color(ColorRole::accent));
    painter.setFont(promptFont());
    painter.setPen(tokens.color(ColorRole::text2));
    const qreal textX = paddingX + symbolSize + spacing;
    for (qsizetype index = 0; index < shown.size(); ++index) {
        // One pixel wider than the room lines() wrapped to, so rounding does not clip the last
        // glyph.
        const QRectF line(textX, textTop + index * lineHeight, width() - textX - paddingX + 1, lineHeight);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown[index]);
    }
}

FollowUpChips::FollowUpChips(const QStringList& suggestions, std::function<void(const QString&)> action,
                             QWidget* parent)
    : QWidget(parent)
    , m_suggestions(suggestions.mid(0, maximumChips))
    , m_action(std::move(action)) {
    setObjectName(QStringLiteral("followups"));
    setAccessibleName(QStringLiteral("Suites proposées"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, topSpacing, 0, 0);
    column->setSpacing(chipSpacing);
    for (const QString& prompt : m_suggestions) {
        auto* chip = new FollowUpChip(prompt, this);
        // The prompt is captured by value because the loop reference is gone by the time of a
        // click.
        connect(chip, &QAbstractButton::clicked, this, [this, prompt] { callDetached(m_action, prompt); });
        column->addWidget(chip, 0, Qt::AlignLeft);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<FollowUpChip*> FollowUpChips::chips() const {
    return findChildren<FollowUpChip*>(Qt::FindDirectChildrenOnly);
}

} // namespace parlane
