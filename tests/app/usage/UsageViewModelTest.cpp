// The usage view model: the range each period asks for in pinned zones (daylight-saving days and a
// day without a midnight included), the periods' raw values, and against the devserver: the query
// sent, overlapping loads settled by their tickets, failures that keep the report, and the save of the
// spending limits with its clamping, its order of work and its refusals.
#include "usage/UsageViewModel.h"

#include "e2e/EndpointFixture.h"

#include "areas/UsageArea.h"
#include "catalog/CatalogStore.h"
#include "core/api/FakeTransport.h"
#include "design/ToastCenter.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Period = UsageViewModel::Period;

namespace {

// Checks the usage screen's model at two levels. The range tests build a model from a fixed
// instant and compare its answers with literal UTC times, so neither the clock nor the machine's
// zone matters. The fixture tests run real loads and saves against the development server, choose
// what it answers, then read back both the requests it logged and the state the model shows.
// Outcomes arrive through the event loop, so a test scripts the server first, starts the work,
// waits for the loading flag or a callback, and then checks.
QDateTime utcAt(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

QTimeZone zone(const char* id) {
    const QTimeZone found(id);
    EXPECT_TRUE(found.isValid()) << id;
    return found;
}

// Feeds one instant and one zone per row to requestRange() and compares both ends as instants.
// Presets end one minute after now; custom ranges end at the start of the day after the last
// chosen one.
TEST(UsageViewModelRange, EachPeriodAsksItsRange) {
    struct Case {
        const char* name;
        Period period;
        QDate customFrom;
        QDate customTo;
        QDateTime now;
        const char* zone;
        QDateTime from;
        QDateTime to;
    };
    const QDateTime may20 = utcAt(2026, 5, 20, 12);
    // Worked rows: 15:30 UTC on 31 May is 00:30 on 1 June in Tokyo, so the month began at 15:00
    // UTC on 31 May. In Toronto 8 March runs from 05:00 UTC to 04:00 UTC the next day, 23 hours,
    // and 1 November from 04:00 to 05:00, 25 hours. Ninety days back from noon UTC stays noon UTC
    // although the local offset changed in between.
    const Case cases[] = {
        {"a week is 7 × 24 h whatever the zone",
         Period::week,
         {},
         {},
         may20,
         "Asia/Tokyo",
         utcAt(2026, 5, 13, 12),
         utcAt(2026, 5, 20, 12, 1)},
        {"30 days",
         Period::month30,
         {},
         {},
         may20,
         "America/Toronto",
         utcAt(2026, 4, 20, 12),
         utcAt(2026, 5, 20, 12, 1)},
        {"90 days across a daylight-saving change stay fixed seconds",
         Period::quarter,
         {},
         {},
         may20,
         "America/Toronto",
         utcAt(2026, 2, 19, 12),
         utcAt(2026, 5, 20, 12, 1)},
        {"this month east of UTC starts on the previous UTC day",
         Period::thisMonth,
         {},
         {},
         utcAt(2026, 5, 31, 15, 30),
         "Asia/Tokyo",
         utcAt(2026, 5, 31, 15),
         utcAt(2026, 5, 31, 15, 31)},
        {"this month mid-month",
         Period::thisMonth,
         {},
         {},
         may20,
         "America/Toronto",
         utcAt(2026, 5, 1, 4),
         utcAt(2026, 5, 20, 12, 1)},
        {"one custom day", Period::custom, QDate(2026, 5, 20), QDate(2026, 5, 20), may20, "America/Toronto",
         utcAt(2026, 5, 20, 4), utcAt(2026, 5, 21, 4)},
        {"custom days in either order", Period::custom, QDate(2026, 5, 20), QDate(2026, 5, 18), may20,
         "America/Toronto", utcAt(2026, 5, 18, 4), utcAt(2026, 5, 21, 4)},
        {"a 23-hour day", Period::custom, QDate(2026, 3, 8), QDate(2026, 3, 8), may20, "America/Toronto",
         utcAt(2026, 3, 8, 5), utcAt(2026, 3, 9, 4)},
        {"a 25-hour day", Period::custom, QDate(2026, 11, 1), QDate(2026, 11, 1), may20, "America/Toronto",
         utcAt(2026, 11, 1, 4), utcAt(2026, 11, 2, 5)},
        {"a day without a midnight starts at 01:00", Period::custom, QDate(2026, 9, 6), QDate(2026, 9, 6),
         may20, "America/Santiago", utcAt(2026, 9, 6, 4), utcAt(2026, 9, 7, 3)},
    };
    for (const Case& c : cases) {
        // The model is built in UTC while the row's zone goes to requestRange(), so the expected
        // ranges follow the zone of the call and not that of the constructor.
        UsageViewModel model(c.now, QTimeZone::utc());
        model.setPeriod(c.period);
        // Preset rows leave their dates empty, which makes them invalid, so the model keeps its
        // own default days there.
        if (c.customFrom.isValid()) {
            model.setCustomFrom(c.customFrom);
            model.setCustomTo(c.customTo);
        }
        const UsageViewModel::Range range = model.requestRange(c.now, zone(c.zone));
        EXPECT_EQ(range.from, c.from) << c.name << ": " << range.from.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(range.to, c.to) << c.name << ": " << range.to.toString(Qt::ISODate).toStdString();
    }
}

// Raw values must survive a round trip for every period, and reading them back is exact: another
// case, a leading space or a null string gives no period rather than a default.
TEST(UsageViewModelRange, PeriodsAndAFreshModel) {
    for (Period period : UsageViewModel::allPeriods()) {
        EXPECT_EQ(UsageViewModel::periodFromRawValue(UsageViewModel::rawValue(period)), period);
    }
    EXPECT_EQ(UsageViewModel::rawValue(Period::thisMonth), u"thisMonth"_s);
    EXPECT_EQ(UsageViewModel::label(Period::custom), u"Personnalisé"_s);
    for (const QString& text : {u"Week"_s, u"thismonth"_s, u" week"_s, QString()}) {
        EXPECT_EQ(UsageViewModel::periodFromRawValue(text), std::nullopt) << text.toStdString();
    }

    // Fourteen days: today and the thirteen before it, in the zone of the screen.
    const UsageViewModel model(utcAt(2026, 5, 20, 2), zone("America/Toronto"));
    EXPECT_EQ(model.period(), Period::month30);
    EXPECT_EQ(model.provider(), QString());
    // 02:00 UTC on 20 May is still 22:00 on 19 May in Toronto, so the last day is the 19th.
    // Counting both ends, 6 to 19 May makes fourteen days.
    EXPECT_EQ(model.customTo(), QDate(2026, 5, 19));
    EXPECT_EQ(model.customFrom(), QDate(2026, 5, 6));
    EXPECT_FALSE(model.report().has_value());
    EXPECT_FALSE(model.loading());
}

// Negative amounts become 0 and the alert is held between 0 and 100, so -5 gives 0 and 250 gives
// 100, while 12.5 keeps its fraction. NaN has to be tested with isnan because it never compares
// equal, not even to itself.
TEST(UsageViewModelRange, TheSaveClampsItsValues) {
    struct Case {
        double daily, monthly, alert;
        UsageViewModel::Limits expected;
    };
    const Case cases[] = {
        {-5, 0, 250, {0, 0, 100}}, {12.5, 400, 83, {12.5, 400, 83}}, {-0.0, -1e300, -3, {0, 0, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(UsageViewModel::clampedLimits(c.daily, c.monthly, c.alert), c.expected);
    }
    // Not a number: left for the request to refuse.
    EXPECT_TRUE(std::isnan(UsageViewModel::clampedLimits(1, 1, std::nan("")).alert));
}

// A request cancelled underneath (the transport gave up on it) is no failure to show.
TEST(UsageViewModelCancel, ACancelledLoadSetsNoError) {
    // The transport and the secrets are declared before the client that uses them, so they are
    // destroyed after it.
    FakeTransport transport;
    InMemorySecretStore secrets;
    APIClient client(*ServerConfiguration::fromText(u"https://chat.example.com"_s), transport, secrets,
                     u"Parlane/test"_s);
    transport.script.push_back(failure(TransportError::Code::Cancelled));
    UsageViewModel model;
    // Attached before the load, so an error that was set and then cleared again would still be
    // counted; the final value alone would not show it.
    QSignalSpy error(&model, &UsageViewModel::errorChanged);
    model.load(client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.loading(); }, patience()));
    EXPECT_EQ(model.error(), std::nullopt);
    EXPECT_EQ(error.count(), 0);
}

// Adds a catalogue, a toast centre and a fresh model to the server and client of the base fixture,
// with helpers that turn asynchronous loads and saves into blocking steps.
class UsageViewModelTest : public EndpointFixture {
protected:
    void SetUp() override {
        // The base goes first because the catalogue is built on the client it provides.
        EndpointFixture::SetUp();
        catalog = std::make_unique<CatalogStore>(*client, nullptr);
        model = std::make_unique<UsageViewModel>();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, with the base last, so the model and the
        // catalogue are gone before the base fixture cleans up.
        model.reset();
        catalog.reset();
        EndpointFixture::TearDown();
    }

    devserver::UsageArea& area() { return server.usage(); }
    void waitUntilLoaded() {
        // A failed ASSERT leaves this helper but not the test that called it, which then carries
        // on with its own checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loading(); }, patience(20'000)));
    }
    void loadAndWait() {
        // load() has to raise the loading flag before it returns; otherwise the wait below would
        // end at once, before any answer.
        model->load(*client);
        waitUntilLoaded();
    }
    // Lists method and path in the order the server logged them, without the query. The log keeps
    // growing, so callers clear it first when they compare the whole list.
    std::vector<std::string> paths() {
        std::vector<std::string> seen;
        for (const auto& request : server.state().requests()) {
            seen.push_back(request.method + " " + request.path);
        }
        return seen;
    }
    // Saves and blocks until the callback reports. An empty result means the callback never came,
    // and it equals neither true nor false in the callers' checks.
    std::optional<bool> save(double daily, double monthly, double alert) {
        std::optional<bool> saved;
        model->saveBudget({*client, *catalog, toasts}, daily, monthly, alert, [&](bool ok) { saved = ok; });
        // The flag must already be up when saveBudget() returns, even for limits refused without a
        // request, and down again once the callback has run.
        EXPECT_TRUE(model->savingBudget());
        EXPECT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, patience(20'000)));
        EXPECT_FALSE(model->savingBudget());
        return saved;
    }

    ToastCenter toasts;
    std::unique_ptr<CatalogStore> catalog;
    std::unique_ptr<UsageViewModel> model;
};

TEST_F(UsageViewModelTest, SendsTheRangeAndTheProviderOnlyWhenChosen) {
    area().serve({"full"});
    loadAndWait();
    model->setProvider(u"anthropic"_s);
    model->setPeriod(Period::custom);
    // Deliberately the later day first: the query must still run from 30 November to the end of 1
    // December.
    model->setCustomFrom(QDate(2026, 12, 1));
    model->setCustomTo(QDate(2026, 11, 30));
    loadAndWait();

    const auto requests = server.state().requestsTo("/api/usage");
    ASSERT_EQ(requests.size(), 2u);
    // A custom range does not depend on the current time, so an empty instant will do. The zone is
    // the system's, since load() is given none.
    const UsageViewModel::Range custom = model->requestRange({}, QTimeZone::systemTimeZone());
    // Spells an instant as the query carries it: UTC, with milliseconds and escaped colons.
    // Midnight UTC on 30 November would read 2026-11-30T00%3A00%3A00.000Z.
    const auto encoded = [](const QDateTime& date) {
        return date.toUTC().toString(u"yyyy-MM-ddTHH'%3A'mm'%3A'ss.zzz'Z'"_s).toStdString();
    };
    EXPECT_EQ(requests[1].query,
              "from=" + encoded(custom.from) + "&provider=anthropic&to=" + encoded(custom.to));
    // The preset: thirty days back to a minute ahead, all providers, never a model.
    const std::string& preset = requests[0].query;
    // The preset's instants depend on the moment of the load, so the shape of the query is checked
    // instead of its exact text.
    EXPECT_EQ(preset.find("provider"), std::string::npos) << preset;
    EXPECT_EQ(preset.find("model"), std::string::npos) << preset;
    EXPECT_TRUE(preset.starts_with("from=") && preset.find("&to=") != std::string::npos) << preset;
    ASSERT_TRUE(model->report().has_value());
    EXPECT_EQ(model->report()->totals.requests, 1430);
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(UsageViewModelTest, TheLatestLoadWinsWhicheverAnswersFirst) {
    struct Case {
        const char* name;
        std::chrono::milliseconds firstDelay;
        std::chrono::milliseconds secondDelay;
    };
    // In the first case the newer answer arrives while the older is still delayed by 700 ms. In
    // the second the older arrives at about 400 ms, with the newer still pending, and must be
    // dropped all the same.
    const Case cases[] = {{"answers in reverse order", 700ms, 0ms}, {"answers in order", 400ms, 1000ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case restarts the tickets, which is why the second load can be
        // expected to return 2.
        model = std::make_unique<UsageViewModel>();
        area().serveNext({"full", c.firstDelay});
        area().serveNext({"zero", c.secondDelay});
        QSignalSpy reports(model.get(), &UsageViewModel::reportChanged);
        QSignalSpy loading(model.get(), &UsageViewModel::loadingChanged);
        int finished = 0;
        // The server's log still holds the requests of the previous case, so arrival is measured
        // against this count and not against zero.
        const size_t asked = server.state().requestsTo("/api/usage").size();
        model->load(*client, [&] { ++finished; });
        // The queued answers go in arrival order: the second load leaves once the first has arrived.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.state().requestsTo("/api/usage").size() > asked; },
                                    patience(20'000)));
        EXPECT_EQ(model->load(*client, [&] { ++finished; }), 2u);
        // Both callbacks run, including that of the overtaken load, so a caller waiting on it is
        // not left hanging.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 2; }, patience(20'000)));
        ASSERT_TRUE(model->report().has_value());
        EXPECT_EQ(model->report()->totals.requests, 0);
        EXPECT_FALSE(model->loading());
        EXPECT_EQ(loading.count(), 2); // true once, false once: the older answer never ended the loading
        // A single change means the older report was not shown even for a moment; the 0 requests
        // above come from the second answer.
        EXPECT_EQ(reports.count(), 1);
    }
}

TEST_F(UsageViewModelTest, AFailedLoadKeepsTheReportAndTellsWhy) {
    struct Case {
        const char* fixture;
        QString message;
    };
    const Case cases[] = {
        {"error", u"Le rapport d'utilisation n'a pas pu être calculé."_s},
        {"not-json", u"Réponse inattendue du serveur (/api/usage)."_s},
        {"strict-failure", u"Réponse inattendue du serveur (/api/usage)."_s},
    };
    area().serve({"full"});
    loadAndWait();
    // A copy, so that the comparison after each failure does not depend on what the model holds by
    // then.
    const UsageReport shown = *model->report();
    for (const Case& c : cases) {
        area().serve({c.fixture});
        loadAndWait();
        EXPECT_EQ(model->report(), shown) << c.fixture;
        ASSERT_TRUE(model->error().has_value()) << c.fixture;
        // Just the beginning is compared, so the message may go on with further detail.
        EXPECT_TRUE(model->error()->startsWith(c.message)) << model->error()->toStdString();
    }
    // The next load clears the error as it starts.
    area().serve({"full", 300ms});
    model->load(*client);
    // Checked before the event loop runs again, with the answer held back 300 ms, so it is the
    // start of the load that cleared the error and not its success.
    EXPECT_EQ(model->error(), std::nullopt);
    waitUntilLoaded();
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(UsageViewModelTest, SavingTheLimitsClampsThenRefreshesReloadsAndToasts) {
    area().serve({"full"});
    loadAndWait();
    server.state().clearRequests();

    EXPECT_EQ(save(-5, 0, 250), true);
    // The order matters: the limits are written, the settings are read again, and then the report
    // is reloaded. All three have been sent by the time the save's callback runs.
    EXPECT_EQ(paths(),
              (std::vector<std::string>{"PATCH /api/settings", "GET /api/settings", "GET /api/usage"}));
    // The clamped values are what travels, not the -5 and 250 typed in, and whole amounts are
    // written without a decimal point.
    EXPECT_EQ(server.state().requests().front().body,
              R"({"key":"spending","value":{"alertAtPercent":100,"dailyLimitUsd":0,"monthlyLimitUsd":0}})");
    // The reloaded report carries the saved limits; the toast came after it.
    EXPECT_EQ(model->report()->spending.limits, (UsageReport::Spending::Limits{0, 0, 100}));
    ASSERT_TRUE(toasts.current().has_value());
    EXPECT_EQ(toasts.current()->text, u"Limites de dépenses enregistrées"_s);
    EXPECT_FALSE(toasts.current()->isError);
}

TEST_F(UsageViewModelTest, ARefusedSaveToastsTheErrorAndReloadsNothing) {
    area().serve({"full"});
    loadAndWait();
    const UsageReport shown = *model->report();

    area().refuseSpendingLimits(true);
    server.state().clearRequests();
    // These values already lie within the clamping bounds, so the refusal comes from the server.
    // No settings or usage request may follow it, and the report stays as it was.
    EXPECT_EQ(save(12, 300, 80), false);
    EXPECT_EQ(paths(), (std::vector<std::string>{"PATCH /api/settings"}));
    ASSERT_TRUE(toasts.current().has_value());
    EXPECT_EQ(toasts.current()->text, u"Le serveur a refusé ces limites de dépenses."_s);
    EXPECT_TRUE(toasts.current()->isError);
    EXPECT_EQ(model->report(), shown);

    // Infinity is not a limit: refused before anything is sent.
    area().refuseSpendingLimits(false);
    server.state().clearRequests();
    // The server would accept limits again here, so the false comes from the client's side, as the
    // empty request log confirms. Clamping has no upper bound that would turn infinity into a
    // finite amount.
    EXPECT_EQ(save(std::numeric_limits<double>::infinity(), 300, 80), false);
    EXPECT_TRUE(paths().empty());
    EXPECT_TRUE(toasts.current()->isError);
}

} // namespace
