/*
 * Paints the rows of the files table and handles the mouse over its "Actions" column, where four
 * controls are drawn rather than being real widgets. slotRect gives their places to painting,
 * clicks and tooltips alike, and FilesViewModel::rowActions decides which are available, so what
 * is seen and what responds stay in step. A click that counts leaves as actionRequested with the
 * file's id. For text cut to its cell, helpEvent repeats the widths used in painting.
 */
#include "library/FilesRowDelegate.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/StatusPill.h"
#include "design/TextElision.h"
#include "library/FilesTableModel.h"
#include "library/FilesTexts.h"
#include "library/FilesViewModel.h"
#include "text/FileSymbols.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace parlane {

namespace {

constexpr int cellPadding = FilesRowDelegate::cellPadding;
// The symbol, 14 wide, sits in the middle of an 18-wide frame. The name starts 8 further on, 26
// from the padded edge; paintName and helpEvent both rely on that sum.
constexpr int symbolFrame = 18;
constexpr int filesRowDelegateSymbolSide = 14;

QColor tone(ColorRole role) {
    return DesignTokens::shared().color(role);
}

const Attachment* fileAt(const QModelIndex& index) {
    const auto* rows = qobject_cast<const FilesTableModel*>(index.model());
    // Null for another kind of model or a row past the end. An invalid index has no model, so its
    // row of -1 never reaches file().
    return rows != nullptr && index.row() < rows->rowCount() ? &rows->file(index.row()) : nullptr;
}

// A still spinner: three quarters of a ring.
void paintSpinner(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tone(ColorRole::muted), 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(0, 0, 12, 12).translated(rect.center() - QPointF(6, 6));
    // Qt counts arcs in sixteenths of a degree, from three o'clock, counterclockwise when
    // positive. This one starts at twelve and runs 270 degrees clockwise to nine, leaving the
    // upper left quarter open.
    painter.drawArc(ring, 90 * 16, -270 * 16);
    painter.restore();
}

} // namespace

FilesRowDelegate::FilesRowDelegate(const FilesViewModel& files, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_files(files) {}

QSize FilesRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(rowHeight);
    // The other columns keep the width the base delegate works out; only the height is the same
    // for all.
    if (index.column() == FilesTableModel::actions) {
        size.setWidth(actionsWidth);
    }
    return size;
}

// Expects the whole cell, since it adds the left padding itself. The + 1 makes up for
// QRect::center() rounding down: in a cell 40 high starting at 0 the centre is 19, so a button 20
// high would start at 19 - 10 + 1 = 10, with 10 free on each side.
QRect FilesRowDelegate::slotRect(const QRect& cell, int slot) {
    const int left = cell.left() + cellPadding + slot * (buttonSide + buttonSpacing);
    return QRect(left, cell.center().y() - buttonSide / 2 + 1, buttonSide, buttonSide);
}

void FilesRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const Attachment* file = fileAt(index);
    if (file == nullptr) {
        return;
    }
    painter->save();
    // Selection wins over hovering: a selected row under the pointer keeps the selection colour.
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, tone(ColorRole::accentSoft));
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect, tone(ColorRole::surface2));
    }
    const QRect cell = option.rect.adjusted(cellPadding, 0, -cellPadding, 0);
    const QFont& body = DesignTokens::font(FontRole::body);
    painter->setFont(body);
    painter->setPen(tone(ColorRole::text2));
    // fileAt has already checked the model's type, so a static cast is enough.
    const auto* rows = static_cast<const FilesTableModel*>(index.model());
    switch (index.column()) {
    case FilesTableModel::name:
        paintName(*painter, cell, index);
        break;
    case FilesTableModel::size:
    case FilesTableModel::pages:
        FigureText::draw(*painter, cell, rows->text(*file, index.column()), body, Qt::AlignLeft);
        break;
    case FilesTableModel::indexing:
        paintIndexing(*painter, cell, index);
        break;
    case FilesTableModel::actions:
        // Takes the unpadded rectangle, unlike the other columns, because slotRect adds the
        // padding; passing `cell` would shift the icons away from where clicks are looked for.
        paintActions(*painter, option.rect, index);
        break;
    default: {
        // Names of projects and conversations: prose, whole in the cell's tooltip (helpEvent).
        const QString text =
            elidedText(rows->text(*file, index.column()), body, cell.width(), Qt::ElideRight, TextCut::prose);
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    }
    painter->restore();
}

