// Renders the model explorer in light and dark into the build tree's gallery folder, so a person can
// look at it: the table under a filtered query with the comparison tray, the maker and category
// popovers, and the tray alone. Fails when they cannot render, not on pixel differences.
#include "ExplorerFixture.h"

#include "catalog/CompareTray.h"
#include "catalog/ExplorerFilterBar.h"
#include "catalog/ExplorerHeader.h"
#include "catalog/FilterChip.h"
#include "design/DesignTokens.h"
#include "design/Motion.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QPainter>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Applies a fixed catalogue to the store, drives the explorer through its model rather than by
// clicks, and saves the screen in each state. A test opens the screen, sets the query or the
// compared models, calls settle, checks the layout and only then grabs the image, because an
// earlier grab could catch a transition halfway. Popovers need a step of their own, as grabbing
// the screen does not draw them. JSON that fails to decode becomes a default model, so a mistyped
// record shows as an odd row in the picture.
AIModel galleryModel(const char* json) {
    return AIModel::decode(JSONValue::parse(json).value_or(JSONValue())).valueOr(AIModel());
}

// The records cover the cases the table has to draw: verified, untested, catalog and unavailable
// statuses, the direct, local and openrouter routes, prices of zero and of -1 as well as a record
// with no pricing, a hidden model, image and embedding kinds, and a name too long for its column.
ModelCatalog galleryCatalogue() {
    ModelCatalog catalog;
    catalog.models = {
        galleryModel(
            R"json({"id":"claude-sonnet-4-5","displayName":"Claude Sonnet 4.5","provider":"anthropic",
            "status":"verified","available":true,"favorite":true,"contextWindow":200000,"route":"direct",
            "pricing":{"input":3,"output":15},"capabilities":{"vision":true,"reasoning":true,"tools":true,
            "structuredOutput":true},"categories":["reasoning","coding","vision"]})json"),
        galleryModel(
            R"json({"id":"gpt-5","displayName":"GPT-5","provider":"openai","status":"verified","route":"direct",
            "available":true,"contextWindow":400000,"pricing":{"input":1.25,"output":10},
            "capabilities":{"vision":true,"reasoning":true,"tools":true,"structuredOutput":true,"audioInput":true},
            "categories":["reasoning","coding"]})json"),
        galleryModel(
            R"json({"id":"gemini-2.5-pro","displayName":"Gemini 2.5 Pro","provider":"google","route":"direct",
            "status":"verified","available":true,"contextWindow":1000000,"pricing":{"input":1.25,"output":10},
            "capabilities":{"vision":true,"reasoning":true,"tools":true},"categories":["long-context","vision"]})json"),
        galleryModel(R"json({"id":"mistral-large-latest","displayName":"Mistral Large","provider":"mistral",
            "route":"direct","status":"untested","available":true,"contextWindow":128000,
            "pricing":{"input":2,"output":6},"capabilities":{"tools":true}})json"),
        galleryModel(
            R"json({"id":"gpt-image-1","displayName":"GPT Image 1","provider":"openai","kind":"image",
            "route":"direct","status":"verified","available":true,"pricing":{"input":5,"output":40},
            "capabilities":{"imageGeneration":true}})json"),
        galleryModel(
            R"json({"id":"local:qwen3-32b","displayName":"Qwen3 32B","provider":"local","status":"verified",
            "route":"local","available":true,"contextWindow":32768,"pricing":{"input":0,"output":0},
            "capabilities":{"tools":true,"reasoning":true},"categories":["local","open-weight"]})json"),
        galleryModel(
            R"json({"id":"local:gemma3:12b","displayName":"Gemma 3 12B","provider":"local","status":"catalog",
            "route":"local","available":true,"contextWindow":131072,"capabilities":{"vision":true},
            "categories":["local","open-weight"]})json"),
        galleryModel(R"json({"id":"or:meta-llama/llama-3.3-70b-instruct",
            "displayName":"Llama 3.3 70B Instruct with a very long display name to cut","provider":"openrouter",
            "status":"catalog","available":true,"contextWindow":131072,"route":"openrouter",
            "pricing":{"input":0.13,"output":0.4},"capabilities":{"tools":true},"categories":["open-weight"]})json"),
        galleryModel(R"json({"id":"or:meta-llama/llama-4-scout:free","displayName":"Llama 4 Scout (free)",
            "provider":"openrouter","status":"catalog","available":true,"contextWindow":128000,"route":"openrouter",
            "pricing":{"input":0,"output":0},"categories":["free","open-weight"]})json"),
        galleryModel(
            R"json({"id":"or:deepseek/deepseek-r1","displayName":"DeepSeek R1","provider":"openrouter",
            "status":"catalog","available":true,"contextWindow":163840,"route":"openrouter",
            "pricing":{"input":-1,"output":-1},"capabilities":{"reasoning":true}})json"),
        galleryModel(
            R"json({"id":"grok-3","displayName":"Grok 3","provider":"xai","status":"unavailable","route":"direct",
            "available":false,"contextWindow":131072,"pricing":{"input":3,"output":15},
            "capabilities":{"tools":true}})json"),
        galleryModel(
            R"json({"id":"gemini-1.5-pro","displayName":"Gemini 1.5 Pro","provider":"google","route":"direct",
            "status":"verified","available":true,"hidden":true,"contextWindow":2000000,
            "pricing":{"input":1.25,"output":5},"capabilities":{"vision":true}})json"),
        galleryModel(
            R"json({"id":"local:nomic-embed-text","displayName":"Nomic Embed Text","provider":"local",
            "kind":"embedding","status":"verified","route":"local","available":true,"contextWindow":8192,
            "pricing":{"input":0,"output":0}})json"),
    };
    // The default model and the dock refer to records by id, so renaming one of those ids above
    // means changing it here too.
    catalog.defaultModel = u"claude-sonnet-4-5"_s;
    catalog.dock = {u"claude-sonnet-4-5"_s, u"gpt-5"_s, u"local:qwen3-32b"_s};
    // The refresh time is written out rather than read from the clock, so the catalogue is the
    // same on every run.
    catalog.registry = JSONValue(JSONValue::Object{{u"refreshedAt"_s, JSONValue(u"2026-12-15T06:00:00Z"_s)}});
    return catalog;
}

