/*
 * Builds a row of symbol, wrapping text and optional buttons over a tinted rounded background. One
 * tone, chosen from the kind, colours the symbol, the fill and the outline. The kind is fixed at
 * construction, while the text can change later. Token changes and each show run the same styling
 * step, which remakes the symbol's pixmap and repaints; showing an error also raises an
 * accessibility alert.
 */
#include "design/Banner.h"

#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace parlane {

namespace {

constexpr int kBannerSymbolSize = 14;
constexpr qreal kRadius = 10;

} // namespace

Banner::Banner(Kind kind, const QString& text, const std::optional<QString>& actionTitle,
               std::function<void()> action, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);

    m_symbol = new QLabel(this);
    m_symbol->setFixedSize(kBannerSymbolSize, kBannerSymbolSize);
    m_symbol->setAccessibleName(QString()); // decorative: the banner reads as one element
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);

    m_text = new QLabel(this);
    PlainText::setLabelText(m_text, text);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_text, 1, Qt::AlignVCenter);

    // A title without a callable action gives no button, so the click handler never calls an empty
    // function. m_actionButton then stays null, and callers of its accessor must allow for that.
    if (actionTitle && action) {
        m_actionButton = new QPushButton(PlainText::menuText(*actionTitle), this);
        m_actionButton->setFont(DesignTokens::font(FontRole::label));
        m_actionButton->setCursor(Qt::PointingHandCursor);
        // The connection owns the moved action, so whatever the action captures lives as long as
        // the connection does.
        connect(m_actionButton, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
        row->addWidget(m_actionButton, 0, Qt::AlignVCenter);
    }
    // The callback goes straight to the button: the banner neither hides nor deletes itself here,
    // which leaves that to onDismiss. Without a callback m_closeButton stays null.
    if (onDismiss) {
        m_closeButton = new IconButton(QStringLiteral("xmark"), QStringLiteral("Fermer"),
                                       IconButton::Role::none, std::move(onDismiss), this);
        row->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    }

    setAccessibleName(text);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &Banner::applyTokens);
    // Styling touches both labels, so it can run only after they have been created.
    applyTokens();
}

QString Banner::text() const {
    return m_text->text();
}

void Banner::setText(const QString& text) {
    // The label and the accessible name change together; setting only one would let the spoken
    // text drift from the visible one.
    PlainText::setLabelText(m_text, text);
    setAccessibleName(text);
}

QString Banner::symbolName(Kind kind) {
    switch (kind) {
    case Kind::info:
        return QStringLiteral("info.circle");
    case Kind::warning:
        return QStringLiteral("exclamationmark.triangle");
    case Kind::error:
        return QStringLiteral("xmark.octagon");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn about a kind left unhandled.
    return {};
}

QColor Banner::color(Kind kind) {
    const DesignTokens& tokens = DesignTokens::shared();
    switch (kind) {
    case Kind::info:
        return tokens.color(ColorRole::text2);
    case Kind::warning:
        return tokens.color(ColorRole::warn);
    case Kind::error:
        return tokens.color(ColorRole::danger);
    }
    return {};
}

void Banner::applyTokens() {
    const QColor tone = color(m_kind);
    // The tone and the pixel ratio are baked into the pixmap, so it must be made again whenever
    // either changes.
    m_symbol->setPixmap(IconTable::pixmap(symbolName(m_kind), kBannerSymbolSize, tone, devicePixelRatioF()));
    m_text->setFont(DesignTokens::font(FontRole::callout));
    TokenPalette::tint(m_text, QPalette::WindowText, ColorRole::text);
    update();
}

void Banner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyTokens(); // the screen's pixel ratio is known once shown
    // Raised at every show event, so an error banner that is hidden and shown again is announced
    // again.
    if (m_kind == Kind::error) {
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void Banner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color(m_kind);
    QColor outline = fill;
    fill.setAlphaF(0.10f);
    outline.setAlphaF(0.25f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(outline, 1));
    // A one-pixel pen straddles its path, so the half-pixel inset keeps the line inside the
    // widget: at width 200 the path runs from 0.5 to 199.5 and the line covers 0 to 1 and 199 to
    // 200. The radius of 9.5 plus half the pen meets the fill's radius of 10.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
}

} // namespace parlane
