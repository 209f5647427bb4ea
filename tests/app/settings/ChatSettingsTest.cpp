// The conversation pane: its model rows, pickers that write only when the owner picks an entry (a
// stored value they do not offer stays), and the catalogue load it starts when shown.
#include "SettingsFixture.h"

#include "catalog/CatalogStore.h"
#include "design/SwitchButton.h"
#include "settings/ChatSettings.h"

#include <QComboBox>

#include <algorithm>

namespace parlane::test {
namespace {

// Checks the model rows first as a plain function over hand-built models, which carry just an id,
// a name, a maker and a route. The remaining tests open the pane on the application's environment
// and follow values both ways: a pick must reach the preferences, and a preference set from code
// must reach the pane. Two of them load the catalogue before opening the pane, since they compare
// its rows with the quick models; the last leaves loading to the pane, because that is what it
// tests.
AIModel model(const QString& id, const QString& name, const QString& maker, const QString& route) {
    AIModel value;
    value.id = id;
    value.displayName = name;
    value.creatorName = maker;
    value.route = route;
    return value;
}

TEST(ChatSettingsRows, ServerDefaultQuickModelsThenTheStoredModelWhenNotAmongThem) {
    const AIModel direct = model("gpt-4.1", "GPT-4.1", "OpenAI", "direct");
    const AIModel routed = model("or:llama", "Llama 4", "Meta", "openrouter");
    const AIModel other = model("or:qwen", "Qwen 3", "Alibaba", "openrouter");
    using Row = ChatSettings::ModelRow;
    // A row pairs a label with the model id it stands for; no id means that the choice is left to
    // the server.
    const Row serverDefault{QStringLiteral("Défaut du serveur"), std::nullopt};
    const Row directRow{QStringLiteral("GPT-4.1 — OpenAI"), QStringLiteral("gpt-4.1")};
    const Row routedRow{QStringLiteral("Llama 4 — Meta · OpenRouter"), QStringLiteral("or:llama")};
    const struct {
        const char* name;
        QList<AIModel> quick;
        std::optional<AIModel> stored;
        QList<Row> rows;
    } cases[] = {
        {"empty catalogue", {}, std::nullopt, {serverDefault}},
        {"quick models", {direct, routed}, std::nullopt, {serverDefault, directRow, routedRow}},
        {"the stored model is a quick one", {direct, routed}, routed, {serverDefault, directRow, routedRow}},
        // Known but not quick: one more row, without the OpenRouter mark.
        {"the stored model is not a quick one",
         {direct},
         other,
         {serverDefault, directRow, Row{QStringLiteral("Qwen 3 — Alibaba"), QStringLiteral("or:qwen")}}},
    };
    // The lists are compared whole, so order counts, and a stored model that is already quick must
    // not appear twice.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChatSettings::modelRows(row.quick, row.stored), row.rows);
    }
}

class ChatSettingsTest : public SettingsFixture {
protected:
    ChatSettings& open() { return show(new ChatSettings(*environment)); }
    // A failed ASSERT leaves only this helper, not the test that called it, which is why callers
    // check what they need from the catalogue themselves.
    void loadCatalogue() {
        bool loaded = false;
        environment->catalog().load(&context, [&] { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
    }
    // The owner picks the entry showing `label`.
    static void pick(QComboBox* box, const QString& label) {
        // QComboBox emits activated only when a user chooses, not on setCurrentIndex. The helper
        // therefore moves the index and then emits the signal itself; the pane's own redraws
        // change the index without it and so write nothing.
        const int index = box->findText(label);
        ASSERT_GE(index, 0) << label.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    Preferences& preferences() { return environment->preferences(); }
};

TEST_F(ChatSettingsTest, PickersWriteOnlyWhatTheOwnerPicks) {
    loadCatalogue();
    const QList<AIModel> quick = environment->catalog().quickModels();
    // Later steps use the first quick model and the row at index 1, which an empty list would not
    // have.
    ASSERT_FALSE(quick.isEmpty());
    // Values this version does not offer: shown as no entry, kept as they are.
    preferences().setModelId(QStringLiteral("ancien-modele"));
    preferences().setTtsVoice(QStringLiteral("verse"));
    preferences().setDictationLanguage(QStringLiteral("de"));
    ChatSettings& pane = open();
    EXPECT_EQ(pane.modelBox()->currentIndex(), -1);
    // One row for the server's default plus the quick models. The unknown id gets no row of its
    // own, since the catalogue has no name to show for it.
    EXPECT_EQ(pane.modelBox()->count(), quick.size() + 1);
    EXPECT_EQ(pane.voiceBox()->currentIndex(), -1);
    EXPECT_EQ(pane.languageBox()->currentIndex(), -1);
    // Applies the same models again: rebuilding the rows must not turn "no entry selected" into a
    // write.
    environment->catalog().apply(environment->catalog().models()); // a catalogue change redraws
    EXPECT_EQ(preferences().modelId(), QStringLiteral("ancien-modele"));
    EXPECT_EQ(preferences().ttsVoice(), QStringLiteral("verse"));
    EXPECT_EQ(preferences().dictationLanguage(), QStringLiteral("de"));

    pick(pane.voiceBox(), QStringLiteral("Nova"));
    EXPECT_EQ(preferences().ttsVoice(), QStringLiteral("nova"));
    pick(pane.languageBox(), QStringLiteral("Automatique"));
    EXPECT_EQ(preferences().dictationLanguage(), QString());
    // Row 0 is the server's default, so row 1 is the first quick model.
    pick(pane.modelBox(), pane.modelBox()->itemText(1));
    EXPECT_EQ(preferences().modelId(), quick.first().id);
    pick(pane.modelBox(), QStringLiteral("Défaut du serveur"));
    EXPECT_FALSE(preferences().modelId().has_value());
    // The stored entry itself must be gone, not merely read back as no model.
    EXPECT_FALSE(preferences().defaults().text(QStringLiteral("modelId")).has_value());

    preferences().setEffort(Effort::high);
    EXPECT_EQ(pane.effortBox()->currentText(), QStringLiteral("Élevé"));
    pick(pane.effortBox(), QStringLiteral("Par défaut"));
    EXPECT_FALSE(preferences().effort().has_value());
    pick(pane.routingBox(), QStringLiteral("Économie"));
    EXPECT_EQ(preferences().routingMode(), RoutingMode::economy);
    // The label holds a no-break space before the colon; findText matches exactly, so an ordinary
    // space would find nothing.
    pick(pane.sendKeyBox(), QStringLiteral("Ctrl+Retour (Retour\u00A0: nouvelle ligne)"));
    EXPECT_FALSE(preferences().sendWithReturn());

    QTest::mouseClick(pane.switchNamed(QStringLiteral("settings-web-search")), Qt::LeftButton);
    EXPECT_TRUE(preferences().webSearch());
    // The opposite direction: a change made outside the open pane has to move its switch.
    preferences().setWebSearch(false);
    EXPECT_FALSE(pane.switchNamed(QStringLiteral("settings-web-search"))->isChecked());
}

TEST_F(ChatSettingsTest, AStoredModelOutsideTheQuickListGetsALastRow) {
    loadCatalogue();
    const CatalogStore& catalog = environment->catalog();
    const QList<AIModel> quick = catalog.quickModels();
    // Takes the first catalogue model whose id is not among the quick ones, so the test does not
    // depend on particular names.
    std::optional<AIModel> outside;
    for (const AIModel& candidate : catalog.models().models) {
        const bool isQuick = std::any_of(quick.begin(), quick.end(),
                                         [&](const AIModel& entry) { return entry.id == candidate.id; });
        if (!isQuick) {
            outside = candidate;
            break;
        }
    }
    ASSERT_TRUE(outside.has_value());
    preferences().setModelId(outside->id);
    ChatSettings& pane = open();
    // The server's default, the quick models and the stored one: with three quick models that is
    // five rows, the stored one at index 4.
    EXPECT_EQ(pane.modelBox()->count(), quick.size() + 2);
    EXPECT_EQ(pane.modelBox()->currentIndex(), pane.modelBox()->count() - 1);
    EXPECT_EQ(pane.modelBox()->currentText(),
              outside->displayName + QStringLiteral(" — ") + outside->creatorName);
}

TEST_F(ChatSettingsTest, ShowingThePaneLoadsTheCatalogueOnlyWhenSignedInAndNotLoaded) {
    ChatSettings& pane = open();
    EXPECT_TRUE(waitFor([&] { return environment->catalog().loaded(); }));
    // Counts what reached the server, whereas the checks with sent() below count what the client
    // sent.
    EXPECT_EQ(requests("GET", "/api/models"), 1);
    EXPECT_GT(pane.modelBox()->count(), 1);
    pane.hide();
    pane.show();
    runQueued();
    // Showing the pane again finds the catalogue loaded, so the count stays at the first request.
    EXPECT_EQ(sent("GET", "/api/models"), 1);

    // Signed out, the catalogue is empty and nothing is asked for.
    environment->session().endSession(std::nullopt);
    server.state().clearRequests();
    // sent() reads this recording, so without clearing it the earlier load would still be counted.
    recording.clear();
    ChatSettings& signedOut = open();
    runQueued();
    // Just the server's default is left.
    EXPECT_EQ(signedOut.modelBox()->count(), 1);
    EXPECT_EQ(sent("GET", "/api/models"), 0);
}

} // namespace
} // namespace parlane::test
