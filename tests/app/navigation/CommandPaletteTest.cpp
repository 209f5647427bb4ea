// The command palette on screen (offscreen platform) over a window's content: opening and closing,
// the keys, running an entry after the palette has closed, the empty result, the chat the entries act
// on, the sign-out against the devserver, and pictures of it in light and dark.
#include "PaletteFixture.h"

#include "Fault.h"
#include "chat/ChatViewModel.h"
#include "design/DesignTokens.h"
#include "palette/CommandPaletteOverlay.h"
#include "palette/PaletteActions.h"
#include "palette/PaletteDelegate.h"
#include "palette/PaletteListModel.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>

namespace parlane::test {
namespace {

using devserver::Fault;

// Stands for a window's content: a field that has the keyboard, on the window's background.
class Content final : public QWidget {
public:
    Content() {
        composer = new QLineEdit(this);
        composer->setGeometry(300, 650, 500, 30);
        resize(1120, 760);
    }
    QLineEdit* composer;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
        painter.fillRect(QRect(0, 0, 270, height()), DesignTokens::shared().color(ColorRole::bgElev));
    }
};

class CommandPaletteTest : public PaletteFixture {
protected:
    void SetUp() override {
        PaletteFixture::SetUp();
        content = std::make_unique<Content>();
        CommandPalette::Operations operations;
        operations.openSettings = [this] { ++settingsOpened; };
        overlay = new CommandPaletteOverlay(*window, *environment, operations, content.get());
        content->show();
        content->activateWindow();
        content->composer->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        content.reset();
        PaletteFixture::TearDown();
    }

    CommandPalette* open() {
        window->setShowPalette(true);
        QApplication::processEvents();
        return overlay->palette();
    }
    // As typed: the field takes the text where its cursor is.
    static void type(CommandPalette* palette, const QString& text) { palette->field()->insert(text); }
    static void press(CommandPalette* palette, Qt::Key key) { QTest::keyClick(palette->field(), key); }
    // The fade has ended and the closed palette is gone.
    void waitClosed() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, patience(20'000)));
    }
    // The fade in has ended: the palette is drawn at full strength.
    static void settle() { QTest::qWait(CommandPaletteOverlay::fadeMs + 80); }

    std::unique_ptr<Content> content;
    CommandPaletteOverlay* overlay = nullptr;
    int settingsOpened = 0;
};

TEST_F(CommandPaletteTest, OpensOverTheContentWithTheKeyboardInItsField) {
    showLibrary(LibrarySection::usage);
    ASSERT_TRUE(content->composer->hasFocus());
    CommandPalette* palette = open();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), content->rect());
    EXPECT_EQ(palette->geometry().top() + FloatSurface::shadowMargins(true).top(),
              CommandPaletteOverlay::topOffset);
    EXPECT_EQ(palette->geometry().center().x(), content->rect().center().x());
    EXPECT_TRUE(palette->field()->hasFocus());
    EXPECT_TRUE(palette->query().isEmpty());
    EXPECT_EQ(palette->selected(), 0);
    // Taken again a moment later, whatever took it meanwhile.
    content->composer->setFocus();
    clock.advance(std::chrono::milliseconds(CommandPalette::focusRetryMs));
    EXPECT_TRUE(palette->field()->hasFocus());
}

TEST_F(CommandPaletteTest, ArrowsMoveTheSelectionWithoutWrappingAndTypingResetsIt) {
    showLibrary(LibrarySection::usage);
    CommandPalette* palette = open();
    const int last = int(palette->items().size()) - 1;
    press(palette, Qt::Key_Up);
    EXPECT_EQ(palette->selected(), 0);
    for (int step = 0; step < last + 3; ++step) {
        press(palette, Qt::Key_Down);
    }
    EXPECT_EQ(palette->selected(), last);
    press(palette, Qt::Key_Up);
    EXPECT_EQ(palette->selected(), last - 1);
    type(palette, QStringLiteral("a"));
    EXPECT_EQ(palette->selected(), 0);
    // Headers are rows of the list but never entries.
    const auto* model = static_cast<PaletteListModel*>(palette->list()->model());
    EXPECT_EQ(model->entryAt(0), -1);
    EXPECT_EQ(model->flags(model->index(0)), Qt::NoItemFlags);
}

TEST_F(CommandPaletteTest, EscapeAndTheVeilCloseWithoutRunningAnything) {
    showLibrary(LibrarySection::usage);
    CommandPalette* palette = open();
    type(palette, QStringLiteral("constellation"));
    press(palette, Qt::Key_Down);
    press(palette, Qt::Key_Escape);
    EXPECT_FALSE(window->showPalette());
    EXPECT_EQ(window->destination(), Destination::library(LibrarySection::usage));
    waitClosed();

    // Opened again, it starts afresh.
    palette = open();
    EXPECT_TRUE(palette->field()->text().isEmpty());
    EXPECT_EQ(palette->selected(), 0);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(20, 700));
    EXPECT_FALSE(window->showPalette());
    EXPECT_EQ(window->destination(), Destination::library(LibrarySection::usage));
}

