// Renders the composer in light and dark into the build tree's gallery: empty, with text, with
// pending chips and a model suggestion, and while an answer streams.
#include "ComposerFixture.h"

#include "areas/ChatArea.h"
#include "chat/ComposerTextView.h"
#include "design/DesignTokens.h"
#include "design/LumenLine.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QImage>

using namespace parlane;
using namespace parlane::test;

namespace {

// Produces one PNG per state and colour scheme, for people to look at; the assertions only cover a
// sound layout and a written file. Each test prepares the chat, calls openOnBackground() and then
// save(), which waits for motion to settle before grabbing the host. The design tokens are shared
// by the whole process, so SetUp sets scheme and reduced motion after the base fixture, and
// TearDown puts them back before it.
class ComposerGallery : public ComposerFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        ComposerFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        DesignTokens::shared().setReduceMotion(true);
    }
    void TearDown() override {
        // Restores light and full motion whatever the parameter was, so that later tests in the
        // same process do not inherit this one's look.
        DesignTokens::shared().setReduceMotion(false);
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        ComposerFixture::TearDown();
    }
    void save(const QString& name) {
        // Lets fades (0.14 s with reduced motion) and queued measures finish, then waits for the
        // composer's heights to come to rest and its card to lay them out.
        QTest::qWait(300);
        // A running animation is kept in a dynamic property of the composer named after the
        // animated one; an invalid value means that nothing is moving it.
        const auto moving = [this](const char* property) {
            return composer->property(QByteArray("_parlane_motion_") + property).isValid();
        };
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !moving("textHeight") && !moving("stripHeight"); }, patience(5000)));
        // Delivers pending layout requests now, as the final heights may have queued some, and the
        // grab would otherwise show the old geometry.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_TRUE(soundLayout(*host));
        const QImage image = host->grab().toImage();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString scheme =
            GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/composer-%1-%2.png").arg(name, scheme);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
    void openOnBackground(ComposerView::Options options = {}) {
        chat().applyDefaults();
        open(std::move(options), QSize(760, 300));
        // A plain host paints the platform's window colour. Filling it from the tokens puts the
        // composer on the scheme's own background in both images.
        host->setAutoFillBackground(true);
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, DesignTokens::shared().color(ColorRole::bg));
        host->setPalette(palette);
    }
};

} // namespace

TEST_P(ComposerGallery, Empty) {
    openOnBackground();
    save(QStringLiteral("empty"));
}

TEST_P(ComposerGallery, WithText) {
    chat().setDraft(
        QStringLiteral("Peux-tu comparer ces deux approches de mise en cache ?\nLa première garde tout en "
                       "mémoire, la seconde écrit sur disque."));
    openOnBackground();
    save(QStringLiteral("text"));
}

TEST_P(ComposerGallery, ChipsAndSuggestion) {
    // One chip for each state, uploading at 42 %, ready and failed, with long names on the first
    // two to show how the chips cope with them.
    PendingAttachment uploading;
    uploading.filename = QStringLiteral("capture-ecran-2026-12-15.png");
    uploading.size = 348'000;
    uploading.state = PendingAttachment::Uploading{0.42};
    PendingAttachment ready;
    ready.filename = QStringLiteral("rapport-trimestriel-final-version-longue.pdf");
    ready.size = 1'200'000;
    ready.state = PendingAttachment::Ready{Attachment{}};
    PendingAttachment failed;
    failed.filename = QStringLiteral("archive.zip");
    failed.state = PendingAttachment::Failed{QStringLiteral("Fichier trop volumineux (max. 25 Mo)")};
    chat().setPending({uploading, ready, failed});
    chat().setDraft(QStringLiteral("Résume ces documents"));
    RouteSuggestion suggestion;
    suggestion.decision = RouteSuggestion::Decision{};
    suggestion.decision->selected = QStringLiteral("claude-sonnet-4");
    suggestion.decision->reason = QStringLiteral("Bon en synthèse de documents");
    chat().setSuggestion(suggestion);
    openOnBackground();
    save(QStringLiteral("chips"));
}

TEST_P(ComposerGallery, Streaming) {
    server.chat().setScript("answer");
    // Slows the answer so that it is still streaming when save() grabs the window, after a wait of
    // at least 300 ms.
    server.chat().setPace(std::chrono::milliseconds(400));
    TurnSettings settings = chat().settings();
    settings.effort = Effort::high;
    settings.reasoningSummary = true;
    chat().setSettings(settings);
    openOnBackground();
    chat().setDraft(QStringLiteral("Bonjour"));
    composer->sendIfAllowed();
    // Waits for the notice as well as the streaming phase; grabbing on the phase alone could miss
    // it, and the image would vary from run to run.
    ASSERT_TRUE(waitFor(
        [&] { return chat().phase() == GenerationPhase::Streaming && !chat().ignoredNotice().isEmpty(); }));
    // Freezes the line's clock at a fixed time, so its drawing does not depend on when the grab
    // happens.
    composer->lumenLine()->setTimeSource([] { return 1.0; });
    save(QStringLiteral("streaming"));
    // Ends the slow answer before teardown starts to take the environment apart.
    chat().stop(false);
}

TEST_P(ComposerGallery, PresetAndRouting) {
    TurnSettings settings = chat().settings();
    settings.presetId = QStringLiteral("preset_code");
    chat().setSettings(settings);
    openOnBackground({true, {}});
    save(QStringLiteral("preset"));
}

// The generator gives the runs readable suffixes, dark and light, instead of indexes.
INSTANTIATE_TEST_SUITE_P(Schemes, ComposerGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& row) {
                             return row.param == ColorScheme::dark ? "dark" : "light";
                         });
