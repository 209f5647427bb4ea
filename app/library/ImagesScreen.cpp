/*
 * Builds the images page and keeps its gallery area in step with the view model. Showing the
 * screen starts a load; when galleryChanged comes back, content() picks one of four states from
 * the loaded flag, the error and the list, and updateGallery puts the matching page in the stack
 * and sizes the stack to it. A preview takes a similar path: previewChanged opens a window on the
 * file, and the window's end clears the preview in the model. The form, the gallery and the screen
 * share the one view model created here.
 */
#include "library/ImagesScreen.h"

#include "catalog/CatalogIdentity.h"
#include "chat/AttachmentPreview.h"
#include "design/ActivityIndicator.h"
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/IconButton.h"
#include "design/ToastCenter.h"
#include "library/ImageCardDelegate.h"
#include "library/ImagesForm.h"
#include "library/ImagesGallery.h"
#include "library/ImagesViewModel.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace parlane {

namespace {

// With the 20 pixel margins on both sides, a full column leaves 1,060 pixels for the grid, which
// makes five cards of 198.
constexpr int columnMaximumWidth = 1100;
constexpr int placeholderHeight = 200;

} // namespace

void ImagesScreen::install(AppEnvironment& environment) {
    // The factory keeps this pointer and uses it whenever it builds a screen, so the environment
    // must outlive the registration.
    AppEnvironment* shared = &environment;
    LibraryScreen::setScreenFactory(LibrarySection::images, [shared](WindowModel&, QWidget* parent) {
        return new ImagesScreen(*shared, parent);
    });
}