// Used for the file names and for the test name suffix. GoogleTest accepts only letters, digits
// and underscores there, so keep the returned words to those.
QString explorerSchemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? u"dark"_s : u"light"_s;
}

void saveExplorerImage(const QImage& image, const QString& name, ColorScheme scheme) {
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    // Saving an image does not create missing folders, and mkpath succeeds when the folder already
    // exists.
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    const QString path =
        QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png").arg(name, explorerSchemeName(scheme));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

class ExplorerGallery : public ExplorerFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        ExplorerFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        // Has to follow the base SetUp, which creates the environment this store belongs to. It
        // stands in for loadCatalogue, so the pictures do not depend on the devserver's own
        // models.
        catalog().apply(galleryCatalogue());
    }
    void TearDown() override {
        // The tokens outlive this test, so a dark run would otherwise leave its scheme to
        // whichever test comes next in the process.
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        ExplorerFixture::TearDown();
    }
    // The screen with `popover` drawn where it stands over it.
    QImage withPopover(ModelsScreen& explorer, FilterChip* chip) {
        chip->setOpen(true);
        // Opening takes effect through the event loop, so pending events are handled before the
        // layout is checked and the screen is drawn.
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(explorer));
        QImage image = explorer.grab().toImage();
        QWidget* popover = chip->popover();
        // With no popover the function still returns the plain screen, so the missing popover
        // shows in the saved picture instead of crashing the test.
        if (popover != nullptr) {
            EXPECT_TRUE(soundLayout(*popover));
        }
        if (popover != nullptr) {
            // The painter lives in this block alone, so it has finished with the image before the
            // image is returned.
            QPainter painter(&image);
            // Taking both corners in global coordinates gives the offset between them whether or
            // not the popover is a child of the screen.
            const QPoint at = popover->mapToGlobal(QPoint(0, 0)) - explorer.mapToGlobal(QPoint(0, 0));
            painter.drawPixmap(at * image.devicePixelRatio(), popover->grab());
        }
        // Closes the popover again so that the next one is drawn over a clear screen; the Popovers
        // test calls this twice on the same screen.
        chip->setOpen(false);
        QApplication::processEvents();
        return image;
    }
    void settle(ModelsScreen& explorer) {
        // The category rules arrive after the screen opens, so their presence is what tells that
        // it has its data. On a time-out the ASSERT leaves settle, and the calling test carries on
        // with its failure recorded.
        ASSERT_TRUE(waitFor([&] { return !explorer.explorer().categoryRules().isEmpty(); }));
        // Waits out the spring's full duration with 100 ms to spare, so that nothing is still
        // moving when the picture is taken.
        QTest::qWait(int(springSmooth.durationMs()) + 100);
        QApplication::processEvents();
    }
};

} // namespace

