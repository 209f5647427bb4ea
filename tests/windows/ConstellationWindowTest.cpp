// The constellation section of a real main window, signed in against the devserver, through the
// library host: choosing a project asks the server for it, a double click on a node puts that
// conversation in the window, and coming back to the section starts afresh.
#include "WindowsFixture.h"

#include "constellation/ConstellationCanvas.h"
#include "constellation/ConstellationScreen.h"
#include "constellation/ConstellationViewModel.h"
#include "services/LibraryScreen.h"
#include "shell/WindowModel.h"

#include "areas/ConstellationArea.h"
#include "support/TestSupport.h"

#include <QComboBox>

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;
using Asked = devserver::ConstellationArea::Asked;

class ConstellationWindowTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        restore();
        setUpFirstPasskey();
        ConstellationScreen::install(*environment);
    }
    void TearDown() override {
        LibraryScreen::setScreenFactory(LibrarySection::constellation, {});
        WindowsFixture::TearDown();
    }

    static ConstellationScreen* screenOf(MainWindow& window) {
        auto* library = qobject_cast<LibraryScreen*>(window.detail());
        return library != nullptr ? qobject_cast<ConstellationScreen*>(library->screen()) : nullptr;
    }
    static bool showsGraph(ConstellationScreen& screen) {
        return screen.content() == ConstellationScreen::Content::graph && !screen.model().loading();
    }
};

TEST_F(ConstellationWindowTest, AProjectsNodeOpensInTheWindowOnADoubleClick) {
    server.constellation().serve({"sample", 0, {}}); // five conversations, one of them in « Cuisine »
    MainWindow* window = openWindow();
    window->resize(MainWindow::mainDefaultSize);
    window->model().setDestination(Destination::library(LibrarySection::constellation));
    EXPECT_EQ(window->windowTitle(), u"Constellation"_s);
    ConstellationScreen* screen = screenOf(*window);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsGraph(*screen); }, patience(20'000)));
    EXPECT_EQ(server.constellation().asked(), (std::vector<Asked>{{"160", std::nullopt}}));

    QComboBox* projects = screen->projectPicker();
    projects->setCurrentIndex(projects->findText(u"Cuisine"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsGraph(*screen) && screen->model().projectId(); },
                                patience(20'000)));
    EXPECT_EQ(server.constellation().asked().back(), (Asked{"160", "proj_cuisine"}));
    ASSERT_EQ(screen->model().graph()->nodes.size(), 1);

    ConstellationCanvas* canvas = screen->canvas();
    const QPoint node =
        canvas->geometry().toView(screen->model().positions().value(u"conv_beta"_s)).toPoint();
    QTest::mouseDClick(canvas, Qt::LeftButton, {}, node);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->model().destination().isChat(); }, patience(5000)));
    EXPECT_EQ(window->model().destination(), Destination::chat(u"conv_beta"_s));
    EXPECT_EQ(screenOf(*window), nullptr);

    // Back in the section: a new screen, waiting from its first moment, asking again for all projects.
    window->model().setDestination(Destination::library(LibrarySection::constellation));
    ConstellationScreen* again = screenOf(*window);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->content(), ConstellationScreen::Content::waiting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsGraph(*again); }, patience(20'000)));
    EXPECT_EQ(server.constellation().asked().back(), (Asked{"160", std::nullopt}));
    EXPECT_EQ(again->model().graph()->nodes.size(), 5);
}

} // namespace
} // namespace parlane::test
