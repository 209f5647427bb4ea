/*
 * Shows one tool call as a card: a painted header row, a body with arguments, output and error,
 * and a row of buttons while the call waits for approval. setInput stores the new call and then
 * updates the approval row, the accessible names, the body and the pulse from it; the header reads
 * the stored call whenever it paints. The body is costly enough to be built only when visible, and
 * m_bodyCall remembers which call it was built from. Running cards hold the shared StreamingDot,
 * and each hold must be given back once.
 */
#include "chat/ToolCallView.h"

#include "chat/ToolCallText.h"
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/FormControls.h"
#include "design/IconTable.h"
#include "design/TextElision.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"
#include "navigation/StreamingDot.h"
#include "rendering/CodeBlockView.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace parlane {

namespace {

constexpr int kToolCallViewPaddingX = 10;
constexpr int kToolCallViewPaddingY = 7;
constexpr int kToolCallViewSpacing = 6;
constexpr int kToolCallViewRowSpacing = 7;
constexpr qreal kToolCallViewDot = 6;
constexpr int kToolCallViewSymbolFrame = 14;
constexpr int kToolCallViewSymbolSize = 11;
constexpr int kToolCallViewChevron = 8;
constexpr int kToolCallViewButtonHeight = 26;

// The fonts are built on first use, when the application object a QFont needs already exists, and
// are then shared by the headers.
const QFont& toolCallViewNameFont() {
    static const QFont font = DesignTokens::codeFont(11.5, QFont::Medium);
    return font;
}
const QFont& toolCallViewSummaryFont() {
    static const QFont font = DesignTokens::uiFont(12);
    return font;
}
const QFont& toolCallViewDurationFont() {
    static const QFont font = DesignTokens::uiFont(10.5);
    return font;
}

} // namespace

