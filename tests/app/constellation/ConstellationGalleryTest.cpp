// The constellation screen in light and dark, written to <build>/gallery/ to be looked at: the graph
// with a hovered node's card and a selection, and the empty state of a project. It fails when the
// screen cannot render, not on pixel differences.
#include "ConstellationScreenFixture.h"

#include "constellation/ConstellationCanvas.h"
#include "constellation/ConstellationScreen.h"
#include "design/DesignTokens.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>

namespace parlane::test {
namespace {

// Renders the constellation screen from data served by the fixture and saves it as PNG pictures,
// each test body running once per colour scheme. The scheme is set on the shared design tokens
// before the screen is built. A test then shows the screen, waits until its content is of the
// expected kind, brings about the state to look at, and saves last, since the picture holds
// whatever the widget shows at that moment.
class ConstellationGallery : public ConstellationScreenFixture,
                             public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        ConstellationScreenFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
    }
    void TearDown() override {
        // The tokens are one shared object: left dark, they would colour whichever test runs next
        // in the process.
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        ConstellationScreenFixture::TearDown();
    }

    // Pending events are handled first so that the check and the grab see a settled widget. An
    // unsound layout fails the test but the picture is still written; a null image ends this
    // method, not the calling test. The scheme in the file name keeps the two runs from
    // overwriting each other.
    void save(QWidget& widget, const QString& name) {
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(widget));
        const QImage image = widget.grab().toImage();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png")
                                 .arg(name, GetParam() == ColorScheme::dark ? QStringLiteral("dark")
                                                                            : QStringLiteral("light"));
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }

    std::unique_ptr<ConstellationScreen> showScreen() {
        auto screen = std::make_unique<ConstellationScreen>(window, *client, *catalog);
        screen->resize(defaultDetailSize());
        screen->show();
        return screen;
    }
};

TEST_P(ConstellationGallery, GraphWithAHoverCardAndASelection) {
    serveData(QStringLiteral("gallery"));
    const auto screen = showScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->content() == ConstellationScreen::Content::graph; },
                                patience(20'000)));
    screen->model().setSelected(QStringLiteral("conv_biblio"));
    ConstellationCanvas* canvas = screen->canvas();
    const QPointF hovered =
        canvas->geometry().toView(screen->model().positions().value(QStringLiteral("conv_pain")));
    ConstellationScreenFixture::hover(canvas, hovered);
    ASSERT_NE(canvas->card(), nullptr);
    QTest::qWait(300); // the card's fade
    EXPECT_TRUE(soundAtWindowSizes(*screen, detailColumnSize));
    save(*screen, QStringLiteral("constellation-graph"));
}

TEST_P(ConstellationGallery, EmptyProject) {
    const auto screen = showScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->content() == ConstellationScreen::Content::graph; },
                                patience(20'000)));
    // Served before the picker changes, because choosing the project is what brings the new
    // content; the wait above has already let the first graph arrive.
    area().serve({"empty-project", 0, {}});
    screen->projectPicker()->setCurrentIndex(screen->projectPicker()->findData(QStringLiteral("proj_vide")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->content() == ConstellationScreen::Content::empty; },
                                patience(20'000)));
    save(*screen, QStringLiteral("constellation-empty"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, ConstellationGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace parlane::test
