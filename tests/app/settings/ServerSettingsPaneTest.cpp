// The "Mémoire et dépenses" tab on real widgets against the devserver: the values it loads (defaults,
// numeric texts, values the slider cannot show), what a save sends (the server's other memory fields
// back, exactly three spending numbers, a negative limit as 0, a text that is no number leaving the
// limit), refused writes, the spending and the integrations, the signed-out tab and the gallery.
#include "AccountSettingsFixture.h"

#include "areas/SettingsArea.h"
#include "areas/UsageArea.h"
#include "design/SwitchButton.h"
#include "settings/ServerSettingsPane.h"
#include "settings/ServerSettingsPaneModel.h"
#include "support/TestSupport.h"
#include "usage/AlertThresholdSlider.h"
#include "usage/SpendingLimitField.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

class ServerSettingsPaneTest : public AccountSettingsFixture {
protected:
    ServerSettingsPane& openPane() {
        auto& pane = show(new ServerSettingsPane(*environment));
        EXPECT_TRUE(waitFor([&] { return pane.model().loaded(); }));
        return pane;
    }
    static void retype(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    std::vector<std::string> settingWrites() {
        std::vector<std::string> bodies;
        for (const auto& request : server.state().requestsTo("/api/settings", "PATCH")) {
            bodies.push_back(request.body);
        }
        return bodies;
    }
    bool saveAndWaitForAToast(ServerSettingsPane& pane) {
        toasts.clear();
        errorToasts.clear();
        pane.saveButton()->click();
        return waitFor([&] { return !toasts.isEmpty(); });
    }
};

TEST_F(ServerSettingsPaneTest, LoadsTheStoredValuesWithDefaultsAndNumericTexts) {
    signInQuickly();
    struct Row {
        const char* name;
        const char* memory;   // null: the seed
        const char* spending; // null: the seed
        bool memoryEnabled, autoExtract;
        QString daily, monthly, alert;
    };
    const Row rows[] = {
        {"the seed", nullptr, nullptr, true, false, u"5"_s, u"0"_s, u"80 %"_s},
        {"no entries", "null", "[]", true, true, u"10"_s, u"150"_s, u"80 %"_s},
        {"numeric texts", R"({"enabled":false})",
         R"({"dailyLimitUsd":"12.5","monthlyLimitUsd":"x","alertAtPercent":"75"})", false, true, u"12,5"_s,
         u"150"_s, u"75 %"_s},
        {"a threshold between steps, limits that are no finite number", R"({"autoExtract":"non"})",
         R"({"dailyLimitUsd":"inf","monthlyLimitUsd":"nan","alertAtPercent":83})", true, true, u"10"_s,
         u"150"_s, u"83 %"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.settings().reset();
        if (row.memory != nullptr) {
            ASSERT_TRUE(server.settings().put("memory", row.memory));
            ASSERT_TRUE(server.settings().put("spending", row.spending));
        }
        auto* pane = new ServerSettingsPane(*environment);
        EXPECT_FALSE(pane->saveButton()->isEnabled()); // not before the first load
        show(pane);
        ASSERT_TRUE(waitFor([&] { return pane->model().loaded(); }));
        EXPECT_TRUE(pane->saveButton()->isEnabled());
        EXPECT_EQ(pane->memorySwitch()->isChecked(), row.memoryEnabled);
        EXPECT_EQ(pane->autoExtractSwitch()->isChecked(), row.autoExtract);
        EXPECT_EQ(pane->autoExtractSwitch()->isEnabled(), row.memoryEnabled);
        EXPECT_EQ(pane->dailyField()->text(), row.daily);
        EXPECT_EQ(pane->monthlyField()->text(), row.monthly);
        EXPECT_EQ(pane->alertSlider()->valueText(), row.alert);
    }
}

TEST_F(ServerSettingsPaneTest, ASaveSendsTheOtherMemoryFieldsBackAndExactlyThreeSpendingNumbers) {
    signInQuickly();
    ASSERT_TRUE(server.settings().put(
        "spending", R"({"dailyLimitUsd":5,"monthlyLimitUsd":150,"alertAtPercent":83,"currency":"USD"})"));
    auto& pane = openPane();
    EXPECT_EQ(pane.alertSlider()->slider()->value() * AlertThresholdSlider::step, 85); // the nearest step
    pane.memorySwitch()->click();
    EXPECT_FALSE(pane.autoExtractSwitch()->isEnabled());
    retype(pane.dailyField(), u"-5"_s);
    retype(pane.monthlyField(), u"inf"_s); // no number: the limit stays

    ASSERT_TRUE(saveAndWaitForAToast(pane));
    EXPECT_EQ(toasts, QStringList{u"Réglages enregistrés"_s});
    EXPECT_EQ(errorToasts, QList<bool>{false});
    // "maxItems" goes back as the server keeps it; the switch that cannot be used is still sent; the
    // threshold the owner never moved is sent as stored; a negative limit is no limit.
    EXPECT_EQ(
        settingWrites(),
        (std::vector<std::string>{
            R"({"key":"memory","value":{"autoExtract":false,"enabled":false,"maxItems":200}})",
            R"({"key":"spending","value":{"alertAtPercent":83,"dailyLimitUsd":0,"monthlyLimitUsd":150}})"}));
    EXPECT_EQ(server.settings().stored("spending"),
              R"({"alertAtPercent":83,"dailyLimitUsd":0,"monthlyLimitUsd":150})");
    EXPECT_EQ(requests("GET", "/api/settings"), 2); // the load's, then the save's
    // The fields keep the owner's values (the save does not reload them).
    EXPECT_EQ(pane.dailyField()->text(), u"-5"_s);
    EXPECT_EQ(pane.monthlyField()->text(), u"inf"_s);

    // Moved, the slider sets the threshold; typed decimals are read the fr_CA way.
    server.state().clearRequests();
    pane.alertSlider()->slider()->setValue(pane.alertSlider()->slider()->value() + 1);
    EXPECT_EQ(pane.alertSlider()->valueText(), u"90 %"_s);
    retype(pane.dailyField(), u"12,25"_s);
    ASSERT_TRUE(saveAndWaitForAToast(pane));
    ASSERT_EQ(settingWrites().size(), 2u);
    EXPECT_EQ(
        settingWrites()[1],
        R"({"key":"spending","value":{"alertAtPercent":90,"dailyLimitUsd":12.25,"monthlyLimitUsd":150}})");
}

TEST_F(ServerSettingsPaneTest, AFailedWriteIsReportedOnceAndEndsTheSave) {
    signInQuickly();
    struct Row {
        const char* refusedKey;
        size_t writes;
    };
    for (const Row& row : {Row{"memory", 1}, Row{"spending", 2}}) {
        SCOPED_TRACE(row.refusedKey);
        server.settings().reset();
        server.settings().refuse(row.refusedKey, {503, "Réglages indisponibles.", "unavailable"});
        auto& pane = openPane();
        // What the showing loaded is over and forgotten, on both sides: only the save's exchanges count.
        ASSERT_TRUE(recording.waitIdle());
        recording.clear();
        server.state().clearRequests();
        retype(pane.dailyField(), u"7"_s);
        ASSERT_TRUE(saveAndWaitForAToast(pane));
        // Every exchange over: the refusal handled, and whatever it set going.
        ASSERT_TRUE(recording.waitIdle());
        EXPECT_TRUE(sent("GET", "/api/settings") == 0);
        EXPECT_EQ(toasts, QStringList{u"Réglages indisponibles."_s});
        EXPECT_EQ(errorToasts, QList<bool>{true});
        // A refused "memory" sends no "spending"; no refresh follows a refusal.
        EXPECT_EQ(settingWrites().size(), row.writes);
        EXPECT_EQ(requests("GET", "/api/settings"), 0);
        EXPECT_EQ(pane.dailyField()->text(), u"7"_s);
    }
}

TEST_F(ServerSettingsPaneTest, ShowsTheSpendingWhenTheReportAnswersAndSavesWithoutIt) {
    signInQuickly();
    // A fixed report: the one the server works out from its answers depends on the day it runs.
    server.usage().serve({"ninety-days"});
    auto& pane = openPane();
    EXPECT_TRUE(pane.showsSpent());
    EXPECT_EQ(pane.spentLabel()->text(), u"0.84 $ aujourd'hui · 6.30 $ ce mois-ci"_s);

    server.usage().serve({"error"});
    pane.hide();
    pane.show(); // each showing loads again
    ASSERT_TRUE(waitFor([&] { return !pane.showsSpent(); }));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(pane.saveButton()->isEnabled());
    ASSERT_TRUE(saveAndWaitForAToast(pane));
    EXPECT_EQ(toasts, QStringList{u"Réglages enregistrés"_s});
}

TEST_F(ServerSettingsPaneTest, ListsTheIntegrationsInKeyOrder) {
    signInQuickly();
    struct Row {
        const char* integrations;
        QList<std::pair<QString, QString>> shown;
    };
    const Row rows[] = {
        {R"({"tavily":true,"openai":false})", {{u"OpenAI"_s, u"Absent"_s}, {u"Tavily"_s, u"Configuré"_s}}},
        {R"({"zeta":true,"local":true,"brave":false})",
         {{u"Brave"_s, u"Absent"_s}, {u"Orchane AI (local)"_s, u"Configuré"_s}, {u"Zeta"_s, u"Configuré"_s}}},
        {"{}", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.integrations);
        ASSERT_TRUE(server.settings().setIntegrations(row.integrations));
        auto& pane = openPane();
        EXPECT_EQ(pane.integrationRows(), row.shown);
    }
}

TEST_F(ServerSettingsPaneTest, SignedOutThePaneSendsNothing) {
    auto& pane = show(new ServerSettingsPane(*environment));
    runQueued(); // what the pane sets going as it is shown
    EXPECT_FALSE(pane.model().loaded());
    EXPECT_FALSE(pane.saveButton()->isEnabled());
    EXPECT_TRUE(recording.exchanges().empty());
}

TEST_F(ServerSettingsPaneTest, Gallery) {
    signInQuickly();
    ASSERT_TRUE(server.settings().setIntegrations(R"({"openrouter":true,"tavily":true,"openai":false})"));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        useScheme(scheme);
        auto& pane = openPane();
        pane.resize(720, 760);
        QTest::qWait(400); // the switches settle
        saveShot(pane, u"settings-server"_s);
    }
    useScheme(ColorScheme::light);
}

} // namespace
} // namespace parlane::test
