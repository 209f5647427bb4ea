/*
 * Paints the picker's rows: group headers, and model rows with a mark, two lines of text,
 * capability glyphs and a check mark. paint() sends each row to one of the two forms by its kind
 * and sizeHint() gives the matching height. A model row is laid out from both ends, the mark from
 * the left and the fixed columns from the right, and the texts get what remains. The drawing
 * helpers return the width they used, so the caller advances `x` by it to place the next item.
 * Colours are read from the tokens at each paint, while the fonts are built once and kept.
 */
#include "picker/ModelPickerDelegate.h"

#include "catalog/MatchedRuns.h"
#include "design/CapabilityGlyphs.h"
#include "design/CatalogNotice.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/ModelIdentity.h"
#include "design/ModelMark.h"
#include "design/ModelTexts.h"
#include "design/RouteBadge.h"
#include "design/StaticTextCache.h"
#include "design/TextElision.h"
#include "picker/ModelPickerListModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal modelPickerDelegateRowPadding = 8;
constexpr qreal markSize = 18;
constexpr qreal modelPickerDelegateLineSpacing = 6;
constexpr int glyphLimit = 4;

QColor modelPickerDelegateRole(ColorRole colorRole) {
    return DesignTokens::shared().color(colorRole);
}

// Built on first use and shared by headerHeight() and paintHeaderRow(), so the measured height and
// the painted text agree.
const QFont& headerTitleFont() {
    static const QFont font = [] {
        QFont micro = DesignTokens::font(FontRole::micro);
        micro.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        return micro;
    }();
    return font;
}

const QFont& headerNoteFont() {
    static const QFont font = DesignTokens::uiFont(10.5);
    return font;
}

// The semibold name is wider than the regular one, so a long name may be elided sooner in the
// selected row.
const QFont& modelPickerDelegateNameFont(bool selected) {
    static const QFont regular = DesignTokens::uiFont(13);
    static const QFont semibold = DesignTokens::uiFont(13, QFont::DemiBold);
    return selected ? semibold : regular;
}

const QFont& defaultFont() {
    static const QFont font = DesignTokens::uiFont(10, QFont::Medium);
    return font;
}

const QFont& priceFont() {
    static const QFont font = DesignTokens::uiFont(10.5);
    return font;
}

// Draws `text` from `x` on the line centred at `centreY`, elided to `maxWidth`; returns its width.
qreal drawText(QPainter& painter, qreal x, qreal centreY, qreal maxWidth, const QString& text,
               const QFont& font, const QColor& color) {
    // Zero tells the caller to leave its `x` where it is, so a text that has no room takes up
    // none.
    if (maxWidth <= 0 || text.isEmpty()) {
        return 0;
    }
    const QFontMetricsF metrics(font);
    const QString shown = elidedText(text, metrics, maxWidth);
    const QSizeF size = StaticTextCache::size(shown, font);
    painter.setPen(color);
    StaticTextCache::draw(painter, QRectF(x, centreY - size.height() / 2, size.width() + 1, size.height()),
                          shown, font);
    // Capped so that the caller's next item never starts beyond the width it allowed.
    return std::min(size.width(), maxWidth);
}

// Draws `text` like drawText, the parts a search matched in `accent`; returns its width.
qreal drawMatchedText(QPainter& painter, qreal x, qreal centreY, qreal maxWidth, const QString& text,
                      const QStringList& tokens, const QFont& font, const QColor& color) {
    // Without search tokens there is nothing to colour, and the name is drawn as a single piece.
    if (tokens.isEmpty() || maxWidth <= 0) {
        return drawText(painter, x, centreY, maxWidth, text, font, color);
    }
    // Elided, the text keeps its first characters and ends with "…", which no match covers.
    const QFontMetricsF metrics(font);
    const QString shown = elidedText(text, metrics, maxWidth);
    const bool elided = shown != text;
    // Matching runs on the visible characters only: "Model Large" shown as "Model La…" is searched
    // as "Model La". The "…" is added back as a plain run, or it would be missing from the
    // drawing.
    QList<SearchHit::Run> runs =
        matchedRuns(elided ? QStringView(shown).chopped(1) : QStringView(text), tokens);
    if (elided) {
        runs.append({shown.right(1), false});
    }
    const qreal start = x;
    for (const SearchHit::Run& run : runs) {
        // Runs measured one by one may add up to a pixel more than the whole: a little slack, so
        // that none is elided again.
        x += drawText(painter, x, centreY, maxWidth - (x - start) + 2, run.text, font,
                      run.highlighted ? modelPickerDelegateRole(ColorRole::accent) : color);
    }
    // Because of the slack given to each run, the result can exceed `maxWidth` by up to 2 px.
    return x - start;
}