ImagesScreen::ImagesScreen(AppEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_model(new ImagesViewModel(
          {environment.api(), environment.toasts(), environment.files(), environment.clock()}, this))
    , m_scroll(new QScrollArea(this)) {
    setObjectName(QStringLiteral("images-screen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the page's width, and with it the number of columns
    // and the grid's height. Keeping it in place makes the width independent of the content's
    // height.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    // The page fills the viewport while this inner widget stops at its maximum width, so the
    // layout centres it in a wider window.
    auto* columnWidget = new QWidget(page);
    columnWidget->setMaximumWidth(columnMaximumWidth);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    centring->addWidget(columnWidget, 1);

    m_form = new ImagesForm(*m_model);
    column->addWidget(new CardFrame(m_form, 14, columnWidget));

    auto* header = new QHBoxLayout;
    m_title = new QLabel(columnWidget);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("images-title"));
    m_title->setFont(DesignTokens::font(FontRole::headline));
    header->addWidget(m_title);
    header->addStretch(1);
    auto* refresh = new IconButton(
        QStringLiteral("arrow.clockwise"), QStringLiteral("Actualiser la galerie"), IconButton::Role::none,
        [this] { m_model->loadGallery(); }, columnWidget);
    refresh->setObjectName(QStringLiteral("images-refresh"));
    header->addWidget(refresh);
    column->addLayout(header);
    column->addWidget(buildGallerySection(columnWidget));
    column->addStretch(1);
    // The page was created without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(page);

    // Must come after buildGallerySection: the grid connected its own rebuild to this signal in
    // its constructor, and slots run in connection order. The grid therefore holds its new rows
    // when updateGallery reads its size hint.
    connect(m_model, &ImagesViewModel::galleryChanged, this, &ImagesScreen::updateGallery);
    connect(m_model, &ImagesViewModel::previewChanged, this, &ImagesScreen::showPreview);
    // Nothing is loaded yet, so this shows the spinner; the first load starts in showEvent.
    updateGallery();
}

ImagesScreen::~ImagesScreen() = default;

QWidget* ImagesScreen::buildGallerySection(QWidget* parent) {
    m_stack = new QStackedWidget(parent);
    m_loading = new QWidget(m_stack);
    m_loading->setMinimumHeight(placeholderHeight);
    auto* loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new ActivityIndicator(20, m_loading), 0, Qt::AlignHCenter);
    auto* waiting = new QLabel(QStringLiteral("Chargement des images…"), m_loading);
    waiting->setForegroundRole(QPalette::PlaceholderText);
    loadingColumn->addWidget(waiting, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    m_stack->addWidget(m_loading);

    m_errorPage = new QWidget(m_stack);
    m_errorPage->setMinimumHeight(placeholderHeight);
    auto* errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setSpacing(10);
    m_error = new EmptyStateView(QStringLiteral("exclamationmark.triangle"),
                                 QStringLiteral("Galerie inaccessible"), QString(), m_errorPage);
    m_error->setObjectName(QStringLiteral("images-error"));
    errorColumn->addWidget(m_error);
    auto* retry = new QPushButton(QStringLiteral("Réessayer"), m_errorPage);
    retry->setObjectName(QStringLiteral("images-retry"));
    // The error page stays up while the retry runs, because loadGallery does not reset the loaded
    // flag. The spinner belongs to the first load alone.
    connect(retry, &QPushButton::clicked, m_model, [this] { m_model->loadGallery(); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    m_stack->addWidget(m_errorPage);

    m_gallery = new ImagesGallery(*m_model, m_stack);
    // Holds the catalogue's address and resolves the name at the time of the call, so no names are
    // copied here.
    m_gallery->cards()->setModelNames([catalog = &m_environment.catalog()](const QString& modelId) {
        return CatalogIdentity::identity(*catalog, modelId).name;
    });
    m_stack->addWidget(m_gallery);

    m_empty = new EmptyStateView(
        QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("Aucune image générée"),
        QStringLiteral("Génère une image ci-dessus ou demande-en une dans une conversation."), m_stack);
    m_empty->setObjectName(QStringLiteral("images-empty"));
    m_empty->setMinimumHeight(placeholderHeight);
    m_stack->addWidget(m_empty);
    return m_stack;
}

// The order of the tests matters. An error takes over the area only when there are no images:
// after a failed reload the earlier list is still held, so the grid stays and the model reports
// the failure in a toast.
ImagesScreen::Content ImagesScreen::content() const {
    if (!m_model->loaded()) {
        return Content::loading;
    }
    if (m_model->loadError() && m_model->images().isEmpty()) {
        return Content::error;
    }
    return m_model->images().isEmpty() ? Content::empty : Content::grid;
}

void ImagesScreen::updateGallery() {
    m_title->setText(m_model->galleryTitle());
    QWidget* shown = nullptr;
    switch (content()) {
    case Content::loading:
        shown = m_loading;
        break;
    case Content::error:
        // content() returns error only when loadError is set, so it holds a value here.
        m_error->messageLabel()->setText(*m_model->loadError());
        shown = m_errorPage;
        break;
    case Content::grid:
        shown = m_gallery;
        break;
    case Content::empty:
        shown = m_empty;
        break;
    }
    m_stack->setCurrentWidget(shown);
    // The stack takes the height of the page it shows, so the scroll follows the grid.
    m_stack->setFixedHeight(std::max(shown->minimumHeight(), shown->sizeHint().height()));
}

void ImagesScreen::showPreview() {
    const std::optional<GeneratedImageItem>& item = m_model->previewItem();
    // previewChanged also fires when the preview is cleared. This test ends that round, which the
    // closing of the window below sets off through clearPreview.
    if (!m_model->previewPath() || !item) {
        return;
    }
    ToastCenter* toasts = &m_environment.toasts();
    AttachmentPreview* window =
        AttachmentPreview::openFile(*m_model->previewPath(), item->filename, this,
                                    [toasts](const QString& message) { toasts->show(message, true); });
    // The window may outlast the model while the screen is torn down. With the model as context
    // the connection ends with it, and the guarded pointer covers the call itself.
    QPointer<ImagesViewModel> model(m_model);
    connect(window, &QObject::destroyed, m_model, [model] {
        if (model) {
            model->clearPreview();
        }
    });
}

// Restoring a minimised window can send a show event too, so that also reloads. Images already
// loaded stay visible until the answer arrives.
void ImagesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every appearance loads the gallery again.
    m_model->loadGallery();
}

} // namespace parlane
