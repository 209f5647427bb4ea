// The model detail page against the devserver: catalogue sections first and live ones after, the
// unknown model, stale and cancelled loads, twins and the way back (with a failed twin), the rules
// fetched without an explorer, retry, opening from a row, Escape; the header's actions (the default's
// toast, a full dock); the layout parts.
#include "ExplorerFixture.h"

#include "Fault.h"
#include "catalog/ExplorerSheets.h"
#include "catalog/ExplorerTable.h"
#include "catalog/ModelDetailHeader.h"
#include "catalog/ModelDetailView.h"
#include "catalog/ModelFacet.h"
#include "design/Banner.h"
#include "design/ChipLabel.h"
#include "design/ChipLine.h"
#include "design/DetailSection.h"
#include "design/EmptyStateView.h"
#include "design/FactGrid.h"
#include "design/FlowLayout.h"
#include "design/PlainText.h"
#include "design/Tag.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using State = ModelDetailView::BodyState;

namespace {

class ModelDetailViewTest : public ExplorerFixture {
protected:
    void TearDown() override {
        page.reset();
        ExplorerFixture::TearDown();
    }
    ModelDetailView& openPage(const QString& id, ExplorerModel* explorer = nullptr) {
        page = std::make_unique<ModelDetailView>(
            *window, explorer, *environment, [this] { ++closed; }, id);
        page->resize(800, 740);
        page->show();
        return *page;
    }
    std::vector<std::string> asked() { return area().detailAsked(); }
    qsizetype detailRequests() { return qsizetype(server.state().requestsTo("/api/models/detail").size()); }
    qsizetype providerRequests() { return qsizetype(server.state().requestsTo("/api/providers").size()); }
    QStringList twinNames() const {
        QStringList names;
        for (QAbstractButton* twin : page->findChildren<QAbstractButton*>(u"detail-twin"_s)) {
            names.append(twin->accessibleName());
        }
        return names;
    }

    std::unique_ptr<ModelDetailView> page;
    int closed = 0;
};

} // namespace

TEST_F(ModelDetailViewTest, ShowsTheCatalogueAtOnceThenTheLiveSections) {
    loadCatalogue();
    ModelDetailView& detail = openPage(u"gpt-4.1"_s);
    EXPECT_EQ(detail.bodyState(), State::page);
    EXPECT_TRUE(detail.loading());
    EXPECT_EQ(detail.sectionNames(), (QStringList{u"header"_s, u"facts"_s, u"prices"_s, u"live-loading"_s}));
    // Before the page's own rules arrive, a category chip's tooltip is its label.
    const auto firstCategoryTip = [&] {
        auto* line = detail.findChild<ChipLine*>(u"detail-categories"_s);
        return line != nullptr ? line->chips().value(0)->toolTip() : QString();
    };
    const QString firstCategory = catalog().findModel(u"gpt-4.1"_s)->categories.value(0);
    EXPECT_EQ(firstCategoryTip(), PlainText::toolTip(ModelFacet::categoryLabel(firstCategory)));

    ASSERT_TRUE(waitFor([&] { return !detail.loading(); }));
    EXPECT_EQ(detail.sectionNames(),
              (QStringList{u"header"_s, u"description"_s, u"facts"_s, u"prices"_s, u"parameters"_s,
                           u"measured"_s, u"endpoints"_s, u"benchmarks"_s, u"twins"_s, u"local-bench"_s}));
    EXPECT_EQ(twinNames(),
              (QStringList{u"Ouvrir la fiche de OpenAI: GPT-4.1, route OpenRouter"_s,
                           u"Ouvrir la fiche de GPT-4.1 mini, route Direct"_s,
                           u"Ouvrir la fiche de OpenAI: GPT-4.1 (catalogue), route OpenRouter"_s}));
    auto* tests = detail.findChild<ChipLine*>(u"detail-tests"_s);
    ASSERT_NE(tests, nullptr);
    QStringList chips;
    for (QWidget* chip : tests->chips()) {
        chips.append(chip->accessibleName());
    }
    EXPECT_EQ(chips, (QStringList{u"Base : échoué"_s, u"Maths : réussi"_s, u"Code : réussi"_s,
                                  u"Vision : skipped"_s, u"zeta : erreur"_s}));
    // The explorer is absent: the page asked for the rules once.
    EXPECT_EQ(providerRequests(), 1);
    ASSERT_TRUE(waitFor([&] { return !detail.rules().isEmpty(); }));
}