void FilesRowDelegate::paintName(QPainter& painter, const QRect& cell, const QModelIndex& index) const {
    // Here and in the two methods below the row is not checked again: they may be called only
    // after paint has found a file.
    const Attachment& file = *fileAt(index);
    const QRect frame(cell.left(), cell.top(), symbolFrame, cell.height());
    IconTable::paint(painter,
                     QRectF(frame.center().x() - filesRowDelegateSymbolSide / 2.0 + 0.5,
                            frame.center().y() - filesRowDelegateSymbolSide / 2.0, filesRowDelegateSymbolSide,
                            filesRowDelegateSymbolSide),
                     attachmentSymbol(file.filename), tone(ColorRole::text2));
    const QRect text = cell.adjusted(symbolFrame + 8, 0, 0, 0);
    painter.setPen(tone(ColorRole::text));
    painter.drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter,
        elidedText(file.filename, painter.fontMetrics(), text.width(), Qt::ElideMiddle, TextCut::prose));
}

void FilesRowDelegate::paintIndexing(QPainter& painter, const QRect& cell, const QModelIndex& index) const {
    const Attachment& file = *fileAt(index);
    const FilesTexts::IndexBadge badge = FilesTexts::indexBadge(file);
    const QSize pill = StatusPill::sizeFor(badge.text, true);
    // The pill never grows past the cell, however long its text.
    const QRectF pillRect(cell.left(), cell.center().y() - pill.height() / 2.0 + 0.5,
                          std::min(pill.width(), cell.width()), pill.height());
    StatusPill::paint(painter, pillRect, badge.text, tone(badge.color), badge.symbol);
    if (file.indexError && !file.indexError->isEmpty()) {
        // The error takes what the pill leaves, after a gap of 6. In a cell 120 wide, a pill of 90
        // leaves 24 and the error is drawn; a pill of 110 leaves 4, too little, and it is skipped.
        const QRect rest = cell.adjusted(pill.width() + 6, 0, 0, 0);
        if (rest.width() > 8) {
            const QFont& small = DesignTokens::font(FontRole::caption2);
            painter.setFont(small);
            painter.setPen(tone(ColorRole::warn));
            painter.drawText(
                rest, Qt::AlignLeft | Qt::AlignVCenter,
                elidedText(*file.indexError, small, rest.width(), Qt::ElideRight, TextCut::prose));
        }
    }
}

void FilesRowDelegate::paintActions(QPainter& painter, const QRect& cell, const QModelIndex& index) const {
    const Attachment& file = *fileAt(index);
    const FileRowActions actions = m_files.rowActions(file);
    const QColor enabled = tone(ColorRole::text2);
    QColor disabled = enabled;
    disabled.setAlphaF(0.35f);
    const auto icon = [&](int slot, const QString& symbol, bool on,
                          std::optional<ColorRole> role = std::nullopt) {
        const QRect rect = slotRect(cell, slot);
        // The special colour counts only while the control is on: a disabled bin is faded grey
        // like the others, not red.
        QColor color = on ? (role ? tone(*role) : enabled) : disabled;
        IconTable::paint(painter, QRectF(rect).adjusted(3, 3, -3, -3), symbol, color);
    };
    if (actions.busy) {
        paintSpinner(painter, slotRect(cell, 0));
    } else {
        icon(0, QStringLiteral("eye"), true);
    }
    icon(1, QStringLiteral("square.and.arrow.down"), !actions.busy);
    // A missing reindex button leaves its slot empty, so the bin stays in the same place on every
    // row.
    if (actions.reindexShown) {
        icon(2, QStringLiteral("arrow.triangle.2.circlepath"), actions.reindexEnabled);
    }
    icon(3, QStringLiteral("trash"), !actions.busy, ColorRole::danger);
}

