/*
 * Shows the view model's images as a wrapping grid of painted cards and turns what the user picks
 * on them into calls on that model. A galleryChanged signal rebuilds the rows, which lead back to
 * the model through the image id they carry; relayout then derives the columns, card width and row
 * height from the widget's width. Actions from the delegate and from the context menu meet in
 * perform, which looks the id up again before acting. Layout and height measurement both rely on
 * gridFor, so they agree for a given width.
 */
#include "library/ImagesGallery.h"

#include "library/ImageThumbnails.h"
#include "library/ImagesViewModel.h"

#include <QMenu>
#include <QResizeEvent>
#include <QStandardItemModel>

namespace parlane {

std::pair<int, int> ImagesGallery::gridFor(int width) {
    // Each grid cell is a card and its share of the gaps, so the row is centred with half a gap at
    // both ends.
    const int columns = std::max(1, width / (minimumCell + gap));
    // At 1,000 pixels, 1000 / 204 gives 4 columns and 250 - 14 a card of 236. The limits matter at
    // the extremes: 400 pixels hold one card of 280 rather than 386, and 150 pixels still get one
    // card of 190, wider than the space.
    const int cell = std::clamp(width / columns - gap, minimumCell, maximumCell);
    return {columns, cell};
}

ImagesGallery::ImagesGallery(ImagesViewModel& images, QWidget* parent)
    : QListView(parent)
    , m_images(images)
    , m_thumbnails(new ImageThumbnails(images.services().files, this))
    , m_model(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("images-grid"));
    // As tall as its cards at its width: the page scrolls, not the grid.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Fixed);
    setUniformItemSizes(true);
    setWrapping(true);
    setFlow(QListView::LeftToRight);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    viewport()->setAutoFillBackground(false);
    setModel(m_model);
    // Must exist before the rebuild() that ends this constructor, since relayout() sets the card
    // width on it.
    m_cards = new ImageCardDelegate(images, *m_thumbnails, this);
    setItemDelegate(m_cards);

    connect(m_cards, &ImageCardDelegate::actionRequested, this, &ImagesGallery::perform);
    connect(this, &QListView::customContextMenuRequested, this, &ImagesGallery::openMenu);
    connect(&m_images, &ImagesViewModel::galleryChanged, this, &ImagesGallery::rebuild);
    // Busy marks and finished thumbnails change how cards look, not which cards there are, so a
    // repaint is enough here.
    connect(&m_images, &ImagesViewModel::busyChanged, viewport(), qOverload<>(&QWidget::update));
    connect(m_thumbnails, &ImageThumbnails::ready, viewport(), qOverload<>(&QWidget::update));
    rebuild();
}

void ImagesGallery::rebuild() {
    m_model->clear();
    for (const GeneratedImageItem& item : m_images.images()) {
        auto* row = new QStandardItem(item.caption());
        row->setData(item.id, Qt::UserRole);
        row->setData(QStringLiteral("Aperçu de l'image\u00A0: ") + item.caption(), Qt::AccessibleTextRole);
        row->setEditable(false);
        m_model->appendRow(row);
    }
    relayout();
}

void ImagesGallery::relayout() {
    const auto [columns, cell] = gridFor(width());
    m_columns = columns;
    m_cardWidth = cell;
    m_cards->setCardWidth(cell);
    const int height = ImageCardDelegate::cardHeight(cell);
    // The step includes the gap, as in gridFor: cards of 236 advance by 250, so four of them span
    // 1,000 pixels.
    setGridSize(QSize(cell + gap, height + gap));
    // The page lays the grid out at its height for its width (heightForWidth).
    updateGeometry();
    doItemsLayout();
}

int ImagesGallery::heightForWidth(int width) const {
    const auto [columns, cell] = gridFor(width);
    // Rounds up to count a partly filled last row: 9 images in 4 columns give (9 + 3) / 4 = 3
    // rows. No images give 0 rows and a height of 0.
    const int rows = int((m_model->rowCount() + columns - 1) / columns);
    return std::max(0, rows * (ImageCardDelegate::cardHeight(cell) + gap));
}

QSize ImagesGallery::sizeHint() const {
    return QSize(QListView::sizeHint().width(), heightForWidth(width()));
}

void ImagesGallery::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // relayout() asks for a new height, which can come back as another resize. Ignoring changes of
    // height alone keeps that from starting the layout over.
    if (event->size().width() != event->oldSize().width()) {
        relayout();
    }
}

void ImagesGallery::perform(ImageCardDelegate::Action action, const QString& id) {
    const GeneratedImageItem* found = m_images.image(id);
    if (found == nullptr) {
        return;
    }
    // Copied because the pointer leads into the model's list, which a reload replaces.
    const GeneratedImageItem item = *found;
    switch (action) {
    case ImageCardDelegate::Action::preview:
        m_images.runBusy(item, ImagesViewModel::Action::preview);
        break;
    case ImageCardDelegate::Action::save:
        m_images.runBusy(item, ImagesViewModel::Action::save);
        break;
    case ImageCardDelegate::Action::copyImage:
        m_images.runBusy(item, ImagesViewModel::Action::copyImage);
        break;
    case ImageCardDelegate::Action::copyPrompt:
        m_images.copyPrompt(item);
        break;
    case ImageCardDelegate::Action::reuse:
        m_images.reusePrompt(item);
        break;
    }
}

// The order must match the actions table in openMenu, which pairs titles and actions by index. An
// image without a prompt gets the first three entries, so the two prompt actions are not reached.
QStringList ImagesGallery::menuTitles(const QString& id) const {
    const GeneratedImageItem* item = m_images.image(id);
    if (item == nullptr) {
        return {};
    }
    QStringList titles = {QStringLiteral("Coup d'œil"), QStringLiteral("Enregistrer sous…"),
                          QStringLiteral("Copier l'image")};
    if (item->hasPrompt()) {
        titles << QStringLiteral("Copier la description") << QStringLiteral("Réutiliser la description");
    }
    return titles;
}

void ImagesGallery::openMenu(const QPoint& position) {
    const QModelIndex index = indexAt(position);
    if (!index.isValid()) {
        return;
    }
    const QString id = index.data(Qt::UserRole).toString();
    const QStringList titles = menuTitles(id);
    static const ImageCardDelegate::Action actions[] = {
        ImageCardDelegate::Action::preview, ImageCardDelegate::Action::save,
        ImageCardDelegate::Action::copyImage, ImageCardDelegate::Action::copyPrompt,
        ImageCardDelegate::Action::reuse};
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < titles.size(); ++i) {
        if (i == 3) {
            menu->addSeparator();
        }
        const ImageCardDelegate::Action action = actions[i];
        // Captures the id, not the row: popup() returns at once and the gallery may be rebuilt
        // while the menu is open. If the image has gone by then, perform() does nothing.
        menu->addAction(titles[i], this, [this, action, id] { perform(action, id); });
    }
    menu->popup(viewport()->mapToGlobal(position));
}

} // namespace parlane
