#pragma once
// The application's root graph (in memory, on a manual clock) signed in to a devserver on a free
// port, a window model, the client's own record of what it sent, and helpers to search, to wait and
// to read what the devserver received.
#include "DevServer.h"

#include "api/URLSessionTransport.h"
#include "navigation/SearchModel.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "shell/WindowModel.h"
#include "support/ManualClock.h"
#include "support/RecordingTransport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <memory>

namespace parlane::test {

class QuietEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

class NavigationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        environment = makeEnvironment(folder.filePath(QStringLiteral("data")));
        window = std::make_unique<WindowModel>();
    }
    void TearDown() override {
        window.reset();
        environment.reset();
        QApplication::processEvents();
        server.stop();
    }

    // An environment signed in to the devserver; its cache cannot be opened under a file.
    std::unique_ptr<AppEnvironment> makeEnvironment(const QString& dataDirectory, bool inMemory = true) {
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = inMemory;
        options.dataDirectory = dataDirectory;
        options.injectedSessionCookie =
            QStringLiteral("pln_session=") + QString::fromStdString(server.state().issueSession());
        AppEnvironment::Replacements replacements;
        replacements.transport = &recording;
        replacements.watchNetwork = false;
        replacements.clock = &clock;
        replacements.notificationEndpoint = [] { return std::make_unique<QuietEndpoint>(); };
        return std::make_unique<AppEnvironment>(options, replacements);
    }
    // An environment without a cache: its data directory would have to be made inside a file.
    std::unique_ptr<AppEnvironment> environmentWithoutCache() {
        QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        return makeEnvironment(blocker.fileName() + QStringLiteral("/data"), false);
    }

    // ---- waiting ----
    // Lets the pause run out, then waits until the search has delivered.
    static void finishSearch(SearchModel& search, ManualClock& clock) {
        clock.advance(SearchModel::pause);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !search.isSearching(); }, patience(20'000)));
    }
    void finishSearch(SearchModel& search) { finishSearch(search, clock); }
    void waitForRequests(const std::string& path, size_t count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.state().requestsTo(path).size() >= count; },
                                    patience(10'000)));
    }
    // Every cache operation asked so far has delivered once a read asked now has.
    static void drainCache(CacheStore& cache) {
        QObject context;
        bool read = false;
        cache.stats(&context, [&read](auto) { read = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, patience(20'000)));
    }

    // ---- what the devserver received ----
    // The decoded query items of every request to `path`, in order.
    std::vector<QUrlQuery> queriesTo(const std::string& path) {
        std::vector<QUrlQuery> queries;
        for (const auto& request : server.state().requestsTo(path)) {
            queries.emplace_back(QString::fromStdString(request.query));
        }
        return queries;
    }
    static QString item(const QUrlQuery& query, const QString& name) {
        return query.queryItemValue(name, QUrl::FullyDecoded);
    }

    devserver::DevServer server;
    URLSessionTransport transport{60};
    RecordingTransport recording{transport};
    QTemporaryDir folder;
    ManualClock clock;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<WindowModel> window;
};

} // namespace parlane::test
