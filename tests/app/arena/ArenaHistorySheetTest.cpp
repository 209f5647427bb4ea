// The Arena's history sheet over the devserver's stored comparisons: the empty, failed and listed
// states, a row's marks and spoken label, the row on display, a click that closes the sheet and opens
// the comparison, and the rows locked during a run.
#include "ArenaFixture.h"

#include "arena/ArenaHistoryRow.h"
#include "arena/ArenaHistorySheet.h"
#include "catalog/CatalogIdentity.h"
#include "design/Banner.h"
#include "design/ElidedLabel.h"
#include "design/EmptyStateView.h"
#include "design/IconButton.h"
#include "design/TokenLabel.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace parlane::test {
namespace {

class ArenaHistorySheetTest : public ArenaFixture {
protected:
    void loadHistory() {
        run([&](auto done) { model->loadHistory(&context, done); });
    }
    // A comparison stored with eight models, as an older server kept them.
    QString addWideComparison() {
        return QString::fromStdString(server.compare().addStored(
            "Résume ce texte en trois phrases, puis propose un titre.",
            {"claude-sonnet-4", "gpt-4.1", "gemini-2.5-pro", "o3", "deepseek-chat", "local:llama3.2:3b",
             "or:moonshotai/kimi-k2", "mistral-large-latest"}));
    }
};

TEST_F(ArenaHistorySheetTest, EmptyHistorySaysSoAndAFailureShowsOnlyTheBanner) {
    server.state().script("/api/compare", Fault::json(R"({"comparisons":[]})"));
    loadHistory();
    ArenaHistorySheet sheet(*model, *catalog);
    EXPECT_EQ(sheet.size(), QSize(520, 540));
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.body(), ArenaHistorySheet::Body::empty);
    EXPECT_EQ(sheet.emptyState()->titleLabel()->text(), u"Aucune comparaison enregistrée"_s);
    EXPECT_EQ(sheet.errorBanner(), nullptr);

    server.state().script("/api/compare", Fault::serverError(500, "Base indisponible"));
    loadHistory();
    EXPECT_EQ(sheet.body(), ArenaHistorySheet::Body::nothing);
    ASSERT_NE(sheet.errorBanner(), nullptr);
    EXPECT_EQ(sheet.errorBanner()->text(), *model->historyError());
    ASSERT_NE(sheet.errorBanner()->actionButton(), nullptr);
    EXPECT_EQ(sheet.errorBanner()->actionButton()->text(), u"Réessayer"_s);

    // "Réessayer" reloads; the banner goes as the load starts, the rows come with its answer.
    sheet.errorBanner()->actionButton()->click();
    EXPECT_TRUE(model->historyLoading());
    EXPECT_EQ(sheet.errorBanner(), nullptr);
    EXPECT_FALSE(sheet.refreshButton()->isEnabled());
    EXPECT_EQ(sheet.body(), ArenaHistorySheet::Body::loading);
    waitHistory();
    EXPECT_EQ(sheet.rows().size(), 2);
    EXPECT_TRUE(sheet.refreshButton()->isEnabled());
}

TEST_F(ArenaHistorySheetTest, ThreeRowsWithTheirFacts) {
    loadCatalog();
    const QString wide = addWideComparison();
    loadHistory();
    ArenaHistorySheet sheet(*model, *catalog);
    ASSERT_EQ(sheet.rows().size(), 3);
    EXPECT_EQ(sheet.body(), ArenaHistorySheet::Body::rows);

    const ArenaHistoryRow& first = *sheet.rows().first();
    EXPECT_EQ(first.item().id, wide);
    EXPECT_EQ(first.promptLabel()->maxLines(), 2);
    EXPECT_EQ(first.markIds().size(), 6); // of eight
    const QString spoken = first.accessibleName();
    EXPECT_TRUE(spoken.startsWith(u"Résume ce texte"_s));
    EXPECT_TRUE(
        spoken.endsWith(u", "_s + CatalogIdentity::identity(*catalog, u"mistral-large-latest"_s).name))
        << spoken.toStdString();
    EXPECT_EQ(spoken.mid(first.item().prompt.size()).count(u", "_s), 8); // every model named

    // The seeded comparison with a preferred answer shows it with its date and cost.
    const ArenaHistoryRow& quebec = *sheet.rows().last();
    EXPECT_EQ(quebec.item().id, u"cmp_seed_quebec"_s);
    const auto* preferred = quebec.findChild<QWidget*>(u"arena-history-preferred"_s);
    ASSERT_NE(preferred, nullptr);
    EXPECT_NE(quebec.findChild<QWidget*>(u"arena-history-age"_s), nullptr);
    EXPECT_NE(quebec.findChild<QWidget*>(u"arena-history-cost"_s), nullptr);
    for (const ArenaHistoryRow* row : sheet.rows()) {
        EXPECT_FALSE(row->isCurrent());
    }
}

TEST_F(ArenaHistorySheetTest, AClickClosesTheSheetThenOpensTheComparison) {
    loadCatalog();
    loadHistory();
    QWidget window;
    window.resize(800, 600);
    window.show();
    QPointer<ArenaHistorySheet> sheet = ArenaHistorySheet::present(*model, *catalog, &window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    ASSERT_EQ(sheet->rows().size(), 2);
    sheet->rows().last()->click();
    EXPECT_FALSE(sheet && sheet->isVisible());
    EXPECT_TRUE(model->loadingComparison());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model->comparisonId() == u"cmp_seed_quebec"_s; }, patience(20'000)));
    EXPECT_FALSE(model->columns().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isNull(); }, patience(5'000))); // it deleted itself

    // Opened again, the sheet marks the comparison on display.
    ArenaHistorySheet again(*model, *catalog);
    EXPECT_FALSE(again.rows().first()->isCurrent());
    EXPECT_TRUE(again.rows().last()->isCurrent());
}

TEST_F(ArenaHistorySheetTest, RowsAreLockedDuringARun) {
    loadCatalog();
    loadHistory();
    ArenaHistorySheet sheet(*model, *catalog);
    sheet.show();
    EXPECT_FALSE(sheet.runningNote()->isVisible());
    startRun();
    for (ArenaHistoryRow* row : sheet.rows()) {
        EXPECT_FALSE(row->isEnabled());
    }
    EXPECT_TRUE(sheet.runningNote()->isVisible());
    EXPECT_EQ(sheet.runningNote()->text(),
              u"Une comparaison est en cours\u00A0: attends sa fin pour en ouvrir une autre."_s);
    waitRunEnded();
    waitHistory();
    EXPECT_EQ(sheet.rows().size(), 3); // the run's comparison joined the list
    for (ArenaHistoryRow* row : sheet.rows()) {
        EXPECT_TRUE(row->isEnabled());
    }
    EXPECT_FALSE(sheet.runningNote()->isVisible());
}

} // namespace
} // namespace parlane::test
