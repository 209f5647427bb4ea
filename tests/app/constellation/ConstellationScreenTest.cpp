// The constellation screen against the devserver: what the header, the banner and the content show
// through a first load, a failure and its retry; pickers that load (the latest choice wins) and a
// catalogue that changes without loading; the empty states; coming back to the section; opening.
#include "ConstellationScreenFixture.h"

#include "constellation/ConstellationScreen.h"
#include "design/Banner.h"
#include "design/ElidedLabel.h"
#include "design/EmptyStateView.h"
#include "design/IconButton.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QFutureWatcher>
#include <QLabel>
#include <QPushButton>

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Content = ConstellationScreen::Content;
using Asked = devserver::ConstellationArea::Asked;

class ConstellationScreenTest : public ConstellationScreenFixture {
protected:
    std::unique_ptr<ConstellationScreen> showScreen() {
        auto screen = std::make_unique<ConstellationScreen>(window, *client, *catalog);
        screen->resize(1000, 700);
        screen->show();
        return screen;
    }
    static void waitForContent(ConstellationScreen& screen, Content content) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen.content() == content && !screen.model().loading(); },
                                    patience(20'000)));
    }
    static QStringList projectChoices(const ConstellationScreen& screen) {
        QStringList choices;
        for (int index = 0; index < screen.projectPicker()->count(); ++index) {
            choices.append(screen.projectPicker()->itemText(index));
        }
        return choices;
    }
};

TEST_F(ConstellationScreenTest, AFirstLoadFromWaitingToTheGraph) {
    area().serveNext({"sample", 0, 500ms});
    const auto screen = showScreen();
    // From the first moment: the waiting text, while the catalogue loads before the graph does.
    EXPECT_EQ(screen->content(), Content::waiting);
    EXPECT_FALSE(screen->waitingLabel()->isHidden());
    EXPECT_EQ(screen->waitingLabel()->text(), u"Calcul de la constellation…"_s);
    EXPECT_TRUE(screen->refreshingLabel()->isHidden());
    EXPECT_TRUE(screen->refreshButton()->isEnabled());
    EXPECT_EQ(
        screen->subtitleLabel()->text(),
        u"Tes conversations reliées par leurs bifurcations, leurs projets et leur proximité de sujet."_s);

    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->model().loading(); }, patience(20'000)));
    EXPECT_FALSE(screen->refreshingLabel()->isHidden());
    EXPECT_EQ(screen->refreshingLabel()->text(), u"Actualisation…"_s);
    EXPECT_FALSE(screen->refreshButton()->isEnabled());
    EXPECT_EQ(screen->refreshButton()->label(), u"Recalculer la constellation"_s);
    // The catalogue came first: the picker has its projects.
    EXPECT_EQ(projectChoices(*screen),
              (QStringList{u"Tous les projets"_s, u"Cuisine"_s, u"Thèse"_s, u"Projet"_s, u"Vélo"_s}));
    EXPECT_EQ(screen->projectPicker()->currentIndex(), 0);
    EXPECT_EQ(screen->limitPicker()->currentText(), u"160 plus récentes"_s);

    waitForContent(*screen, Content::graph);
    EXPECT_TRUE(screen->refreshingLabel()->isHidden());
    EXPECT_TRUE(screen->refreshButton()->isEnabled());
    EXPECT_EQ(
        screen->subtitleLabel()->text(),
        u"5 conversations · 6 liens — bifurcations, projets et proximité de sujet. Double-clic pour ouvrir."_s);
    EXPECT_EQ(screen->banner(), nullptr);
    EXPECT_EQ(area().asked(), (std::vector<Asked>{{"160", std::nullopt}}));

    // Shown again in place, with a graph: nothing more is asked.
    screen->hide();
    screen->show();
    runQueued();
    EXPECT_EQ(recording.sentTo("/api/constellation").size(), 1u);
}

TEST_F(ConstellationScreenTest, FailuresShowABannerThatRetries) {
    area().serveNext({"error", 0, {}});
    const auto screen = showScreen();
    waitForContent(*screen, Content::nothing);
    Banner* banner = screen->banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->kind(), Banner::Kind::error);
    EXPECT_TRUE(banner->text().startsWith(u"Impossible de charger la constellation : "_s));
    EXPECT_EQ(banner->text().size(),
              u"Impossible de charger la constellation : "_s.size() + screen->model().error()->size());
    EXPECT_EQ(banner->closeButton(), nullptr);
    ASSERT_NE(banner->actionButton(), nullptr);
    EXPECT_EQ(banner->actionButton()->text(), u"Réessayer"_s);
    EXPECT_TRUE(screen->subtitleLabel()->text().startsWith(u"Tes conversations"_s));

    // The retry takes the banner away at once.
    banner->actionButton()->click();
    EXPECT_EQ(screen->banner(), nullptr);
    EXPECT_FALSE(screen->refreshingLabel()->isHidden());
    waitForContent(*screen, Content::graph);

    // A failed reload: the banner over the graph that stays.
    area().serveNext({"error", 0, {}});
    screen->refreshButton()->click();
    EXPECT_FALSE(screen->refreshButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->banner() != nullptr; }, patience(20'000)));
    EXPECT_EQ(screen->content(), Content::graph);
    EXPECT_TRUE(screen->subtitleLabel()->text().startsWith(u"5 conversations"_s));
}

