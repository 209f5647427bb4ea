#pragma once
// A signed-in client against the devserver, for the typed endpoint families: run a call, then read
// the one request the devserver recorded for it.
#include "DevData.h"
#include "DevServerFixture.h"

#include "api/DownloadedFile.h"

#include <QFile>

#include <functional>
#include <optional>
#include <string>

namespace parlane::test {

// What arrived on the wire for one call.
struct WireRequest {
    std::string method;
    std::string path;  // raw, nothing decoded
    std::string query; // raw
    std::string body;

    bool operator==(const WireRequest&) const = default;
};

inline void PrintTo(const WireRequest& request, std::ostream* out) {
    *out << request.method << ' ' << request.path << " ?" << request.query << " body=" << request.body;
}

// One row of a request table: the call, and what the devserver must have received for it.
struct RequestCase {
    const char* name;
    std::function<std::optional<APIError>()> call;
    WireRequest expected;
};

class EndpointFixture : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
        server.state().clearRequests();
    }

    // Calls `function(client, args…, context, done)` and waits for its result.
    template <typename T, typename F, typename... Args> Result<T, APIError> run(F function, Args&&... args) {
        std::optional<Result<T, APIError>> outcome;
        function(*client, std::forward<Args>(args)..., &context,
                 APIClient::Done<T>([&](Result<T, APIError> result) { outcome = std::move(result); }));
        return wait(outcome);
    }

public:
    // A download's body: held in memory, or read back from the file it went to (also for the other
    // fixtures of the folder).
    static QByteArray contents(const DownloadedFile& file) {
        if (!file.path) {
            return file.data;
        }
        QFile written(*file.path);
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    }

protected:
    template <typename T> static std::optional<APIError> failure(const Result<T, APIError>& result) {
        return result.ok() ? std::nullopt : std::optional<APIError>(result.error());
    }

    // The last request the devserver received.
    WireRequest lastRequest() {
        const auto requests = server.state().requests();
        if (requests.empty()) {
            return {"<none>", "", "", ""};
        }
        const auto& last = requests.back();
        return {last.method, last.path, last.query, last.body};
    }

    // Runs each row on a fresh record and checks the request and that the call succeeded.
    void checkRequests(const std::vector<RequestCase>& cases) {
        for (const RequestCase& row : cases) {
            SCOPED_TRACE(row.name);
            server.state().clearRequests();
            const std::optional<APIError> error = row.call();
            EXPECT_FALSE(error.has_value()) << (error ? error->message.toStdString() : std::string());
            EXPECT_EQ(server.state().requests().size(), 1u);
            EXPECT_EQ(lastRequest(), row.expected);
        }
    }

    // The next answer to `path` (decoded, no query) is the data file `file` (relative to data/).
    void answerNextWith(const std::string& path, const std::string& file) {
        server.state().script(path, devserver::DevData::answer(file));
    }
};

inline APIError unexpected(const QString& path) {
    return APIError::decoding(QStringLiteral("Réponse inattendue du serveur (") + path +
                              QStringLiteral(")."));
}

} // namespace parlane::test
