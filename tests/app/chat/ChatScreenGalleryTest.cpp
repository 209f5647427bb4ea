// Renders the chat screen in light and dark into the build tree's gallery: the welcome view of a new
// chat (with the product mark and the preset chips), a loaded conversation with its banners, the
// regenerate-with sheet and the new-branch prompt.
#include "ChatScreenFixture.h"

#include "chat/RegenerateSheet.h"
#include "design/BrandMark.h"
#include "design/DesignTokens.h"
#include "panels/BranchNameDialog.h"
#include "shell/Preferences.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QImage>

#include <functional>

using namespace parlane;
using namespace parlane::test;

namespace {

// Runs the two tests below once per color scheme. The scheme and the motion setting belong to the
// shared DesignTokens instance, not to the screen under test, so what SetUp changes would carry
// over into later tests in the same process unless TearDown put it back.
class ChatScreenGallery : public ChatScreenFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        ChatScreenFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        DesignTokens::shared().setReduceMotion(true);
    }
    void TearDown() override {
        // The tokens go back to light with full motion while the fixture is still up, in the
        // reverse of the order in which SetUp changed them.
        DesignTokens::shared().setReduceMotion(false);
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        ChatScreenFixture::TearDown();
    }
    // The chat's side panel, closed or open, for every chat window (the preference is shared).
    std::function<void(bool)> sidePanel() {
        // The returned function captures this fixture, so it may only be called while the test is
        // running.
        return [this](bool open) { environment->preferences().setInspectorVisible(open); };
    }
    void save(QWidget& widget, const QString& name) {
        // Lets fades (0.14 s with reduced motion) and queued measures finish.
        QTest::qWait(300);
        EXPECT_TRUE(soundLayout(widget));
        // The picture is taken even when the layout check above fails, so a broken layout can
        // still be looked at in the gallery.
        const QImage image = widget.grab().toImage();
        // An ASSERT leaves only save(), not the test that called it: the later pictures are still
        // attempted.
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString scheme =
            GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The name and the scheme together keep the two runs from overwriting each other, as in
        // chat-welcome-light.png and chat-welcome-dark.png.
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/chat-%1-%2.png").arg(name, scheme);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
};

} // namespace

TEST_P(ChatScreenGallery, Welcome) {
    ChatViewModel& chat = this->chat();
    ChatScreen& shown = openScreen(chat, defaultDetailSize());
    shown.start();
    ASSERT_EQ(shown.content(), ChatScreen::Content::welcome);
    // The layout is checked over a range of window sizes with the side panel switched through the
    // callback, before the picture is taken.
    EXPECT_TRUE(soundAtWindowSizes(*screenHost, detailColumnSize, {}, sidePanel()));
    save(*screenHost, QStringLiteral("welcome"));

    // The mark has no parent, so it is a window of its own and has to be shown before it is
    // grabbed.
    BrandMark mark(92);
    mark.show();
    save(mark, QStringLiteral("brand-mark"));
}

TEST_P(ChatScreenGallery, ConversationWithBannersAndSheets) {
    ChatViewModel& chat = conversation(QStringLiteral("conv_alpha"));
    ChatScreen& shown = openScreen(chat, defaultDetailSize());
    shown.start();
    // Both banners and both sheets need the loaded messages: first() and last() below must not be
    // called on an empty list.
    ASSERT_TRUE(waitFor([&] { return !chat.isLoading() && !chat.messages().isEmpty(); }));
    chat.setWarning(QStringLiteral("La réponse a été tronquée : limite de jetons atteinte."));
    chat.setErrorBanner(QStringLiteral("Le fournisseur a refusé la requête."));
    EXPECT_TRUE(soundAtWindowSizes(*screenHost, detailColumnSize, {}, sidePanel()));
    save(*screenHost, QStringLiteral("conversation"));

    shown.openRegenerateSheet(chat.messages().last());
    ASSERT_NE(shown.regenerateSheet(), nullptr);
    save(*shown.regenerateSheet(), QStringLiteral("regenerate-sheet"));
    // The sheet is dismissed so that it is not still open when the branch prompt comes up.
    shown.regenerateSheet()->reject();

    shown.openNewBranch(chat.messages().first());
    ASSERT_NE(shown.newBranchDialog(), nullptr);
    save(*shown.newBranchDialog(), QStringLiteral("new-branch"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, ChatScreenGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& row) {
                             // The scheme ends the name of each generated test, as in
                             // Schemes/ChatScreenGallery.Welcome/dark.
                             return row.param == ColorScheme::dark ? "dark" : "light";
                         });
