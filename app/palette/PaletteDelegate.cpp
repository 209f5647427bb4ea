/*
 * Draws the list's rows from the model's items and two values set from outside, the selected entry
 * and the time since the entrance began. paint() passes a row to paintHeader() or paintEntry();
 * the latter places the mark from the left and the subtitle from the right, then fits the title
 * and the route badge between them. The entrance keeps no state for each row: opacity is worked
 * out from the elapsed time at each paint, and the offset from the opacity. sizeHint() and the
 * painting share the same constants and header font, so they have to change together.
 */
#include "palette/PaletteDelegate.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/ModelIdentity.h"
#include "design/ModelMark.h"
#include "design/RouteBadge.h"
#include "design/TextElision.h"
#include "palette/PaletteListModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace parlane {

namespace {

constexpr int inset = 10;
constexpr int headerTopFirst = 6;
constexpr int headerTopLater = 12;
constexpr int headerBottom = 3;
constexpr qreal selectionRadius = 10;
constexpr int paletteDelegateSymbolSize = 13;
constexpr int modelMarkSize = 17;
constexpr qreal titleSize = 13.5;
constexpr qreal subtitleSize = 11.5;
constexpr qreal headerSize = 10.5;
constexpr qreal risePx = 4;

// Used both to measure and to draw headers, so the reserved height fits the text.
QFont paletteDelegateHeaderFont() {
    QFont font = DesignTokens::uiFont(headerSize, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

PaletteDelegate::PaletteDelegate(const PaletteListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model) {}

// The last delayed entries start at 8 × 24 = 192 ms and take 280 ms, so the entrance ends at 472
// ms, or at 140 ms with reduced motion.
int PaletteDelegate::entranceEndMs() const {
    return DesignTokens::shared().reduceMotion() ? reducedEntranceMs
                                                 : entranceMs + entranceStepMs * entranceSteps;
}

qreal PaletteDelegate::entranceOpacity(int entry) const {
    const bool reduced = DesignTokens::shared().reduceMotion();
    // The delay stops growing at the eighth step: entry 3 waits 72 ms, and entry 20 waits 192 ms
    // just as entry 8 does.
    const int delay = reduced ? 0 : entranceStepMs * std::min(entry, entranceSteps);
    const int duration = reduced ? reducedEntranceMs : entranceMs;
    // Clamping holds an entry at 0 until its delay is over and at 1 once it is done. At 212 ms
    // entry 3 is at (212 - 72) / 280 = 0.5, which the curve below turns into an opacity of 0.75.
    // The initial m_elapsed is far past the end, so rows stand at rest until a time is set.
    const qreal linear = std::clamp(qreal(m_elapsed - delay) / duration, 0.0, 1.0);
    // An ease-out, close to the spring's settling.
    return 1 - (1 - linear) * (1 - linear);
}

qreal PaletteDelegate::entranceOffset(int entry) const {
    // Tied to the opacity, so both finish together: at 0.75 the row is still 1 px below its place.
    return DesignTokens::shared().reduceMotion() ? 0 : risePx * (1 - entranceOpacity(entry));
}

QSize PaletteDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (index.data(PaletteListModel::IsHeaderRole).toBool()) {
        // A later header gets more room above it, to set it off from the section before.
        // paintHeader() aligns its text to the bottom, so the extra space falls above the text.
        const int top =
            index.data(PaletteListModel::FirstHeaderRole).toBool() ? headerTopFirst : headerTopLater;
        return {option.rect.width(), top + QFontMetrics(paletteDelegateHeaderFont()).height() + headerBottom};
    }
    // paintEntry() fills only rowHeight, which leaves the spacing as a gap under the row.
    return {option.rect.width(), rowHeight + rowSpacing};
}

void PaletteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // The view uses one painter for all rows, so the opacity, font and pen set here would
    // otherwise carry over to the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.data(PaletteListModel::IsHeaderRole).toBool()) {
        paintHeader(*painter, option.rect, index);
    } else {
        paintEntry(*painter, option.rect, index);
    }
    painter->restore();
}

