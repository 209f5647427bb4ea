/*
 * Draws the gallery's cards and turns clicks and hovers over them into actions and tips. Painting
 * and hit testing share pictureRect() and buttonRect(), so what is drawn and what reacts stay in
 * the same place. Painting a card also asks ImageThumbnails for its picture, which starts the
 * fetch when the picture is not there yet. Cut squares and wrapped captions are cached per image
 * id and checked against the current size before they are used again.
 */
#include "library/ImageCardDelegate.h"

#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconTable.h"
#include "design/StaticTextCache.h"
#include "design/StatusPill.h"
#include "library/ImageThumbnails.h"
#include "library/ImagesViewModel.h"
#include "models/Format.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QtMath>

namespace parlane {

namespace {

struct ButtonSpec {
    ImageCardDelegate::Action action;
    const char* symbol;
    const char* label;
};

// The position in this table is the slot number given to buttonRect(), from left to right. The
// loops in paint(), actionAt() and helpEvent() count to five on their own, so a new entry needs
// all three changed.
constexpr ButtonSpec buttons[] = {
    {ImageCardDelegate::Action::preview, "eye", "Coup d'œil"},
    {ImageCardDelegate::Action::save, "square.and.arrow.down", "Enregistrer l'image sous…"},
    {ImageCardDelegate::Action::copyImage, "doc.on.doc", "Copier l'image"},
    {ImageCardDelegate::Action::copyPrompt, "text.quote", "Copier la description"},
    {ImageCardDelegate::Action::reuse, "arrow.uturn.backward", "Réutiliser la description"},
};

QColor imageCardDelegateTone(ColorRole role) {
    return DesignTokens::shared().color(role);
}

const QFont& imageCardDelegateCaptionFont() {
    return DesignTokens::font(FontRole::label);
}

// Two lines are reserved whatever the caption's length, so that cards of one width share one
// height.
int captionHeight() {
    return 2 * QFontMetrics(imageCardDelegateCaptionFont()).lineSpacing();
}

constexpr int infoHeight = 18;

void imageCardDelegatePaintSpinner(QPainter& painter, const QPointF& centre, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(imageCardDelegateTone(ColorRole::muted), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arc angles in sixteenths of a degree and counts counter-clockwise from three
    // o'clock. This arc starts at the top and runs three quarters of a turn clockwise.
    painter.drawArc(QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)), 90 * 16,
                    -270 * 16);
    painter.restore();
}

} // namespace

ImageCardDelegate::ImageCardDelegate(ImagesViewModel& images, ImageThumbnails& thumbnails, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_images(images)
    , m_thumbnails(thumbnails) {}

// Adds up the same bands that paint() lays out from top to bottom. A width of 220 gives a square
// of 200 and a height of 284 plus the caption's two lines. A band added to or resized in paint()
// must be changed here too, or it runs into the buttons.
int ImageCardDelegate::cardHeight(int width) {
    const int square = width - 2 * padding;
    return padding + square + spacing + captionHeight() + spacing + infoHeight + spacing + buttonSide +
           padding;
}

QSize ImageCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(m_cardWidth, cardHeight(m_cardWidth));
}

QRect ImageCardDelegate::pictureRect(const QRect& card) {
    const int side = card.width() - 2 * padding;
    return QRect(card.left() + padding, card.top() + padding, side, side);
}

// The buttons are anchored to the card's bottom, while the caption and the pill are placed
// downwards from the picture; the two meet properly when the card has the height from
// cardHeight(). QRect::bottom() is the last row inside the rectangle, hence the + 1. Slot 2 starts
// 10 + 2 * 24 = 58 pixels from the card's left edge.
QRect ImageCardDelegate::buttonRect(const QRect& card, int slot) {
    const int top = card.bottom() + 1 - padding - buttonSide;
    return QRect(card.left() + padding + slot * (buttonSide + buttonSpacing), top, buttonSide, buttonSide);
}

// The row carries just the image id; the item is looked up afresh on each call, so callers must
// handle null for an invalid index or an id that is not found.
const GeneratedImageItem* ImageCardDelegate::itemAt(const QModelIndex& index) const {
    return index.isValid() ? m_images.image(index.data(Qt::UserRole).toString()) : nullptr;
}

void ImageCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const GeneratedImageItem* item = itemAt(index);
    if (item == nullptr) {
        return;
    }
    const QRect card = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    CardFrame::paintFill(*painter, QRectF(card));

    const QRect picture = pictureRect(card);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(picture), 8, 8);
    QColor well = imageCardDelegateTone(ColorRole::text);
    well.setAlphaF(0.06f);
    painter->fillPath(clip, well);
    // Asked before failed() is read, since this call is what starts a first fetch. The device
    // pixel ratio goes in so that the square is cut at the screen's real resolution.
    const QPixmap square = squarePicture(item->id, picture.width(), painter->device()->devicePixelRatioF());
    if (!square.isNull()) {
        // The clip rounds the picture's corners. The inner save and restore keep it from cutting
        // off the caption and buttons painted afterwards.
        painter->save();
        painter->setClipPath(clip);
        painter->drawPixmap(picture.topLeft(), square);
        painter->restore();
    } else if (m_thumbnails.failed(item->id)) {
        IconTable::paint(*painter, QRectF(picture.center() - QPointF(14, 14), QSizeF(28, 28)),
                         QStringLiteral("photo.badge.exclamationmark"),
                         imageCardDelegateTone(ColorRole::text2));
    } else {
        imageCardDelegatePaintSpinner(*painter, QPointF(picture.center()), 7);
    }

    int y = picture.bottom() + 1 + spacing;
    const QRect caption(card.left() + padding, y, picture.width(), captionHeight());
    painter->setFont(imageCardDelegateCaptionFont());
    painter->setPen(imageCardDelegateTone(ColorRole::text));
    const QStringList lines = captionLines(*item, caption.width());
    const int lineHeight = QFontMetrics(imageCardDelegateCaptionFont()).lineSpacing();
    for (int i = 0; i < lines.size(); ++i) {
        StaticTextCache::draw(
            *painter, QRectF(caption.left(), caption.top() + i * lineHeight, caption.width(), lineHeight),
            lines[i], imageCardDelegateCaptionFont());
    }
    y = caption.bottom() + 1 + spacing;
    const QRect info(card.left() + padding, y, picture.width(), infoHeight);
    // The age is placed first, against the right edge, and the model pill gets what is left. In a
    // row 200 wide, an age 40 wide leaves the pill at most 199 - 44 = 155.
    int right = info.right();
    if (item->createdAt) {
        const QFont& small = DesignTokens::font(FontRole::caption2);
        const QString age = Format::relative(*item->createdAt, QDateTime::currentDateTimeUtc());
        painter->setFont(small);
        painter->setPen(imageCardDelegateTone(ColorRole::text2));
        const int width = qCeil(StaticTextCache::size(age, small).width());
        StaticTextCache::draw(*painter, QRectF(info.right() - width, info.top(), width, info.height()), age,
                              small);
        right -= width + 4;
    }
    if (item->model) {
        const QString model = modelLabel(*item->model);
        const QSize pill = StatusPill::sizeFor(model, false);
        const int width = std::min(pill.width(), right - info.left());
        // A pill squeezed to 12 pixels or less is left out.
        if (width > 12) {
            StatusPill::paint(
                *painter, QRectF(info.left(), info.center().y() - pill.height() / 2.0, width, pill.height()),
                model, imageCardDelegateTone(ColorRole::text2), std::nullopt);
        }
    }

    const bool busy = m_images.busy().contains(item->id);
    for (int slot = 0; slot < 5; ++slot) {
        const bool needsPrompt =
            buttons[slot].action == Action::copyPrompt || buttons[slot].action == Action::reuse;
        // The same condition decides in actionAt() whether a click counts; change both together,
        // or a faded button would react.
        const bool enabled = !busy && (!needsPrompt || item->hasPrompt());
        QColor color = imageCardDelegateTone(ColorRole::text2);
        if (!enabled) {
            color.setAlphaF(0.35f);
        }
        // The symbol is inset by 3 pixels on each side: 16 pixels drawn inside a clickable square
        // of 22.
        IconTable::paint(*painter, QRectF(buttonRect(card, slot)).adjusted(3, 3, -3, -3),
                         QString::fromLatin1(buttons[slot].symbol), color);
    }
    if (busy) {
        // Only the vertical centre of this button is used, and it is the same for every slot; the
        // spinner itself sits at the card's right edge.
        const QRect last = buttonRect(card, 0);
        imageCardDelegatePaintSpinner(*painter, QPointF(card.right() - padding - 8, last.center().y()), 6);
    }
    CardFrame::paintBorder(*painter, QRectF(card));
    painter->restore();
}