// Name, route badge, "défaut", favourite star: the name gives way when the line is short.
void paintFirstLine(QPainter& painter, const AIModel& model, const ModelPickerDelegate::RowTexts& texts,
                    qreal x, qreal right, qreal centreY) {
    const bool isDefault = texts.isDefault;
    const bool star = texts.showFavorite && model.favorite;
    const QString defaultText = QStringLiteral("défaut");
    constexpr qreal starSize = 8.5;
    // An empty size stands for a route without a badge; the same test then governs both the
    // reserved width and the painting.
    const QSizeF badge = RouteBadge::isShown(model.route) ? RouteBadge::sizeFor(model.route) : QSizeF();
    // Everything after the name is measured first, and the name gets the rest. With 200 px and
    // only a star, 6 + 8.5 px are set aside and the name is elided to 185.5 px. Each item counted
    // here must be painted below with the same spacing, or the line overflows or leaves a gap.
    qreal trailing = 0;
    trailing += badge.isEmpty() ? 0 : modelPickerDelegateLineSpacing + badge.width();
    trailing +=
        isDefault ? modelPickerDelegateLineSpacing + StaticTextCache::size(defaultText, defaultFont()).width()
                  : 0;
    trailing += star ? modelPickerDelegateLineSpacing + starSize : 0;

    // `x` advances by the width really drawn, so the badge follows a short name directly instead
    // of sitting at the right edge.
    x += drawMatchedText(painter, x, centreY, right - x - trailing, model.displayName, texts.matchTokens,
                         modelPickerDelegateNameFont(texts.emphasized),
                         modelPickerDelegateRole(ColorRole::text));
    if (!badge.isEmpty()) {
        x += modelPickerDelegateLineSpacing;
        RouteBadge::paint(painter, QRectF(x, centreY - badge.height() / 2, badge.width(), badge.height()),
                          model.route);
        x += badge.width();
    }
    if (isDefault) {
        x += modelPickerDelegateLineSpacing;
        x += drawText(painter, x, centreY, right - x, defaultText, defaultFont(),
                      modelPickerDelegateRole(ColorRole::muted));
    }
    if (star) {
        x += modelPickerDelegateLineSpacing;
        IconTable::paint(painter, QRectF(x, centreY - starSize / 2, starSize, starSize),
                         QStringLiteral("star.fill"), modelPickerDelegateRole(ColorRole::accent));
    }
}

// The details (the price summary unless told otherwise), then the compact catalogue notice for a model
// the bench has not tested.
void paintSecondLine(QPainter& painter, const AIModel& model, const std::optional<QString>& details, qreal x,
                     qreal right, qreal centreY) {
    const QSizeF notice = model.isCatalogOnly() ? CatalogNotice::sizeFor(true, model.route) : QSizeF();
    const qreal reserved = notice.isEmpty() ? 0 : modelPickerDelegateLineSpacing + notice.width();
    // Details that are present but empty replace the price too: the line then holds only the
    // notice, which starts at `x` without the leading space.
    const QString price = details ? *details : priceSummary(model);
    x += drawText(painter, x, centreY, right - x - reserved, price, priceFont(),
                  modelPickerDelegateRole(ColorRole::muted));
    if (!notice.isEmpty()) {
        x += price.isEmpty() ? 0 : modelPickerDelegateLineSpacing;
        // The notice may use all the space left on the line; the width is held at zero so that a
        // very narrow row never yields a negative rectangle.
        CatalogNotice::paint(
            painter, QRectF(x, centreY - notice.height() / 2, std::max<qreal>(0, right - x), notice.height()),
            true, model.route);
    }
}

} // namespace

// 10 px above the title, its line height rounded up, and 3 px below. A font height of 12.4 gives
// 10 + 13 + 3 = 26. paintHeaderRow() relies on the same 10 and 3.
int ModelPickerDelegate::headerHeight() {
    static const int height = 10 + int(std::ceil(QFontMetricsF(headerTitleFont()).height())) + 3;
    return height;
}

// Adds `rowSpacing` under each row, which paint() takes off again, so neighbouring backgrounds do
// not touch. Change the two together.
QSize ModelPickerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool header =
        index.data(ModelPickerListModel::KindRole).toInt() == int(ModelPickerListModel::Kind::header);
    return QSize(option.rect.width(), (header ? headerHeight() : modelRowHeight) + rowSpacing);
}

void ModelPickerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The view uses one painter for all its rows, so the pen and render hints set here must not
    // leak into the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(option.rect).adjusted(listPadding, 0, -listPadding, -rowSpacing);
    if (index.data(ModelPickerListModel::KindRole).toInt() == int(ModelPickerListModel::Kind::header)) {
        paintHeader(*painter, rect, index);
    } else {
        paintModel(*painter, rect, index);
    }
    painter->restore();
}

