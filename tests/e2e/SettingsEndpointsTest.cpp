// The settings, usage, health and owner calls against the devserver.
#include "EndpointFixture.h"

#include "DevData.h"
#include "api/DownloadedFile.h"
#include "api/OwnerEndpoints.h"
#include "api/SettingsEndpoints.h"
#include "areas/SettingsArea.h"
#include "areas/UsageArea.h"
#include "models/KeyedEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Adds nothing to the endpoint fixture; it only gives these tests a suite name of their own.
class SettingsEndpointsTest : public EndpointFixture {};

// Points the process's temporary folder at `path` while it lives.
class SpoolFolder {
public:
    // The variable belongs to the whole process, so its earlier state is kept and put back by the
    // destructor, also when an ASSERT leaves the test early.
    explicit SpoolFolder(const QString& path)
        : m_before(qgetenv("TMPDIR"))
        , m_wasSet(qEnvironmentVariableIsSet("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~SpoolFolder() {
        // An unset variable has to be removed again, not set to an empty text.
        if (m_wasSet) {
            qputenv("TMPDIR", m_before);
        } else {
            qunsetenv("TMPDIR");
        }
    }
    // A copy would put the old value back when it died, while the first object was still meant to
    // be in force.
    SpoolFolder(const SpoolFolder&) = delete;
    SpoolFolder& operator=(const SpoolFolder&) = delete;

private:
    QByteArray m_before;
    // Needed beside m_before because qgetenv() returns an empty array both for an unset variable
    // and for an empty one.
    bool m_wasSet;
};

// Midnight in UTC, so the expected query texts do not depend on the time zone of the machine.
QDateTime utc(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

} // namespace

TEST_F(SettingsEndpointsTest, SendsEachCallAsTheServerExpectsIt) {
    using namespace SettingsEndpoints;
    using namespace OwnerEndpoints;
    // Set with "enabled" first, while the expected body has "autoExtract" first: the keys are sent
    // in sorted order, whatever the order they were set in.
    const JSONValue::Object memory =
        KeyedEncoder().set(u"enabled"_s, true).set(u"autoExtract"_s, false).object();
    // Each row gives a name, a call, and the method, path, query and body the server must have
    // received. Whole numbers lose their fraction in a body, so 80.0 is sent as 80 while 5.5 stays
    // as it is. The summary and the export share one path and differ only by "summary=1". The
    // deletion sends its "usage" choice even when it is false.
    checkRequests({
        {"settings",
         [&] { return failure(run<ServerSettings>(settings)); },
         {"GET", "/api/settings", "", ""}},
        {"one key",
         [&] { return failure(run<void>(updateSetting, u"memory"_s, memory)); },
         {"PATCH", "/api/settings", "", R"({"key":"memory","value":{"autoExtract":false,"enabled":true}})"}},
        {"an empty object",
         [&] { return failure(run<void>(updateSetting, u"assistant"_s, JSONValue::Object())); },
         {"PATCH", "/api/settings", "", R"({"key":"assistant","value":{}})"}},
        {"spending limits",
         [&] { return failure(run<void>(updateSpendingLimits, 5.5, 0.0, 80.0)); },
         {"PATCH", "/api/settings", "",
          R"({"key":"spending","value":{"alertAtPercent":80,"dailyLimitUsd":5.5,"monthlyLimitUsd":0}})"}},
        {"usage, nothing",
         [&] {
             // Arguments left out add no parameter at all, so the query is empty.
             return failure(run<UsageReport>(usage, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
         },
         {"GET", "/api/usage", "", ""}},
        {"usage, start only",
         [&] {
             return failure(
                 run<UsageReport>(usage, utc(2025, 3, 1), std::nullopt, std::nullopt, std::nullopt));
         },
         {"GET", "/api/usage", "from=2025-03-01T00%3A00%3A00.000Z", ""}},
        {"usage, everything",
         [&] {
             // The empty provider is still sent, as "provider=", unlike one left out. In the model
             // the colon, slash and space become %3A, %2F and %20, and the parameters come out
             // sorted by name although "to" is passed second.
             return failure(run<UsageReport>(usage, utc(2025, 3, 1), utc(2025, 4, 1), u""_s, u"or:a/b c"_s));
         },
         {"GET", "/api/usage",
          "from=2025-03-01T00%3A00%3A00.000Z&model=or%3Aa%2Fb%20c&provider=&to=2025-04-01T00%3A00%3A00.000Z",
          ""}},
        {"health", [&] { return failure(run<HealthReport>(health)); }, {"GET", "/api/health", "", ""}},
        {"summary",
         [&] { return failure(run<OwnerSummary>(ownerSummary)); },
         {"GET", "/api/owner", "summary=1", ""}},
        {"export",
         [&] { return failure(run<DownloadedFile>(exportOwnerData)); },
         {"GET", "/api/owner", "", ""}},
        {"delete all",
         [&] { return failure(run<void>(deleteOwnerData, false)); },
         {"DELETE", "/api/owner", "", R"({"confirm":"SUPPRIMER TOUT","usage":false})"}},
    });
}

TEST_F(SettingsEndpointsTest, RefusesSpendingLimitsThatWouldLiftOrBlurTheLimit) {
    // 0 means "no limit" to the server: a negative or non-finite entry must not turn into it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double daily, monthly, alert;
    };
    // Each row spoils one value and keeps the other two valid, so a refusal can only come from the
    // value named.
    const Case cases[] = {
        {"negative daily", -5, 100, 80},  {"negative monthly", 5, -0.01, 80}, {"NaN daily", nan, 100, 80},
        {"infinite monthly", 5, inf, 80}, {"NaN alert", 5, 100, nan},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto result =
            run<void>(SettingsEndpoints::updateSpendingLimits, row.daily, row.monthly, row.alert);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, u"invalid_request"_s);
        // Our own messages keep the colon with its word (a no-break space), so it never starts a line.
        EXPECT_TRUE(result.error().message.startsWith(u"Limite de dépenses invalide\u00A0: "_s));
    }
    // The general call must not be a way round the check: a negative limit is refused under the
    // "spending" key here too.
    const JSONValue::Object negative = KeyedEncoder().set(u"dailyLimitUsd"_s, -1.0).object();
    EXPECT_FALSE(run<void>(SettingsEndpoints::updateSetting, u"spending"_s, negative).ok());
    // Covers every call above: the refusals happen before anything is sent.
    EXPECT_TRUE(server.state().requests().empty());

    // Negative zero passes as zero and has to be written as 0, without its sign.
    const auto zero = SettingsEndpoints::spendingLimitsValue(-0.0, 0.0, 80);
    ASSERT_TRUE(zero.ok());
    EXPECT_EQ(*JSONValue(*zero).encodedData(),
              R"({"alertAtPercent":80,"dailyLimitUsd":0,"monthlyLimitUsd":0})");
}

TEST_F(SettingsEndpointsTest, DecodesTheAnswers) {
    const auto settings = run<ServerSettings>(SettingsEndpoints::settings);
    ASSERT_TRUE(settings.ok()) << settings.error().message.toStdString();
    EXPECT_EQ(settings->tools.size(), 3);
    EXPECT_EQ(settings->limits.maxUploadMb, 50);
    EXPECT_EQ(settings->integrations.value(u"ollama"_s), true);

    // Chooses the usage data to serve; the counts below belong to this set.
    server.usage().serve({"ninety-days"});
    const auto usage =
        run<UsageReport>(SettingsEndpoints::usage, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(usage.ok()) << usage.error().message.toStdString();
    EXPECT_EQ(usage->daily.size(), 180); // 90 days, two providers a day
    EXPECT_EQ(usage->byRoute.size(), 2); // the row that is not an object is dropped
    EXPECT_EQ(usage->monthly.size(), 4);
    EXPECT_EQ(usage->spending.limits.dailyLimitUsd, 5);

    const auto health = run<HealthReport>(SettingsEndpoints::health);
    ASSERT_TRUE(health.ok());
    EXPECT_EQ(health->version, u"2.14.0"_s);

    const auto summary = run<OwnerSummary>(OwnerEndpoints::ownerSummary);
    ASSERT_TRUE(summary.ok());
    // Compared with the devserver's own count and not a fixed number, so the test holds when the
    // demo conversations change.
    EXPECT_EQ(summary->messages, server.state().conversations().messageCount()); // sent as a text

    const auto exported = run<DownloadedFile>(OwnerEndpoints::exportOwnerData);
    ASSERT_TRUE(exported.ok());
    EXPECT_EQ(exported->filename, u"parlane-export.json"_s);
    // Taken right after the export, so the last request recorded is that one. It accepts any type
    // and, having no body, announces none.
    const auto exportRequest = server.state().requests().back();
    EXPECT_EQ(exportRequest.header("accept"), "*/*");
    EXPECT_EQ(exportRequest.header("content-type"), std::nullopt);
}

// The export of everything is written into a temporary file as it arrives, never held in memory, and
// the file goes with the last copy of the result. An answer cut before its announced end is a failure
// that leaves no file behind.
TEST_F(SettingsEndpointsTest, TheOwnerExportIsSpooledToAFileThatGoesWithTheResult) {
    // Declared before `folder`, so it is destroyed after it: TMPDIR is put back before the folder
    // it names is removed.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const SpoolFolder folder(temporary.path());
    // Hidden files are listed too, so a temporary file with a leading dot would not be missed.
    const auto spooled = [&] { return QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden); };

    // Lives outside the block so the path can still be tested once the result is gone.
    QString path;
    {
        const auto exported = run<DownloadedFile>(OwnerEndpoints::exportOwnerData);
        ASSERT_TRUE(exported.ok()) << exported.error().message.toStdString();
        // The content is in the file only; the in-memory field stays empty for a spooled answer.
        EXPECT_TRUE(exported->data.isEmpty());
        ASSERT_TRUE(exported->path.has_value());
        path = *exported->path;
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(temporary.path()).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray::fromStdString(devserver::DevData::load("owner-export.json")));
        // The export holds the owner's data, so neither the group nor other users may read the
        // file. The mask leaves just those two bits, and both must be off.
        EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
        EXPECT_EQ(spooled().size(), 1);
    }
    // `exported` was the last copy of the result and died with the block above, taking the file
    // with it.
    EXPECT_FALSE(QFileInfo::exists(path));