QPixmap ImageCardDelegate::squarePicture(const QString& id, int side, qreal pixelRatio) const {
    const int pixels = qRound(side * pixelRatio);
    // The cache key is the id alone, so the width in device pixels is compared as well. A side of
    // 200 at a ratio of 1.5 needs 300 pixels; after a change of card width or screen, the kept
    // square no longer matches and is made again.
    if (const QPixmap* kept = m_squares.object(id); kept != nullptr && kept->width() == pixels) {
        return *kept;
    }
    const QImage image = m_thumbnails.picture(id);
    // Nothing is cached for a missing picture, so the next repaint asks again and finds it once it
    // has arrived.
    if (image.isNull() || pixels <= 0) {
        return {};
    }
    // Scaled to fill the square, the overflow cut off.
    const QImage filled =
        image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Cuts the middle out of the scaled picture. A picture of 560 by 280 for a square of 200 is
    // scaled to 400 by 200, and the cut starts 100 pixels in from the left.
    QPixmap square = QPixmap::fromImage(
        filled.copy((filled.width() - pixels) / 2, (filled.height() - pixels) / 2, pixels, pixels));
    // Set before the pixmap is cached, so that kept copies also draw at their logical size rather
    // than enlarged.
    square.setDevicePixelRatio(pixelRatio);
    // The cache owns the inserted copy and may delete it on a later insert, which is why callers
    // get a pixmap by value and not a pointer into the cache.
    m_squares.insert(id, new QPixmap(square));
    return square;
}

QStringList ImageCardDelegate::captionLines(const GeneratedImageItem& item, int width) const {
    const QString text = item.caption();
    // The text is compared along with the width, so a caption that changes under the same id is
    // wrapped again.
    if (const Lines* kept = m_lines.object(item.id);
        kept != nullptr && kept->width == width && kept->text == text) {
        return kept->lines;
    }
    const QStringList lines =
        ElidedLabel::wrappedLines(text, imageCardDelegateCaptionFont(), width, 2, Qt::ElideRight);
    m_lines.insert(item.id, new Lines{width, text, lines});
    return lines;
}

std::optional<ImageCardDelegate::Action> ImageCardDelegate::actionAt(const QRect& card, const QPoint& point,
                                                                     const QModelIndex& index) const {
    const GeneratedImageItem* item = itemAt(index);
    if (item == nullptr) {
        return std::nullopt;
    }
    // Tested before the busy state is read, unlike the buttons below.
    if (pictureRect(card).contains(point)) {
        // The picture stays a way in while the row is busy.
        return Action::preview;
    }
    const bool busy = m_images.busy().contains(item->id);
    for (int slot = 0; slot < 5; ++slot) {
        if (!buttonRect(card, slot).contains(point)) {
            continue;
        }
        const Action action = buttons[slot].action;
        const bool needsPrompt = action == Action::copyPrompt || action == Action::reuse;
        if (busy || (needsPrompt && !item->hasPrompt())) {
            return std::nullopt;
        }
        return action;
    }
    return std::nullopt;
}

// Acts on the release of the left button and consumes the event when an action results. Anything
// else, such as a click on the caption or on a disabled button, goes on to the base class.
bool ImageCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (const std::optional<Action> action =
                    actionAt(option.rect, mouse->position().toPoint(), index)) {
                emit actionRequested(*action, index.data(Qt::UserRole).toString());
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool ImageCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    const GeneratedImageItem* item = itemAt(index);
    if (item == nullptr || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QString tip;
    if (pictureRect(option.rect).contains(event->pos())) {
        tip = QStringLiteral("Coup d'œil");
    }
    // The busy state is not consulted here, so disabled buttons still explain themselves.
    for (int slot = 0; slot < 5; ++slot) {
        if (buttonRect(option.rect, slot).contains(event->pos())) {
            tip = QString::fromUtf8(buttons[slot].label);
        }
    }
    if (tip.isEmpty()) {
        // QToolTip renders text that looks like HTML as rich text; escaping makes a description
        // containing tags show as it was written.
        tip = item->caption().toHtmlEscaped();
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

} // namespace parlane
