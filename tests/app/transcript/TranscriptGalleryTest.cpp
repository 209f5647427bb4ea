// Renders the transcript of the devserver's long conversation and of a streaming answer, in light and
// dark, to <build>/gallery/transcript-*.png, so a person can look at them. It fails when the transcript
// cannot show its rows, not on pixel differences.
#include "TranscriptFixture.h"

#include "design/DesignTokens.h"
#include "support/LayoutCheck.h"

#include <QDir>

using namespace parlane;

namespace {

class TranscriptGallery : public test::TranscriptFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        TranscriptFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
    }
    void TearDown() override {
        TranscriptFixture::TearDown();
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }

    void save(const QString& name) {
        settle(500);
        EXPECT_TRUE(test::soundLayout(*host));
        const QImage image = host->grab().toImage();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/transcript-%1-%2.png")
                                 .arg(name, GetParam() == ColorScheme::dark ? QStringLiteral("dark")
                                                                            : QStringLiteral("light"));
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
};

TEST_P(TranscriptGallery, ALongAnswerWithCodeTableAndFormulas) {
    ChatViewModel& chat = opened(QStringLiteral("conv_long"));
    // The answer on Fourier transforms: headings, display formulas, code and a table.
    chat.setSavedScrollId(QStringLiteral("conv_long_m9"));
    TranscriptView& shown = show(chat, QSize(1200, 800), 116);
    ASSERT_EQ(shown.firstVisibleMessageId(), QStringLiteral("conv_long_m9"));
    ASSERT_NE(row(QStringLiteral("conv_long_m10")), nullptr);
    save(QStringLiteral("long-answer"));
}

TEST_P(TranscriptGallery, AStreamingAnswer) {
    ChatViewModel& chat = newChat();
    QList<Message> messages = conversation(6);
    messages.append(message(QStringLiteral("q"), MessageRole::User,
                            QStringLiteral("Montre-moi un exemple de code et la formule d'Euler.")));
    chat.setMessages(messages);
    chat.setPhase(GenerationPhase::Streaming);
    Message live =
        message(QStringLiteral("a"), MessageRole::Assistant,
                QStringLiteral("Voici un exemple :\n\n```python\ndef fibonacci(n):\n    suite = [0, 1]\n"
                               "    while len(suite) < n:\n        suite.append(suite[-1] + suite[-2])\n"
                               "    return suite[:n]\n```\n\nEt l'identité d'Euler s'écrit $e^{i\\pi} + 1"));
    live.modelId = QStringLiteral("claude-sonnet-4");
    live.status = MessageStatus(MessageStatus::Kind::Streaming);
    chat.setLive(live);
    TranscriptView& shown = show(chat, QSize(1200, 800), 116);
    ASSERT_TRUE(shown.isAtBottom());
    save(QStringLiteral("streaming"));

    // Scrolled up during the turn: the button offers to follow the answer.
    scrollTo(bar().maximum() - 500);
    ASSERT_TRUE(shown.jumpButton()->isPresented());
    save(QStringLiteral("streaming-scrolled-up"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, TranscriptGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& param) {
                             return param.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace
