// Renders the branches tab in light and dark into the build tree's gallery: a family nine forks deep
// with its versions of every status, a conversation without branches, and a new chat.
#include "PanelsFixture.h"

#include "design/DesignTokens.h"
#include "panels/BranchesModel.h"
#include "panels/BranchesPanel.h"
#include "panels/PanelStores.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QImage>

using namespace parlane;
using namespace parlane::test;

namespace {

// Runs every test once per colour scheme, so the three tests leave six images. Each one opens the
// tab in a settled state and hands over to save(), which checks the layout before it writes the
// picture.
class BranchesPanelGallery : public PanelsFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    // The base fixture comes first; the scheme is set before a test opens its panel. Without
    // motion a grab does not catch an animation halfway.
    void SetUp() override {
        PanelsFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        DesignTokens::shared().setReduceMotion(true);
    }
    // The design tokens are shared by the whole process, so motion and the light scheme are put
    // back for the tests that run next.
    void TearDown() override {
        DesignTokens::shared().setReduceMotion(false);
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        PanelsFixture::TearDown();
    }
    void save(const QString& name) {
        QTest::qWait(300); // fades and queued measures
        EXPECT_TRUE(soundLayout(*host));
        const QImage image = host->grab().toImage();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString scheme =
            GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // For example "family" under the dark scheme gives branches-panel-family-dark.png.
        const QString path =
            QStringLiteral(PARLANE_GALLERY_DIR "/branches-panel-%1-%2.png").arg(name, scheme);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
    // Waits for the chat's detail before opening the panel, then for the tree, so that save()
    // never pictures a loading state.
    void openOn(const QString& id, QSize size) {
        ChatViewModel& shown = chat(id);
        shown.start();
        ASSERT_TRUE(waitFor([&] { return shown.detail().has_value() && !shown.isLoading(); }));
        window->setPanelTab(PanelTab::branches);
        openPanel(shown, size);
        BranchesModel& model = panel->stores().branches();
        ASSERT_TRUE(waitFor([&] { return model.tree().has_value() && !model.isLoading(); }));
    }
};

TEST_P(BranchesPanelGallery, DeepFamilyAndVersions) {
    openOn(QStringLiteral("conv_fam0"), QSize(340, 1500));
    save(QStringLiteral("family"));
}

TEST_P(BranchesPanelGallery, NoBranchYet) {
    openOn(QStringLiteral("conv_beta"), QSize(340, 420));
    save(QStringLiteral("single"));
}

// A chat without a conversation has no tree to wait for, so openOn() is not used.
TEST_P(BranchesPanelGallery, NewChat) {
    window->setPanelTab(PanelTab::branches);
    openPanel(chat(), QSize(340, 420));
    save(QStringLiteral("new"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, BranchesPanelGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
