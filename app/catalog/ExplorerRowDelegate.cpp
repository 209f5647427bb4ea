/*
 * Lays out, paints and hit-tests the explorer's rows without keeping any geometry: the frames are
 * computed again from the row's rectangle at each paint, click or tooltip. Painting, the tooltips
 * and modelCellText share layoutModelCell, and painting, clicks and tooltips share toggleRects, so
 * what reacts is where it was drawn. The model and its flags come from ExplorerListModel, and a
 * short-lived ExplorerRow turns them into texts and states. Clicks leave as signals; nothing here
 * changes the catalogue. The footnote row takes its own path through sizing, painting and events,
 * since it has no model behind it.
 */
#include "catalog/ExplorerRowDelegate.h"

#include "catalog/ExplorerColumns.h"
#include "catalog/ExplorerListModel.h"
#include "design/CapabilityGlyphs.h"
#include "design/CatalogNotice.h"
#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/ModelIdentity.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "design/RouteBadge.h"
#include "design/StaticTextCache.h"
#include "design/Tag.h"
#include "design/TextElision.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal kMarkSize = 18;
constexpr qreal kCellSpacing = 10;
constexpr qreal kSeparatorStart = 54;
constexpr qreal kEyeSize = 12;
constexpr qreal kToggleSymbol = 14;
// The least width a name keeps (or its whole width when shorter) before the status element gives way.
constexpr qreal kNameFloor = 96;

// Asks the shared tokens at each call, so a repaint after a change of colours picks up the new
// ones.
QColor role(ColorRole colorRole) {
    return DesignTokens::shared().color(colorRole);
}

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 with a
// factor of 0.6 ends at 0.3.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

const QFont& nameFont() {
    return DesignTokens::font(FontRole::bodyMedium);
}

const QFont& figureFont() {
    return DesignTokens::font(FontRole::callout);
}

const QFont& statusFont() {
    static const QFont font = DesignTokens::uiFont(10.5, QFont::Medium);
    return font;
}

const QFont& footnoteFont() {
    return DesignTokens::font(FontRole::label);
}

// One badge of the model cell after the name, with its width.
struct Badge {
    enum class Kind { route, tag, notice, status, eye };
    Kind kind;
    // The route name for route and notice, the words shown for tag and status, empty for the eye.
    QString text;
    // Left unset for route and notice, whose painters are not given a colour.
    QColor color;
    qreal width = 0;
    qreal height = 0;
};

// The order of the appends is the order on screen: route, default tag, kind tag, status or notice,
// eye. Sizes are measured here with the same helpers and fonts that paint the badges later, so a
// change of font in one place has to be made in the other.
QList<Badge> badgesOf(const ExplorerRow& row) {
    const AIModel& model = row.model();
    QList<Badge> badges;
    if (RouteBadge::isShown(model.route)) {
        const QSizeF size = RouteBadge::sizeFor(model.route);
        badges.append({Badge::Kind::route, model.route, {}, size.width(), size.height()});
    }
    const auto addTag = [&](const QString& text, ColorRole color) {
        const QSizeF size = Tag::sizeFor(text);
        badges.append({Badge::Kind::tag, text, role(color), size.width(), size.height()});
    };
    if (row.showsDefaultTag()) {
        addTag(QStringLiteral("défaut"), ColorRole::accent);
    }
    if (const std::optional<QString> kind = row.kindTag()) {
        addTag(*kind, ColorRole::text2);
    }
    const ExplorerRow::StatusElement status = row.statusElement();
    if (status.kind == ExplorerRow::StatusElement::Kind::catalogNotice) {
        // Compact, for the OpenRouter catalogue whatever the model's own route.
        const QString route = QStringLiteral("openrouter");
        const QSizeF size = CatalogNotice::sizeFor(true, route);
        badges.append({Badge::Kind::notice, route, {}, size.width(), size.height()});
    } else if (status.kind == ExplorerRow::StatusElement::Kind::text) {
        const QSizeF size = StaticTextCache::size(status.text, statusFont());
        badges.append({Badge::Kind::status, status.text, role(status.color), size.width(), size.height()});
    }
    if (model.hidden) {
        badges.append({Badge::Kind::eye, {}, role(ColorRole::muted), kEyeSize, kEyeSize});
    }
    return badges;
}

