/*
 * Shows an answer's citations as a counted header above a sideways-scrolling row of cards that
 * paint themselves. SourceCards::setCitations rebuilds the cards when the list changes, then fits
 * the scroll area's height to the row. Each SourceCard keeps its own copy of a citation, from
 * which its painting, tooltip, link and menu all draw. Wheel events reach the viewport's event
 * filter first, which moves the hidden horizontal bar or lets the event go on to the surroundings.
 */
#include "chat/SourceCards.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TokenLabel.h"
#include "models/CharacterCut.h"
#include "rendering/LinkOpener.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace parlane {

namespace {

// sizeHint and paintEvent both compute from these values; a change in one place's arithmetic has
// to be made in the other too, or the text leaves its card.
constexpr int kSourceCardsPaddingX = 10;
constexpr int kSourceCardsPaddingY = 8;
constexpr int kSourceCardsLineSpacing = 4;
constexpr int kBadge = 15;
constexpr int kBadgeSpacing = 5;

// Built on first call rather than at program start, since a QFont needs the application object to
// exist.
const QFont& sourceCardsBadgeFont() {
    static const QFont font = DesignTokens::uiFont(9.5, QFont::Bold);
    return font;
}
const QFont& sourceCardsTitleFont() {
    static const QFont font = DesignTokens::uiFont(12, QFont::Medium);
    return font;
}

} // namespace

SourceCard::SourceCard(int index, const Citation& citation, QWidget* parent)
    : QAbstractButton(parent)
    , m_index(index)
    , m_citation(citation) {
    setObjectName(QStringLiteral("source-card"));
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab but not focused by a click.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    PlainText::setToolTip(this, toolTipText(citation));
    const QString host = citation.host();
    setAccessibleName(QStringLiteral("Source ") + QString::number(index) + QStringLiteral("\u00a0: ") +
                      citation.title.value_or(host) + QStringLiteral(", ") + host);
    // The signal also comes from the keyboard (Space on a focused button), so both ways open the
    // page.
    connect(this, &QAbstractButton::clicked, this, &SourceCard::openSource);
}

QString SourceCard::shownTitle() const {
    // A title of blanks only trims to nothing and gives way to the host, just like a missing one.
    const QString title = m_citation.title.value_or(QString()).trimmed();
    return title.isEmpty() ? m_citation.host() : title;
}

QString SourceCard::toolTipText(const Citation& citation) {
    if (!citation.snippet) {
        return citation.url;
    }
    return citation.url + QStringLiteral("\n\n") + leadingCharacters(*citation.snippet, tooltipSnippet);
}

void SourceCard::openSource() const {
    LinkOpener::open(m_citation.url);
}

void SourceCard::copyLink() const {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_citation.url);
}

// Room for two title lines is kept even when the title fills one, so that all cards are equally
// high. With a 15 px first line and 16 px title lines: 15 + 4 + 32 = 51, plus 8 above and below
// gives 67. The size policy is fixed, so this hint is the card's actual size in the row.
QSize SourceCard::sizeHint() const {
    const qreal first = std::max<qreal>(kBadge, QFontMetricsF(DesignTokens::font(FontRole::label)).height());
    const qreal title = 2 * QFontMetricsF(sourceCardsTitleFont()).lineSpacing();
    return QSize(cardWidth,
                 int(std::ceil(first + kSourceCardsLineSpacing + title)) + 2 * kSourceCardsPaddingY);
}

