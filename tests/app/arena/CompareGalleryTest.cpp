// Renders the Arena in light and dark into the build tree's gallery folder, so a person can look at
// it: the empty screen, a run under way (four columns, one thinking, one failing) and a finished
// comparison. It fails when the screen cannot render, not on pixel differences.
#include "CompareScreenFixture.h"

#include "design/DesignTokens.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPushButton>

namespace parlane::test {
namespace {

QString compareSchemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? u"dark"_s : u"light"_s;
}

class CompareGallery : public CompareScreenFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        CompareScreenFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
    }
    void TearDown() override {
        CompareScreenFixture::TearDown();
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }
    void save(const QString& name) {
        QTest::qWait(600); // the figures' roll-in
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(*screen)) << name.toStdString();
        const QImage image = screen->grab().toImage();
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString path =
            QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png").arg(name, compareSchemeName(GetParam()));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
};

TEST_P(CompareGallery, Empty) {
    open(defaultDetailSize());
    save(u"arena-empty"_s);
}

TEST_P(CompareGallery, Running) {
    open({1600, 900});
    // Claude, GPT, a model that fails, and Gemini, which thinks before answering.
    arena().toggleModel(u"gemini-2.5-pro"_s);
    arena().toggleModel(u"or:demo/broken-model"_s);
    arena().toggleModel(u"gemini-2.5-pro"_s);
    options.pace = 40ms;
    options.thinking = 5s;
    server.compare().setOptions(options);
    server.compare().stallAfter(36); // mid-answer, the last model still thinking
    arena().setPrompt(u"Propose un itinéraire de deux jours à Québec en hiver, avec les incontournables."_s);
    arena().start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clock.advance(33ms);
            const QList<ArenaColumn>& columns = arena().columns();
            return columns.size() == 4 && columns[0].text.size() > 30 && columns[2].error.has_value() &&
                   !columns[3].reasoning.isEmpty();
        },
        patience(20'000)));
    save(u"arena-running"_s);
    screen.reset(); // leaves the stalled run on the server
}

TEST_P(CompareGallery, Finished) {
    open(defaultDetailSize());
    arena().setPrompt(u"Deux jours à Québec ?"_s);
    arena().start();
    waitArenaRunEnded();
    screen->columns()->views()[1]->preferButton()->click();
    save(u"arena-finished"_s);
}

// A stored comparison with its verdict, in the main window's detail column: each column's answer
// scrolls inside it while its figures and actions show whole.
TEST_P(CompareGallery, StoredWithAVerdict) {
    build(defaultDetailSize(), false);
    window->setArenaComparisonId(u"cmp_seed_quebec"_s);
    showScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return arena().judge().has_value() && !arena().columns().isEmpty(); },
                                patience(20'000)));
    save(u"arena-verdict"_s);
}

INSTANTIATE_TEST_SUITE_P(Schemes, CompareGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& param) {
                             return compareSchemeName(param.param).toStdString();
                         });

} // namespace
} // namespace parlane::test
