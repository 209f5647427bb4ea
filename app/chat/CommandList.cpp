/*
 * Shows composer commands as a list with section headers, one highlighted row, a text for the
 * empty case and a key hint in the lower right corner. setItems replaces the entries, and the
 * model, the delegate and the height computation all read that one list back from the widget.
 * Headers are not rows: the delegate draws each inside the first row of its section, so a row
 * number is also an index into the entries. The highlight is a number set from outside, separate
 * from the view's own selection, and a click is only reported through a signal.
 */
#include "chat/CommandList.h"

#include "design/DesignTokens.h"
#include "design/FloatSurface.h"
#include "design/IconTable.h"
#include "design/ModelIdentity.h"
#include "design/ModelMark.h"
#include "design/RouteBadge.h"
#include "design/SectionCaption.h"
#include "design/TextElision.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int listPadding = 6;
// Added to the list padding at the foot, which gives 6 + 16 = 22 px for the hint, a label that
// lies outside the layout.
constexpr int hintRoom = 16;
constexpr int rowSpacing = 1;
constexpr int headerHeight = 13;
constexpr int headerBelow = 2;
constexpr int firstHeaderAbove = 4;
constexpr int laterHeaderAbove = 9;
constexpr int rowPaddingX = 8;
constexpr int iconFrame = 20;
constexpr int itemSpacing = 9;
constexpr qreal rowRadius = 8;

