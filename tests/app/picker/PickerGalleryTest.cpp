// Renders the model picker and the favourites dock in light and dark into the build tree's gallery
// folder, so a person can look at them. Fails when they cannot render, not on pixel differences.
#include "PickerFixture.h"
#include "design/DesignTokens.h"
#include "picker/FavoritesDock.h"
#include "picker/ModelPicker.h"
#include "picker/ModelPickerListModel.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace parlane;
using namespace parlane::test;

namespace {

// Falls back twice: text that does not parse becomes a default JSONValue, and a value that does
// not decode becomes a default AIModel. A typo in the JSON below therefore shows up as an odd row
// in the picture, not as a failed test.
AIModel galleryModel(const char* json) {
    return AIModel::decode(JSONValue::parse(json).value_or(JSONValue())).valueOr(AIModel());
}

QList<AIModel> galleryCatalogue() {
    // Varied on purpose of the pictures: one favourite, two entries with a last use, a local
    // model, and entries with and without prices or capabilities, so that several groups and row
    // layouts are drawn.
    return {
        galleryModel(R"({"id":"claude-sonnet-4-5","displayName":"Claude Sonnet 4.5","provider":"anthropic",
            "status":"verified","available":true,"favorite":true,"contextWindow":200000,
            "pricing":{"input":3,"output":15},"capabilities":{"vision":true,"reasoning":true,"tools":true}})"),
        galleryModel(R"({"id":"gpt-5","displayName":"GPT-5","provider":"openai","status":"verified",
            "available":true,"contextWindow":400000,"pricing":{"input":1.25,"output":10},
            "lastUsedAt":"2026-03-01T11:58:00Z",
            "capabilities":{"vision":true,"reasoning":true,"tools":true,"structuredOutput":true,"audioInput":true}})"),
        galleryModel(R"({"id":"gemini-2.5-pro","displayName":"Gemini 2.5 Pro","provider":"google",
            "status":"verified","available":true,"contextWindow":1000000,"pricing":{"input":1.25,"output":10},
            "capabilities":{"vision":true,"reasoning":true}})"),
        galleryModel(R"({"id":"mistral-large-latest","displayName":"Mistral Large","provider":"mistral",
            "status":"verified","available":true,"contextWindow":128000,"pricing":{"input":2,"output":6},
            "capabilities":{"tools":true}})"),
        galleryModel(
            R"({"id":"local:qwen3-32b","displayName":"Qwen3 32B","provider":"local","status":"verified",
            "available":true,"contextWindow":32768,"capabilities":{"tools":true}})"),
        galleryModel(R"({"id":"or:meta-llama/llama-3.3-70b-instruct","displayName":"Llama 3.3 70B Instruct",
            "provider":"openrouter","status":"catalog","available":true,"contextWindow":131072,
            "pricing":{"input":0.13,"output":0.4},"lastUsedAt":"2026-03-01T11:30:00Z"})"),
        galleryModel(R"({"id":"or:deepseek/deepseek-r1","displayName":"DeepSeek R1","provider":"openrouter",
            "status":"catalog","available":true,"contextWindow":163840,"pricing":{"input":-1,"output":-1},
            "capabilities":{"reasoning":true}})"),
    };
}

// Used for file names and for test names. Test names accept just letters, digits and underscores,
// so keep the words plain.
QString schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// An unsound layout is recorded as a failure, but the picture is still written so that it can be
// looked at. A null image or a failed write ends this helper; the calling test carries on with its
// next picture.
void save(QWidget& widget, const QString& name, ColorScheme scheme) {
    EXPECT_TRUE(soundLayout(widget)) << name.toStdString();
    const QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    // For example "model-picker" in the dark scheme becomes "model-picker-dark.png". Each scheme
    // has its own file, and a later run overwrites it.
    const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png").arg(name, schemeName(scheme));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// Runs each test once per colour scheme, on the same catalogue and store as the other picker
// tests.
class PickerGallery : public PickerFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        DesignTokens::shared().applyToApplication();
        // The tokens are shared by the whole process, so the scheme is set before a test builds
        // its widgets.
        DesignTokens::shared().setColorScheme(GetParam());
        applyModels(
            galleryCatalogue(),
            {QStringLiteral("claude-sonnet-4-5"), QStringLiteral("gpt-5"), QStringLiteral("local:qwen3-32b")},
            QStringLiteral("gpt-5"));
        // Marks the store as loaded. The load fails on the empty script, and the catalogue applied
        // above stays in place.
        finishLoad();
    }
    // Puts the shared tokens back to light, or the dark scheme would leak into tests that run
    // later in the same process.
    void TearDown() override { DesignTokens::shared().setColorScheme(ColorScheme::light); }
};

// A window-like page in the token background.
class Page : public QWidget {
protected:
    // Fills the page itself, so the grabbed picture has the scheme's background around the dock
    // instead of the platform's default.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
    }
};

} // namespace

TEST_P(PickerGallery, Picker) {
    ModelPicker picker(store, toasts, ModelPicker::Options{std::nullopt, RoutingMode::auto_, true});
    picker.setSelection(QStringLiteral("gemini-2.5-pro"));
    picker.show();
    QApplication::processEvents();
    // The first press enters at the first model row and the second moves one further, so the
    // picture shows a highlight as well as the selected model.
    QTest::keyClick(picker.findChild<QLineEdit*>(QStringLiteral("model-search")), Qt::Key_Down);
    QTest::keyClick(picker.findChild<QLineEdit*>(QStringLiteral("model-search")), Qt::Key_Down);
    QApplication::processEvents();
    save(picker, QStringLiteral("model-picker"), GetParam());
}

TEST_P(PickerGallery, PickerSearchAndEmpty) {
    ModelPicker search(store, toasts,
                       ModelPicker::Options{QStringLiteral("Régénérer la réponse avec…"), {}, false});
    search.show();
    // "pro" occurs in "Gemini 2.5 Pro", so the picture has at least one match to mark.
    QTest::keyClicks(search.findChild<QLineEdit*>(QStringLiteral("model-search")), QStringLiteral("pro"));
    QApplication::processEvents();
    save(search, QStringLiteral("model-picker-search"), GetParam());

    // Done after the search picture is saved, because that picker still follows the store. The
    // load has to finish again after the reset, or the next picture would show the loading line
    // instead of the empty catalogue.
    store.reset();
    applyModels({});
    finishLoad();
    ModelPicker empty(store, toasts, ModelPicker::Options{});
    empty.show();
    QApplication::processEvents();
    save(empty, QStringLiteral("model-picker-empty"), GetParam());
}

TEST_P(PickerGallery, Dock) {
    Page page;
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(16, 16, 16, 16);
    // Created without a parent; adding it to the layout hands it to the page, which deletes it at
    // the end of the test, before the fixture's store goes.
    auto* dock = new FavoritesDock(store, toasts);
    dock->setSelection(QStringLiteral("gpt-5"));
    // Left alignment keeps the dock at its own width instead of stretching it across the page, and
    // the stretch below takes the spare height.
    layout->addWidget(dock, 0, Qt::AlignLeft);
    layout->addStretch();
    page.resize(200, 64);
    page.show();
    QApplication::processEvents();
    save(page, QStringLiteral("favorites-dock"), GetParam());
}

// The generator turns the scheme into the test's suffix, giving names such as
// "Schemes/PickerGallery.Dock/dark" instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Schemes, PickerGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& param) { return schemeName(param.param).toStdString(); });
