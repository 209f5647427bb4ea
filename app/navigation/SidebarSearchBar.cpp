/*
 * Lays out a text field with its clear and filter buttons, and paints the rounded container around
 * them. Edits by the owner leave through `textEdited`; text set from outside goes through
 * `setText`, which stays silent, so a listener can write the text back without starting a loop.
 * Focus changes of the inner field are watched because the container's outline depends on them.
 */
#include "navigation/SidebarSearchBar.h"

#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/TokenPalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace parlane {

namespace {

constexpr qreal sidebarSearchBarCornerRadius = 10;
constexpr int sidebarSearchBarSymbolSize = 14;
constexpr int filtersSide = 20;
constexpr int filtersSymbolSide = 13;

} // namespace

SidebarSearchBar::SidebarSearchBar(QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_clear(new IconButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Effacer la recherche"),
                             IconButton::Role::none, {}, this))
    , m_filters(new IconButton(QStringLiteral("line.3.horizontal.decrease"),
                               QStringLiteral("Filtres de recherche avancée"), IconButton::Role::none, {},
                               this)) {
    setObjectName(QStringLiteral("sidebar-search-bar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);

    auto* magnifier = new QLabel(this);
    magnifier->setObjectName(QStringLiteral("sidebar-search-symbol"));
    magnifier->setFixedSize(sidebarSearchBarSymbolSize, sidebarSearchBarSymbolSize);
    TokenPalette::symbol(magnifier, QStringLiteral("magnifyingglass"), sidebarSearchBarSymbolSize,
                         ColorRole::text2);
    layout->addWidget(magnifier);

    m_field->setObjectName(QStringLiteral("sidebar-search"));
    m_field->setPlaceholderText(QStringLiteral("Rechercher"));
    m_field->setFrame(false);
    m_field->setFont(DesignTokens::font(FontRole::body));
    // The container's outline already shows the focus; the native macOS ring would be a second
    // one.
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The container draws the field's background.
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(palette);
    m_field->installEventFilter(this);
    layout->addWidget(m_field, 1);

    m_clear->setObjectName(QStringLiteral("sidebar-search-clear"));
    m_clear->setVisible(false);
    layout->addWidget(m_clear);
    m_filters->setObjectName(QStringLiteral("search-filters"));
    m_filters->setFixedSize(filtersSide, filtersSide);
    m_filters->setSymbolSide(filtersSymbolSide);
    // Gives the button its symbol, tint and accessible name for no filters before it is first
    // shown.
    setActiveFilters(0);
    layout->addWidget(m_filters);
    connect(m_filters, &IconButton::clicked, this, &SidebarSearchBar::filtersRequested);

    // QLineEdit emits this signal for user edits only, not for its own setText(), which is what
    // keeps `setText` silent.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        emit textEdited(text);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &SidebarSearchBar::submitted);
    // Clearing is an edit by the owner, but goes through the silent `setText`, so the signal has
    // to be emitted by hand.
    connect(m_clear, &IconButton::clicked, this, [this] {
        setText(QString());
        emit textEdited(QString());
    });
}

void SidebarSearchBar::setText(const QString& text) {
    // Setting the same text again would send the cursor to the end. When an edit comes back from
    // the listener while the owner types in the middle of a word, this check keeps the cursor in
    // place.
    if (m_field->text() != text) {
        m_field->setText(text);
    }
    m_clear->setVisible(!text.isEmpty());
}

QString SidebarSearchBar::filtersAccessibleName(int activeCount) {
    // No singular form: one filter reads " (1 actifs)" too.
    return activeCount > 0 ? QStringLiteral("Filtres de recherche (%1 actifs)").arg(activeCount)
                           : QStringLiteral("Filtres de recherche");
}

void SidebarSearchBar::setActiveFilters(int activeCount) {
    // With 0 the symbol is plain and muted; with 2 it is the filled circle in the accent colour,
    // named "Filtres de recherche (2 actifs)".
    const bool active = activeCount > 0;
    m_filters->setSystemImage(active ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                     : QStringLiteral("line.3.horizontal.decrease"));
    m_filters->setTint(active ? ColorRole::accent : ColorRole::muted);
    m_filters->setAccessibleName(filtersAccessibleName(activeCount));
}

bool SidebarSearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update(); // the outline follows the focus
    }
    // The event is only observed: the field must still receive it to take or lose the focus.
    return QWidget::eventFilter(watched, event);
}

void SidebarSearchBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    // A pen one pixel wide is centred on its path, so half a pixel is taken off each side to keep
    // the stroke inside the widget. At 200 by 32 the path measures 199 by 31 and the stroke
    // reaches exactly the edges.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, sidebarSearchBarCornerRadius, sidebarSearchBarCornerRadius);
    QColor fill = tokens.color(ColorRole::surface2);
    fill.setAlphaF(0.7f);
    painter.fillPath(path, fill);
    QColor outline = tokens.color(m_field->hasFocus() ? ColorRole::accent : ColorRole::border);
    if (m_field->hasFocus()) {
        outline.setAlphaF(0.6f);
    }
    painter.strokePath(path, QPen(outline, 1));
}

} // namespace parlane