// Where the model cell's parts go: the mark, the name (elided) and the badges after it, which keep
// their width while the name gives way.
struct ModelCellLayout {
    QRectF mark;
    QString name;
    QRectF nameFrame;
    QList<std::pair<Badge, QRectF>> badges;
};

// Counts a gap before every badge, the first included, so the sum covers the space after the name
// too. Widths 40 and 12 give 10 + 40 + 10 + 12 = 72, and no badges give 0.
qreal widthOf(const QList<Badge>& badges) {
    qreal width = 0;
    for (const Badge& badge : badges) {
        width += kCellSpacing + badge.width;
    }
    return width;
}

// Works from left to right, but reserves the badges' width before the name gets its share. The
// name frame and the badge frames are centred on the cell's middle line by their own heights.
ModelCellLayout layoutModelCell(const QRectF& cell, const ExplorerRow& row) {
    ModelCellLayout layout;
    const qreal centreY = cell.center().y();
    layout.mark = QRectF(cell.left(), centreY - kMarkSize / 2, kMarkSize, kMarkSize);
    qreal x = cell.left() + kMarkSize + kCellSpacing;
    QList<Badge> badges = badgesOf(row);
    qreal trailing = widthOf(badges);
    // Badges keep their width and the name gives way, but not down to a letter or two: in a narrow
    // window the status element (the widest badge, also told by the row's dimming and spoken label)
    // leaves first.
    const QString& displayName = row.model().displayName;
    const qreal naturalWidth = StaticTextCache::size(displayName, nameFont()).width();
    // Example: in a cell 300 wide, 272 remain after the mark and its gap. A tag of 60 and a status
    // of 120 take 200 with their gaps, which leaves 72 for a name 150 wide. That is below min(96,
    // 150), so the status goes, trailing falls to 70 and the name has 202. A name only 50 wide
    // would have kept the status, as 72 is enough for it.
    if (cell.right() - x - trailing < std::min(kNameFloor, naturalWidth)) {
        badges.removeIf([](const Badge& badge) {
            return badge.kind == Badge::Kind::notice || badge.kind == Badge::Kind::status;
        });
        trailing = widthOf(badges);
    }
    // Clamped because the remaining badges alone can be wider than the cell. The name then gets no
    // width and the badges are still placed, running past the cell's right edge.
    const qreal nameRoom = std::max<qreal>(0, cell.right() - x - trailing);
    // Only a name that does not fit is shaped again to be cut; the others come from the text cache.
    // A long name is cut with its full text in the row's tooltip (modelCellTip).
    layout.name = naturalWidth <= nameRoom
                      ? displayName
                      : elidedText(displayName, nameFont(), nameRoom, Qt::ElideRight, TextCut::prose);
    // Measured again because a cut name is narrower than the natural width, and the badges follow
    // the text as drawn, not the room it was offered.
    const QSizeF nameSize = StaticTextCache::size(layout.name, nameFont());
    const qreal nameWidth = std::min(nameSize.width(), nameRoom);
    // The frame is one unit wider than the name, but x advances by nameWidth alone, so the extra
    // unit does not shift the badges.
    layout.nameFrame = QRectF(x, centreY - nameSize.height() / 2, nameWidth + 1, nameSize.height());
    x += nameWidth;
    for (const Badge& badge : badges) {
        x += kCellSpacing;
        layout.badges.append({badge, QRectF(x, centreY - badge.height / 2, badge.width, badge.height)});
        x += badge.width;
    }
    return layout;
}

// Expects the painter's opacity to be set already; it changes the pen and leaves restoring it to
// paint().
void paintModelCell(QPainter& painter, const QRectF& cell, const ExplorerRow& row) {
    const ModelIdentity identity(row.model(), false);
    const ModelCellLayout layout = layoutModelCell(cell, row);
    ModelMark::paint(painter, layout.mark, kMarkSize, identity.logo, identity.creatorName, false);
    painter.setPen(role(ColorRole::text));
    StaticTextCache::draw(painter, layout.nameFrame, layout.name, nameFont());
    for (const auto& [badge, frame] : layout.badges) {
        switch (badge.kind) {
        case Badge::Kind::route:
            RouteBadge::paint(painter, frame, badge.text);
            break;
        case Badge::Kind::tag:
            Tag::paint(painter, frame, badge.text, badge.color);
            break;
        case Badge::Kind::notice:
            CatalogNotice::paint(painter, frame, true, badge.text);
            break;
        case Badge::Kind::status:
            painter.setPen(badge.color);
            StaticTextCache::draw(painter, frame.adjusted(0, 0, 1, 0), badge.text, statusFont());
            break;
        case Badge::Kind::eye:
            IconTable::paint(painter, frame, QStringLiteral("eye.slash"), badge.color);
            break;
        }
    }
}

