// Screenshots of the sign-in screen and of the signed-in main window, light and dark, written to
// <build dir>/screens/ to be looked at.
#include "WindowsFixture.h"

#include "design/DesignTokens.h"
#include "shell/ShortcutsSheet.h"
#include "support/LayoutCheck.h"

#include <QDir>
#include <QToolButton>

namespace parlane::test {
namespace {

// Walks the main window through its signed-out and signed-in states, saving a picture of each in
// light and in dark. One test does it all in order: the sign-in pictures must come before
// setUpFirstPasskey, which signs the owner in for the second loop. Each pass sets the shared
// colour scheme, opens its own window and deletes it before the next. Every picture goes through
// save, which also checks the widget's layout.
class ScreensTest : public WindowsFixture {
protected:
    static QString screensDir() {
        const QString dir =
            QDir(QStringLiteral(PARLANE_GALLERY_DIR)).absoluteFilePath(QStringLiteral("../screens"));
        QDir().mkpath(dir);
        // The path is cleaned of its "..": /b/gallery/../screens becomes /b/screens, beside the
        // gallery directory.
        return QDir::cleanPath(dir);
    }
    void save(QWidget& widget, const QString& name) {
        // Pending layout and paint events run first, so that the check and the picture see the
        // widget's current state.
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(widget)) << name.toStdString();
        const QString path = screensDir() + u'/' + name + QStringLiteral(".png");
        EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
    }
    void TearDown() override {
        // The tokens are shared by the whole process, so a scheme left dark would carry over into
        // later tests.
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        WindowsFixture::TearDown();
    }
};

TEST_F(ScreensTest, SignInAndMainWindowInBothAppearances) {
    DesignTokens::shared().applyToApplication();
    restore();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        const QString suffix =
            scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        MainWindow* window = openWindow(QStringLiteral("windows/main-") + suffix);
        window->resize(MainWindow::mainDefaultSize);
        save(*window, QStringLiteral("sign-in") + suffix);
        window->findChild<QToolButton*>(QStringLiteral("enrol-toggle"))->click();
        save(*window, QStringLiteral("sign-in-first-connection") + suffix);
        delete window;
    }
    setUpFirstPasskey();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        const QString suffix =
            scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        MainWindow* window = openWindow(QStringLiteral("windows/main-") + suffix);
        window->resize(MainWindow::mainDefaultSize);
        ASSERT_TRUE(window->showsSplitView());
        save(*window, QStringLiteral("main-window") + suffix);
        bus.postShortcuts();
        // Checked with no wait in between: the sheet has to exist as soon as postShortcuts
        // returns.
        ASSERT_NE(window->shortcutsSheet(), nullptr);
        // The whole list: the offscreen screen is shorter than most.
        window->shortcutsSheet()->fitToScreen(100'000);
        save(*window->shortcutsSheet(), QStringLiteral("shortcuts-sheet") + suffix);
        delete window;
    }
}

} // namespace
} // namespace parlane::test