TEST_F(ModelDetailViewTest, AnUnknownModelEndsNotFoundWithTheServersMessage) {
    loadCatalogue();
    ModelDetailView& detail = openPage(u"nobody/knows:this+one"_s);
    EXPECT_EQ(detail.bodyState(), State::loadingModel);
    ASSERT_TRUE(waitFor([&] { return detail.bodyState() == State::notFound; }));
    EXPECT_EQ(detail.notFoundView()->titleLabel()->text(), u"Modèle introuvable"_s);
    EXPECT_EQ(detail.notFoundView()->messageLabel()->text(), u"Modèle inconnu"_s);
    EXPECT_EQ(asked(), (std::vector<std::string>{"nobody/knows:this+one"}));
    // Even after a failed detail, one rules request.
    ASSERT_TRUE(waitFor([&] { return providerRequests() == 1; }));
    // The awkward id round-trips: "/", ":" and "+" arrive as sent.
    ModelDetailView& odd = openPage(u"or:acme/mod+el:beta"_s);
    ASSERT_TRUE(waitFor([&] { return odd.bodyState() == State::page && !odd.loading(); }));
    EXPECT_EQ(asked().back(), "or:acme/mod+el:beta");
    // Its 1e300 quality has no figure; tiers given as a number show no line.
    EXPECT_TRUE(odd.findChildren<QWidget*>(u"detail-tier"_s).isEmpty());
    EXPECT_TRUE(odd.sectionNames().contains(u"local-bench"_s));
}

TEST_F(ModelDetailViewTest, WithoutIdOrLoadTheMessageNamesTheId) {
    loadCatalogue();
    server.state().script("/api/models/detail", devserver::Fault::serverError(500, "req_detail"));
    ModelDetailView& detail = openPage(QString());
    ASSERT_TRUE(waitFor([&] { return !detail.loading(); }));
    EXPECT_EQ(detail.bodyState(), State::notFound);
    EXPECT_TRUE(detail.loadError().has_value());
    EXPECT_NE(detail.notFoundView()->messageLabel()->text(), QString());
}

TEST_F(ModelDetailViewTest, TwinThenBackRefetchesAndAFailedTwinLeavesNothingBehind) {
    loadCatalogue();
    ModelDetailView& detail = openPage(u"gpt-4.1"_s);
    ASSERT_TRUE(waitFor([&] { return !detail.loading(); }));
    EXPECT_FALSE(detail.backButton()->isVisible());

    // A twin whose detail fails: its error is its own.
    server.state().script("/api/models/detail", devserver::Fault::serverError(500, "req_detail"));
    detail.openTwin(u"or:openai/gpt-4.1"_s);
    EXPECT_TRUE(detail.backButton()->isVisible());
    EXPECT_EQ(detail.backButton()->text().trimmed(), u"GPT-4.1"_s);
    ASSERT_TRUE(waitFor([&] { return detail.loadError().has_value(); }));
    EXPECT_TRUE(detail.sectionNames().contains(u"load-error"_s));

    // Back to the first model: the twin's error and loading flag stay with the twin; the detail at
    // hand is still the first model's, so its live sections show at once.
    detail.goBack();
    EXPECT_FALSE(detail.loadError().has_value());
    EXPECT_FALSE(detail.loading());
    EXPECT_FALSE(detail.sectionNames().contains(u"load-error"_s));
    EXPECT_TRUE(detail.sectionNames().contains(u"twins"_s));
    EXPECT_FALSE(detail.backButton()->isVisible());
    EXPECT_EQ(detailRequests(), 2);

    // The twin again, reached through its button, this time answering: no request recorded.
    QAbstractButton* twin = detail.findChildren<QAbstractButton*>(u"detail-twin"_s).first();
    twin->click();
    ASSERT_TRUE(waitFor([&] { return detail.currentId() == u"or:openai/gpt-4.1"_s && !detail.loading(); }));
    ASSERT_TRUE(detail.currentDetail());
    EXPECT_NE(detail.findChild<QWidget*>(u"detail-measured-empty"_s), nullptr);

    // Back again: the stored detail is the twin's, so the first model is fetched again.
    detail.goBack();
    EXPECT_TRUE(detail.loading());
    EXPECT_TRUE(detail.sectionNames().contains(u"live-loading"_s));
    ASSERT_TRUE(waitFor([&] { return !detail.loading(); }));
    EXPECT_EQ(asked(), (std::vector<std::string>{"gpt-4.1", "or:openai/gpt-4.1", "gpt-4.1"}));
    EXPECT_EQ(detailRequests(), 4);
}

