// The application's icon: drawn from the shipped brand mark at the sizes desktops ask for, and
// carried by every window once installed.
#include "shell/AppIcon.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

TEST(AppIcon, IsTheBrandMarkAtEverySize) {
    ASSERT_TRUE(QFile::exists(AppIcon::resourcePath()));
    const QIcon& icon = AppIcon::icon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : AppIcon::sizes) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size)) << size;
        // The corners are clear (a rounded tile), the edge of the tile is the accent's blue.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << size;
        const QColor edge = image.pixelColor(size / 2, size / 8 + 1);
        EXPECT_EQ(edge.alpha(), 255) << size;
        EXPECT_GT(edge.blue(), edge.red() + 60) << size;
    }
}

TEST(AppIcon, EveryWindowCarriesItOnceInstalled) {
    AppIcon::install();
    QMainWindow window;
    QDialog sheet(&window);
    for (const QWidget* shown : {static_cast<const QWidget*>(&window), static_cast<const QWidget*>(&sheet)}) {
        EXPECT_EQ(shown->windowIcon().cacheKey(), AppIcon::icon().cacheKey());
    }
}

} // namespace
