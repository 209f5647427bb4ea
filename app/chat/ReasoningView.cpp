/*
 * Shows a clickable header above a text that folds and unfolds, both driven by m_reveal, which
 * runs from 0 to 1. toggle() flips m_expanded and animates the `reveal` property; setReveal() then
 * updates the body's visibility, the height reported to the parent and the places of the children.
 * There is no layout inside, so a change of the words, the text or the font has to call
 * placeChildren() itself. The header asks its owner for its words and its chevron's angle instead
 * of holding them.
 */
#include "chat/ReasoningView.h"

#include "chat/PlainTextRun.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/Motion.h"
#include "design/WidgetVisibility.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

namespace {

constexpr int kBrainSize = 11;
constexpr int kReasoningViewChevronSize = 8;
constexpr int kItemSpacing = 6;
constexpr int kHeaderPaddingY = 2;
constexpr qreal kReasoningViewLineSpacing = 3;

} // namespace

// The clickable line: the brain, the words and a chevron that turns as the text unfolds.
class ReasoningView::Header : public QAbstractButton {
public:
    explicit Header(ReasoningView* owner)
        : QAbstractButton(owner)
        , m_owner(owner) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setObjectName(QStringLiteral("reasoning-toggle"));
    }

    // Adds up the same parts that paintEvent() places from left to right, so the two must change
    // together. Words 100 px wide give 11 + 6 + 100 + 6 + 8 + 2 = 133.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(DesignTokens::font(FontRole::label));
        const qreal width = kBrainSize + kItemSpacing + metrics.horizontalAdvance(m_owner->headerText()) +
                            kItemSpacing + kReasoningViewChevronSize + 2;
        return QSize(int(std::ceil(width)), int(std::ceil(metrics.height())) + 2 * kHeaderPaddingY);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor color = DesignTokens::shared().color(ColorRole::muted);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown()) {
            painter.setOpacity(0.6);
        }
        const qreal middle = height() / 2.0;
        IconTable::paint(painter, QRectF(0, middle - kBrainSize / 2.0, kBrainSize, kBrainSize),
                         QStringLiteral("brain"), color);
        const QFont& font = DesignTokens::font(FontRole::label);
        const QString words = m_owner->headerText();
        const qreal wordsX = kBrainSize + kItemSpacing;
        const qreal wordsWidth = QFontMetricsF(font).horizontalAdvance(words);
        painter.setFont(font);
        painter.setPen(color);
        // The extra pixel leaves room for rounding in the measured width.
        painter.drawText(QRectF(wordsX, 0, wordsWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         words);
        const QPointF chevronCentre(wordsX + wordsWidth + kItemSpacing + kReasoningViewChevronSize / 2.0,
                                    middle);
        // The origin moves to the chevron's centre so that it turns in place: at a reveal of 0 it
        // points right, at 0.5 it is turned by 45°, at 1 it points down.
        painter.translate(chevronCentre);
        painter.rotate(90 * m_owner->reveal());
        const QRectF chevron(-kReasoningViewChevronSize / 2.0, -kReasoningViewChevronSize / 2.0,
                             kReasoningViewChevronSize, kReasoningViewChevronSize);
        IconTable::paint(painter, chevron, QStringLiteral("chevron.right"), color);
        // The window has this attribute once the focus was moved by keyboard, so a mouse click
        // alone draws no ring.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            // Without the reset the ring would be drawn around the chevron's centre and turned
            // with it.
            painter.resetTransform();
            painter.setPen(QPen(DesignTokens::shared().color(ColorRole::accent), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        }
    }

private:
    // Also the parent widget, so it outlives the header.
    ReasoningView* m_owner;
};

