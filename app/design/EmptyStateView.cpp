/*
 * Builds a centred column of symbol, title and optional message, keeping structure apart from
 * looks. The constructor creates the labels and sets their text once; fonts, colours and the
 * symbol's picture come from applyTokens, which runs at construction, on each token change and on
 * each show. It uses the symbol and title unchecked, so both must exist before its first call.
 */
#include "design/EmptyStateView.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace parlane {

namespace {

void setForeground(QLabel* label, ColorRole role) {
    TokenPalette::tint(label, QPalette::WindowText, role);
}

} // namespace

EmptyStateView::EmptyStateView(const QString& systemImage, const QString& title,
                               const std::optional<QString>& message, QWidget* parent)
    : QWidget(parent)
    , m_systemImage(systemImage) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // This stretch and the equal one at the end split the spare height, which keeps the group
    // centred vertically.
    column->addStretch(1);

    m_symbol = new QLabel(this);
    m_symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addSpacing(12);

    m_title = new QLabel(this);
    PlainText::setLabelText(m_title, title);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    if (message) {
        column->addSpacing(6);
        m_message = new QLabel(this);
        PlainText::setLabelText(m_message, *message);
        m_message->setAlignment(Qt::AlignHCenter);
        m_message->setWordWrap(true);
        column->addWidget(m_message);
    }
    column->addStretch(1);

    setAccessibleName(message ? title + QStringLiteral(", ") + *message : title);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &EmptyStateView::applyTokens);
    applyTokens();
}

// The symbol is rendered for one device pixel ratio, and the one known at construction may not be
// that of the screen the widget appears on, so it is made again here.
void EmptyStateView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyTokens();
}

void EmptyStateView::applyTokens() {
    const DesignTokens& tokens = DesignTokens::shared();
    m_symbol->setPixmap(
        IconTable::pixmap(m_systemImage, symbolSize, tokens.color(ColorRole::muted), devicePixelRatioF()));
    m_title->setFont(DesignTokens::font(FontRole::headline));
    setForeground(m_title, ColorRole::text);
    if (m_message) {
        m_message->setFont(DesignTokens::font(FontRole::body));
        setForeground(m_message, ColorRole::text2);
    }
}

} // namespace parlane
