/*
 * Builds and paints one clickable row for a past comparison. The constructor stacks the prompt
 * over a line of facts made by `buildFacts`, and all these children let the mouse through so that
 * the row acts as a single button. Its content is fixed at construction: a change of names or age
 * needs a new row. Only the current, hover and focus looks change later, each through a repaint in
 * `paintEvent`. The height follows the width through the layout, and both size hints go through
 * `heightForWidth`.
 */
#include "arena/ArenaHistoryRow.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "design/ChipLabel.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FigureLabel.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "design/TokenLabel.h"
#include "models/Format.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int paddingX = 10;
constexpr int paddingY = 2 + 6; // the label's own 2 px and the row's inset
constexpr qreal radius = 8;

const QFont& factFont() {
    // Built on the first call, not at program start, so the font isn't made before the application
    // object exists.
    static const QFont font = DesignTokens::uiFont(11.5, QFont::Medium);
    return font;
}

} // namespace

ArenaHistoryRow::ArenaHistoryRow(const ArenaHistoryItem& item, const CatalogStore& catalog,
                                 const QDateTime& now, QWidget* parent)
    : QAbstractButton(parent)
    , m_item(item)
    , m_prompt(new ElidedLabel(item.prompt, 2, this)) {
    setObjectName(QStringLiteral("arena-history-row"));
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab only: a click doesn't move the focus here.
    setFocusPolicy(Qt::TabFocus);
    // The height is fixed at what `sizeHint` gives, so a tall list doesn't stretch its rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A button's children would inherit its button roles and draw in the button-text colour: the
    // labels keep their own.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setAccessibleName(accessibilityText(item, catalog));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    layout->setSpacing(5);
    m_prompt->setFont(DesignTokens::uiFont(13));
    // Without this the label would be the widget under the pointer, and not the button.
    m_prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_prompt);
    m_facts = buildFacts(catalog, now);
    layout->addWidget(m_facts);
    // The colours are read anew at each paint, so a repaint is enough when the tokens change.
    // `qOverload<>` picks the `update` that takes no arguments.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

// Lays out marks, age, cost and preferred model from left to right. The last three appear only
// when the item has a value for them, and a missing one leaves no gap.
QWidget* ArenaHistoryRow::buildFacts(const CatalogStore& catalog, const QDateTime& now) {
    auto* facts = new QWidget(this);
    facts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(facts);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* marks = new QHBoxLayout;
    marks->setSpacing(3);
    // `mid` stops at the list's end: eight ids give the first six, three ids give all three.
    for (const QString& id : m_item.modelIds.mid(0, maxMarks)) {
        const ModelIdentity identity = CatalogIdentity::identity(catalog, id, false);
        auto* mark = new ModelMark(identity.logo, identity.creatorName, 14, false, false, facts);
        // Kept on the mark so that `markIds` can read it back.
        mark->setProperty("modelId", id);
        PlainText::setToolTip(mark, identity.name);
        marks->addWidget(mark);
    }
    row->addLayout(marks);
    if (m_item.createdAt) {
        auto* age = new TokenLabel(ColorRole::muted, factFont(), facts);
        age->setObjectName(QStringLiteral("arena-history-age"));
        age->setPlainText(Format::relative(*m_item.createdAt, now));
        row->addWidget(age);
    }
    if (m_item.cost) {
        auto* cost = new FigureLabel(factFont(), ColorRole::muted, facts);
        cost->setObjectName(QStringLiteral("arena-history-cost"));
        cost->setText(Format::cost(m_item.cost, 4));
        row->addWidget(cost);
    }
    if (m_item.preferredModel) {
        auto* preferred = new ChipLabel(QStringLiteral("trophy.fill"),
                                        catalog.displayName(m_item.preferredModel), false, facts);
        preferred->setObjectName(QStringLiteral("arena-history-preferred"));
        preferred->setTextFont(factFont());
        preferred->setTextColor(ColorRole::accent);
        preferred->setSymbolColor(ColorRole::accent);
        row->addWidget(preferred);
    }
    // Takes the spare width, keeping the facts together on the left.
    row->addStretch(1);
    return facts;
}

// Names are not cut at `maxMarks`, unlike the marks. The prompt "Hi" with models A and B reads
// "Hi, A, B".
QString ArenaHistoryRow::accessibilityText(const ArenaHistoryItem& item, const CatalogStore& catalog) {
    QStringList names;
    for (const QString& id : item.modelIds) {
        names.append(CatalogIdentity::identity(catalog, id, false).name);
    }
    return item.prompt + QStringLiteral(", ") + names.join(QStringLiteral(", "));
}

QStringList ArenaHistoryRow::markIds() const {
    QStringList ids;
    // `findChildren` walks children in the order they were created, which here is the order of the
    // item's ids.
    for (const ModelMark* mark : m_facts->findChildren<ModelMark*>()) {
        ids.append(mark->property("modelId").toString());
    }
    return ids;
}

void ArenaHistoryRow::setCurrent(bool current) {
    if (m_current != current) {
        m_current = current;
        update();
    }
}

QSize ArenaHistoryRow::sizeHint() const {
    // The height is worked out for the width the row has now, or for 480 px while it has none.
    return QSize(QAbstractButton::sizeHint().width(), heightForWidth(width() > 0 ? width() : 480));
}

QSize ArenaHistoryRow::minimumSizeHint() const {
    // A least width of 0 lets the list narrow the row freely instead of being widened by a long
    // prompt; the height still has to be respected.
    return QSize(0, heightForWidth(width() > 0 ? width() : 480));
}

int ArenaHistoryRow::heightForWidth(int width) const {
    // Relies on the layout that the constructor installs.
    return layout()->totalHeightForWidth(width);
}

void ArenaHistoryRow::enterEvent(QEnterEvent* event) {
    // Noted even while the row is disabled; `paintEvent` tests `isEnabled` itself, so the hover
    // look returns if the row is enabled again under the pointer.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ArenaHistoryRow::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ArenaHistoryRow::paintEvent(QPaintEvent*) {
    const bool hovered = m_hovered && isEnabled();
    // A row at rest draws nothing, leaving what lies behind it visible.
    if (!m_current && !hovered && !hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    QPainterPath shape;
    // Drawn half a pixel in, which keeps most of the outline's outer half inside the widget: a 300
    // × 60 row gets a 299 × 59 shape.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (m_current || hovered) {
        // The current row keeps its accent under the pointer.
        painter.fillPath(shape, tokens.color(m_current ? ColorRole::accentSoft : ColorRole::surface2));
    }
    // The window carries this attribute once the focus has been moved by keyboard, so the ring
    // stays away from people using the mouse.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
        painter.drawPath(shape);
    }
}

} // namespace parlane
