#pragma once
// ImagesGallery: the grid of generated images: a list view in icon mode whose cells are between 190
// and 280 pixels wide (as many columns as fit, 14 pixels apart), one card per image in the server's
// order. It takes the whole height of its rows (the screen scrolls), builds its pictures lazily (a
// card asks for its picture when it is first painted) and offers the card's actions in a context
// menu. Main thread only.
#include "library/ImageCardDelegate.h"

#include <QListView>

class QStandardItemModel;

namespace parlane {

class ImageThumbnails;
class ImagesViewModel;

class ImagesGallery : public QListView {
    Q_OBJECT

public:
    static constexpr int minimumCell = 190;
    static constexpr int maximumCell = 280;
    static constexpr int gap = 14;

    ImagesGallery(ImagesViewModel& images, QWidget* parent = nullptr);

    ImageCardDelegate* cards() const { return m_cards; }
    ImageThumbnails& thumbnails() const { return *m_thumbnails; }
    int cardWidth() const { return m_cardWidth; }
    int columnCount() const { return m_columns; }
    // The context menu's entries for the card of `id`.
    QStringList menuTitles(const QString& id) const;
    void openMenu(const QPoint& position);

    // The columns and the card width for an available width.
    static std::pair<int, int> gridFor(int width);

    QSize sizeHint() const override;
    // The grid's height at `width`: the page above it lays out for it before the gallery is resized.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void relayout();
    void perform(ImageCardDelegate::Action action, const QString& id);

    ImagesViewModel& m_images;
    ImageThumbnails* m_thumbnails;
    ImageCardDelegate* m_cards;
    QStandardItemModel* m_model;
    int m_cardWidth = 220;
    int m_columns = 1;
};

} // namespace parlane
