#pragma once
// The design gallery's pages: a window-like widget in the token background, laid out in one
// appearance, held to the layout check, and saved to the build tree's gallery folder as
// <name>-<light|dark>.png so that a person can look at it.
#include "design/DesignTokens.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

namespace parlane::test {

// A page in the token background.
class GalleryPage : public QWidget {
public:
    GalleryPage();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// "light" or "dark".
QString schemeName(ColorScheme scheme);

// Saves `image` as <name>-<scheme>.png in the gallery folder (a test failure when it cannot).
void saveGalleryImage(const QString& name, ColorScheme scheme, const QImage& image);

// Builds a page with `fill` in `scheme`, lays it out at `size` (or larger, to its minimum), checks
// its layout and saves its picture; `inspect` then looks at the shown page and its picture.
void renderPage(const QString& name, ColorScheme scheme, QSize size,
                const std::function<void(QWidget*)>& fill,
                const std::function<void(QWidget& page, const QImage& picture)>& inspect = {});

} // namespace parlane::test
