/*
 * Shows a list of tool calls as a painted header row above a column of cards, with one optional
 * block of reasoning text at the end. New input and header clicks both lead to refresh, which
 * works out which calls to list and matches the existing cards to them by call id. The header
 * keeps no copy of the data: it reads the group's calls and fold state each time it paints, so a
 * change to either must be followed by an update of the header.
 */
#include "chat/ToolCallGroup.h"

#include "chat/ReasoningView.h"
#include "chat/ToolCallText.h"
#include "chat/ToolCallView.h"
#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/TextElision.h"
#include "design/WidgetVisibility.h"
#include "models/Format.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace parlane {

namespace {

constexpr int kToolCallGroupPaddingX = 10;
constexpr int kToolCallGroupPaddingY = 7;
constexpr int kToolCallGroupSpacing = 6;
constexpr int kToolCallGroupRowSpacing = 7;
constexpr qreal kDot = 6;
// The 11-pixel symbol is centred in a 14-pixel slot, which leaves (14 - 11) / 2 = 1.5 pixels on
// each side.
constexpr int kToolCallGroupSymbolFrame = 14;
constexpr int kToolCallGroupSymbolSize = 11;
constexpr int kToolCallGroupChevron = 8;

// Built on first use and not at load time, since a QFont needs the QGuiApplication to exist; later
// paints share the same font.
const QFont& countFont() {
    static const QFont font = DesignTokens::uiFont(12, QFont::Medium);
    return font;
}
const QFont& summaryFont() {
    static const QFont font = DesignTokens::codeFont(11);
    return font;
}
const QFont& durationFont() {
    static const QFont font = DesignTokens::uiFont(10.5);
    return font;
}

} // namespace