// The header: one clickable row painted in place.
class ToolCallView::Header : public QAbstractButton {
public:
    explicit Header(ToolCallView& view)
        : m_view(view) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The tallest of the three fonts sets the height, so the row keeps the same height whatever
    // label it shows.
    QSize sizeHint() const override {
        const qreal height = std::max({QFontMetricsF(toolCallViewNameFont()).height(),
                                       QFontMetricsF(toolCallViewSummaryFont()).height(),
                                       QFontMetricsF(DesignTokens::font(FontRole::label)).height()});
        return QSize(200, int(std::ceil(height)));
    }

protected:
    // Places the dot and symbol from the left and the chevron and status label from the right,
    // then gives the space between to the name and, last, the summary. In a row 200 wide, x
    // reaches 6 + 7 + 14 + 7 = 34 and right is 200 - 15 = 185. A label 30 wide moves right to 151,
    // so the name may take up to 117 pixels.
    void paintEvent(QPaintEvent*) override {
        const DesignTokens& tokens = DesignTokens::shared();
        const ToolCall& call = m_view.m_call;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal middle = height() / 2.0;
        qreal x = 0;
        painter.setPen(Qt::NoPen);
        QColor dot = tokens.color(ToolCallText::dotRole(call.status));
        // Only a running call gets a changing opacity; the others are drawn fully opaque.
        dot.setAlphaF(float(m_view.dotOpacity()));
        painter.setBrush(dot);
        painter.drawEllipse(QRectF(x, middle - kToolCallViewDot / 2, kToolCallViewDot, kToolCallViewDot));
        x += kToolCallViewDot + kToolCallViewRowSpacing;
        IconTable::paint(painter,
                         QRectF(x + (kToolCallViewSymbolFrame - kToolCallViewSymbolSize) / 2.0,
                                middle - kToolCallViewSymbolSize / 2.0, kToolCallViewSymbolSize,
                                kToolCallViewSymbolSize),
                         ToolCallText::symbol(call.name), tokens.color(ColorRole::text2));
        x += kToolCallViewSymbolFrame + kToolCallViewRowSpacing;

        // From the right: the chevron, then the status label.
        qreal right = width();
        painter.save();
        // Moving the origin to the chevron's centre makes it turn in place when the card is open.
        painter.translate(right - kToolCallViewChevron / 2.0, middle);
        painter.rotate(m_view.isExpanded() ? 90 : 0);
        IconTable::paint(painter,
                         QRectF(-kToolCallViewChevron / 2.0, -kToolCallViewChevron / 2.0,
                                kToolCallViewChevron, kToolCallViewChevron),
                         QStringLiteral("chevron.right"), tokens.color(ColorRole::muted));
        painter.restore();
        right -= kToolCallViewChevron + kToolCallViewRowSpacing;
        const QString label = ToolCallText::headerLabel(call);
        if (!label.isEmpty()) {
            // Only a finished call's label is a duration, so it is measured and drawn with
            // FigureText; the others are plain words. Width and drawing must use the same method,
            // or the label would not end at the right edge.
            const bool figure = call.status == ToolCallStatus::Ok;
            const QFont& font = figure ? toolCallViewDurationFont() : DesignTokens::font(FontRole::label);
            const qreal labelWidth =
                figure ? FigureText::width(label, font) : QFontMetricsF(font).horizontalAdvance(label);
            const QRectF box(right - labelWidth, 0, labelWidth, height());
            painter.setPen(tokens.color(ToolCallText::headerLabelRole(call.status)));
            if (figure) {
                FigureText::draw(painter, box, label, font, Qt::AlignLeft | Qt::AlignVCenter);
            } else {
                painter.setFont(font);
                painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
            }
            right -= labelWidth + 4;
        }

        const QFontMetricsF nameMetrics(toolCallViewNameFont());
        // The name is shortened to the space left, and the lower bound of 0 avoids a negative
        // width in a very narrow row.
        const qreal nameWidth =
            std::min(nameMetrics.horizontalAdvance(call.name), std::max<qreal>(0, right - x));
        painter.setFont(toolCallViewNameFont());
        painter.setPen(tokens.color(ColorRole::text2));
        painter.drawText(QRectF(x, 0, nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         elidedText(call.name, nameMetrics, nameWidth));
        x += nameWidth + kToolCallViewRowSpacing;
        const QString summary = ToolCallText::argumentSummary(call);
        // The summary needs more than 12 pixels; below that, the name stands alone.
        if (!summary.isEmpty() && right - x > 12) {
            QString line = QStringLiteral("· ") + summary;
            // A query or prompt may hold line breaks, which would split the text in a row made for
            // one line.
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
            const QFontMetricsF metrics(toolCallViewSummaryFont());
            painter.setFont(toolCallViewSummaryFont());
            painter.setPen(tokens.color(ColorRole::muted));
            painter.drawText(QRectF(x, 0, right - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                             elidedText(line, metrics, right - x));
        }
        // Drawn last so that it lies over the content, and only when focus was moved by keyboard.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        }
    }

private:
    ToolCallView& m_view;
};

// Builds the fixed parts once; only the blocks inside the body are replaced later. The body and
// the approval row start hidden, and the closing setInput decides which of them to show. The
// header gets this card as its parent when it is added to the column.
ToolCallView::ToolCallView(const ToolCall& call, const Message& message, bool isBusy,
                           const MessageActions& actions, qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_fontSize(fontSize)
    , m_column(new QVBoxLayout(this))
    , m_header(new Header(*this))
    , m_body(new QWidget(this))
    , m_bodyColumn(new QVBoxLayout(m_body))
    , m_approval(new QWidget(this))
    , m_deny(new QPushButton(QStringLiteral("Refuser"), m_approval))
    , m_allow(new QPushButton(QStringLiteral("Autoriser"), m_approval)) {
    setObjectName(QStringLiteral("tool-call"));
    m_column->setContentsMargins(kToolCallViewPaddingX, kToolCallViewPaddingY, kToolCallViewPaddingX,
                                 kToolCallViewPaddingY);
    m_column->setSpacing(kToolCallViewSpacing);
    m_column->addWidget(m_header);
    m_column->addWidget(m_body);
    m_column->addWidget(m_approval);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_bodyColumn->setSpacing(kToolCallViewSpacing);
    m_body->hide();

    auto* row = new QHBoxLayout(m_approval);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* question = new TokenLabel(ColorRole::text2, DesignTokens::uiFont(11), m_approval);
    question->setPlainText(QStringLiteral("Cet outil demande ton accord."));
    row->addWidget(question, 0, Qt::AlignVCenter);
    row->addStretch(1);
    FormControls::styleSecondaryButton(m_deny, kToolCallViewButtonHeight);
    FormControls::stylePrimaryButton(m_allow, kToolCallViewButtonHeight);
    m_deny->setObjectName(QStringLiteral("tool-deny"));
    m_allow->setObjectName(QStringLiteral("tool-allow"));
    row->addWidget(m_deny);
    row->addWidget(m_allow);
    m_approval->hide();

    connect(m_header, &QAbstractButton::clicked, this, &ToolCallView::toggle);
    connect(m_deny, &QPushButton::clicked, this, [this] { decide(false); });
    connect(m_allow, &QPushButton::clicked, this, [this] { decide(true); });
    connect(&StreamingDot::shared(), &StreamingDot::pulsed, this, [this] {
        // Every card hears the shared pulse, but only one whose call is running repaints its
        // header.
        if (m_pulsing) {
            m_header->update();
        }
    });
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, qOverload<>(&QWidget::update));
    setInput(call, message, isBusy, actions);
}

// A card destroyed while its call still runs gives back its hold on the shared dot; otherwise the
// count of holds would stay one too high.
ToolCallView::~ToolCallView() {
    if (m_pulsing) {
        StreamingDot::shared().release();
    }
}

// The call is stored first because the steps below read m_call and not the argument. It can be
// repeated with the same call: the body is then kept and the pulse is left as it is.
void ToolCallView::setInput(const ToolCall& call, const Message& message, bool isBusy,
                            const MessageActions& actions) {
    m_call = call;
    m_message = message;
    m_isBusy = isBusy;
    m_actions = actions;
    const bool pending = call.status == ToolCallStatus::PendingApproval;
    setShown(m_approval, pending);
    // While busy the buttons remain visible but cannot be pressed; decide checks the same flag
    // again.
    m_deny->setEnabled(!isBusy);
    m_allow->setEnabled(!isBusy);
    setAccessibleName(QStringLiteral("Appel d'outil ") + call.name + QStringLiteral(", ") +
                      ToolCallText::accessibilityWord(call.status));
    // The keyboard focus lands on the header and not on the card, so it needs the same name to be
    // read out.
    m_header->setAccessibleName(accessibleName());
    updateBody();
    updatePulse();
    m_header->update();
    update();
}

void ToolCallView::setFontSize(qreal fontSize) {
    if (fontSize == m_fontSize) {
        return;
    }
    m_fontSize = fontSize;
    // Forgetting the call makes the body count as out of date. An open card is rebuilt at once in
    // the new size, a folded one when it is next unfolded.
    m_bodyCall.reset();
    updateBody();
}

// Waiting for approval opens the card without touching m_expanded, so once decided it returns to
// the state the user had chosen, folded by default.
bool ToolCallView::isExpanded() const {
    return m_expanded || m_call.status == ToolCallStatus::PendingApproval;
}

void ToolCallView::toggle() {
    if (m_call.status == ToolCallStatus::PendingApproval) {
        return; // open for as long as it waits
    }
    m_expanded = !m_expanded;
    updateBody();
    m_header->update();
    update();
}

qreal ToolCallView::dotOpacity() const {
    // Read at each repaint, so the dot follows the shared pulse without a timer in the card.
    return m_call.status == ToolCallStatus::Running ? StreamingDot::shared().opacity() : 1.0;
}

// A folded card builds nothing even when its call changes; the comparison with m_bodyCall catches
// up on unfolding. If an open card receives output, the call differs and all the blocks are
// replaced; if only the busy flag changed, they stay.
void ToolCallView::updateBody() {
    const bool shown = isExpanded();
    if (shown && m_bodyCall != m_call) {
        // Built when first unfolded, and again only when the call itself changed.
        for (QWidget* old : {static_cast<QWidget*>(m_arguments), static_cast<QWidget*>(m_output),
                             static_cast<QWidget*>(m_error)}) {
            // Deleting a widget also takes it out of its layout, so the new blocks are appended in
            // the order arguments, output, error. Deleting a null pointer does nothing.
            delete old;
        }
        // These two are rebuilt only if the call has an output or an error, so they must be
        // cleared here or they would point to deleted widgets at the next rebuild.
        m_output = nullptr;
        m_error = nullptr;
        const ToolCallText::Code arguments = ToolCallText::arguments(m_call);
        m_arguments = new CodeBlockView(arguments.language, arguments.text, m_fontSize, m_body);
        m_bodyColumn->addWidget(m_arguments);
        if (const std::optional<QString> output = ToolCallText::output(m_call)) {
            m_output = new CodeBlockView(QStringLiteral("json"), *output, m_fontSize, m_body);
            m_bodyColumn->addWidget(m_output);
        }
        if (m_call.error) {
            m_error = new TokenLabel(ColorRole::danger, DesignTokens::uiFont(11), m_body);
            m_error->setWordWrap(true);
            m_error->setSelectable(true);
            m_error->setPlainText(*m_call.error);
            m_bodyColumn->addWidget(m_error);
        }
        // Recorded after the build, so that the next update with an equal call leaves the blocks
        // alone.
        m_bodyCall = m_call;
    }
    setShown(m_body, shown);
}

// Acquires or releases only when the running state changes. The statuses Running, Running, Ok in
// turn lead to one acquire and one release, however often setInput is called.
void ToolCallView::updatePulse() {
    const bool running = m_call.status == ToolCallStatus::Running;
    if (running == m_pulsing) {
        return;
    }
    m_pulsing = running;
    if (running) {
        StreamingDot::shared().acquire();
    } else {
        StreamingDot::shared().release();
    }
}

// Sends the user's answer for this one call and changes nothing on the card: the approval row goes
// away when setInput brings another status. The checks stop an answer while busy or for a call
// that no longer waits.
void ToolCallView::decide(bool allow) {
    if (m_isBusy || m_call.status != ToolCallStatus::PendingApproval) {
        return;
    }
    const QStringList ids{m_call.id};
    // The first list holds the allowed ids and the second the denied ones; this call's id is in
    // exactly one of them.
    callDetached(m_actions.decideTools, m_message, allow ? ids : QStringList(), allow ? QStringList() : ids);
}

void ToolCallView::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(tokens.color(ColorRole::border), 1));
    // Only an open card is filled; a folded one is an outline over whatever lies behind it.
    painter.setBrush(isExpanded() ? QBrush(tokens.color(ColorRole::surface)) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(edge, 10, 10);
}

QAbstractButton* ToolCallView::header() const {
    return m_header;
}

} // namespace parlane