ReasoningView::ReasoningView(const QString& text, bool streaming, qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_streaming(streaming)
    , m_fontSize(fontSize)
    , m_header(new Header(this))
    , m_body(new PlainTextRun(ColorRole::text2, DesignTokens::uiFont(fontSize * 0.92),
                              kReasoningViewLineSpacing, this)) {
    setObjectName(QStringLiteral("reasoning"));
    m_body->setText(text);
    // Matches the initial m_reveal of 0. Without an explicit hide, the body would appear together
    // with its parent.
    m_body->hide();
    m_header->setAccessibleName(headerAccessibleName());
    connect(m_header, &QAbstractButton::clicked, this, &ReasoningView::toggle);
    // Colours are looked up at each paint, so a repaint is enough here.
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, [this] {
        update();
        m_header->update();
    });
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QAbstractButton* ReasoningView::header() const {
    return m_header;
}

QString ReasoningView::text() const {
    return m_body->text();
}

void ReasoningView::setText(const QString& text) {
    if (text == m_body->text()) {
        return;
    }
    m_body->setText(text);
    // While folded, the text has no part in the height; setReveal() places the body when it
    // unfolds.
    if (m_reveal > 0) {
        updateGeometry();
        placeChildren();
    }
}

// The header's words depend on this flag, so its width changes and it has to be placed again, not
// just repainted.
void ReasoningView::setStreaming(bool streaming) {
    if (streaming == m_streaming) {
        return;
    }
    m_streaming = streaming;
    m_header->updateGeometry();
    m_header->update();
    placeChildren();
}

void ReasoningView::setFontSize(qreal fontSize) {
    m_fontSize = fontSize;
    m_body->setTextFont(DesignTokens::uiFont(fontSize * 0.92), kReasoningViewLineSpacing);
    updateGeometry();
    placeChildren();
}

// The accessible name follows m_expanded at once, without waiting for the animation. When folding,
// the body is not hidden here but by setReveal(), once the value has reached 0.
void ReasoningView::toggle() {
    m_expanded = !m_expanded;
    m_header->setAccessibleName(headerAccessibleName());
    if (m_expanded) {
        m_body->show();
    }
    Motion::animate(this, "reveal", m_expanded ? 1.0 : 0.0, springSnappy);
}

QString ReasoningView::headerText() const {
    return m_streaming ? QStringLiteral("Raisonnement en cours") : QStringLiteral("Raisonnement");
}

QString ReasoningView::headerAccessibleName() const {
    return m_expanded ? QStringLiteral("Masquer le raisonnement")
                      : QStringLiteral("Afficher le raisonnement");
}

void ReasoningView::setReveal(qreal reveal) {
    m_reveal = reveal;
    setShown(m_body, reveal > 0);
    updateGeometry();
    placeChildren();
    update();
    m_header->update();
}

// A width of 10 or less would leave nothing after the inset, so the text is measured at 1 px at
// least.
int ReasoningView::bodyHeight(int width) const {
    return m_body->heightForWidth(std::max(1, width - bodyInset));
}

// Spacing and text unfold together: with a header of 20, a text of 100 and a reveal of 0.5, the
// height is 20 + 0.5 × (6 + 100) = 73.
int ReasoningView::heightForWidth(int width) const {
    const int header = m_header->sizeHint().height();
    if (m_reveal <= 0) {
        return header;
    }
    return header + int(std::ceil(m_reveal * (bodySpacing + bodyHeight(width))));
}

// The text has no width of its own to offer, so its height is estimated at 400 px, or at the
// header's width if that is larger.
QSize ReasoningView::sizeHint() const {
    const QSize header = m_header->sizeHint();
    return QSize(header.width(), heightForWidth(std::max(header.width(), 400)));
}

QSize ReasoningView::minimumSizeHint() const {
    return QSize(m_header->sizeHint().width(), m_header->sizeHint().height());
}

void ReasoningView::resizeEvent(QResizeEvent*) {
    placeChildren();
}

void ReasoningView::placeChildren() {
    const QSize header = m_header->sizeHint();
    // No wider than its words, so a click in the empty space beside them does not toggle.
    m_header->setGeometry(0, 0, std::min(header.width(), width()), header.height());
    // The text keeps its full height and is uncovered as the view grows: the view clips it.
    const int top = header.height() + bodySpacing;
    m_body->setGeometry(bodyInset, top, std::max(1, width() - bodyInset), bodyHeight(width()));
}

void ReasoningView::paintEvent(QPaintEvent*) {
    if (m_reveal <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Takes its top and height from the body, so placeChildren() must have run; the view clips it
    // along with the text.
    const QRectF rule(0, m_body->y(), ruleWidth, m_body->height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(DesignTokens::shared().color(ColorRole::border));
    painter.drawRoundedRect(rule, ruleWidth / 2.0, ruleWidth / 2.0);
}

} // namespace parlane