void ModelPickerDelegate::paintHeader(QPainter& painter, const QRectF& rect, const QModelIndex& index) const {
    // The cast holds only while the view shows the list model directly. A proxy model in between
    // would break it here and in paintModel().
    const auto* model = static_cast<const ModelPickerListModel*>(index.model());
    const ModelPickerGroup& group = model->groupOfRow(index.row());
    paintHeaderRow(painter, rect, group.title, group.note);
}

void ModelPickerDelegate::paintHeaderRow(QPainter& painter, const QRectF& rect, const QString& title,
                                         const std::optional<QString>& note) {
    // The centre of the space left between the 10 px above and the 3 px below: in a 26 px header,
    // 10 + 13 / 2 = 16.5 px under the top.
    const qreal centreY = rect.top() + 10 + (rect.height() - 13) / 2;
    qreal x = rect.left() + modelPickerDelegateRowPadding;
    const qreal right = rect.right() - modelPickerDelegateRowPadding;
    x += drawText(painter, x, centreY, right - x, title.toUpper(), headerTitleFont(),
                  modelPickerDelegateRole(ColorRole::muted));
    // The note follows the title on the same line and is elided first, since the title has already
    // taken the width it needs.
    if (note) {
        x += 6;
        QColor noteColor = modelPickerDelegateRole(ColorRole::muted);
        noteColor.setAlphaF(noteColor.alphaF() * 0.8f);
        drawText(painter, x, centreY, right - x, *note, headerNoteFont(), noteColor);
    }
}

// Returns where the texts start: 8 px of padding, the 18 px mark and a 9 px gap, so 35 px from the
// row's left edge.
qreal ModelPickerDelegate::paintMark(QPainter& painter, const QRectF& rect, const AIModel& model) {
    const qreal centreY = rect.center().y();
    const ModelIdentity identity(model, false);
    const qreal x = rect.left() + modelPickerDelegateRowPadding;
    ModelMark::paint(painter, QRectF(x, centreY - markSize / 2, markSize, markSize), markSize, identity.logo,
                     identity.creatorName, false);
    return x + markSize + 9;
}

void ModelPickerDelegate::paintTexts(QPainter& painter, const AIModel& model, const RowTexts& texts, qreal x,
                                     qreal right, qreal centreY) {
    const qreal nameHeight = QFontMetricsF(modelPickerDelegateNameFont(texts.emphasized)).height();
    const qreal priceHeight = QFontMetricsF(priceFont()).height();
    const qreal top = centreY - (nameHeight + 1 + priceHeight) / 2;
    paintFirstLine(painter, model, texts, x, right, top + nameHeight / 2);
    paintSecondLine(painter, model, texts.details, x, right, top + nameHeight + 1 + priceHeight / 2);
}

void ModelPickerDelegate::paintModel(QPainter& painter, const QRectF& rect, const QModelIndex& index) const {
    const auto* list = static_cast<const ModelPickerListModel*>(index.model());
    const int row = index.row();
    // Dereferenced without a test, because paint() has already sent the header rows to
    // paintHeader().
    const AIModel& model = *list->modelAt(row);
    const bool selected = list->isSelected(row);
    const bool highlighted = list->isHighlighted(row);

    // The highlight's colour wins when a row is both highlighted and selected; the check mark and
    // the semibold name still show the selection.
    if (highlighted || selected) {
        QPainterPath background;
        background.addRoundedRect(rect, 10, 10);
        painter.fillPath(background,
                         modelPickerDelegateRole(highlighted ? ColorRole::surface2 : ColorRole::accentSoft));
    }

    const qreal centreY = rect.center().y();
    const qreal x = paintMark(painter, rect, model);

    // Right to left: the check mark's place, the capability columns, then at least 6 px of space
    // before the texts. Every row keeps both places, so that a glyph or the check mark sits at the
    // same x in every row.
    qreal right = rect.right() - modelPickerDelegateRowPadding;
    if (selected) {
        IconTable::paint(painter, QRectF(right - 11, centreY - 5.5, 11, 11), QStringLiteral("checkmark"),
                         modelPickerDelegateRole(ColorRole::accent));
    }
    // Taken off whether or not the check mark was drawn. In all, the texts stop 8 + 20 + 9 + 6 =
    // 43 px plus the width of the glyph columns before the row's right edge.
    right -= 11 + 9;
    const QSizeF columns = CapabilityGlyphs::columnsSize();
    CapabilityGlyphs::paintInColumns(
        painter, QPointF(right - columns.width(), centreY - columns.height() / 2),
        CapabilityGlyphs::shownCapabilities(model, glyphLimit), CapabilityGlyphs::Naming{});
    right -= columns.width() + 9;
    right -= 6;

    RowTexts texts;
    texts.matchTokens = list->matchTokens();
    texts.emphasized = selected;
    texts.isDefault = list->isDefault(row);
    paintTexts(painter, model, texts, x, right, centreY);
}

} // namespace parlane