TEST_F(CommandPaletteTest, ReturnClosesThePaletteThenRunsTheEntryWhichOutlivesIt) {
    showLibrary(LibrarySection::usage);
    QPointer<CommandPalette> palette = open();
    type(palette, QStringLiteral("constellation"));
    ASSERT_EQ(palette->items().value(0).id, "lib:constellation");
    std::optional<bool> shownWhileRunning;
    QObject::connect(window.get(), &WindowModel::destinationChanged, &owner,
                     [&] { shownWhileRunning = window->showPalette(); });
    press(palette, Qt::Key_Return);
    EXPECT_EQ(window->destination(), Destination::library(LibrarySection::constellation));
    EXPECT_EQ(shownWhileRunning, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return palette.isNull(); }, patience(20'000)));
}

TEST_F(CommandPaletteTest, ClickingAnEntrySelectsAndRunsIt) {
    showLibrary(LibrarySection::usage);
    CommandPalette* palette = open();
    const auto* model = static_cast<PaletteListModel*>(palette->list()->model());
    const int row = model->rowOfEntry(2); // the third entry: "arena"
    ASSERT_EQ(palette->items()[2].id, "arena");
    const QRect rect = palette->list()->visualRect(model->index(row));
    QTest::mouseClick(palette->list()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_FALSE(window->showPalette());
    EXPECT_EQ(window->destination(), Destination::library(LibrarySection::compare));
}

TEST_F(CommandPaletteTest, AQueryWithoutMatchSaysSoAndReturnDoesNothing) {
    showLibrary(LibrarySection::usage);
    CommandPalette* palette = open();
    type(palette, QStringLiteral(" qqxzw "));
    EXPECT_TRUE(palette->items().isEmpty());
    EXPECT_TRUE(palette->emptyLabel()->isVisible());
    EXPECT_FALSE(palette->list()->isVisible());
    EXPECT_EQ(palette->emptyLabel()->text(), "Aucun résultat pour «  qqxzw  »");
    press(palette, Qt::Key_Return);
    EXPECT_TRUE(window->showPalette());
}

TEST_F(CommandPaletteTest, TheEntriesActOnTheChatTheWindowShows) {
    ChatViewModel& chat = showChat(QStringLiteral("conv_alpha"));
    CommandPalette* palette = open();
    EXPECT_EQ(palette->currentChat(), &chat);
    EXPECT_NE(PaletteFixture::find(palette->items(), "web"), nullptr);
    showLibrary(LibrarySection::usage);
    EXPECT_EQ(palette->currentChat(), nullptr);
    EXPECT_EQ(PaletteFixture::find(palette->items(), "web"), nullptr);
}

TEST_F(CommandPaletteTest, ASettingsTabIsSetOnlyWhenItDiffersThenTheWindowOpens) {
    CommandPalette* palette = open();
    QSignalSpy changes(environment.get(), &AppEnvironment::settingsTabChanged);
    palette->openSettingsTab(SettingsTab::general);
    EXPECT_EQ(changes.size(), 0);
    palette->openSettingsTab(SettingsTab::security);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(environment->settingsTab(), SettingsTab::security);
    EXPECT_EQ(settingsOpened, 2);
}

// Signing out from the palette ends the session here in every case; when the server did not close its
// session, the owner is told, since that session stays usable until revoked.
TEST_F(CommandPaletteTest, SigningOutTellsWhenTheServerKeptTheSession) {
    struct Case {
        const char* name;
        bool refused;
    };
    for (const Case& test : {Case{"server closes it", false}, Case{"server refuses", true}}) {
        SCOPED_TRACE(test.name);
        if (test.refused) {
            server.state().script("/api/auth/logout", Fault::serverError(500, "req_logout"));
        }
        environment->toasts().show(QStringLiteral("avant"));
        const size_t asked = server.state().requestsTo("/api/auth/logout").size();
        showLibrary(LibrarySection::usage);
        CommandPalette* palette = open();
        type(palette, QStringLiteral("déconnecter"));
        ASSERT_EQ(palette->items().value(0).id, "lock");
        press(palette, Qt::Key_Return);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return environment->session().phase() == SessionStore::Phase::SignedOut; },
                            patience(20'000)));
        EXPECT_EQ(server.state().requestsTo("/api/auth/logout").size(), asked + 1);
        ASSERT_TRUE(environment->toasts().current().has_value());
        if (test.refused) {
            EXPECT_TRUE(environment->toasts().current()->isError);
            EXPECT_EQ(environment->toasts().current()->text, signOutFailureText());
        } else {
            EXPECT_EQ(environment->toasts().current()->text, "avant");
        }
        waitClosed();
        // Signed in again for the next case.
        environment = makeEnvironment(folder.filePath(QStringLiteral("data")));
        content = std::make_unique<Content>();
        overlay = new CommandPaletteOverlay(*window, *environment, {}, content.get());
        content->show();
    }
}

class CommandPaletteGallery : public CommandPaletteTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        CommandPaletteTest::SetUp();
    }
    void TearDown() override {
        CommandPaletteTest::TearDown();
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }
    void save(const QString& name) {
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(*content));
        const QImage image = content->grab().toImage();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString scheme =
            GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/palette-%1-%2.png").arg(name, scheme);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
};

TEST_P(CommandPaletteGallery, EverySectionAndTheEmptyResult) {
    showChat(QStringLiteral("conv_alpha"));
    CommandPalette* palette = open();
    settle();
    palette->delegate()->setEntranceElapsed(palette->delegate()->entranceEndMs());
    save(QStringLiteral("open"));
    // A query that reaches every section, the selection moved down.
    type(palette, QStringLiteral("re"));
    press(palette, Qt::Key_Down);
    press(palette, Qt::Key_Down);
    save(QStringLiteral("query"));
    palette->field()->clear();
    type(palette, QStringLiteral("qqxzw"));
    save(QStringLiteral("empty"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, CommandPaletteGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace parlane::test