// The tooltip of the model cell at `point`: the whole name over a cut one, "Masqué du sélecteur" over
// the hidden eye; with the frame it stands for.
std::optional<std::pair<QString, QRectF>> modelCellTip(const ExplorerRow& row, const QRectF& rect,
                                                       const QPointF& point) {
    // Same cell and same layout as the painting, so a badge that gave way has no frame here and
    // the eye is found where it was moved to.
    const ModelCellLayout layout = layoutModelCell(ExplorerColumns::grid(rect)[ExplorerColumns::model], row);
    // The layout keeps the full name when it fits, so a difference between the two strings means
    // that it was cut.
    if (layout.nameFrame.contains(point) && layout.name != row.model().displayName) {
        return std::pair(row.model().displayName, layout.nameFrame);
    }
    for (const auto& [badge, frame] : layout.badges) {
        if (badge.kind == Badge::Kind::eye && frame.contains(point)) {
            return std::pair(QStringLiteral("Masqué du sélecteur"), frame);
        }
    }
    return std::nullopt;
}

// Elides to the cell's width first, then aligns to the right, so the figures of a column end on
// the same edge.
void paintFigure(QPainter& painter, const QRectF& cell, const QString& text) {
    painter.setPen(role(ColorRole::text2));
    const QString shown = FigureText::elided(text, figureFont(), cell.width());
    FigureText::draw(painter, cell, shown, figureFont(), Qt::AlignRight);
}

// Pairs toggles and frames by index: the order of ExplorerRow::toggles() and that of toggleRects()
// must stay the same, and there must not be more toggles than the three frames.
void paintToggles(QPainter& painter, const QRectF& rect, const ExplorerRow& row, bool hovering) {
    const QList<RowToggle> toggles = row.toggles(hovering);
    const auto frames = ExplorerRowDelegate::toggleRects(rect);
    for (qsizetype i = 0; i < toggles.size(); ++i) {
        const RowToggle& toggle = toggles[i];
        if (!toggle.visible) {
            continue;
        }
        QColor color = role(toggle.on ? ColorRole::accent : ColorRole::muted);
        if (!toggle.enabled) {
            // This multiplies with the row's opacity: on a row dimmed to 0.55, an opaque colour
            // ends at 0.4 × 0.55 = 0.22.
            color = withAlpha(color, 0.4);
        }
        const QRectF frame = frames[size_t(i)];
        const QRectF symbol(frame.center().x() - kToggleSymbol / 2, frame.center().y() - kToggleSymbol / 2,
                            kToggleSymbol, kToggleSymbol);
        IconTable::paint(painter, symbol, toggle.systemImage, color);
    }
}

// Null when the index is invalid or belongs to another model class, such as a proxy placed in
// between. Callers test for it before they use the list.
const ExplorerListModel* listOf(const QModelIndex& index) {
    return qobject_cast<const ExplorerListModel*>(index.model());
}

} // namespace

// Signals real changes only, so setting the same value again does not make the view lay its rows
// out once more.
void ExplorerRowDelegate::setFootnoteBottom(int bottom) {
    if (m_footnoteBottom != bottom) {
        m_footnoteBottom = bottom;
        emit footnoteResized();
    }
}

// Wraps the text in a box tall enough not to limit it, then rounds the height up so that the last
// line is not cut. At a width of 600 the text has 552; a text 30.2 high gives 14 + 31 + 20 = 65
// with a bottom space of 20. The lower bound of 1 keeps the box valid in a list narrower than the
// two insets.
int ExplorerRowDelegate::footnoteHeight(int width) const {
    const qreal textWidth = std::max(1, width - 2 * footnoteInset);
    const QRectF bounds = QFontMetricsF(footnoteFont())
                              .boundingRect(QRectF(0, 0, textWidth, 10'000), Qt::TextWordWrap,
                                            ExplorerListModel::footnoteText());
    return footnoteTop + int(std::ceil(bounds.height())) + m_footnoteBottom;
}

// Runs the painting's layout without a painter. The status counts as shown when its badge, notice
// or text, survived the narrowing in layoutModelCell.
ExplorerRowDelegate::ModelCellText ExplorerRowDelegate::modelCellText(const ExplorerRow& row,
                                                                      const QRectF& rowFrame) {
    const ModelCellLayout layout =
        layoutModelCell(ExplorerColumns::grid(rowFrame)[ExplorerColumns::model], row);
    ModelCellText text{layout.name};
    for (const auto& [badge, frame] : layout.badges) {
        text.statusShown =
            text.statusShown || badge.kind == Badge::Kind::notice || badge.kind == Badge::Kind::status;
    }
    return text;
}

// Places the frames from the right edge of the actions column, last toggle first. With the edge at
// 300, the favourite spans 276 to 300, the dock 250 to 274 and the comparison 224 to 248. The gap
// of 2 keeps the frames apart, so a point falls in one of them at most.
std::array<QRectF, 3> ExplorerRowDelegate::toggleRects(const QRectF& row) {
    const QRectF column = ExplorerColumns::grid(row)[ExplorerColumns::actions];
    std::array<QRectF, 3> frames;
    qreal right = column.right();
    for (int i = 2; i >= 0; --i) {
        frames[size_t(i)] =
            QRectF(right - toggleSide, column.center().y() - toggleSide / 2.0, toggleSide, toggleSide);
        right -= toggleSide + toggleSpacing;
    }
    return frames;
}

QSize ExplorerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.data(ExplorerListModel::FootnoteRole).toBool()) {
        // The footnote wraps, so its height depends on the width it really gets: the viewport's
        // when the option names a view, else that of the option's rectangle.
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const int width = view ? view->viewport()->width() : option.rect.width();
        return QSize(width, footnoteHeight(width));
    }
    // The view scrolls sideways rather than squeeze a row below the grid's least width.
    return QSize(std::max(option.rect.width(), ExplorerColumns::leastRowWidth()), rowHeight);
}

void ExplorerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const ExplorerListModel* list = listOf(index);
    // Leaves before save(), which keeps save() and restore() paired.
    if (list == nullptr) {
        return;
    }
    // paintRow changes the pen and the opacity; without the restore, the dimming of a hidden row
    // would carry over to the next one painted.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (list->isFootnote(index.row())) {
        paintFootnote(*painter, QRectF(option.rect));
    } else if (const AIModel* model = list->modelAt(index.row())) {
        paintRow(*painter, option, ExplorerRow(*model, list->flagsAt(index.row())));
    }
    painter->restore();
}

void ExplorerRowDelegate::paintRow(QPainter& painter, const QStyleOptionViewItem& option,
                                   const ExplorerRow& row) const {
    const QRectF rect(option.rect);
    const bool hovering = option.state.testFlag(QStyle::State_MouseOver);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    // The comparison's fill takes precedence over the one for pointer or focus. The focus outline
    // below is drawn in either case, so a compared row still shows where the keyboard is.
    if (row.flags().compared) {
        painter.fillRect(rect, role(ColorRole::accentSoft));
    } else if (hovering || focused) {
        painter.fillRect(rect, withAlpha(role(ColorRole::surface2), 0.6));
    }
    if (focused) {
        // The keyboard's row: an outline inside the row.
        painter.setPen(QPen(withAlpha(role(ColorRole::accent), 0.6), 1));
        painter.drawRoundedRect(rect.adjusted(4.5, 2.5, -4.5, -2.5), 6, 6);
    }
    painter.fillRect(
        QRectF(rect.left() + kSeparatorStart, rect.bottom() + 1 - 1, rect.width() - kSeparatorStart, 1),
        withAlpha(role(ColorRole::border), 0.7));

    // Set after the background, the outline and the separator, so that these keep their strength
    // and only the row's contents dim. It stays in force until paint() restores the painter.
    painter.setOpacity(row.opacity());
    const auto cells = ExplorerColumns::grid(rect);
    paintModelCell(painter, cells[ExplorerColumns::model], row);
    const QStringList capabilities =
        CapabilityGlyphs::shownCapabilities(row.model(), ExplorerRow::glyphLimit);
    // Only the height matters here: it centres the glyphs vertically, and they start at the cell's
    // left edge.
    const QSizeF glyphs = CapabilityGlyphs::sizeFor(capabilities.size());
    const QRectF capabilityCell = cells[ExplorerColumns::capabilities];
    CapabilityGlyphs::paint(painter,
                            QPointF(capabilityCell.left(), capabilityCell.center().y() - glyphs.height() / 2),
                            capabilities, {});
    paintFigure(painter, cells[ExplorerColumns::context], row.contextText());
    paintFigure(painter, cells[ExplorerColumns::inputPrice], row.inputPriceText());
    paintFigure(painter, cells[ExplorerColumns::outputPrice], row.outputPriceText());
    paintToggles(painter, rect, row, hovering);
}