class ToolCallGroup::Header : public QAbstractButton {
public:
    explicit Header(ToolCallGroup& group)
        : m_group(group) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setObjectName(QStringLiteral("tool-group-header"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The taller of the two text lines, rounded up so no glyph is cut, plus the padding above and
    // below: a line of 14.3 gives 15 + 2 × 7 = 29. The width of 240 is only a hint, as the size
    // policy lets the row expand.
    QSize sizeHint() const override {
        const qreal line =
            std::max(QFontMetricsF(countFont()).height(), QFontMetricsF(summaryFont()).height());
        return QSize(240, int(std::ceil(line)) + 2 * kToolCallGroupPaddingY);
    }

protected:
    // Fills the row from both ends: x moves right past the dot and symbol, right moves left past
    // the chevron, duration and error count, and the texts share what remains between them. In a
    // row 240 wide, x reaches 10 + 6 + 7 + 14 + 7 = 44 and right starts at 230, then 215 after the
    // chevron. The order of the blocks is therefore the order of priority when space is short.
    void paintEvent(QPaintEvent*) override {
        const DesignTokens& tokens = DesignTokens::shared();
        const QList<ToolCall>& calls = m_group.m_calls;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(tokens.color(ColorRole::border), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the one-pixel line on pixel centres, so it stays sharp under
        // antialiasing and inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // Qt sets this window attribute when focus moves by keyboard, so a mouse click alone does
        // not bring up the focus ring.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 9, 9);
        }
        const qreal middle = height() / 2.0;
        qreal x = kToolCallGroupPaddingX;
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens.color(ToolCallText::groupDotRole(calls)));
        painter.drawEllipse(QRectF(x, middle - kDot / 2, kDot, kDot));
        x += kDot + kToolCallGroupRowSpacing;
        IconTable::paint(painter,
                         QRectF(x + (kToolCallGroupSymbolFrame - kToolCallGroupSymbolSize) / 2.0,
                                middle - kToolCallGroupSymbolSize / 2.0, kToolCallGroupSymbolSize,
                                kToolCallGroupSymbolSize),
                         QStringLiteral("wrench.and.screwdriver"), tokens.color(ColorRole::text2));
        x += kToolCallGroupSymbolFrame + kToolCallGroupRowSpacing;

        qreal right = width() - kToolCallGroupPaddingX;
        painter.save();
        // The origin moves to the chevron's centre so that the rotation turns it in place; save
        // and restore keep the later drawing unrotated.
        painter.translate(right - kToolCallGroupChevron / 2.0, middle);
        painter.rotate(m_group.m_expanded ? 90 : 0);
        IconTable::paint(painter,
                         QRectF(-kToolCallGroupChevron / 2.0, -kToolCallGroupChevron / 2.0,
                                kToolCallGroupChevron, kToolCallGroupChevron),
                         QStringLiteral("chevron.right"), tokens.color(ColorRole::muted));
        painter.restore();
        right -= kToolCallGroupChevron + kToolCallGroupRowSpacing;
        const qint64 total = ToolCallText::totalDurationMs(calls);
        // Zero also stands for calls that have no duration yet, so no figure is drawn and its
        // space goes to the texts.
        if (total >= 1) {
            const QString text = Format::duration(total);
            const qreal w = FigureText::width(text, durationFont());
            painter.setPen(tokens.color(ColorRole::muted));
            FigureText::draw(painter, QRectF(right - w, 0, w, height()), text, durationFont());
            right -= w + kToolCallGroupRowSpacing;
        }
        if (const qsizetype errors = ToolCallText::errorCount(calls); errors > 0) {
            const QString text = QString::number(errors) + QStringLiteral(" en erreur");
            const QFont& font = DesignTokens::font(FontRole::label);
            const qreal w = QFontMetricsF(font).horizontalAdvance(text);
            painter.setFont(font);
            painter.setPen(tokens.color(ColorRole::danger));
            painter.drawText(QRectF(right - w, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
            right -= w + kToolCallGroupRowSpacing;
        }
        const QString count = QString::number(calls.size()) + QStringLiteral(" outils");
        const QFontMetricsF countMetrics(countFont());
        // The lower bound of 0 keeps the width from going negative when the right-hand items have
        // already used up a narrow row.
        const qreal countWidth =
            std::min(countMetrics.horizontalAdvance(count), std::max<qreal>(0, right - x));
        painter.setFont(countFont());
        painter.setPen(tokens.color(ColorRole::text2));
        painter.drawText(QRectF(x, 0, countWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, count);
        x += countWidth + kToolCallGroupRowSpacing;
        // With 12 pixels or less left, the summary is dropped altogether, as hardly more than an
        // ellipsis would fit.
        if (right - x > 12) {
            const QString summary = QStringLiteral("· ") + ToolCallText::groupSummary(calls);
            painter.setFont(summaryFont());
            painter.setPen(tokens.color(ColorRole::muted));
            painter.drawText(QRectF(x, 0, right - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                             elidedText(summary, summaryFont(), right - x));
        }
    }

private:
    ToolCallGroup& m_group;
};

// The header is created without a parent; adding it to the column makes this widget its parent and
// owner. setInput comes last because refresh needs the header and the column in place.
ToolCallGroup::ToolCallGroup(const QList<ToolCall>& calls, const QStringList& reasoning,
                             const Message& message, bool isBusy, const MessageActions& actions,
                             qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_fontSize(fontSize)
    , m_column(new QVBoxLayout(this))
    , m_header(new Header(*this)) {
    setObjectName(QStringLiteral("tool-group"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kToolCallGroupSpacing);
    m_column->addWidget(m_header);
    connect(m_header, &QAbstractButton::clicked, this, &ToolCallGroup::toggle);
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, m_header,
            qOverload<>(&QWidget::update));
    setInput(calls, reasoning, message, isBusy, actions);
}

// Leaves m_expanded alone, so a group the user unfolded stays unfolded while new input keeps
// arriving.
void ToolCallGroup::setInput(const QList<ToolCall>& calls, const QStringList& reasoning,
                             const Message& message, bool isBusy, const MessageActions& actions) {
    m_calls = calls;
    m_reasoningTexts = reasoning;
    m_message = message;
    m_isBusy = isBusy;
    m_actions = actions;
    refresh();
}

// The size is also stored for the cards and the reasoning view that refresh creates later.
void ToolCallGroup::setFontSize(qreal fontSize) {
    m_fontSize = fontSize;
    for (ToolCallView* card : std::as_const(m_cards)) {
        card->setFontSize(fontSize);
    }
    if (m_reasoning != nullptr) {
        m_reasoning->setFontSize(fontSize);
    }
}

void ToolCallGroup::toggle() {
    m_expanded = !m_expanded;
    refresh();
}

QList<ToolCallView*> ToolCallGroup::cards() const {
    return m_shown;
}

// Brings the widgets in line with the input and the fold state. Listed calls take their card out
// of m_cards or get a new one, so what is left in the map afterwards belongs to calls no longer
// listed. With A finished and B running, the folded group lists only B; unfolding reuses B's card
// and builds one for A.
void ToolCallGroup::refresh() {
    const QString summary = ToolCallText::groupSummary(m_calls);
    m_header->setAccessibleName(QString::number(m_calls.size()) + QStringLiteral(" appels d'outils : ") +
                                summary);
    // Names what a press would do, not the present state.
    m_header->setAccessibleDescription(m_expanded ? QStringLiteral("Replier") : QStringLiteral("Déplier"));
    m_header->update();

    const QList<ToolCall> listed = m_expanded ? m_calls : ToolCallText::activeCalls(m_calls);
    QMap<QString, ToolCallView*> kept;
    m_shown.clear();
    for (const ToolCall& call : listed) {
        // take returns a null pointer for an unknown id, which is how a call seen for the first
        // time is told apart.
        ToolCallView* card = m_cards.take(call.id);
        if (card == nullptr) {
            card = new ToolCallView(call, m_message, m_isBusy, m_actions, m_fontSize, this);
        } else {
            card->setInput(call, m_message, m_isBusy, m_actions);
        }
        m_column->removeWidget(card);
        // Index 0 is the header, so the first card goes to 1 and the second to 2; old cards and
        // the reasoning are pushed behind them.
        m_column->insertWidget(int(m_shown.size()) + 1, card);
        setShown(card, true);
        kept.insert(call.id, card);
        m_shown.append(card);
    }
    // Cards of calls no longer listed go; unfolding again builds them afresh.
    for (ToolCallView* card : std::as_const(m_cards)) {
        m_column->removeWidget(card);
        // deleteLater waits for the event loop, so the card is hidden at once; the delay also
        // spares a card that is still inside one of its own signal handlers.
        card->hide();
        card->deleteLater();
    }
    m_cards = kept;

    const bool showReasoning = m_expanded && !m_reasoningTexts.isEmpty();
    // Created only when there is reasoning to show in an unfolded group; from then on it is kept
    // and merely hidden on folding.
    if (showReasoning && m_reasoning == nullptr) {
        m_reasoning = new ReasoningView(QString(), false, m_fontSize, this);
        m_column->addWidget(m_reasoning);
    }
    if (m_reasoning != nullptr) {
        // Taken out and appended again so that it stays below the last card.
        m_column->removeWidget(m_reasoning);
        m_column->addWidget(m_reasoning);
        m_reasoning->setText(m_reasoningTexts.join(QStringLiteral("\n\n")));
        setShown(m_reasoning, showReasoning);
    }
    updateGeometry();
}

QAbstractButton* ToolCallGroup::header() const {
    return m_header;
}

} // namespace parlane
