// Renders the side panel in light and dark into the build tree's gallery: a full context report with
// every section, a new chat, and an unavailable report.
#include "PanelsFixture.h"

#include "Fault.h"
#include "design/DesignTokens.h"
#include "panels/ContextInspectorModel.h"
#include "panels/ContextInspectorPanel.h"
#include "panels/PanelStores.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QImage>

using namespace parlane;
using namespace parlane::test;

namespace {

// Each case runs once per colour scheme: SetUp applies the design tokens with the scheme it gets
// as its parameter, the case opens the panel on a chat at a fixed size, and save grabs the host
// into a PNG. The tokens are one object shared by the whole process, so TearDown puts motion and
// the light scheme back for the test that runs next. A case that loads a report waits on settled
// before save, since the panel opens with its load still running.
class ContextPanelGallery : public PanelsFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        DesignTokens::shared().setReduceMotion(true);
    }
    void TearDown() override {
        DesignTokens::shared().setReduceMotion(false);
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        PanelsFixture::TearDown();
    }
    void save(const QString& name) {
        QTest::qWait(300); // fades and queued measures
        // A layout fault is recorded but the picture is still written, so it can be looked at. The
        // ASSERT lines below leave save alone, not the calling test.
        EXPECT_TRUE(soundLayout(*host));
        const QImage image = host->grab().toImage();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString scheme =
            GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The directory macro is a string literal joined to the file name at compile time. The
        // full case in dark gives context-panel-full-dark.png.
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/context-panel-%1-%2.png").arg(name, scheme);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
    ContextInspectorPanel* inspector() const {
        return qobject_cast<ContextInspectorPanel*>(panel->currentPanel());
    }
    // True once no load is running, whether it brought a report or failed; the Unavailable case
    // relies on the second.
    bool settled() {
        return waitFor([&] { return !panel->stores().inspector().isLoading(); });
    }
};

Message answerWithParameters() {
    Message answer;
    answer.id = QStringLiteral("msg_gallery");
    answer.modelId = QStringLiteral("gpt-4o");
    answer.routing = Routing{QStringLiteral("auto"), QStringLiteral("gpt-4o"),
                             QStringLiteral("Question de code courte : un modèle rapide suffit."),
                             QStringLiteral("openai")};
    answer.ttftMs = 420;
    answer.latencyMs = 3'800;
    answer.costUsd = 0.0042;
    answer.exactCost = true;
    // The inner applied object holds the parameters in force, and ignored lists the ones that were
    // dropped with the reason for each.
    answer.settings = JSONValue::parse(R"({"applied":{"applied":{"temperature":0.7,"effort":"high"},)"
                                       R"("ignored":[{"param":"top_k","requested":40,)"
                                       R"("reason":"Ce fournisseur ne prend pas en charge top_k."}]}})");
    return answer;
}

} // namespace

TEST_P(ContextPanelGallery, FullReport) {
    ChatViewModel& shown = chat(QStringLiteral("conv_ctx_full"));
    ConversationDetail detail = detailWithFiles();
    // 180 × 1024 bytes, so that the attachment's line has a size to show as its detail.
    detail.attachments[0].sizeBytes = 184'320;
    shown.setDetail(detail);
    Message question;
    question.id = QStringLiteral("msg_q");
    question.role = MessageRole::User;
    shown.setMessages({question, answerWithParameters()});
    openPanel(shown, QSize(320, 1900));
    ASSERT_TRUE(settled());
    save(QStringLiteral("full"));
}

TEST_P(ContextPanelGallery, NewChat) {
    openPanel(chat(), QSize(320, 420));
    save(QStringLiteral("new"));
}

TEST_P(ContextPanelGallery, Unavailable) {
    // Scripted before the panel opens, because showing it starts the load.
    server.state().script("/api/conversations/conv_alpha/context",
                          devserver::Fault::serverError(503, "req_g"));
    openPanel(chat(QStringLiteral("conv_alpha")), QSize(320, 420));
    ASSERT_TRUE(settled());
    save(QStringLiteral("unavailable"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, ContextPanelGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));