void SourceCard::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is centred on its path; the half-pixel inset puts the stroke on whole pixels and
    // keeps it inside the widget.
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(tokens.color(m_hovering ? ColorRole::borderStrong : ColorRole::border), 1));
    painter.setBrush(tokens.color(m_hovering ? ColorRole::surface2 : ColorRole::surface));
    painter.drawRoundedRect(edge, 10, 10);

    const QFont& hostFont = DesignTokens::font(FontRole::label);
    const qreal firstHeight = std::max<qreal>(kBadge, QFontMetricsF(hostFont).height());
    const qreal innerWidth = width() - 2 * kSourceCardsPaddingX;
    const QString number = QString::number(m_index);
    // The badge is square for narrow numbers and widens for long ones: a 6 px number needs 12 and
    // gets 15, a 14 px number gets 20.
    const qreal badgeWidth = std::max<qreal>(kBadge, FigureText::width(number, sourceCardsBadgeFont()) + 6);
    const QRectF badge(kSourceCardsPaddingX, kSourceCardsPaddingY + (firstHeight - kBadge) / 2, badgeWidth,
                       kBadge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.color(ColorRole::accentSoft));
    painter.drawRoundedRect(badge, 4, 4);
    painter.setPen(tokens.color(ColorRole::accent));
    FigureText::draw(painter, badge, number, sourceCardsBadgeFont(), Qt::AlignCenter);

    const qreal hostX = badge.right() + kBadgeSpacing;
    // The host takes what the badge leaves. In a 190 px card the inner width is 170; a 15 px badge
    // ends at 25, the host starts at 30 and has 180 - 30 = 150 px. The floor at 0 keeps a very
    // wide badge from giving a negative width.
    const qreal hostWidth = std::max<qreal>(0, kSourceCardsPaddingX + innerWidth - hostX);
    painter.setFont(hostFont);
    painter.setPen(tokens.color(ColorRole::muted));
    painter.drawText(QRectF(hostX, kSourceCardsPaddingY, hostWidth, firstHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(hostFont).elidedText(m_citation.host(), Qt::ElideRight, hostWidth));

    painter.setFont(sourceCardsTitleFont());
    painter.setPen(tokens.color(ColorRole::text));
    const QFontMetricsF metrics(sourceCardsTitleFont());
    // The limit of two lines matches the room sizeHint reserves.
    const QStringList lines = ElidedLabel::wrappedLines(shownTitle(), sourceCardsTitleFont(), innerWidth, 2);
    qreal y = kSourceCardsPaddingY + firstHeight + kSourceCardsLineSpacing;
    for (const QString& line : lines) {
        painter.drawText(QRectF(kSourceCardsPaddingX, y, innerWidth, metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
    // The ring is drawn only once the window has seen focus moved by keyboard. It comes last, over
    // the content, and its inset keeps the thicker pen inside the border.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 9, 9);
    }
}

void SourceCard::enterEvent(QEnterEvent* event) {
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SourceCard::leaveEvent(QEvent* event) {
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SourceCard::contextMenuEvent(QContextMenuEvent* event) {
    // popup returns at once, so the menu must outlive this call; it deletes itself on closing, or
    // goes with the card.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("Ouvrir dans le navigateur")), &QAction::triggered, this,
            &SourceCard::openSource);
    connect(menu->addAction(QStringLiteral("Copier le lien")), &QAction::triggered, this,
            &SourceCard::copyLink);
    menu->popup(event->globalPos());
}

// The row is created without a parent because setWidget hands it to the scroll area, which then
// owns it.
SourceCards::SourceCards(const QList<Citation>& citations, QWidget* parent)
    : QWidget(parent)
    , m_header(new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label), this))
    , m_scroll(new QScrollArea(this))
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row)) {
    setObjectName(QStringLiteral("source-cards"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(5);
    auto* globe = new QLabel(this);
    globe->setFixedSize(12, 12);
    headerRow->addWidget(globe);
    headerRow->addWidget(m_header);
    headerRow->addStretch(1);
    column->addLayout(headerRow);
    // The icon is a pixmap already coloured, so it has to be made again whenever the colour scheme
    // changes. The label is the connection's context, which ends it with the label.
    auto paintGlobe = [globe] {
        globe->setPixmap(IconTable::pixmap(QStringLiteral("globe"), 12,
                                           DesignTokens::shared().color(ColorRole::muted),
                                           globe->devicePixelRatioF()));
    };
    paintGlobe();
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, globe, paintGlobe);

    m_rowLayout->setContentsMargins(1, 1, 1, 1);
    m_rowLayout->setSpacing(8);
    // The row always takes its layout's full size; as the scroll area does not resize it, it may
    // grow wider than the viewport, and that excess is what scrolls.
    m_rowLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_scroll->setWidget(m_row);
    m_scroll->setWidgetResizable(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A hidden bar still keeps its range and value, which eventFilter relies on.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    // The filter installed last runs first, so this one sees the wheel before the scroll area
    // does.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll);
    // Last, since it fills the header, row and scroll area set up above.
    setCitations(citations);
}

// French keeps the singular below two: "0 source", "1 source", "2 sources".
QString SourceCards::headerText(qsizetype count) {
    return QString::number(count) + QStringLiteral(" source") +
           (count >= 2 ? QStringLiteral("s") : QString());
}

void SourceCards::setCitations(const QList<Citation>& citations) {
    // An unchanged list keeps its cards, and with them hover, focus and scroll position. The
    // second test lets an empty list through: on the first call it equals the still empty member,
    // yet the header and height must be set.
    if (citations == m_citations && !m_cards.isEmpty()) {
        return;
    }
    m_citations = citations;
    // Deleting a widget also takes it out of its layout. Pointers obtained earlier from cards()
    // are invalid from here on.
    qDeleteAll(m_cards);
    m_cards.clear();
    for (qsizetype index = 0; index < citations.size(); ++index) {
        // Numbers shown to the reader start at 1.
        auto* card = new SourceCard(int(index) + 1, citations[index], m_row);
        m_rowLayout->addWidget(card);
        // Shown now, not later: a card added to a row already on screen is shown from the event loop,
        // and until then the row measures as if it had none (a row 2 px high when the sources change
        // under a shown answer, as the last ones arrive at the end of a turn).
        card->show();
        m_cards.append(card);
    }
    m_header->setPlainText(headerText(citations.size()));
    m_row->adjustSize();
    // Follows adjustSize, once the row holds its new cards. Cards 67 px high give 69 with the
    // layout's 1 px margins.
    m_scroll->setFixedHeight(m_row->sizeHint().height());
}

bool SourceCards::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Trackpads usually give exact pixels; a plain mouse wheel gives only the angle.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() : wheel->pixelDelta();
        // Shift turns a mouse's wheel sideways; a trackpad's sideways move comes as it is.
        const int sideways =
            wheel->modifiers().testFlag(Qt::ShiftModifier) && delta.x() == 0 ? delta.y() : delta.x();
        if (sideways == 0) {
            event->ignore();
            return false; // up and down: the transcript scrolls
        }
        QScrollBar* bar = m_scroll->horizontalScrollBar();
        // A positive delta moves back towards the first card: from 100, a delta of 30 gives 70.
        // The bar clamps to its range, so overshooting either end is harmless.
        bar->setValue(bar->value() - sideways);
        // Consumed even at the end of the row, so a sideways move does not pass on to the
        // transcript.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace parlane
