// Renders the lens tab in light and dark into the build tree's gallery: a lens running (steps,
// sources, streamed text), a stored result with the launcher and two saved lenses, and no answer.
#include "PanelsFixture.h"

#include "areas/LensArea.h"
#include "design/DesignTokens.h"
#include "panels/LensModel.h"
#include "panels/LensPanel.h"
#include "panels/PanelStores.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QImage>

using namespace parlane;
using namespace parlane::test;

namespace {

// The role follows from the model: with a model id the message is an assistant's, without one a
// user's. It is read before the model is moved away.
Message answer(const QString& id, const QString& text, std::optional<QString> model) {
    Message value;
    value.id = id;
    value.role = model ? MessageRole::Assistant : MessageRole::User;
    value.modelId = std::move(model);
    value.parts = {MessagePart(MessagePart::Text{text})};
    return value;
}

class LensPanelGallery : public PanelsFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    // The design tokens are shared by the whole process, so what is set here is undone in
    // TearDown. With reduced motion a running step's dot keeps its full opacity, and the picture
    // does not depend on when it is grabbed.
    void SetUp() override {
        PanelsFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        DesignTokens::shared().setReduceMotion(true);
        server.lens().setPace(5);
    }
    // Goes back to fixed values, light and full motion, not to whatever was set before the test.
    void TearDown() override {
        DesignTokens::shared().setReduceMotion(false);
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        PanelsFixture::TearDown();
    }
    // A failed ASSERT leaves save() but not the test that called it. The scheme is part of the
    // file name, as in lens-panel-running-dark.png, so the two runs of a test do not overwrite
    // each other.
    void save(const QString& name) {
        QTest::qWait(300); // fades and queued measures
        EXPECT_TRUE(soundLayout(*host));
        const QImage image = host->grab().toImage();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString scheme =
            GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/lens-panel-%1-%2.png").arg(name, scheme);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
    LensModel& model() const { return panel->stores().lens(); }
    void openWithAnswers() {
        ChatViewModel& shown = chat();
        shown.setMessages(
            {answer(QStringLiteral("msg_q1"), QStringLiteral("Trois jours à Québec en février ?"),
                    std::nullopt),
             answer(
                 QStringLiteral("msg_a1"),
                 QStringLiteral("**Québec en février** : le Carnaval, la glissade de la terrasse Dufferin et "
                                "les musées quand il fait -30."),
                 QStringLiteral("gpt-4o")),
             answer(QStringLiteral("msg_q2"), QStringLiteral("Et pour manger ?"), std::nullopt),
             answer(QStringLiteral("msg_a2"), QStringLiteral("Une tourtière, évidemment."),
                    QStringLiteral("claude-sonnet-4"))});
        window->setPanelTab(PanelTab::lens);
        // Set before the panel opens, and naming the older of the two answers rather than the
        // latest.
        window->setLensMessageId(QStringLiteral("msg_a1"));
        openPanel(shown, QSize(340, 900));
        // The kinds are waited for too, because a load that failed has also stopped loading.
        ASSERT_TRUE(waitFor([&] { return !model().isLoading() && !model().kinds().isEmpty(); }));
    }
};

TEST_P(LensPanelGallery, Running) {
    openWithAnswers();
    // Raised from 5 once the load is over: save() waits 300 ms before it grabs, and the run must
    // still be going then.
    server.lens().setPace(400);
    model().start(QStringLiteral("verify"), environment->api());
    ASSERT_TRUE(waitFor([&] { return model().run() && !model().run()->text.isEmpty(); }));
    save(QStringLiteral("running"));
}

TEST_P(LensPanelGallery, ResultAndSavedLenses) {
    openWithAnswers();
    for (const char* kind : {"summary", "verify"}) {
        // Counted before the start, so the wait expects one lens after "summary" and two after
        // "verify".
        const qsizetype before = model().lenses().size();
        model().start(QString::fromUtf8(kind), environment->api());
        ASSERT_TRUE(waitFor([&] { return !model().run() && model().lenses().size() == before + 1; }));
    }
    ASSERT_TRUE(waitFor([&] { return model().selected() && model().selected()->status; }));
    save(QStringLiteral("result"));
}

TEST_P(LensPanelGallery, NoAnswer) {
    // No message is set, so there is nothing to load or wait for.
    window->setPanelTab(PanelTab::lens);
    openPanel(chat(), QSize(340, 500));
    save(QStringLiteral("empty"));
}

// Three tests in two schemes give six pictures.
INSTANTIATE_TEST_SUITE_P(Schemes, LensPanelGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
