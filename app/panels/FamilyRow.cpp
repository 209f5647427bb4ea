/*
 * Shows one conversation of a family as a row: a large button that opens it and, at the right, a
 * square holding either the rename pencil or a spinner. FamilyButton paints its icon, name, badge,
 * title and detail by hand and positions the chip, its only child widget, in resizeEvent; the
 * sizing methods and paintEvent must therefore compute the same lines. FamilyRow adds the
 * background, the hover and busy states and the context menu, and forwards clicks and menu choices
 * as the openRequested and renameRequested signals.
 */
#include "panels/FamilyRow.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "design/TextElision.h"
#include "panels/BranchesTexts.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace parlane {

namespace {

constexpr int partSpacing = 6;
constexpr int familyRowLineSpacing = 3;
constexpr qreal familyRowRowRadius = 10;
constexpr int familyRowSymbolSize = 10;

QFont familyRowNameFont() {
    return DesignTokens::uiFont(13, QFont::Medium);
}

QFont familyRowBadgeFont() {
    QFont font = DesignTokens::uiFont(9, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

QFont familyRowSmallFont() {
    return DesignTokens::uiFont(10.5);
}

QFont familyRowChipFont() {
    return DesignTokens::uiFont(10.5, QFont::Medium);
}

const QString& familyRowBadgeText() {
    static const QString text = QStringLiteral("ACTUELLE");
    return text;
}

// The pencil: a symbol button in `muted`, dimmed unless the row asks for it whole.
class RenameButton final : public IconButton {
public:
    RenameButton(const QString& label, QWidget* parent)
        : IconButton(QStringLiteral("pencil"), label, Role::none, {}, parent) {
        // Beside 13 px names, a larger symbol outweighs the row's text.
        setSymbolSide(12);
    }
    // Repaints only on a real change, so the row may call it freely.
    void setOpacity(qreal opacity) {
        if (opacity != m_opacity) {
            m_opacity = opacity;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Pressing multiplies the row's dimming instead of replacing it: a whole pencil goes to
        // 0.6, and one at half opacity would go to 0.3.
        painter.setOpacity(m_opacity * (isDown() ? 0.6 : 1.0));
        const int side = symbolSide();
        const QRectF symbol((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        IconTable::paint(painter, symbol, systemImage(), DesignTokens::shared().color(ColorRole::muted));
    }

private:
    qreal m_opacity = 1;
};

} // namespace

// ---- the main button ----

FamilyButton::FamilyButton(const ConversationTree::Node& node, bool isCurrent, const CatalogStore& catalog,
                           const QDateTime& now, QWidget* parent)
    : QAbstractButton(parent)
    , m_node(node)
    , m_isCurrent(isCurrent)
    , m_detail(BranchesTexts::familyDetail(node, now)) {
    setObjectName(QStringLiteral("branch-open"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The height depends on the width, because the detail drops under the chip when the two do not
    // fit side by side.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    PlainText::setToolTip(this, BranchesTexts::openTooltip(node, isCurrent));
    setAccessibleName(BranchesTexts::familyAccessibleLabel(node, isCurrent));
    // The current row is otherwise marked by colour and a painted badge, so its state is also
    // given as text for assistive tools.
    if (isCurrent) {
        setAccessibleDescription(QStringLiteral("sélectionnée"));
    }
    if (node.modelId) {
        ModelChip::Options options;
        options.markSize = 12;
        options.font = familyRowChipFont();
        options.showRoute = true;
        options.showCatalogNotice = false;
        m_chip = new ModelChip(CatalogIdentity::identity(catalog, node.modelId, true), options, this);
        // Presses on the chip must reach this button, which opens the conversation.
        m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

int FamilyButton::indent() const {
    // The clamp runs in 64 bits before the conversion to int. Nodes deeper than deepestIndent
    // share its indent, so a long chain of branches does not eat up the room for the name, and a
    // negative depth counts as 0.
    return int(std::clamp<qint64>(m_node.depth, 0, deepestIndent)) * depthStep;
}

QString FamilyButton::symbol() const {
    // A node with a parent gets the branching arrow, a root the bubble.
    return m_node.parentId ? QStringLiteral("arrow.turn.down.right") : QStringLiteral("bubble.left");
}

int FamilyButton::textLeft() const {
    return indent() + iconWidth + partSpacing;
}

// Top of the line with the chip and the detail. paintEvent adds up the same heights and spacings
// in its own `top`, so a change to the fonts or lines here must be made there too, or the chip and
// the painted text drift apart.
int FamilyButton::thirdLineTop() const {
    int top = QFontMetrics(familyRowNameFont()).height() + familyRowLineSpacing;
    if (m_node.branchLabel) {
        top += QFontMetrics(familyRowSmallFont()).height() + familyRowLineSpacing;
    }
    return top;
}

int FamilyButton::detailHeight() const {
    return int(std::ceil(FigureText::size(m_detail, familyRowSmallFont()).height()));
}

// Tells whether chip and detail are too wide for one line. Both heightForWidth and paintEvent ask
// this, which keeps the reserved height equal to what is drawn. With the text starting at 30, a
// chip of 100 and a detail of 80, the line needs 30 + 100 + 6 + 80 = 216 px: a width of 216 still
// fits, 215 moves the detail below.
bool FamilyButton::detailUnderChip(int width) const {
    if (m_chip == nullptr) {
        return false;
    }
    const qreal beside = textLeft() + m_chip->sizeHint().width() + partSpacing +
                         FigureText::width(m_detail, familyRowSmallFont());
    return beside > width;
}

int FamilyButton::heightForWidth(int width) const {
    const int chipHeight = m_chip != nullptr ? m_chip->sizeHint().height() : 0;
    // Stacked, the two heights add up with a line spacing between them; side by side, the taller
    // one counts. A chip of 16 and a detail of 13 take 16 + 3 + 13 = 32 px or 16 px.
    const int third = detailUnderChip(width) ? chipHeight + familyRowLineSpacing + detailHeight()
                                             : std::max(chipHeight, detailHeight());
    return std::max(iconHeight, thirdLineTop() + third);
}

QSize FamilyButton::sizeHint() const {
    // Only the name sets the preferred width. The chip and detail do not widen it, since they can
    // stack, and the height is the one that goes with this width.
    const int width =
        textLeft() + QFontMetrics(familyRowNameFont()).horizontalAdvance(BranchesTexts::name(m_node));
    return QSize(width, heightForWidth(width));
}

QSize FamilyButton::minimumSizeHint() const {
    return QSize(textLeft() + 40, sizeHint().height());
}

void FamilyButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    if (m_chip != nullptr) {
        // The button has no layout, so the chip is placed here by hand. It gets its natural width
        // or what is left after the indent, whichever is smaller, and never a negative one.
        const int available = std::max(0, width() - textLeft());
        const QSize hint = m_chip->sizeHint();
        m_chip->setGeometry(textLeft(), thirdLineTop(), std::min(hint.width(), available), hint.height());
    }
}

void FamilyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    if (isDown()) {
        // Set before the first drawing so that it dims all that is painted here; the chip is a
        // widget of its own and keeps its full opacity.
        painter.setOpacity(0.7);
    }
    const QColor accent = tokens.color(ColorRole::accent);
    const QColor muted = tokens.color(ColorRole::muted);
    const QRectF iconFrame(indent(), 0, iconWidth, iconHeight);
    IconTable::paint(painter,
                     QRectF(iconFrame.center().x() - familyRowSymbolSize / 2.0,
                            iconFrame.center().y() - familyRowSymbolSize / 2.0, familyRowSymbolSize,
                            familyRowSymbolSize),
                     symbol(), m_isCurrent ? accent : muted);

    const int left = textLeft();
    const int available = std::max(0, width() - left);
    const QFontMetrics nameMetrics(familyRowNameFont());
    int nameRoom = available;
    int badgeWidth = 0;
    if (m_isCurrent) {
        badgeWidth = QFontMetrics(familyRowBadgeFont()).horizontalAdvance(familyRowBadgeText()) + 1;
        // The badge's width and gap are taken off before the name is cut, so a long name gives way
        // and the badge stays whole: with 200 px available and a badge of 55, the name gets 200 -
        // 55 - 6 = 139.
        nameRoom = std::max(0, available - badgeWidth - partSpacing);
    }
    const QString name =
        elidedText(BranchesTexts::name(m_node), nameMetrics, nameRoom, Qt::ElideRight, TextCut::prose);
    painter.setFont(familyRowNameFont());
    painter.setPen(m_isCurrent ? accent : tokens.color(ColorRole::text));
    const QRect nameRect(left, 0, nameRoom, nameMetrics.height());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (m_isCurrent) {
        // Measured on the elided name, so the badge follows the visible text closely instead of
        // sitting at the right edge.
        const int badgeLeft = left + nameMetrics.horizontalAdvance(name) + partSpacing;
        painter.setFont(familyRowBadgeFont());
        painter.setPen(accent);
        painter.drawText(QRect(badgeLeft, 0, badgeWidth, nameMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, familyRowBadgeText());
    }
    int top = nameMetrics.height() + familyRowLineSpacing;
    // A node with a branch label gets a second line for its title; without one, the detail moves
    // up by that line, as thirdLineTop expects.
    if (m_node.branchLabel) {
        const QFontMetrics smallMetrics(familyRowSmallFont());
        painter.setFont(familyRowSmallFont());
        painter.setPen(muted);
        painter.drawText(QRect(left, top, available, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         elidedText(m_node.title, smallMetrics, available, Qt::ElideRight, TextCut::prose));
        top += smallMetrics.height() + familyRowLineSpacing;
    }
    int detailLeft = left;
    int lineHeight = detailHeight();
    if (m_chip != nullptr && detailUnderChip(width())) {
        top += m_chip->height() + familyRowLineSpacing;
    } else if (m_chip != nullptr) {
        // QRect::right() is the last pixel inside the chip, hence the + 1 before the spacing. The
        // chip's actual geometry is used, so a chip narrowed by resizeEvent leaves the rest to the
        // detail.
        detailLeft = m_chip->geometry().right() + 1 + partSpacing;
        lineHeight = std::max(lineHeight, m_chip->height());
    }
    // The pen still holds the colour of the name or badge when there was no title line, so it is
    // set again.
    painter.setPen(muted);
    const qreal detailRoom = std::max(0, width() - detailLeft);
    FigureText::draw(painter, QRectF(detailLeft, top, detailRoom, lineHeight),
                     FigureText::elided(m_detail, familyRowSmallFont(), detailRoom), familyRowSmallFont());
}

// ---- the row ----

FamilyRow::FamilyRow(const ConversationTree::Node& node, bool isCurrent, bool busy,
                     const CatalogStore& catalog, const QDateTime& now, QWidget* parent)
    : QWidget(parent)
    , m_node(node)
    , m_isCurrent(isCurrent)
    , m_main(new FamilyButton(node, isCurrent, catalog, now, this))
    , m_rename(new RenameButton(BranchesTexts::renameLabel(node), this))
    , m_control(new QWidget(this)) {
    setObjectName(QStringLiteral("branch-") + node.id);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_rename->setObjectName(QStringLiteral("branch-rename"));
    auto* control = new QHBoxLayout(m_control);
    control->setContentsMargins(0, 0, 0, 0);
    control->addWidget(m_rename, 0, Qt::AlignCenter);
    // The square has a fixed size, so swapping pencil and spinner does not shift or rewrap the
    // text beside it.
    m_control->setFixedSize(controlSide, controlSide);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    row->setSpacing(4);
    row->addWidget(m_main, 1, Qt::AlignVCenter);
    row->addWidget(m_control, 0, Qt::AlignVCenter);
    connect(m_main, &QAbstractButton::clicked, this, &FamilyRow::openRequested);
    connect(m_rename, &QAbstractButton::clicked, this, &FamilyRow::renameRequested);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    // m_rename is created above as a RenameButton, which makes this cast valid, here and in
    // setHovering.
    static_cast<RenameButton*>(m_rename)->setOpacity(pencilOpacity());
    // Comes last because a busy row adds its spinner to the layout of m_control, which must exist
    // by then.
    setBusy(busy);
}

void FamilyRow::setBusy(bool busy) {
    // Nothing to do when the state is unchanged, unless the row is busy and its spinner has yet to
    // be made. The spinner is created on first need, then only shown and hidden.
    if (busy == m_busy && (m_spinner != nullptr || !busy)) {
        return;
    }
    m_busy = busy;
    if (busy && m_spinner == nullptr) {
        m_spinner = new ActivityIndicator(16, m_control);
        m_control->layout()->addWidget(m_spinner);
        m_control->layout()->setAlignment(m_spinner, Qt::AlignCenter);
    }
    m_rename->setVisible(!busy);
    if (m_spinner != nullptr) {
        m_spinner->setVisible(busy);
    }
}

qreal FamilyRow::pencilOpacity() const {
    // The || binds before the ?:, so either hovering or being current gives the whole pencil.
    return m_hovering || m_isCurrent ? 1.0 : dimmedPencil;
}

QMenu* FamilyRow::makeMenu() {
    auto* menu = new QMenu(this);
    QAction* open = menu->addAction(QStringLiteral("Ouvrir"), this, &FamilyRow::openRequested);
    // The entry stays in the menu but is greyed out for the conversation already open.
    open->setEnabled(!m_isCurrent);
    menu->addAction(QStringLiteral("Nommer la branche…"), this, &FamilyRow::renameRequested);
    return menu;
}

void FamilyRow::paintEvent(QPaintEvent*) {
    // An idle row paints no background and lets its parent show through.
    if (!m_isCurrent && !m_hovering) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), familyRowRowRadius, familyRowRowRadius);
    painter.fillPath(shape,
                     DesignTokens::shared().color(m_isCurrent ? ColorRole::accentSoft : ColorRole::surface2));
}

void FamilyRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovering(true);
}

void FamilyRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovering(false);
}

void FamilyRow::setHovering(bool hovering) {
    if (hovering != m_hovering) {
        m_hovering = hovering;
        // The pencil's opacity and the background both depend on m_hovering, so both are refreshed
        // when it flips.
        static_cast<RenameButton*>(m_rename)->setOpacity(pencilOpacity());
        update();
    }
}

void FamilyRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    // popup returns at once, so the menu cannot be deleted here; it deletes itself on closing,
    // otherwise a menu would pile up under the row at each right click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace parlane
