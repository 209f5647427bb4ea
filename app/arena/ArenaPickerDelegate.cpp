/*
 * Paints one row of the picker list at a time, taking what it draws from the list model and its
 * drawing steps from the model picker's delegate. A row without a model is drawn as a header and
 * ends there. A model row is built from both edges inwards: the mark on the left yields the start
 * of the texts, the symbol on the right their end. Sizing and painting share the same row spacing,
 * so the two must change together.
 */
#include "arena/ArenaPickerDelegate.h"

#include "arena/ArenaPickerListModel.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/ModelIdentity.h"
#include "design/ModelTexts.h"
#include "picker/ModelPickerDelegate.h"

#include <QPainter>
#include <QPainterPath>

namespace parlane {

namespace {

constexpr qreal rowPadding = 8;
constexpr qreal chosenRadius = 6;

// The maker, then the price summary, the empty ones left out.
QString detailsLine(const AIModel& model) {
    const QString creator = ModelIdentity(model, false).creatorName;
    const QString price = priceSummary(model);
    if (creator.isEmpty() || price.isEmpty()) {
        // At least one of the two is empty here, so joining them gives the other alone, or
        // nothing, without a stray separator.
        return creator + price;
    }
    return creator + QStringLiteral(" · ") + price;
}

} // namespace

QSize ArenaPickerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool caption =
        index.data(ArenaPickerListModel::KindRole).toInt() == int(ArenaPickerListModel::Kind::caption);
    // The spacing is part of the row's height; painting takes it off the bottom again, which
    // leaves the gap between rows.
    return QSize(option.rect.width(),
                 (caption ? ModelPickerDelegate::headerHeight() : ModelPickerDelegate::modelRowHeight) +
                     ModelPickerDelegate::rowSpacing);
}

void ArenaPickerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The cast is unchecked: the view must show the list model directly, as a proxy model between
    // them would make it invalid.
    const auto* list = static_cast<const ArenaPickerListModel*>(index.model());
    const int row = index.row();
    const QRectF rect = QRectF(option.rect).adjusted(0, 0, 0, -ModelPickerDelegate::rowSpacing);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const AIModel* model = list->modelAt(row);
    if (!model) {
        ModelPickerDelegate::paintHeaderRow(*painter, rect, list->captionAt(row), std::nullopt);
        painter->restore();
        return;
    }
    const DesignTokens& tokens = DesignTokens::shared();
    const bool chosen = list->isChosen(row);
    if (chosen) {
        QPainterPath background;
        background.addRoundedRect(rect, chosenRadius, chosenRadius);
        painter->fillPath(background, tokens.color(ColorRole::accentSoft));
    }
    const qreal centreY = rect.center().y();
    const qreal x = ModelPickerDelegate::paintMark(*painter, rect, *model);

    const qreal right = rect.right() - rowPadding;
    // With a row ending at x = 460, the symbol spans 438 to 452 and the texts stop at 432.
    const QRectF symbol(right - symbolSize, centreY - symbolSize / 2.0, symbolSize, symbolSize);
    if (chosen) {
        IconTable::paint(*painter, symbol, QStringLiteral("checkmark.circle.fill"),
                         tokens.color(ColorRole::accent));
    } else {
        // The inner save keeps the fade to the symbol, so the texts painted afterwards stay at
        // full opacity.
        painter->save();
        painter->setOpacity(list->isFull() ? fullOpacity : 1.0);
        IconTable::paint(*painter, symbol, QStringLiteral("plus.circle"), tokens.color(ColorRole::muted));
        painter->restore();
    }

    ModelPickerDelegate::RowTexts texts;
    texts.emphasized = chosen;
    texts.showFavorite = false;
    texts.details = detailsLine(*model);
    ModelPickerDelegate::paintTexts(*painter, *model, texts, x, symbol.left() - 6, centreY);
    painter->restore();
}

} // namespace parlane