void ExplorerRowDelegate::paintFootnote(QPainter& painter, const QRectF& rect) const {
    painter.setPen(role(ColorRole::muted));
    painter.setFont(footnoteFont());
    // The same insets, font and wrapping as in footnoteHeight(). If they differ, the reserved
    // height no longer fits the text.
    const QRectF text = rect.adjusted(footnoteInset, footnoteTop, -footnoteInset, -m_footnoteBottom);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     ExplorerListModel::footnoteText());
}

// Returning true tells the view that the event is used up. Outside the actions column that happens
// for a left click alone, and presses return false; inside the column presses and releases are all
// consumed, whether they hit a toggle or not.
bool ExplorerRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    // The second press of a double click arrives as its own event type and has to be treated like
    // the first.
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const ExplorerListModel* list = listOf(index);
    if ((!press && !release) || list == nullptr || list->isFootnote(index.row())) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QRectF rect(option.rect);
    const QRectF actions = ExplorerColumns::grid(rect)[ExplorerColumns::actions];
    // The view reports a release over the row it was pressed on: the row's click.
    const bool click = release && mouse->button() == Qt::LeftButton;
    if (!actions.contains(mouse->position())) {
        if (click) {
            emit rowClicked(index);
        }
        return click;
    }
    // The actions column is not part of the row's open button: a click there never opens the row,
    // and a toggle that does not show takes none.
    if (click) {
        const ExplorerRow row(*list->modelAt(index.row()), list->flagsAt(index.row()));
        // Asked as if hovering, since the pointer is in the row. Toggles that are off count as
        // visible, and only the dock toggle of a model not usable for chat remains hidden.
        const QList<RowToggle> toggles = row.toggles(true);
        const auto frames = toggleRects(rect);
        for (qsizetype i = 0; i < toggles.size(); ++i) {
            // A disabled toggle is skipped without a signal, yet the click is still consumed
            // below.
            if (frames[size_t(i)].contains(mouse->position()) && toggles[i].visible && toggles[i].enabled) {
                emit toggleClicked(index, toggles[i].kind);
            }
        }
    }
    return true;
}

// Looks for a toggle first, then for a cut name or the eye. It returns true even when nothing is
// found, so the base class shows no tooltip of its own for a model row.
bool ExplorerRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    const ExplorerListModel* list = listOf(index);
    if (list == nullptr || list->isFootnote(index.row()) || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const ExplorerRow row(*list->modelAt(index.row()), list->flagsAt(index.row()));
    const QRectF rect(option.rect);
    const QList<RowToggle> toggles = row.toggles(true);
    const auto frames = toggleRects(rect);
    for (qsizetype i = 0; i < toggles.size(); ++i) {
        // Unlike a click, the tooltip does not ask for enabled: a full dock explains itself
        // through the label of its disabled toggle.
        if (frames[size_t(i)].contains(event->pos()) && toggles[i].visible) {
            // The last argument limits the tip to the toggle's frame, in viewport coordinates: it
            // disappears once the pointer leaves that area.
            QToolTip::showText(event->globalPos(), PlainText::toolTip(toggles[i].label), view->viewport(),
                               frames[size_t(i)].toAlignedRect());
            return true;
        }
    }
    if (const auto tip = modelCellTip(row, rect, event->pos())) {
        QToolTip::showText(event->globalPos(), PlainText::toolTip(tip->first), view->viewport(),
                           tip->second.toAlignedRect());
        return true;
    }
    // Removes a tip that may still be showing from another part of the row.
    QToolTip::hideText();
    return true;
}

} // namespace parlane
