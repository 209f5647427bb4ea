#pragma once
// ImageCardDelegate: paints one card of the gallery (the picture filling a square, or the failure
// symbol, or a spinner while it comes; the description on two lines; the model pill and the age; five
// action buttons, disabled while the image is busy, with a spinner) and takes the clicks on the
// picture and the buttons in editorEvent. Main thread only.
#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

#include <optional>

namespace parlane {

class ImageThumbnails;
class ImagesViewModel;
struct GeneratedImageItem;

class ImageCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Action { preview, save, copyImage, copyPrompt, reuse };
    static constexpr int padding = 10;
    static constexpr int spacing = 8;
    static constexpr int buttonSide = 22;
    static constexpr int buttonSpacing = 2;

    ImageCardDelegate(ImagesViewModel& images, ImageThumbnails& thumbnails, QObject* parent = nullptr);

    // How the card names the model that made the picture (the catalogue's name for its id); without
    // it the pill shows the id.
    using ModelNames = std::function<QString(const QString& modelId)>;
    void setModelNames(ModelNames names) { m_modelNames = std::move(names); }
    QString modelLabel(const QString& modelId) const {
        return m_modelNames ? m_modelNames(modelId) : modelId;
    }

    // The card's height for a width.
    static int cardHeight(int width);
    void setCardWidth(int width) { m_cardWidth = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // What a click at `point` in the card at `card` does now.
    std::optional<Action> actionAt(const QRect& card, const QPoint& point, const QModelIndex& index) const;
    static QRect pictureRect(const QRect& card);
    static QRect buttonRect(const QRect& card, int slot);

signals:
    void actionRequested(ImageCardDelegate::Action action, const QString& id);

private:
    const GeneratedImageItem* itemAt(const QModelIndex& index) const;
    // The picture cut to a square of `side` pixels, made once per id and side for the cards in view.
    QPixmap squarePicture(const QString& id, int side, qreal pixelRatio) const;
    // The caption's lines at `width`, wrapped once per id and width.
    QStringList captionLines(const GeneratedImageItem& item, int width) const;

    struct Lines {
        int width = 0;
        QString text;
        QStringList lines;
    };

    ImagesViewModel& m_images;
    ImageThumbnails& m_thumbnails;
    ModelNames m_modelNames;
    int m_cardWidth = 220;
    // Scrolling repaints the same cards again and again: their squares and captions are kept for
    // about the cards of a few screens.
    mutable QCache<QString, QPixmap> m_squares{96};
    mutable QCache<QString, Lines> m_lines{256};
};

} // namespace parlane
