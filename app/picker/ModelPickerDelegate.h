#pragma once
// Paints the picker's rows: group headers (title in capitals and an optional note) and model rows
// (maker mark, name with route badge, default and favourite marks, price line with the catalogue
// notice, capability glyphs, check mark). The list view asks only for the rows it shows, so a long
// catalogue costs nothing until scrolled to.
#include "models/AIModel.h"

#include <QStringList>
#include <QStyledItemDelegate>

#include <optional>

namespace parlane {

class ModelPickerDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The list's side padding and the gap below each row.
    static constexpr int listPadding = 6;
    static constexpr int rowSpacing = 1;
    static constexpr int modelRowHeight = 40;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static int headerHeight();

    // The parts of the rows, for other lists that show models as the picker does (the Arena's).
    // What a model row's two lines say besides the model itself.
    struct RowTexts {
        QStringList matchTokens;        // the folded search tokens: the name's matches drawn in the accent
        bool emphasized = false;        // the name in semibold (the chosen model)
        bool isDefault = false;         // "défaut" after the route badge
        bool showFavorite = true;       // the star after a favourite's name
        std::optional<QString> details; // the second line; the price summary when absent
    };
    // A group header in `rect` (a row less the list's padding): the title in capitals, then the note.
    static void paintHeaderRow(QPainter& painter, const QRectF& rect, const QString& title,
                               const std::optional<QString>& note);
    // The maker's mark at the leading edge of `rect`; returns where the texts start.
    static qreal paintMark(QPainter& painter, const QRectF& rect, const AIModel& model);
    // The name line and the details line, centred on `centreY` between `x` and `right`.
    static void paintTexts(QPainter& painter, const AIModel& model, const RowTexts& texts, qreal x,
                           qreal right, qreal centreY);

private:
    void paintHeader(QPainter& painter, const QRectF& rect, const QModelIndex& index) const;
    void paintModel(QPainter& painter, const QRectF& rect, const QModelIndex& index) const;
};

} // namespace parlane
