// Renders the model detail page and the comparison table in light and dark into the gallery folder:
// a rich page with every section, the page of an unknown model, and four models compared.
#include "ExplorerFixture.h"

#include "catalog/ModelCompareView.h"
#include "catalog/ModelDetailView.h"
#include "design/DesignTokens.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QScrollArea>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Opens each view on the devserver's catalogue, lets it settle, checks its layout and then writes
// what it draws to a PNG. Both tests run once per colour scheme, and the scheme is part of the
// file name, so the dark run does not overwrite the light one. The design tokens are shared by the
// whole process: the fixture sets the scheme before a view is built and puts light back
// afterwards.
QString schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? u"dark"_s : u"light"_s;
}

void saveImage(const QImage& image, const QString& name, ColorScheme scheme) {
    // A failed ASSERT leaves this helper, not the calling test, which goes on to its next image.
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png").arg(name, schemeName(scheme));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// The whole page, however tall: the scroll area's content rendered below the page's top.
QImage wholePage(ModelDetailView& page) {
    QWidget* content = page.pageContent();
    // The height taken up outside the scroll area, read before the resize below changes both
    // figures.
    const int top = page.height() - page.findChild<QScrollArea*>()->height();
    page.resize(page.width(), top + content->heightForWidth(page.width()) + 40);
    // Lets the new size reach the layout before the page is grabbed.
    QApplication::processEvents();
    return page.grab().toImage();
}

class DetailGallery : public ExplorerFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        ExplorerFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
    }
    void TearDown() override {
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        ExplorerFixture::TearDown();
    }
};

} // namespace

TEST_P(DetailGallery, RichPageAndUnknownModel) {
    loadCatalogue();
    ExplorerModel explorer;
    ModelDetailView page(*window, &explorer, *environment, {}, u"gpt-4.1"_s);
    page.resize(defaultDetailSize());
    page.show();
    ASSERT_TRUE(waitFor([&] { return !page.loading(); }));
    QApplication::processEvents();
    EXPECT_TRUE(soundAtWindowSizes(page, detailColumnSize));
    saveImage(page.grab().toImage(), u"detail-page-top"_s, GetParam());
    // Comes after the top view is saved, because wholePage leaves the page at its full height.
    saveImage(wholePage(page), u"detail-page-full"_s, GetParam());

    ModelDetailView unknown(*window, nullptr, *environment, {}, u"or:acme/inconnu"_s);
    unknown.resize(defaultDetailSize());
    unknown.show();
    // Waits for the not-found state itself, so a page still loading cannot be saved in its place.
    ASSERT_TRUE(waitFor([&] { return unknown.bodyState() == ModelDetailView::BodyState::notFound; }));
    QApplication::processEvents();
    EXPECT_TRUE(soundAtWindowSizes(unknown, detailColumnSize));
    saveImage(unknown.grab().toImage(), u"detail-not-found"_s, GetParam());
}

TEST_P(DetailGallery, FourModelsCompared) {
    loadCatalogue();
    QList<AIModel> models;
    for (const QString& id :
         {u"claude-sonnet-4"_s, u"gpt-4.1"_s, u"or:deepseek/deepseek-r1-0528"_s, u"local:llama3.2:3b"_s}) {
        // The result is dereferenced unchecked, so every id listed here has to be in the
        // devserver's catalogue.
        models.append(*catalog().findModel(id));
    }
    ModelCompareView view(models, catalog().models().defaultModel, {}, {});
    view.show();
    QApplication::processEvents();
    EXPECT_TRUE(soundLayout(view));
    saveImage(view.grab().toImage(), u"compare-four"_s, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Schemes, DetailGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& scheme) {
                             // Ends the test's name with the scheme, as in
                             // FourModelsCompared/dark, where the default would be an index.
                             return scheme.param == ColorScheme::dark ? "dark" : "light";
                         });