TEST_F(ModelDetailViewTest, RetryClearsTheBannerAndShowsTheLiveSections) {
    loadCatalogue();
    server.state().script("/api/models/detail", devserver::Fault::serverError(500, "req_detail"));
    ModelDetailView& detail = openPage(u"gpt-4.1"_s);
    ASSERT_TRUE(waitFor([&] { return detail.loadError().has_value(); }));
    auto* banner = detail.findChild<Banner*>(u"load-error"_s);
    ASSERT_NE(banner, nullptr);
    banner->actionButton()->click();
    EXPECT_FALSE(detail.loadError().has_value());
    EXPECT_TRUE(detail.loading());
    detail.retry(); // joins the running load
    ASSERT_TRUE(waitFor([&] { return !detail.loading(); }));
    EXPECT_TRUE(detail.sectionNames().contains(u"measured"_s));
    EXPECT_EQ(detailRequests(), 2);
}

TEST_F(ModelDetailViewTest, ALateAnswerForALeftModelChangesNothingAndACancelIsSilent) {
    loadCatalogue();
    area().detailDelay("gpt-4.1", 600ms);
    ExplorerModel explorer;
    ModelDetailView& detail = openPage(u"gpt-4.1"_s, &explorer);
    ASSERT_TRUE(waitFor([&] { return asked().size() == 1; }));
    detail.openTwin(u"or:openai/gpt-4.1"_s); // cancels the slow load
    ASSERT_TRUE(waitFor([&] { return !detail.loading(); }));
    EXPECT_EQ(detail.currentDetail()->model.id, u"or:openai/gpt-4.1"_s);
    // The slow load is over for the client too (cancelled, or answered and set aside).
    ASSERT_TRUE(recording.waitOver("/api/models/detail"));
    EXPECT_EQ(detail.detail()->model.id, u"or:openai/gpt-4.1"_s);
    EXPECT_FALSE(detail.loadError().has_value());
    // With an explorer no rules request is ever made.
    EXPECT_EQ(providerRequests(), 0);

    // Without one, a load cancelled by closing the page asks for no rules either.
    openPage(u"gpt-4.1"_s);
    ASSERT_TRUE(waitFor([&] { return asked().size() == 3; }));
    page.reset();
    ASSERT_TRUE(recording.waitOver("/api/models/detail"));
    EXPECT_TRUE(recording.sentTo("/api/providers").empty());
}

TEST_F(ModelDetailViewTest, BodiesThatDoNotDecodeAndDropsShowTheError) {
    loadCatalogue();
    for (const devserver::Fault& fault : {devserver::Fault::json(R"({"params":{}})"),
                                          devserver::Fault::drop("application/json", R"({"model":{"id")")}) {
        server.state().script("/api/models/detail", fault);
        ModelDetailView& detail = openPage(u"gpt-4.1"_s);
        ASSERT_TRUE(waitFor([&] { return detail.loadError().has_value(); }));
        EXPECT_EQ(detail.bodyState(), State::page); // the catalogue still knows it
    }
}

TEST_F(ModelDetailViewTest, HeaderActions) {
    loadCatalogue();
    ExplorerModel explorer;
    explorer.setCompare({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    ModelDetailView& detail = openPage(u"gpt-4.1"_s, &explorer);
    ASSERT_TRUE(waitFor([&] { return !detail.loading(); }));
    auto header = [&] { return detail.findChild<ModelDetailHeader*>(u"header"_s); };
    ASSERT_NE(header(), nullptr);
    const bool favourite = catalog().findModel(u"gpt-4.1"_s)->favorite;
    const QString favouriteText = favourite ? u"Favori"_s : u"Mettre en favori"_s;
    const QString flippedText = favourite ? u"Mettre en favori"_s : u"Favori"_s;
    EXPECT_EQ(header()->favoriteButton()->text().trimmed(), favouriteText);
    EXPECT_FALSE(header()->compareButton()->isEnabled()); // four compared
    EXPECT_EQ(header()->dockButton()->text().trimmed(), u"Dans le dock"_s);

    // The favourite flips at once; a refusal flips it back with an error toast.
    refuse("gpt-4.1");
    header()->favoriteButton()->click();
    EXPECT_EQ(header()->favoriteButton()->text().trimmed(), flippedText);
    ASSERT_TRUE(waitFor([&] { return toastIsError(); }));
    EXPECT_EQ(header()->favoriteButton()->text().trimmed(), favouriteText);

    // Hide from the menu: the "masqué" tag and the other item.
    QMenu* menu = header()->moreMenu();
    QStringList items;
    for (QAction* action : menu->actions()) {
        items.append(action->text());
    }
    EXPECT_EQ(items, (QStringList{u"Définir par défaut"_s, u"Masquer du sélecteur"_s, QString(),
                                  u"Copier l'identifiant"_s}));
    menu->actions().last()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"gpt-4.1"_s);

    explorer.setCompare({});
    ASSERT_TRUE(header()->compareButton()->isEnabled());
    header()->compareButton()->click();
    EXPECT_EQ(explorer.compare(), (QStringList{u"gpt-4.1"_s}));
    EXPECT_EQ(header()->compareButton()->text().trimmed(), u"Dans la comparaison"_s);

    // Starting a chat closes the page, then opens the chat.
    header()->startButton()->click();
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(waitFor([&] { return window->destination().isChat(); }));
}

TEST_F(ModelDetailViewTest, AModelThatIsNotChatUsableOffersNoChatDockOrDefault) {
    loadCatalogue();
    ModelDetailView& detail = openPage(u"whisper-1"_s);
    auto* header = detail.findChild<ModelDetailHeader*>(u"header"_s);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->startButton(), nullptr);
    EXPECT_EQ(header->dockButton(), nullptr);
    EXPECT_EQ(header->compareButton(), nullptr); // no explorer
    EXPECT_EQ(header->moreMenu()->actions().first()->text(), u"Masquer du sélecteur"_s);
}

