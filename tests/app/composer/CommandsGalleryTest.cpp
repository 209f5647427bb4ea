// Renders the composer's command list, the prompt fill sheet and the tools and advanced popovers in
// light and dark into the build tree's gallery.
#include "ComposerCommandsFixture.h"

#include "chat/AdvancedPopover.h"
#include "chat/PromptFillSheet.h"
#include "chat/ToolsPopover.h"
#include "design/DesignTokens.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QImage>
#include <QPlainTextEdit>

using namespace parlane;
using namespace parlane::test;

namespace {

// Saves pictures of the command list, the fill sheet and the popovers, once for each colour scheme
// given as the test parameter. SetUp() puts the scheme into the shared design tokens and loads the
// command data; each test then brings a widget into a state worth seeing and passes it to save().
// That helper lets the widget settle, checks its layout and writes the PNG. No picture is compared
// with an earlier one, so a test fails only on an unsound layout, a failed grab or write, or a
// failed setup.
class CommandsGallery : public ComposerCommandsFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        // The fixture's own setup comes first, because the command data and the chat used below
        // depend on it.
        ComposerCommandsFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        DesignTokens::shared().setReduceMotion(true);
        useCommandData();
        chat().applyDefaults();
    }
    void TearDown() override {
        // The tokens are shared by the whole process, so motion and scheme are put back for the
        // tests that follow.
        DesignTokens::shared().setReduceMotion(false);
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        ComposerCommandsFixture::TearDown();
    }
    void save(QWidget& widget, const QString& name) {
        // Runs the event loop for 300 ms so that pending layout and paint events are handled
        // before the check and the grab.
        QTest::qWait(300);
        // An unsound layout fails the test but does not stop it, so the picture is still written
        // and can be looked at.
        EXPECT_TRUE(soundLayout(widget));
        const QImage image = widget.grab().toImage();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString scheme =
            GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The scheme in the name keeps the two runs from overwriting each other: "slash" in dark
        // becomes commands-slash-dark.png.
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/commands-%1-%2.png").arg(name, scheme);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
    void paintBackground(QWidget& widget, ColorRole role = ColorRole::bg) {
        // With this on, Qt fills the background from the palette, whose Window colour is set to
        // the token below.
        widget.setAutoFillBackground(true);
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Window, DesignTokens::shared().color(role));
        widget.setPalette(palette);
    }
    // `content` alone on the popover's surface, as the popover frame shows it.
    void savePopover(QWidget* content, const QString& name) {
        QWidget frame;
        paintBackground(frame, ColorRole::bgElev);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(1, 1, 1, 1);
        // Ties the frame to the size its content asks for, so the picture has no empty space
        // around it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        // The frame takes ownership of the content and deletes it on return, so callers pass a
        // fresh widget and must not use it afterwards.
        content->setParent(&frame);
        layout->addWidget(content);
        frame.show();
        save(frame, name);
    }
};

} // namespace

TEST_P(CommandsGallery, SlashList) {
    open({}, QSize(760, 560));
    paintBackground(*host);
    chat().setDraft(QStringLiteral("/"));
    // Moves the highlight off the first entry, so the picture shows it inside the list.
    composer->handleCommandKey(ComposerCommandKey::down);
    save(*host, QStringLiteral("slash"));
}

TEST_P(CommandsGallery, QueryAndMention) {
    open({}, QSize(760, 420));
    paintBackground(*host);
    chat().setDraft(QStringLiteral("/re"));
    save(*host, QStringLiteral("query"));
    chat().setDraft(QStringLiteral("Compare avec @clau"));
    save(*host, QStringLiteral("mention"));
    chat().setDraft(QStringLiteral("/qqqqzzzz"));
    save(*host, QStringLiteral("empty"));
}

TEST_P(CommandsGallery, FillSheet) {
    Prompt prompt;
    prompt.id = QStringLiteral("prompt_resume");
    prompt.title = QStringLiteral("Résumer un texte");
    prompt.body = QStringLiteral(
        "Résume le texte suivant en {{nombre}} points, pour un public {{public}} :\n\n{{texte}}");
    // The sheet is built directly, without a composer, so this test does not call open().
    PromptFillSheet sheet(prompt, {});
    paintBackground(sheet, ColorRole::bgElev);
    sheet.show();
    // The first and third fields are filled and the second is left empty, so one picture shows
    // both states.
    QTest::keyClicks(sheet.fields()[0], QStringLiteral("5"));
    sheet.fields()[2]->setPlainText(
        QStringLiteral("Une longue ligne de texte à résumer\net une deuxième ligne."));
    save(sheet, QStringLiteral("fill-sheet"));
}

TEST_P(CommandsGallery, Popovers) {
    // Values are set for tools, effort, temperature, length and preset so that the popovers have
    // something to display.
    TurnSettings settings = chat().settings();
    settings.toolNames = QSet<QString>{"web_search", "fetch_page"};
    settings.effort = Effort::high;
    settings.temperature = 0.7;
    settings.maxOutputTokens = 4000;
    settings.presetId = QStringLiteral("preset_code");
    chat().setSettings(settings);
    savePopover(new ToolsPopover(chat(), catalog()), QStringLiteral("tools"));
    savePopover(new AdvancedPopover(chat(), catalog()), QStringLiteral("advanced"));
    open({}, QSize(760, 200));
    paintBackground(*host);
    // Web search is switched on after the composer is open, so the bar has to follow the change.
    settings.webSearch = true;
    chat().setSettings(settings);
    save(*host, QStringLiteral("bar"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, CommandsGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& row) {
                             // GoogleTest appends this to the test name, so it must be unique and
                             // made of letters, digits or underscores.
                             return row.param == ColorScheme::dark ? "dark" : "light";
                         });