    // The body breaks off inside a JSON text after the download has begun, so there is a partial
    // file to clean up.
    server.state().script("/api/owner", devserver::Fault::drop("application/json", "{\"format\":\"parlane-"));
    const auto cut = run<DownloadedFile>(OwnerEndpoints::exportOwnerData);
    ASSERT_FALSE(cut.ok());
    EXPECT_TRUE(cut.error().isNetwork());
    // The folder was empty again before this call, so any name listed here would be the leftover
    // of the cut download.
    EXPECT_EQ(spooled(), QStringList());
}

TEST_F(SettingsEndpointsTest, TheServerKeepsEachKeyAsWrittenAndTellsOtherSessions) {
    const JSONValue::Object instructions =
        KeyedEncoder().set(u"text"_s, u"Tutoie-moi."_s).set(u"enabled"_s, false).object();
    // The position in the change feed before the writes; after(head) then returns only what this
    // test causes.
    const long long head = server.state().changes().head();
    ASSERT_TRUE(run<void>(SettingsEndpoints::updateSetting, u"instructions"_s, instructions).ok());
    ASSERT_TRUE(run<void>(SettingsEndpoints::updateSpendingLimits, 7.5, 0.0, 85.0).ok());

    const auto settings = run<ServerSettings>(SettingsEndpoints::settings);
    ASSERT_TRUE(settings.ok());
    // The value is replaced as a whole and comes back equal to what was sent.
    EXPECT_EQ(settings->settings.value(u"instructions"_s), JSONValue(instructions));
    // Other keys stay as they were ("memory" with its field beside the two switches).
    EXPECT_EQ(server.settings().stored("memory"), R"({"autoExtract":false,"enabled":true,"maxItems":200})");
    const auto changes = server.state().changes().after(head);
    // One change for each of the two writes above.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].entity, "settings");

    // The usage report carries the limits written.
    const auto usage =
        run<UsageReport>(SettingsEndpoints::usage, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(usage.ok());
    // The limits written through the settings call come back in a different report, so both calls
    // work on the same stored value.
    EXPECT_EQ(usage->spending.limits, (UsageReport::Spending::Limits{7.5, 0, 85}));

    // One key refused, the others stored; nothing refused reaches the feed.
    server.settings().refuse("memory", {500, "Mémoire indisponible.", "internal"});
    // The server's own wording must reach the caller unchanged.
    EXPECT_EQ(failure(run<void>(SettingsEndpoints::updateSetting, u"memory"_s, JSONValue::Object()))
                  .value()
                  .message,
              u"Mémoire indisponible."_s);
    EXPECT_TRUE(run<void>(SettingsEndpoints::updateSetting, u"assistant"_s, JSONValue::Object()).ok());
    // The two earlier changes plus the one for "assistant"; the refused "memory" adds none.
    EXPECT_EQ(server.state().changes().after(head).size(), 3u);
    // An empty object is stored as it is, not taken as a removal of the key.
    EXPECT_EQ(server.settings().stored("assistant"), "{}");
}

TEST_F(SettingsEndpointsTest, FailsUnreadableAnswersWithTheirPath) {
    struct Case {
        const char* name;
        std::string path;
        std::string variant;
        std::function<std::optional<APIError>()> call;
        APIError expected;
    };
    // Each variant is valid for another purpose or wrong in one place. The health answer serves
    // for the summary row because it lacks the member that call looks for. The expected error
    // names the bare path, so "/api/owner" comes without the "summary=1" of its request.
    const Case cases[] = {
        {"settings as an array", "/api/settings", "variants/presets-bare-array.json",
         [&] { return failure(run<ServerSettings>(SettingsEndpoints::settings)); },
         unexpected(u"/api/settings"_s)},
        {"usage with a bad daily row", "/api/usage", "variants/usage-bad-daily.json",
         [&] {
             return failure(run<UsageReport>(SettingsEndpoints::usage, std::nullopt, std::nullopt,
                                             std::nullopt, std::nullopt));
         },
         unexpected(u"/api/usage"_s)},
        {"health with a text for ok", "/api/health", "variants/health-wrong-type.json",
         [&] { return failure(run<HealthReport>(SettingsEndpoints::health)); }, unexpected(u"/api/health"_s)},
        {"summary without its member", "/api/owner", "variants/health-wrong-type.json",
         [&] { return failure(run<OwnerSummary>(OwnerEndpoints::ownerSummary)); },
         unexpected(u"/api/owner"_s)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Set again for every row, since it applies to the next answer only.
        answerNextWith(row.path, row.variant);
        EXPECT_EQ(row.call(), row.expected);
    }

    // One bad tool empties the tool list; bad limits fall back to the defaults; the call succeeds.
    answerNextWith("/api/settings", "variants/settings-bad-tool.json");
    const auto settings = run<ServerSettings>(SettingsEndpoints::settings);
    ASSERT_TRUE(settings.ok());
    // Optional parts are read leniently: the faulty tool costs the whole list, but the settings
    // around it stay usable.
    EXPECT_TRUE(settings->tools.isEmpty());
    EXPECT_EQ(settings->limits.maxFilesPerMessage, 20);
}

TEST_F(SettingsEndpointsTest, RepeatsTheDeletionOnceAfterAPasskeyConfirmation) {
    int reauthentications = 0;
    // Stands in for the passkey ceremony: it counts its runs and reports success at once, which is
    // the client's signal to send the refused request again.
    client->setReauthenticator([&](QObject* context, APIClient::Done<void> done) {
        ++reauthentications;
        // Carries the client's completion and is handed back as a Call, the form in which the
        // client expects a running operation.
        auto* pending = new Pending<void>(context, std::move(done));
        pending->deliver(Result<void, APIError>());
        return Call(pending);
    });
    // Scripted for one answer, so the repeated request reaches the devserver's normal deletion.
    server.state().script("/api/owner", devserver::Fault::reauthRequired());
    EXPECT_TRUE(run<void>(OwnerEndpoints::deleteOwnerData, true).ok());
    EXPECT_EQ(reauthentications, 1);
    const auto requests = server.state().requestsTo("/api/owner");
    // The refused request and its single repeat. The second must carry the same body, including
    // "usage":true, or the owner would confirm one deletion and get another.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].body, R"({"confirm":"SUPPRIMER TOUT","usage":true})");
}