TEST_F(ModelDetailViewTest, MakingItTheDefaultToastsAndAFullDockTakesNoNinth) {
    loadCatalogue();
    ModelDetailView& detail = openPage(u"gpt-4.1"_s);
    ASSERT_TRUE(waitFor([&] { return !detail.loading(); })); // the server's copy: verified
    auto header = [&] { return detail.findChild<ModelDetailHeader*>(u"header"_s); };
    const auto hasDefaultTag = [&] {
        const QList<Tag*> tags = header()->findChildren<Tag*>();
        return std::any_of(tags.cbegin(), tags.cend(),
                           [](Tag* tag) { return tag->accessibleName() == u"défaut"_s; });
    };
    ASSERT_NE(catalog().models().defaultModel, u"gpt-4.1"_s);
    EXPECT_FALSE(hasDefaultTag());
    QAction* makeDefault = header()->moreMenu()->actions().first();
    ASSERT_EQ(makeDefault->text(), u"Définir par défaut"_s);
    makeDefault->trigger();
    ASSERT_TRUE(waitFor([&] { return toast() == u"GPT-4.1 est le modèle par défaut"_s; }));
    EXPECT_FALSE(toastIsError());
    EXPECT_EQ(catalog().models().defaultModel, u"gpt-4.1"_s);
    EXPECT_TRUE(hasDefaultTag());
    EXPECT_FALSE(header()->moreMenu()->actions().first()->isEnabled());

    // Eight other models docked: no room for this one; docked itself, it can still leave.
    QStringList others;
    for (const AIModel& model : catalog().models().chatModels()) {
        if (model.id != u"gpt-4.1" && others.size() < 8) {
            others.append(model.id);
        }
    }
    ASSERT_EQ(others.size(), 8);
    ModelCatalog docked = catalog().models();
    docked.dock = others;
    catalog().apply(docked);
    EXPECT_EQ(header()->dockButton()->text().trimmed(), u"Ajouter au dock"_s);
    EXPECT_FALSE(header()->dockButton()->isEnabled());
    EXPECT_EQ(header()->dockButton()->toolTip(),
              u"Le dock contient jusqu'à 8 modèles, partagés entre les apps"_s);
    docked.dock = others.mid(0, 7) << u"gpt-4.1"_s;
    catalog().apply(docked);
    EXPECT_EQ(header()->dockButton()->text().trimmed(), u"Dans le dock"_s);
    EXPECT_TRUE(header()->dockButton()->isEnabled());
    EXPECT_EQ(header()->dockButton()->toolTip(), u"Retirer du dock"_s);

    // The dock fills between display and tap: the store refuses the ninth with its message.
    docked.dock = others.mid(0, 7);
    catalog().apply(docked);
    QPushButton* dock = header()->dockButton();
    ASSERT_TRUE(dock->isEnabled());
    {
        const QSignalBlocker unseen(&catalog());
        docked.dock = others;
        catalog().apply(docked);
    }
    dock->click();
    ASSERT_TRUE(waitFor([&] { return toast() == u"Le dock contient déjà 8 modèles."_s; }));
    EXPECT_TRUE(toastIsError());
    EXPECT_EQ(catalog().models().dock, others);
}

TEST_F(ModelDetailViewTest, ARowOfTheScreenOpensTheSheetAndEscapeClosesIt) {
    loadCatalogue();
    ExplorerSheets::install();
    ModelsScreen& explorer = openScreen();
    ASSERT_TRUE(waitFor([&] { return !explorer.explorer().categoryRules().isEmpty(); }));
    QListView* list = explorer.table()->listView();
    QApplication::processEvents();
    const QRect row = list->visualRect(explorer.rows().index(explorer.rows().rowOf(u"gpt-4.1"_s)));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(120, row.height() / 2));
    auto* sheet = explorer.findChild<QDialog*>(u"model-detail-sheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_GE(sheet->width(), ModelDetailView::minimumWidth);
    auto* detail = sheet->findChild<ModelDetailView*>();
    EXPECT_EQ(detail->currentId(), u"gpt-4.1"_s);
    // Titled with the model it shows, not the application's name alone.
    EXPECT_EQ(sheet->windowTitle(), catalog().findModel(u"gpt-4.1"_s)->displayName);
    ASSERT_TRUE(waitFor([&] { return !detail->loading(); }));
    EXPECT_TRUE(detail->sectionNames().contains(u"endpoints"_s));
    EXPECT_EQ(area().detailAsked(), (std::vector<std::string>{"gpt-4.1"}));

    // Category chips take their tooltips from the screen's rules; the page asks for none itself.
    const QStringList categories = detail->currentDetail()->model.categories;
    const QMap<QString, QString>& rules = explorer.explorer().categoryRules();
    const auto ruled = std::find_if(categories.cbegin(), categories.cend(),
                                    [&](const QString& id) { return rules.contains(id); });
    ASSERT_NE(ruled, categories.cend());
    auto* chips = detail->findChild<ChipLine*>(u"detail-categories"_s);
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->chips().value(int(ruled - categories.cbegin()))->toolTip(),
              PlainText::toolTip(rules.value(*ruled)));
    EXPECT_EQ(providerRequests(), 1);

    QTest::keyClick(detail->closeButton(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !explorer.detail().has_value(); }));
}

