// The comparison sheet on real widgets: its width, the highlighted and missing cells, the Arena button
// and its hand-off from the models screen against the devserver.
#include "ExplorerFixture.h"

#include "catalog/ExplorerSheets.h"
#include "catalog/ModelCompareView.h"
#include "design/TokenLabel.h"

#include <QDialog>
#include <QLayout>
#include <QPushButton>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Text that does not parse, or does not decode, ends as a default model without any failure here.
// A typo in a literal therefore shows up later, as a wrong cell or width.
AIModel comparedModel(const QString& text) {
    return AIModel::decode(JSONValue::parse(text.toUtf8()).value_or(JSONValue())).valueOr(AIModel());
}

class ModelCompareViewTest : public ExplorerFixture {};

} // namespace

TEST_F(ModelCompareViewTest, CellsAndTheArenaButton) {
    // A names no kind and counts as the one chat model. B costs more per input token, so A holds
    // the best price and gets the accent.
    const QList<AIModel> models = {
        comparedModel(uR"({"id":"a","displayName":"A","available":true,"pricing":{"input":3}})"_s),
        comparedModel(
            uR"({"id":"b","displayName":"B","available":true,"kind":"image","pricing":{"input":5}})"_s),
    };
    int arena = 0;
    int closes = 0;
    ModelCompareView view(
        models, u"a"_s, [&] { ++closes; }, [&] { ++arena; });
    // 178 + 2 × 196 + 48 = 618: each model adds 196 to a fixed 226.
    EXPECT_EQ(view.width(), 618);
    EXPECT_EQ(view.height(), 640);
    EXPECT_FALSE(view.arenaButton()->isEnabled()); // one chat model only
    // The static cast does not check the type, so it relies on price cells being TokenLabels. A
    // null cell stays null through it, and the assertion below still catches a missing row.
    auto* best = static_cast<TokenLabel*>(view.valueCell(u"Prix d'entrée / M"_s, 0));
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->colorRole(), ColorRole::accent);
    EXPECT_EQ(best->font().weight(), QFont::DemiBold);
    EXPECT_EQ(static_cast<TokenLabel*>(view.valueCell(u"Prix d'entrée / M"_s, 1))->colorRole(),
              ColorRole::text);
    EXPECT_EQ(best->accessibleName(), u"Prix d'entrée / M, A : 3 $"_s);
    view.closeButton()->click();
    EXPECT_EQ(closes, 1);

    // Without models only the fixed part of the width remains. The callbacks can be empty because
    // no button of this view is clicked.
    ModelCompareView empty({}, std::nullopt, {}, {});
    EXPECT_EQ(empty.width(), 178 + 48);
    EXPECT_FALSE(empty.arenaButton()->isEnabled());
}

TEST_F(ModelCompareViewTest, TheHeaderRowHoldsItsWrappedNamesAndTags) {
    // A two-line name over a catalogue notice: the tallest header cell, which the row must hold whole.
    const QList<AIModel> models = {
        comparedModel(uR"({"id":"a","displayName":"A","creatorName":"Acme","available":true})"_s),
        comparedModel(uR"({"id":"or:b","displayName":"Un modèle au nom assez long pour deux lignes",)"
                      uR"("route":"openrouter","status":"catalog","available":true})"_s),
    };
    ModelCompareView view(models, std::nullopt, {}, {});
    view.show();
    // The geometry read below is settled only once the pending layout events have run.
    QApplication::processEvents();
    const QList<QWidget*> headers = view.findChildren<QWidget*>(u"compare-header"_s);
    ASSERT_EQ(headers.size(), 2);
    // This cell's top is the limit for both headers. Comparing the two positions makes sense only
    // while headers and cells share a parent, as each is relative to its own.
    QWidget* first = view.valueCell(u"Fabricant"_s, 0);
    ASSERT_NE(first, nullptr);
    for (QWidget* header : headers) {
        // Wrapped labels need more height as the width shrinks, so the need is asked for at the
        // width the header really got.
        EXPECT_GE(header->height(), header->layout()->totalHeightForWidth(header->width()));
        EXPECT_LE(header->geometry().bottom(), first->y());
    }
    EXPECT_GT(headers[1]->height(), headers[0]->height());
}

TEST_F(ModelCompareViewTest, TheSheetHandsTheModelsToTheArena) {
    loadCatalogue();
    ExplorerSheets::install();
    ModelsScreen& explorer = openScreen();
    explorer.explorer().setCompare({u"claude-sonnet-4"_s, u"gpt-4.1"_s, u"o3"_s});
    explorer.openComparison();
    auto* sheet = explorer.findChild<QDialog*>(u"model-compare-sheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->width(), 178 + 3 * 196 + 48);
    EXPECT_EQ(sheet->windowTitle(), u"Comparaison\u00A0: Claude Sonnet 4, GPT-4.1, o3"_s);
    auto* view = sheet->findChild<ModelCompareView*>();
    ASSERT_TRUE(view->arenaButton()->isEnabled());
    view->arenaButton()->click();
    // The comparison is already closed when the click returns, but the Arena's ids may come later,
    // hence the wait. They must keep the order given to setCompare.
    EXPECT_FALSE(explorer.showCompare());
    ASSERT_TRUE(waitFor([&] { return !window->arenaModelIds().isEmpty(); }));
    EXPECT_EQ(window->arenaModelIds(), (QStringList{u"claude-sonnet-4"_s, u"gpt-4.1"_s, u"o3"_s}));
}