TEST_P(ExplorerGallery, TableWithFiltersAndTheTray) {
    ModelsScreen& explorer = openScreen(defaultDetailSize());
    ModelQuery query;
    // Lets the image and embedding records into the table, beside the chat models.
    query.includeNonChat = true;
    explorer.explorer().setQuery(query);
    explorer.explorer().toggleCompare(u"claude-sonnet-4-5"_s);
    explorer.explorer().toggleCompare(u"gpt-5"_s);
    // Three compared models are enough to enable the tray's buttons, which need two.
    explorer.explorer().toggleCompare(u"or:deepseek/deepseek-r1"_s);
    settle(explorer);
    EXPECT_TRUE(soundAtWindowSizes(explorer, detailColumnSize));
    saveExplorerImage(explorer.grab().toImage(), u"explorer-table"_s, GetParam());

    explorer.explorer().toggleRoute(u"direct"_s);
    explorer.explorer().toggleCapability(u"tools"_s);
    // Reads the query back after the toggles, which have changed it inside the explorer. Sending
    // the older local copy again would drop the route and the capability just chosen.
    query = explorer.explorer().query();
    query.maxInputPrice = 3;
    query.text = u"g"_s;
    explorer.explorer().setQuery(query);
    settle(explorer);
    EXPECT_TRUE(soundLayout(explorer));
    saveExplorerImage(explorer.grab().toImage(), u"explorer-filters"_s, GetParam());
}

TEST_P(ExplorerGallery, Popovers) {
    ModelsScreen& explorer = openScreen(defaultDetailSize());
    // Choices are made before the popovers open, so each one is drawn with an entry already
    // selected. gpt-5 has both the openai provider and the coding category, so the two filters
    // together still leave a row behind the popovers.
    explorer.explorer().toggleMaker(u"openai"_s);
    explorer.explorer().toggleCategory(u"coding"_s);
    settle(explorer);
    ExplorerFilterBar& bar = *explorer.header()->filterBar();
    saveExplorerImage(withPopover(explorer, bar.makerChip()), u"explorer-makers-popover"_s, GetParam());
    saveExplorerImage(withPopover(explorer, bar.categoryChip()), u"explorer-categories-popover"_s,
                      GetParam());
}

TEST_P(ExplorerGallery, NarrowWithOneComparedModel) {
    ModelsScreen& explorer = openScreen(QSize(760, 620));
    // A single compared model is the state where the tray shows its hint and disables its buttons,
    // here on a window narrower than in the other tests.
    explorer.explorer().toggleCompare(u"gpt-5"_s);
    settle(explorer);
    EXPECT_TRUE(soundLayout(explorer));
    saveExplorerImage(explorer.grab().toImage(), u"explorer-narrow"_s, GetParam());
}

// Each test runs twice, named for its scheme, as in Popovers/light and Popovers/dark, matching the
// endings of the image files it writes.
INSTANTIATE_TEST_SUITE_P(Schemes, ExplorerGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& param) { return explorerSchemeName(param.param).toStdString(); });
