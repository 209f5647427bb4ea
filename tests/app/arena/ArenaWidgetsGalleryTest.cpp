// Renders the Arena's model picker (with chips above it), the judge card with a verdict and the
// history sheet in light and dark into the build tree's gallery folder, so a person can look at them.
// Fails when they cannot render, not on pixel differences.
#include "ArenaFixture.h"

#include "arena/ArenaHistorySheet.h"
#include "arena/ArenaJudgeCard.h"
#include "arena/ArenaModelChips.h"
#include "arena/ArenaModelPicker.h"
#include "catalog/PopoverFrame.h"
#include "design/DesignTokens.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

namespace parlane::test {
namespace {

// Serves both as the end of the image's file name and as the test's parameter name, so it must
// stay within letters, digits and underscores, which GoogleTest requires.
QString schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? u"dark"_s : u"light"_s;
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function: the
// calling test is marked as failed but goes on.
void save(QWidget& widget, const QString& name, ColorScheme scheme) {
    // Lets pending layout and show events run first, so that the check and the picture see the
    // final geometry.
    QApplication::processEvents();
    EXPECT_TRUE(soundLayout(widget));
    const QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    // The macro must be a string literal, since it is joined to the pattern when compiling.
    // "arena-chips" in dark gives "arena-chips-dark.png".
    const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/%1-%2.png").arg(name, schemeName(scheme));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// A page in a token colour.
class Page : public QWidget {
public:
    explicit Page(ColorRole role)
        : m_role(role) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // The colour is looked up at each paint, so the page follows the scheme in force at that
        // moment.
        QPainter(this).fillRect(rect(), DesignTokens::shared().color(m_role));
    }

private:
    ColorRole m_role;
};

class ArenaWidgetsGallery : public ArenaFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        ArenaFixture::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        loadCatalog();
    }
    void TearDown() override {
        // The tokens are shared by the whole process, so a dark scheme left behind would leak into
        // the tests that follow.
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        ArenaFixture::TearDown();
    }
};

TEST_P(ArenaWidgetsGallery, ChipsAndPicker) {
    for (const QString& id :
         {u"claude-sonnet-4"_s, u"or:moonshotai/kimi-k2"_s, u"local:qwen2.5-coder:14b"_s}) {
        model->toggleModel(id);
    }
    Page page(ColorRole::surface);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(14, 14, 14, 14);
    // The layout makes the chips a child of the page, which deletes them. Both go at the end of
    // the test body, before the fixture's model and catalogue that the chips were given.
    layout->addWidget(new ArenaModelChips(*model, *catalog));
    layout->addStretch(1);
    page.resize(560, 110);
    page.show();
    save(page, u"arena-chips"_s, GetParam());

    // Declared after the page and so destroyed before it, as a child widget on the stack has to
    // be.
    PopoverFrame frame(&page, new ArenaModelPicker(*model, *catalog));
    frame.open();
    save(frame, u"arena-picker"_s, GetParam());
    auto* picker = static_cast<ArenaModelPicker*>(frame.content());
    picker->setText(u"gpt"_s);
    // Three more models on top of the three chosen above reach the limit of six, which is the
    // state this picture shows.
    for (const QString& id : {u"gpt-4.1"_s, u"o3"_s, u"gemini-2.5-pro"_s}) {
        model->toggleModel(id);
    }
    save(frame, u"arena-picker-full"_s, GetParam());
    frame.close();
}

TEST_P(ArenaWidgetsGallery, JudgeCardWithVerdict) {
    // Picks a judge model from the catalogue before the card is built; the comparison opened next
    // brings the stored verdict.
    model->applyDefaults(catalog->selectableModels());
    ASSERT_TRUE(open(u"cmp_seed_quebec"_s));
    Page page(ColorRole::bg);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(new ArenaJudgeCard(*model, *catalog));
    layout->addStretch(1);
    page.resize(900, 300);
    page.show();
    save(page, u"arena-judge"_s, GetParam());
}

TEST_P(ArenaWidgetsGallery, History) {
    // Added before the history is loaded, or the sheet would not list it. It has eight models,
    // more than a new run may select.
    server.compare().addStored("Compare trois façons de servir un modèle local derrière un proxy, avec leurs "
                               "avantages, leurs limites et un exemple de configuration pour chacune.",
                               {"claude-sonnet-4", "gpt-4.1", "gemini-2.5-pro", "o3", "deepseek-chat",
                                "local:llama3.2:3b", "or:moonshotai/kimi-k2", "mistral-large-latest"});
    run([&](auto done) { model->loadHistory(&context, done); });
    ASSERT_TRUE(open(u"cmp_seed_haiku"_s));
    ArenaHistorySheet sheet(*model, *catalog);
    sheet.show();
    save(sheet, u"arena-history"_s, GetParam());
}

// Each test runs once per scheme, and the last argument names the runs "light" and "dark" instead
// of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Schemes, ArenaWidgetsGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& param) { return schemeName(param.param).toStdString(); });

} // namespace
} // namespace parlane::test
