// Renders the prompts and presets screens and their editors in light and dark into the build tree's
// gallery folder, so a person can look at them. It fails when a screen cannot render, not on pixel
// differences.
#include "LibraryScreenFixture.h"

#include "design/DesignTokens.h"
#include "library/PresetEditorSheet.h"
#include "library/PromptEditorSheet.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Opens each library screen on loaded data, checks its layout at several window sizes, saves a
// picture, then does the same picture step for its editor. Every test runs once per colour scheme,
// taken from the test parameter and set on the process-wide design tokens before a screen is
// built. Tearing down destroys the screens first and then restores the light scheme for later
// tests.
class LibraryGallery : public LibraryScreenFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        LibraryScreenFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
    }
    void TearDown() override {
        LibraryScreenFixture::TearDown();
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }
    void save(QWidget* widget, const QString& name) {
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(*widget));
        const QImage image = widget->grab().toImage();
        // A failed ASSERT leaves only `save`, so the calling test still goes on to its next
        // picture.
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        // The scheme is part of the file name, so the two runs do not overwrite each other:
        // prompts-screen-light.png and prompts-screen-dark.png.
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png")
                                 .arg(name, GetParam() == ColorScheme::dark ? u"dark"_s : u"light"_s);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
};

TEST_P(LibraryGallery, Prompts) {
    openPrompts(defaultDetailSize());
    EXPECT_TRUE(soundAtWindowSizes(*prompts, detailColumnSize));
    save(prompts.get(), u"prompts-screen"_s);
    prompts->openEditor(PromptDraft::fromPrompt(prompts->model().prompts().front()));
    PromptEditorSheet* editor = prompts->editor();
    // The long unbroken tag puts the editor's layout check under strain, as it offers no space to
    // wrap at.
    editor->tagsField()->setText(editor->tagsField()->text() + u", "_s + u"x"_s.repeated(34));
    save(editor, u"prompts-editor"_s);
}

TEST_P(LibraryGallery, Presets) {
    // Set before the screen opens, so that its requests find it. One tool has no description,
    // which puts that case in the picture too.
    server.state().script(
        "/api/settings",
        devserver::Fault::json(
            R"({"settings":{},"tools":[{"name":"web_search","description":"Recherche sur le Web"},{"name":"code_interpreter","description":"Exécute du Python"},{"name":"fetch_page"}]})"),
        -1);
    openPresets(defaultDetailSize());
    settle();
    EXPECT_TRUE(soundAtWindowSizes(*presets, detailColumnSize));
    save(presets.get(), u"presets-screen"_s);
    Preset preset = presets->model().presets().front();
    presets->openEditor(PresetDraft::fromPreset(preset));
    save(presets->editor(), u"presets-editor"_s);
}

INSTANTIATE_TEST_SUITE_P(Schemes, LibraryGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
