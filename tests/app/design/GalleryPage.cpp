/*
 * Builds a page, checks its layout, grabs it and writes the picture as a PNG. renderPage sets the
 * colour scheme on the shared tokens before calling fill, so widgets built there already read the
 * right colours; the scheme stays set afterwards. A failed assertion in saveGalleryImage returns
 * from that function only, so renderPage carries on.
 */
#include "GalleryPage.h"

#include "support/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

namespace parlane::test {

GalleryPage::GalleryPage() {
    setAutoFillBackground(false);
}

void GalleryPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
}

QString schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void saveGalleryImage(const QString& name, ColorScheme scheme, const QImage& image) {
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    ASSERT_FALSE(image.size().isEmpty()) << name.toStdString();
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png").arg(name, schemeName(scheme));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

void renderPage(const QString& name, ColorScheme scheme, QSize size,
                const std::function<void(QWidget*)>& fill,
                const std::function<void(QWidget& page, const QImage& picture)>& inspect) {
    DesignTokens::shared().applyToApplication();
    DesignTokens::shared().setColorScheme(scheme);
    GalleryPage page;
    fill(&page);
    // A page whose content needs more than `size` grows to its minimum instead of being squeezed.
    page.resize(size.expandedTo(page.minimumSizeHint()));
    page.show();
    QApplication::processEvents();
    EXPECT_TRUE(soundLayout(page)) << name.toStdString();
    const QImage image = page.grab().toImage();
    saveGalleryImage(name, scheme, image);
    // A null picture has already been reported as a failure while saving, so inspect is simply
    // skipped.
    if (inspect && !image.isNull()) {
        inspect(page, image);
    }
}

} // namespace parlane::test