// Applies the conditions of paintActions to a point. The gaps between controls, and controls that
// are absent or disabled, give nullopt.
std::optional<FileAction> FilesRowDelegate::actionAt(const QRect& cell, const QPoint& point,
                                                     const QModelIndex& index) const {
    const Attachment* file = fileAt(index);
    if (file == nullptr || index.column() != FilesTableModel::actions) {
        return std::nullopt;
    }
    const FileRowActions actions = m_files.rowActions(*file);
    for (int slot = 0; slot < 4; ++slot) {
        if (!slotRect(cell, slot).contains(point)) {
            continue;
        }
        switch (slot) {
        case 0:
            return actions.busy ? std::nullopt : std::optional(FileAction::preview);
        case 1:
            return actions.busy ? std::nullopt : std::optional(FileAction::save);
        case 2:
            return actions.reindexShown && actions.reindexEnabled ? std::optional(FileAction::reindex)
                                                                  : std::nullopt;
        default:
            return actions.busy ? std::nullopt : std::optional(FileAction::remove);
        }
    }
    return std::nullopt;
}

bool FilesRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (index.column() != FilesTableModel::actions) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const std::optional<FileAction> action = actionAt(option.rect, mouse->position().toPoint(), index);
        if (!action) {
            // Nothing to press here, so the event is left unhandled and the view treats it like a
            // click elsewhere on the row.
            return false;
        }
        // Presses, double clicks and other mouse buttons are swallowed too, but only a left
        // release triggers the action, so a double click does not open anything by itself.
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            emit actionRequested(*action, index.data(FilesTableModel::idRole).toString());
        }
        // A control takes its own clicks: they neither select the row nor open it.
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QString FilesRowDelegate::actionLabel(int slot, const QString& fileName) {
    // The cases follow the slot order of paintActions and actionAt; a control moved there must
    // move here as well.
    switch (slot) {
    case 0:
        return QStringLiteral("Coup d'œil sur ") + fileName;
    case 1:
        return QStringLiteral("Enregistrer ") + fileName + QStringLiteral(" sous…");
    case 2:
        return QStringLiteral("Réindexer ") + fileName;
    default:
        return QStringLiteral("Supprimer ") + fileName;
    }
}

bool FilesRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    const Attachment* file = fileAt(index);
    if (file != nullptr && event->type() == QEvent::ToolTip && index.column() == FilesTableModel::actions) {
        for (int slot = 0; slot < 4; ++slot) {
            if (slotRect(option.rect, slot).contains(event->pos()) &&
                (slot != 2 || m_files.rowActions(*file).reindexShown)) {
                QToolTip::showText(event->globalPos(), actionLabel(slot, file->filename).toHtmlEscaped(),
                                   view);
                return true;
            }
        }
        // Between two controls the previous label must not linger, and returning true keeps the
        // base delegate from showing its own.
        QToolTip::hideText();
        return true;
    }
    if (file != nullptr && event->type() == QEvent::ToolTip) {
        // A name or an error cut to its cell shows whole.
        const QRect cell = option.rect.adjusted(cellPadding, 0, -cellPadding, 0);
        const QFont& body = DesignTokens::font(FontRole::body);
        const auto* rows = static_cast<const FilesTableModel*>(index.model());
        bool shown = false;
        switch (index.column()) {
        case FilesTableModel::name:
            shown =
                showCutText(event, view, option.rect, file->filename, body, cell.width() - symbolFrame - 8);
            break;
        case FilesTableModel::indexing:
            if (file->indexError) {
                // Measured like the pill in paintIndexing, with the same gap of 6, to find the
                // room the error had.
                const int pill = StatusPill::sizeFor(FilesTexts::indexBadge(*file).text, true).width();
                shown = showCutText(event, view, option.rect, *file->indexError,
                                    DesignTokens::font(FontRole::caption2), cell.width() - pill - 6);
            }
            break;
        case FilesTableModel::size:
        case FilesTableModel::pages:
            break;
        default:
            shown =
                showCutText(event, view, option.rect, rows->text(*file, index.column()), body, cell.width());
            break;
        }
        // When showCutText reports nothing shown, the base delegate gets its turn and may show a
        // tooltip the model provides.
        if (shown) {
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace parlane