TEST(DetailLayout, FactGridColumnsAndSections) {
    const QList<Fact> five = {
        {u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}, {u"c"_s, u"3"_s}, {u"d"_s, u"4"_s}, {u"e"_s, u"5"_s}};
    FactGrid two(five, 2);
    EXPECT_EQ(two.rowCount(), 3);
    EXPECT_NE(two.cell(2, 0), nullptr);
    EXPECT_EQ(two.cell(2, 1), nullptr);
    EXPECT_EQ(two.cell(2, 0)->accessibleName(), u"e : 5"_s);
    FactGrid none(five, 0);
    EXPECT_EQ(none.columnCount(), 1);
    EXPECT_EQ(none.rowCount(), 5);

    // A value too long for one line takes its lines (at most three) and pushes the next row down.
    FactGrid wrapping({{u"Équivalences d'effort"_s, u"maximal → élevé, très élevé → élevé, moyen → faible"_s},
                       {u"b"_s, u"2"_s},
                       {u"c"_s, u"3"_s}},
                      2);
    wrapping.resize(560, wrapping.heightForWidth(560));
    wrapping.show();
    QApplication::processEvents();
    auto* value = wrapping.cell(0, 0)->findChild<QWidget*>(u"fact-value"_s);
    const int line = QFontMetrics(value->font()).height();
    EXPECT_GE(value->height(), 2 * line);
    EXPECT_LE(value->height(), 3 * line + 2);
    EXPECT_GE(wrapping.cell(1, 0)->y(), wrapping.cell(0, 0)->geometry().bottom());

    DetailSection bare(u"Faits"_s, std::nullopt, new QWidget);
    EXPECT_EQ(bare.sourceLabel(), nullptr);
    DetailSection sourced(u"Faits"_s, u"Registre"_s, new QWidget);
    EXPECT_EQ(sourced.sourceLabel()->text(), u"Source\u00A0: Registre"_s);
}

TEST(DetailLayout, ChipLinesWrapWithoutClamping) {
    // Three 90-pixel chips in 200 at spacing 5: two on the first line, the third below.
    const QList<FlowLayout::Line> lines =
        FlowLayout::breakIntoLines({QSizeF(90, 20), QSizeF(90, 20), QSizeF(90, 20)}, 200, 5, false);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].items[1].x, 95);
    EXPECT_EQ(lines[1].y, 25);
    // An exact fit stays; an oversized first child keeps its width alone on its line.
    EXPECT_EQ(FlowLayout::breakIntoLines({QSizeF(100, 10), QSizeF(95, 10)}, 200, 5, false).size(), 1);
    const QList<FlowLayout::Line> wide =
        FlowLayout::breakIntoLines({QSizeF(300, 10), QSizeF(10, 10)}, 200, 5, false);
    ASSERT_EQ(wide.size(), 2);
    EXPECT_EQ(wide[0].items[0].size.width(), 300);
    // Open width: one line, the measured width is that line's.
    const auto open = FlowLayout::breakIntoLines({QSizeF(90, 10), QSizeF(90, 10)}, qInf(), 5, false);
    EXPECT_EQ(FlowLayout::measure(open, std::nullopt, {false}), QSizeF(185, 10));
    EXPECT_EQ(FlowLayout::measure({}, std::nullopt, {false}), QSizeF(0, 0));

    ChipLine line(u"Capacités"_s,
                  {new ChipLabel(u"eye"_s, u"Vision"_s, false), new ChipLabel(std::nullopt, u"x"_s, true)});
    EXPECT_FALSE(line.flow()->options().clampToWidth);
    EXPECT_EQ(line.chips().size(), 2);
}