QFont headerFont() {
    QFont font = DesignTokens::uiFont(10.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

// Wraps the widget's entries without copying them. It supplies only text; the delegate takes
// everything it paints from the entry itself.
class CommandList::Model : public QAbstractListModel {
public:
    explicit Model(CommandList& list)
        : QAbstractListModel(&list)
        , m_list(list) {}
    int rowCount(const QModelIndex& parent) const override {
        // The list is flat, so a row has no children.
        return parent.isValid() ? 0 : int(m_list.items().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_list.items().size()) {
            return {};
        }
        const ComposerCommand& item = m_list.items()[index.row()];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            return item.subtitle.isEmpty() ? item.title : item.title + QStringLiteral(", ") + item.subtitle;
        }
        return {};
    }
    // Makes the view drop its indexes and measured rows and ask for them again; no difference
    // between the old and new entries is worked out.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    CommandList& m_list;
};

// Draws header, highlight and entry itself. sizeHint and paint must count the same header room and
// row spacing, or the parts of a row would no longer fill the height it was given.
class CommandList::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(CommandList& list)
        : QStyledItemDelegate(&list)
        , m_list(list) {}

    // Height a header adds to its row: 4 + 13 + 2 = 19 px for the first row, 9 + 13 + 2 = 24 px
    // for a later section, whose larger gap sets it off from the rows above.
    static int headerRoom(int index) {
        return (index == 0 ? firstHeaderAbove : laterHeaderAbove) + headerHeight + headerBelow;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int row = index.row();
        // The width can stay 0 because a vertical list view stretches its rows to the viewport.
        return QSize(0, rowHeight + rowSpacing + (m_list.startsSection(row) ? headerRoom(row) : 0));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        if (row < 0 || row >= m_list.items().size()) {
            return;
        }
        const ComposerCommand& item = m_list.items()[row];
        const DesignTokens& tokens = DesignTokens::shared();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The pixel taken off the bottom is the gap to the next row, which the highlight must not
        // fill.
        QRectF area = QRectF(option.rect).adjusted(0, 0, 0, -rowSpacing);
        if (m_list.startsSection(row)) {
            const qreal top = area.top() + (row == 0 ? firstHeaderAbove : laterHeaderAbove);
            painter->setFont(headerFont());
            painter->setPen(tokens.color(ColorRole::muted));
            painter->drawText(
                QRectF(area.left() + rowPaddingX, top, area.width() - 2 * rowPaddingX, headerHeight),
                Qt::AlignLeft | Qt::AlignVCenter, ComposerCommand::sectionTitle(item.kind).toUpper());
            area.setTop(area.top() + headerRoom(row));
        }
        // Measured up from the bottom, so the highlight covers the entry and leaves out a header
        // above it.
        const QRectF rowRect(area.left(), area.bottom() - rowHeight, area.width(), rowHeight);
        if (row == m_list.selected()) {
            QPainterPath shape;
            shape.addRoundedRect(rowRect, rowRadius, rowRadius);
            painter->fillPath(shape, tokens.color(ColorRole::accentSoft));
        }
        paintRow(*painter, rowRect.adjusted(rowPaddingX, 0, -rowPaddingX, 0), item);
        painter->restore();
    }

private:
    // Lays the row out from both ends: the on/off mark takes its room at the right first, then
    // icon, title, badge and subtitle share the rest from the left.
    static void paintRow(QPainter& painter, const QRectF& rect, const ComposerCommand& item) {
        const DesignTokens& tokens = DesignTokens::shared();
        const qreal centreY = rect.center().y();
        const QRectF icon(rect.left(), centreY - iconFrame / 2.0, iconFrame, iconFrame);
        if (item.model) {
            const ModelIdentity identity(*item.model, false);
            ModelMark::paint(painter, icon, 16, identity.logo, identity.creatorName, false);
        } else {
            // Centred in the same 20 px frame a model's mark fills, so titles line up across both
            // kinds of entry.
            IconTable::paint(painter, QRectF(icon.center().x() - 6, centreY - 6, 12, 12), item.systemImage,
                             tokens.color(ColorRole::text2));
        }
        qreal right = rect.right();
        // Three cases: unset draws no mark and reserves no room, while true and false draw a
        // filled or a faint hollow circle and move the right limit in by 16 px.
        if (item.isOn) {
            const QRectF mark(right - 12, centreY - 6, 12, 12);
            if (*item.isOn) {
                IconTable::paint(painter, mark, QStringLiteral("checkmark.circle.fill"),
                                 tokens.color(ColorRole::accent));
            } else {
                QColor muted = tokens.color(ColorRole::muted);
                muted.setAlphaF(muted.alphaF() * 0.6);
                IconTable::paint(painter, mark, QStringLiteral("circle"), muted);
            }
            right -= 12 + 4;
        }
        qreal x = icon.right() + itemSpacing;
        const QFont titleFont = DesignTokens::uiFont(13);
        const QFontMetricsF titleMetrics(titleFont);
        const qreal available = std::max<qreal>(0, right - x);
        // The title gets at most 70 % of the room, so a long one still leaves some for what
        // follows: of 300 px it may take 210.
        const QString title = elidedText(item.title, titleMetrics, available * 0.7);
        painter.setFont(titleFont);
        painter.setPen(tokens.color(ColorRole::text));
        const qreal titleWidth = titleMetrics.horizontalAdvance(title);
        painter.drawText(QRectF(x, rect.top(), titleWidth + 1, rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, title);
        x += titleWidth + itemSpacing;
        if (item.model) {
            const QSizeF badge = RouteBadge::sizeFor(item.model->route);
            // A badge that does not fit is left out whole rather than cut, and the subtitle then
            // starts in its place.
            if (!badge.isEmpty() && x + badge.width() < right) {
                RouteBadge::paint(painter, QRectF(QPointF(x, centreY - badge.height() / 2), badge),
                                  item.model->route);
                x += badge.width() + itemSpacing;
            }
        }
        const QFont subtitleFont = DesignTokens::uiFont(11);
        painter.setFont(subtitleFont);
        painter.setPen(tokens.color(ColorRole::muted));
        // Keeps 4 px clear before the right limit. The lower bound of 0 covers a title and badge
        // that have used up the room, where the difference would be negative.
        const QString subtitle = elidedText(item.subtitle, subtitleFont, std::max<qreal>(0, right - 4 - x));
        painter.drawText(QRectF(x, rect.top(), std::max<qreal>(0, right - 4 - x), rect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    }

    CommandList& m_list;
};

CommandList::CommandList(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("command-list"));
    // As tall as its entries (at most 300 px of them), never taller.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_surface = new FloatSurface(FloatSurface::Style{14, ColorRole::border, 1, true}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_surface);

    auto* column = new QVBoxLayout(m_surface);
    const QMargins shadow = FloatSurface::shadowMargins(true);
    // The entries keep inside the shadow's margins; placeHint subtracts the same margins, so the
    // two must change together.
    column->setContentsMargins(shadow +
                               QMargins(listPadding, listPadding, listPadding, listPadding + hintRoom));
    column->setSpacing(0);

    m_model = new Model(*this);
    m_view = new QListView(m_surface);
    m_view->setObjectName(QStringLiteral("command-items"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new Delegate(*this));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view neither selects nor takes keyboard focus: keys stay with the widget that has it,
    // and the highlight moves only through setSelected.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    // Rows that open a section are taller, so the height of one row cannot stand for the others.
    m_view->setUniformItemSizes(false);
    m_view->setMouseTracking(true);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            emit activated(index.row());
        }
    });
    column->addWidget(m_view);

    m_empty = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(13), m_surface);
    m_empty->setObjectName(QStringLiteral("command-list-empty"));
    m_empty->setContentsMargins(12, 12, 12, 12);
    column->addWidget(m_empty);

    m_hint = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(9.5), m_surface);
    m_hint->setPlainText(hintText());
    m_hint->setContentsMargins(10, 5, 10, 5);
    m_hint->adjustSize();
    // The hint lies over the surface, so clicks on it have to pass through to what is beneath.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Starts in the empty state, which also gives the view its height and the hint its first
    // position.
    setItems({}, false);
}