TEST_F(ConstellationScreenTest, PickersLoadAndTheLatestChoiceWins) {
    area().serveNext({"generated", 120, 1500ms});
    area().serve({"generated", 120, {}});
    const auto screen = showScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area().asked().size() == 1; }, patience(20'000)));
    // The refresh button waits for the load; the picker does not, and its load wins.
    EXPECT_FALSE(screen->refreshButton()->isEnabled());
    screen->limitPicker()->setCurrentIndex(screen->limitPicker()->findData(qint64(80)));
    waitForContent(*screen, Content::graph);
    EXPECT_EQ(screen->model().graph()->nodes.size(), 80);
    // The older answer arrives, and is dropped (before any layout, or once laid out).
    ASSERT_TRUE(recording.waitQuiet([&] {
        return recording.runningTo("/api/constellation") == 0 &&
               screen->model().findChild<QFutureWatcherBase*>() == nullptr;
    }));
    EXPECT_EQ(screen->model().graph()->nodes.size(), 80);
    EXPECT_TRUE(screen->refreshingLabel()->isHidden());
    EXPECT_EQ(area().asked(), (std::vector<Asked>{{"160", std::nullopt}, {"80", std::nullopt}}));

    // Choosing what is already chosen asks nothing; a project asks for it.
    screen->limitPicker()->setCurrentIndex(screen->limitPicker()->currentIndex());
    screen->projectPicker()->setCurrentIndex(screen->projectPicker()->findData(u"proj_cuisine"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return area().asked().size() == 3 && !screen->model().loading(); },
                                patience(20'000)));
    EXPECT_EQ(area().asked().back(), (Asked{"80", "proj_cuisine"}));
}

TEST_F(ConstellationScreenTest, TheCatalogueRebuildsThePickerWithoutLoading) {
    const auto screen = showScreen();
    waitForContent(*screen, Content::graph);
    // A project the catalogue does not list stays requested, with no entry chosen.
    screen->model().setProjectId(u"proj_voyage"_s);
    waitForContent(*screen, Content::graph);
    EXPECT_EQ(screen->projectPicker()->currentIndex(), -1);
    const size_t asked = recording.sentTo("/api/constellation").size();

    // The catalogue's projects change: the picker follows, and nothing is loaded for it.
    server.state().script("/api/projects",
                          devserver::Fault::json(R"({"projects":[{"id":"proj_jardin","name":"Jardin"},)"
                                                 R"({"id":"proj_cuisine","name":"Cuisine"}]})"));
    bool refreshed = false;
    catalog->refreshProjects(&context, [&] { refreshed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed; }, patience(20'000)));
    EXPECT_EQ(projectChoices(*screen), (QStringList{u"Tous les projets"_s, u"Jardin"_s, u"Cuisine"_s}));
    EXPECT_EQ(screen->projectPicker()->currentIndex(), -1);
    runQueued();
    EXPECT_EQ(recording.sentTo("/api/constellation").size(), asked);
    EXPECT_EQ(screen->model().projectId(), u"proj_voyage"_s);

    // Once chosen among the listed ones, it shows.
    screen->model().setProjectId(u"proj_cuisine"_s);
    EXPECT_EQ(screen->projectPicker()->currentText(), u"Cuisine"_s);
    waitForContent(*screen, Content::graph);
}

TEST_F(ConstellationScreenTest, EmptyStatesSayWhetherAProjectIsChosen) {
    area().serve({"empty-project", 0, {}});
    const auto screen = showScreen();
    waitForContent(*screen, Content::empty);
    EXPECT_EQ(screen->emptyState()->titleLabel()->text(), u"Aucune conversation à relier"_s);
    EXPECT_EQ(screen->emptyState()->messageLabel()->text(),
              u"La constellation se dessine dès que des conversations contiennent des messages."_s);
    EXPECT_TRUE(screen->subtitleLabel()->text().startsWith(u"0 conversation · 0 lien"_s));
    screen->projectPicker()->setCurrentIndex(screen->projectPicker()->findData(u"proj_vide"_s));
    waitForContent(*screen, Content::empty);
    EXPECT_EQ(screen->emptyState()->messageLabel()->text(),
              u"Ce projet n'a pas encore de conversation avec des messages."_s);
}

TEST_F(ConstellationScreenTest, OpeningChangesTheWindowFromTheEventLoop) {
    const auto screen = showScreen();
    waitForContent(*screen, Content::graph);
    screen->model().requestOpen(u"conv_beta"_s);
    EXPECT_EQ(window.destination(), Destination::chat()); // not yet: the screen asking is still on screen
    QCoreApplication::processEvents();
    EXPECT_EQ(window.destination(), Destination::chat(u"conv_beta"_s));
}

} // namespace
} // namespace parlane::test
