// Renders answers with every block kind in light and dark, whole and halfway through streaming, to
// the build tree's gallery (and screens) folder, so a person can look at them. It fails when a view
// cannot render, not on pixel differences.
#include "design/DesignTokens.h"
#include "rendering/MarkdownView.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
    }
};

void save(const QImage& image, const QString& name) {
    for (const QString& folder :
         {QStringLiteral(PARLANE_GALLERY_DIR), QStringLiteral(PARLANE_GALLERY_DIR "/../screens")}) {
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name + QStringLiteral(".png");
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
}

void render(const QString& name, const QString& text, ColorScheme scheme) {
    DesignTokens::shared().applyToApplication();
    DesignTokens::shared().setColorScheme(scheme);
    Page page;
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* view = new MarkdownView(14, &page);
    view->setText(text);
    layout->addWidget(view);
    const int width = 800;
    page.resize(width, layout->totalHeightForWidth(width));
    page.show();
    QApplication::processEvents();
    EXPECT_TRUE(test::soundLayout(page));
    const QImage image = page.grab().toImage();
    ASSERT_FALSE(image.isNull());
    save(image, QStringLiteral("markdown-%1-%2").arg(name, scheme == ColorScheme::dark ? "dark" : "light"));
}

class MarkdownGallery : public ::testing::TestWithParam<ColorScheme> {
protected:
    void TearDown() override { DesignTokens::shared().setColorScheme(ColorScheme::light); }
};

TEST_P(MarkdownGallery, EveryBlockKind) {
    render(QStringLiteral("every-block"),
           QString::fromUtf8(test::readFixture(QStringLiteral("markdown/every-block.md"))), GetParam());
}

TEST_P(MarkdownGallery, HostileText) {
    render(QStringLiteral("hostile"),
           QString::fromUtf8(test::readFixture(QStringLiteral("markdown/hostile.md"))), GetParam());
}

TEST_P(MarkdownGallery, NestedBlocks) {
    render(QStringLiteral("nested"),
           QString::fromUtf8(test::readFixture(QStringLiteral("markdown/nested.md"))), GetParam());
}

TEST_P(MarkdownGallery, HalfwayThroughStreaming) {
    const QString text = QString::fromUtf8(test::readFixture(QStringLiteral("markdown/every-block.md")));
    // Cut inside the Rust code block: an open fence is drawn as code while it grows.
    render(QStringLiteral("streaming"), text.left(text.indexOf(QStringLiteral("println!"))), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Schemes, MarkdownGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& param) {
                             return param.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace
