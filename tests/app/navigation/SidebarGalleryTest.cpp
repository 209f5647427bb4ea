// Renders the sidebar in light and dark into the build tree's gallery folder, so a person can look at
// it: the list with its sections and every kind of row, the row menu, the dialogs, a search with hits,
// and the empty, loading and offline states. Fails when they cannot render, not on pixel differences.
#include "SidebarFixture.h"

#include "Fault.h"
#include "design/DesignTokens.h"
#include "navigation/RenameDialog.h"
#include "navigation/SidebarFooter.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

QString schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void save(const QImage& image, const QString& name, ColorScheme scheme) {
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    const QString path =
        QStringLiteral(PARLANE_GALLERY_DIR "/sidebar-%1-%2.png").arg(name, schemeName(scheme));
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// The window's sidebar column: the raised pane the sidebar sits in.
class Column : public QWidget {
public:
    Column() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 10, 10, 10);
        resize(280, 760);
    }
    void take(QWidget* sidebar) { static_cast<QVBoxLayout*>(layout())->addWidget(sidebar); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), DesignTokens::shared().color(ColorRole::bgElev));
    }
};

class SidebarGallery : public SidebarFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        SidebarFixture::SetUp();
        bool loaded = false;
        environment->catalog().load(&context, [&loaded] { loaded = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, patience(20'000)));
        column.take(sidebar.get());
    }
    void TearDown() override {
        column.hide();
        sidebar->setParent(nullptr);
        SidebarFixture::TearDown();
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }
    void showColumn() {
        column.show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !environment->conversations().isLoading() &&
                       !environment->conversations().items().isEmpty();
            },
            patience(20'000)));
        QApplication::processEvents();
    }
    QImage shot() {
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(column));
        return column.grab().toImage();
    }

    Column column;
    QObject context;
};

TEST_P(SidebarGallery, ListWithEveryKindOfRow) {
    showColumn();
    // A chat of this process answering, a selected row and a hovered one.
    environment->chatModel(QStringLiteral("conv_beta"), QStringLiteral("k"))
        .setPhase(GenerationPhase::Streaming);
    window->setDestination(Destination::chat(QStringLiteral("conv_alpha")));
    save(shot(), QStringLiteral("list"), GetParam());

    // Scrolled to the conversations of the last days: projects (one colour unreadable), branch, draft.
    sidebar->list()->scrollTo(rows().index(rowOf(QStringLiteral("conv_branch"))),
                              QAbstractItemView::PositionAtTop);
    save(shot(), QStringLiteral("list-scrolled"), GetParam());

    // The workspace folded.
    rows().setWorkspaceExpanded(false);
    sidebar->list()->scrollToTop();
    save(shot(), QStringLiteral("list-folded"), GetParam());
}

TEST_P(SidebarGallery, RowMenuAndDialogs) {
    showColumn();
    std::unique_ptr<QMenu> menu(sidebar->rowMenu(listed(QStringLiteral("conv_beta"))));
    menu->popup(column.mapToGlobal(QPoint(60, 200)));
    QApplication::processEvents();
    EXPECT_TRUE(soundLayout(*menu));
    save(menu->grab().toImage(), QStringLiteral("menu"), GetParam());
    menu->hide();

    RenameDialog* rename = sidebar->rename(listed(QStringLiteral("conv_beta")));
    QApplication::processEvents();
    EXPECT_TRUE(soundLayout(*rename));
    save(rename->grab().toImage(), QStringLiteral("rename"), GetParam());
    rename->reject();

    QMessageBox* remove = sidebar->confirmDelete(listed(QStringLiteral("conv_beta")));
    QApplication::processEvents();
    EXPECT_TRUE(soundLayout(*remove));
    save(remove->grab().toImage(), QStringLiteral("delete"), GetParam());
    remove->reject();
}

TEST_P(SidebarGallery, SearchWithHits) {
    showColumn();
    window->setSearchText(QStringLiteral("québec"));
    save(shot(), QStringLiteral("searching"), GetParam());
    finishSearch(sidebar->search());
    save(shot(), QStringLiteral("search"), GetParam());

    server.state().script("/api/search", Fault::serverError(502, "req"));
    window->setSearchText(QStringLiteral("introuvable"));
    finishSearch(sidebar->search());
    save(shot(), QStringLiteral("search-offline"), GetParam());
}

TEST_P(SidebarGallery, EmptyLoadingAndOfflineStates) {
    // Before the first answer: loading, with the network down.
    server.state().script("/api/conversations", Fault::delay(3000));
    environment->connectivity().report(false);
    column.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return environment->conversations().isLoading(); }, patience(5000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !environment->connectivity().isOnline(); }, patience(5000)));
    save(shot(), QStringLiteral("loading-offline"), GetParam());

    // The server out of reach: the favourites from the cache.
    environment->connectivity().report(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !environment->conversations().isLoading(); }, patience(10'000)));
    server.state().script("/api/conversations", Fault::redirect("http://127.0.0.1:9/x"));
    environment->conversations().setFilter(ConversationFilter::favorites);
    ASSERT_TRUE(QTest::qWaitFor([&] { return environment->conversations().isStale(); }, patience(10'000)));
    save(shot(), QStringLiteral("stale"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Schemes, SidebarGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& param) { return schemeName(param.param).toStdString(); });

} // namespace
