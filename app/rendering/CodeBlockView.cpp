/*
 * Shows a block of code as a rounded frame with a header strip above the code text. The header
 * holds the language and two buttons, one switching line wrapping and one copying the code. The
 * wrapping state lives in the body and the copied state in this view; after a change to either,
 * one method brings its button up to date. Frame, header background and separator are painted
 * here, beneath the child widgets.
 */
#include "rendering/CodeBlockView.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"
#include "rendering/CodeHighlighting.h"
#include "rendering/CodeTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr auto copiedDuration = std::chrono::milliseconds(1600);

QIcon tintedIcon(const QString& symbol, ColorRole role, qreal pixelRatio) {
    return QIcon(IconTable::pixmap(symbol, 14, DesignTokens::shared().color(role), pixelRatio));
}

void setTextColor(QWidget* widget, ColorRole role) {
    // Both roles are set so that one helper serves the language label, which draws with
    // WindowText, and the tool buttons, which draw with ButtonText.
    TokenPalette::tint(widget, {{QPalette::ButtonText, role}, {QPalette::WindowText, role}});
}

} // namespace

CodeBlockView::CodeBlockView(const std::optional<QString>& language, const QString& code, qreal fontSize,
                             QWidget* parent, Clock* clock)
    : QWidget(parent)
    , m_code(code)
    , m_clock(clock ? *clock : Clock::system()) {
    setObjectName(QStringLiteral("code-block"));
    setAccessibleName(QStringLiteral("Bloc de code ") + language.value_or(QString()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_header = makeHeader(language);
    layout->addWidget(m_header);
    layout->addSpacing(1); // the separator, painted
    m_body = new CodeTextView(CodeHighlighting::highlighted(code, language), fontSize, this);
    layout->addWidget(m_body);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // These two calls give the buttons their first look. They need the buttons made by makeHeader,
    // and the first also reads m_body, so they come last.
    updateWrapButton();
    setCopied(false);
}

QWidget* CodeBlockView::makeHeader(const std::optional<QString>& language) {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);

    m_language = new QLabel(header);
    m_language->setObjectName(QStringLiteral("code-language"));
    // The label is in lower case, so "CPP" shows as "cpp"; a block without a language reads
    // "texte".
    PlainText::setLabelText(m_language, language ? language->toLower() : QStringLiteral("texte"));
    m_language->setFont(DesignTokens::codeFont(11, QFont::Medium));
    setTextColor(m_language, ColorRole::muted);
    row->addWidget(m_language);
    row->addStretch(1);

    m_wrapButton = new QToolButton(header);
    m_wrapButton->setObjectName(QStringLiteral("code-wrap"));
    m_wrapButton->setAutoRaise(true);
    m_wrapButton->setAccessibleName(QStringLiteral("Retour à la ligne automatique"));
    m_wrapButton->setIconSize(QSize(14, 14));
    connect(m_wrapButton, &QToolButton::clicked, this, &CodeBlockView::toggleWrap);
    row->addWidget(m_wrapButton);

    m_copyButton = new QToolButton(header);
    m_copyButton->setObjectName(QStringLiteral("copy-code"));
    m_copyButton->setAutoRaise(true);
    m_copyButton->setAccessibleName(QStringLiteral("Copier le code"));
    m_copyButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_copyButton->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    m_copyButton->setIconSize(QSize(14, 14));
    connect(m_copyButton, &QToolButton::clicked, this, &CodeBlockView::copy);
    row->addWidget(m_copyButton);
    return header;
}

bool CodeBlockView::wraps() const {
    return m_body->wraps();
}

void CodeBlockView::copy() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    // The text comes from m_code, the string given at construction, so highlighting and wrapping
    // have no effect on what is pasted.
    clipboard->setText(m_code);
    setCopied(true);
    m_copyTimers.push_back(m_clock.schedule(copiedDuration, [this] { setCopied(false); }));
}

void CodeBlockView::toggleWrap() {
    m_body->setWrap(!m_body->wraps());
    updateWrapButton();
    // Wrapping changes the height the body needs. Without this call the layout around the block
    // would not be told to ask for it again.
    updateGeometry();
}

void CodeBlockView::setCopied(bool copied) {
    m_copied = copied;
    const ColorRole role = copied ? ColorRole::ok : ColorRole::text2;
    m_copyButton->setText(copied ? QStringLiteral("Copié") : QStringLiteral("Copier"));
    m_copyButton->setIcon(tintedIcon(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                                     role, devicePixelRatioF()));
    setTextColor(m_copyButton, role);
}

void CodeBlockView::updateWrapButton() {
    // The state is read back from the body, not kept a second time. Icon and colour show the
    // present state, while the tooltip says what a click will do.
    const bool wrapped = m_body->wraps();
    m_wrapButton->setIcon(tintedIcon(wrapped ? QStringLiteral("arrow.left.and.right.text.vertical")
                                             : QStringLiteral("text.word.spacing"),
                                     wrapped ? ColorRole::accent : ColorRole::muted, devicePixelRatioF()));
    m_wrapButton->setToolTip(wrapped ? QStringLiteral("Ne plus couper les lignes")
                                     : QStringLiteral("Couper les lignes longues"));
}

void CodeBlockView::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is centred on its path, so the half-pixel inset puts the outline exactly on the
    // outermost pixels: a width of 200 gives a path from 0.5 to 199.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, 14, 14);
    painter.fillPath(shape, tokens.color(ColorRole::surface));
    painter.save();
    // The clip keeps the square corners of the header fill inside the rounded frame. It is lifted
    // before the outline is drawn, as it would cut away the outer half of the line.
    painter.setClipPath(shape);
    // QRect::bottom() is the last row inside the rectangle: a header at y 1 with height 30 gives
    // 30, so 31 is the first row below it, the one the layout left free for the separator.
    const int headerBottom = m_header->geometry().bottom() + 1;
    painter.fillRect(QRect(0, 0, width(), headerBottom), tokens.color(ColorRole::surface2));
    painter.fillRect(QRect(0, headerBottom, width(), 1), tokens.color(ColorRole::border));
    painter.restore();
    painter.setPen(QPen(tokens.color(ColorRole::border), 1));
    painter.drawPath(shape);
}

} // namespace parlane