void PaletteDelegate::paintHeader(QPainter& painter, const QRect& rect, const QModelIndex& index) const {
    const QFont font = paletteDelegateHeaderFont();
    painter.setFont(font);
    painter.setPen(DesignTokens::shared().color(ColorRole::muted));
    const QRect text = rect.adjusted(inset, 0, -inset, -headerBottom);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom, index.data(Qt::DisplayRole).toString());
}

void PaletteDelegate::paintEntry(QPainter& painter, const QRect& rect, const QModelIndex& index) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const int entry = index.data(PaletteListModel::EntryIndexRole).toInt();
    // The item is looked up by row, while the selection and the delay go by entry index. The index
    // must therefore come from m_model itself, not from a proxy.
    const PaletteItem* item = m_model.item(index.row());
    if (item == nullptr) {
        return;
    }
    painter.setOpacity(entranceOpacity(entry));
    const QRectF row = QRectF(rect.left(), rect.top() + entranceOffset(entry), rect.width(), rowHeight);
    const bool selected = entry == m_selected;
    if (selected) {
        QPainterPath path;
        path.addRoundedRect(row, selectionRadius, selectionRadius);
        painter.fillPath(path, tokens.color(ColorRole::accentSoft));
    }
    const qreal centreY = row.center().y();
    qreal x = row.left() + inset;
    const QRectF markFrame(x, centreY - markWidth / 2.0, markWidth, markWidth);
    if (item->model) {
        const ModelIdentity identity(*item->model, false);
        ModelMark::paint(painter, markFrame, modelMarkSize, identity.logo, identity.creatorName, false);
    } else {
        const QRectF symbol(markFrame.center().x() - paletteDelegateSymbolSize / 2.0,
                            centreY - paletteDelegateSymbolSize / 2.0, paletteDelegateSymbolSize,
                            paletteDelegateSymbolSize);
        IconTable::paint(painter, symbol, item->systemImage,
                         tokens.color(selected ? ColorRole::accent : ColorRole::text2));
    }
    x += markWidth + 10;

    const QFont subtitleFont = DesignTokens::uiFont(subtitleSize);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const qreal subtitleWidth = subtitleMetrics.horizontalAdvance(item->subtitle);
    const qreal right = row.right() - inset;
    // The subtitle keeps its full width and the title gives way. In a row 600 px wide starting at
    // 0, the text begins at 42 and right is 590; a 100 px subtitle brings titleRight to 482, and a
    // 40 px badge to 436, leaving 394 px for the title.
    qreal titleRight = right - (item->subtitle.isEmpty() ? 0 : subtitleWidth + 8);
    QSizeF badge;
    if (item->model) {
        badge = RouteBadge::sizeFor(item->model->route);
        titleRight -= badge.width() + 6;
    }

    const QFont titleFont = DesignTokens::uiFont(titleSize);
    const QFontMetricsF titleMetrics(titleFont);
    // A long subtitle in a narrow row can push titleRight left of x, so the width is held at zero
    // or more.
    const QString title = elidedText(item->title, titleMetrics, std::max(titleRight - x, 0.0));
    painter.setFont(titleFont);
    painter.setPen(tokens.color(ColorRole::text));
    painter.drawText(QRectF(x, row.top(), std::max(titleRight - x, 0.0), row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    if (item->model) {
        // The badge follows the title as drawn, not the end of its column. Its width and gap were
        // taken off titleRight above, so a title that fits its space keeps the badge clear of the
        // subtitle.
        const qreal badgeX = x + titleMetrics.horizontalAdvance(title) + 6;
        RouteBadge::paint(painter,
                          QRectF(badgeX, centreY - badge.height() / 2, badge.width(), badge.height()),
                          item->model->route);
    }
    if (!item->subtitle.isEmpty()) {
        painter.setFont(subtitleFont);
        painter.setPen(tokens.color(ColorRole::muted));
        painter.drawText(QRectF(right - subtitleWidth, row.top(), subtitleWidth, row.height()),
                         Qt::AlignRight | Qt::AlignVCenter, item->subtitle);
    }
}

} // namespace parlane
