#pragma once
// ImagesScreen: the library screen "Images": in one vertical scroll, a column (at most 1,100 pixels,
// centred) holding the generation form in its card, the gallery's header ("Historique · n" and a
// refresh button) and the gallery: a spinner until the first load ends, the error with "Réessayer",
// the grid, or the empty state. The gallery loads each time the screen is shown. Previews open in the
// app's own window. It owns its view model. Main thread only.
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace parlane {

class AppEnvironment;
class EmptyStateView;
class ImagesForm;
class ImagesGallery;
class ImagesViewModel;

class ImagesScreen : public QWidget {
    Q_OBJECT

public:
    enum class Content { loading, error, grid, empty };

    // Registers the screen for the library section "images".
    static void install(AppEnvironment& environment);

    explicit ImagesScreen(AppEnvironment& environment, QWidget* parent = nullptr);
    ~ImagesScreen() override;

    ImagesViewModel& model() const { return *m_model; }
    ImagesForm* form() const { return m_form; }
    ImagesGallery* gallery() const { return m_gallery; }
    QLabel* galleryTitle() const { return m_title; }
    QScrollArea* scrollArea() const { return m_scroll; }
    Content content() const;
    EmptyStateView* errorState() const { return m_error; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildGallerySection(QWidget* parent);
    void updateGallery();
    void showPreview();

    AppEnvironment& m_environment;
    ImagesViewModel* m_model;
    QScrollArea* m_scroll;
    ImagesForm* m_form = nullptr;
    QLabel* m_title = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_errorPage = nullptr;
    EmptyStateView* m_error = nullptr;
    EmptyStateView* m_empty = nullptr;
    ImagesGallery* m_gallery = nullptr;
};

} // namespace parlane