CommandList::~CommandList() = default;

QString CommandList::hintText() {
    return QStringLiteral("↑↓ choisir · ⏎ valider · esc fermer");
}

QString CommandList::emptyText() const {
    return m_mention ? QStringLiteral("Aucun modèle ne correspond.")
                     : QStringLiteral("Aucune commande ne correspond.");
}

QWidget* CommandList::emptyLabel() const {
    return m_empty;
}

// Compares neighbours only and sorts nothing: kinds A, A, B start sections at rows 0 and 2, and an
// A after that B would get a header again. An index out of range starts none.
bool CommandList::startsSection(int index) const {
    if (index < 0 || index >= m_items.size()) {
        return false;
    }
    return index == 0 || m_items[index - 1].kind != m_items[index].kind;
}

void CommandList::setItems(QList<ComposerCommand> items, bool mention) {
    m_items = std::move(items);
    m_mention = mention;
    setAccessibleName(mention ? QStringLiteral("Modèles") : QStringLiteral("Commandes"));
    m_empty->setPlainText(emptyText());
    // Comes after the new entries are stored, as does the height below, since both read them
    // through the model. Just one of the view and the empty label is then shown.
    m_model->reset();
    setShown(m_view, !m_items.isEmpty());
    setShown(m_empty, m_items.isEmpty());
    refreshHeight();
}

void CommandList::setSelected(int index) {
    if (index == m_selected) {
        return;
    }
    m_selected = index;
    // Repaints all visible rows, since both the old and the new highlighted row change. An index
    // outside the list matches no row and so highlights nothing.
    m_view->viewport()->update();
    if (index >= 0 && index < m_items.size()) {
        m_view->scrollTo(m_model->index(index), QAbstractItemView::EnsureVisible);
    }
}

// Adds up the delegate's row heights, headers included, and lets the view scroll beyond the
// maximum. Three entries in two sections give 3 × (rowHeight + 1) + 19 + 24 px.
void CommandList::refreshHeight() {
    int content = 0;
    for (int row = 0; row < m_items.size(); ++row) {
        content += m_view->itemDelegate()->sizeHint(QStyleOptionViewItem(), m_model->index(row)).height();
    }
    m_view->setFixedHeight(std::min(content, maximumListHeight));
    // Tells the layout around this widget that its preferred height has changed.
    updateGeometry();
    placeHint();
}

// The hint is in no layout, so it is moved by hand whenever the entries or the widget's size
// change, and raised to stay above the view and the empty label.
void CommandList::placeHint() {
    const QMargins shadow = FloatSurface::shadowMargins(true);
    m_hint->adjustSize();
    m_hint->move(width() - shadow.right() - m_hint->width(), height() - shadow.bottom() - m_hint->height());
    m_hint->raise();
}

void CommandList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeHint();
}

} // namespace parlane
