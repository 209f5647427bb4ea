// Downloads written straight to a file as they arrive, against the devserver: the file replaces an
// earlier one only once the whole answer is in, is readable by the owner alone, and every failure
// (a cut answer, an error status, a body past the limit, announced or not, a folder that cannot be
// written) leaves the earlier file as it was.
#include "DevServerFixture.h"

#include "api/DownloadedFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

constexpr long long downloadMiB = 1024 * 1024;

class DownloadToFile : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        target = folder.filePath(QStringLiteral("piece.bin"));
    }

    Result<DownloadedFile, APIError> fetch(const QString& path, const QueryItems& query = {}) {
        std::optional<Result<DownloadedFile, APIError>> outcome;
        client->downloadToFile(HTTPMethod::Get, path, query, std::nullopt, target, &context,
                               [&](auto result) { outcome = std::move(result); });
        return wait(outcome);
    }

    void writeEarlierCopy() {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }

    QByteArray contents() const {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString target;
};

} // namespace

TEST_F(DownloadToFile, WritesTheBodyToTheFileWithTheAnnouncedNameAndType) {
    writeEarlierCopy();
    const auto file =
        fetch(QStringLiteral("/api/dev/download"), {{QStringLiteral("name"), QStringLiteral("résumé.md")}});
    ASSERT_TRUE(file.ok()) << file.error().message.toStdString();
    EXPECT_TRUE(file->data.isEmpty());
    EXPECT_EQ(file->path, target);
    EXPECT_EQ(file->filename, QStringLiteral("résumé.md"));
    EXPECT_EQ(file->mime, QStringLiteral("text/markdown"));
    EXPECT_EQ(contents(), QByteArray("# Rapport\n"));
    EXPECT_EQ(QFileInfo(target).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

// A body of several megabytes arrives in many chunks, each written as it comes.
TEST_F(DownloadToFile, ALargeBodyArrivesWhole) {
    for (const bool announced : {true, false}) {
        server.state().script("/api/dev/flood", Fault::flood(3 * downloadMiB + 17, announced));
        const auto file = fetch(QStringLiteral("/api/dev/flood"));
        ASSERT_TRUE(file.ok()) << announced;
        const QByteArray bytes = contents();
        EXPECT_EQ(bytes.size(), 3 * downloadMiB + 17) << announced;
        EXPECT_EQ(bytes.count('['), bytes.size()) << announced;
    }
}

TEST_F(DownloadToFile, FailuresLeaveTheEarlierFileAsItWas) {
    struct Case {
        const char* label;
        Fault fault;
        std::function<void(const APIError&)> check;
    };
    const Case cases[] = {
        {"cut before its announced end", Fault::drop("application/octet-stream", std::string(4096, 'a')),
         [](const APIError& error) { EXPECT_TRUE(error.isNetwork()); }},
        {"error status", Fault::serverError(404, "req_9"),
         [](const APIError& error) {
             EXPECT_EQ(error.status(), std::optional<qint64>(404));
             EXPECT_EQ(error.message, QStringLiteral("Erreur interne."));
         }},
        {"announced past the limit", Fault::flood(512 * downloadMiB + 1, true),
         [](const APIError& error) { EXPECT_EQ(error.code, QStringLiteral("response_too_large")); }},
    };
    for (const Case& c : cases) {
        writeEarlierCopy();
        server.state().script("/api/dev/flood", c.fault);
        const auto file = fetch(QStringLiteral("/api/dev/flood"));
        ASSERT_FALSE(file.ok()) << c.label;
        c.check(file.error());
        EXPECT_EQ(contents(), QByteArray("earlier")) << c.label;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"piece.bin"})
            << c.label << ": no partial file stays behind";
    }
}

// A body whose size is not announced (chunked) is counted as it arrives: past the limit the download
// fails as too large, its connection dropped, and nothing of it stays on disk.
TEST_F(DownloadToFile, ABodyWithoutAnAnnouncedSizeStopsAtTheLimit) {
    writeEarlierCopy();
    const Fault flood = Fault::flood(2 * APIClient::maxDownloadBytes, false);
    server.state().script("/api/dev/flood", flood);
    // The window's own event loop, which turns as soon as bytes come (a waiting loop that pauses
    // between turns would read the half gigabyte at a fraction of the speed).
    std::optional<Result<DownloadedFile, APIError>> outcome;
    QEventLoop loop;
    client->downloadToFile(HTTPMethod::Get, QStringLiteral("/api/dev/flood"), {}, std::nullopt, target,
                           &context, [&](auto result) {
                               outcome = std::move(result);
                               loop.quit();
                           });
    QTimer::singleShot(patience(60'000), &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(outcome.has_value());
    const auto& file = *outcome;
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().code, QStringLiteral("response_too_large"));
    EXPECT_EQ(contents(), QByteArray("earlier"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"piece.bin"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.meter->over.load(); }, patience(5'000)));
    EXPECT_LT(flood.meter->written.load(), APIClient::maxDownloadBytes + 64 * downloadMiB);
}

TEST_F(DownloadToFile, AFolderThatCannotBeWrittenFailsInFrench) {
    target = folder.filePath(QStringLiteral("missing/piece.bin"));
    const auto file = fetch(QStringLiteral("/api/dev/download"));
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().message, QStringLiteral("Impossible d'écrire le fichier téléchargé."));
}
