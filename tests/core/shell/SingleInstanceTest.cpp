// The single-instance socket: a second process hands its arguments to the first, and the first
// serves only well-formed, bounded requests.
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace parlane;

namespace {

constexpr char childSocketVariable[] = "PARLANE_TEST_FORWARD_SOCKET";

// Runs inside the child process started below: forwards two arguments and reports through its exit
// status whether the first process acknowledged them.
TEST(SingleInstanceChild, Forward) {
    const QByteArray socket = qgetenv(childSocketVariable);
    if (socket.isEmpty()) {
        GTEST_SKIP() << "runs only as the second process of ForwardsBetweenTwoProcesses";
    }
    SingleInstance second(QString::fromUtf8(socket));
    const QStringList arguments =
        qEnvironmentVariableIsSet("PARLANE_TEST_FORWARD_NOTHING")
            ? QStringList()
            : QStringList{QStringLiteral("parlane://c/conv_abc"), QStringLiteral("/tmp/note é.txt")};
    EXPECT_TRUE(second.forward(arguments));
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QString socketPath() const { return dir.filePath(QStringLiteral("instance.sock")); }

    // Starts this test program again as a second launch and waits for it to end.
    int runSecondLaunch(bool withArguments) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childSocketVariable), socketPath());
        if (!withArguments) {
            environment.insert(QStringLiteral("PARLANE_TEST_FORWARD_NOTHING"), QStringLiteral("1"));
        }
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SingleInstanceChild.Forward")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 60'000));
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }

    // Sends raw bytes as a foreign client would and says whether the server answered at all.
    QByteArray sendRaw(const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        EXPECT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.flush();
        QByteArray answer;
        (void)QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                return socket.state() == QLocalSocket::UnconnectedState || answer.endsWith('\n');
            },
            3000);
        return answer;
    }

    QTemporaryDir dir;
};

TEST_F(SingleInstanceTest, ForwardsBetweenTwoProcesses) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::received);

    EXPECT_EQ(runSecondLaunch(true), 0);
    ASSERT_TRUE(received.count() == 1 || received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              (QStringList{QStringLiteral("parlane://c/conv_abc"), QStringLiteral("/tmp/note é.txt")}));

    // A launch with nothing to open asks the running instance to come forward.
    EXPECT_EQ(runSecondLaunch(false), 0);
    ASSERT_TRUE(received.count() == 2 || received.wait(2000));
    EXPECT_TRUE(received.at(1).at(0).toStringList().isEmpty());
}

TEST_F(SingleInstanceTest, NobodyListeningMeansThisLaunchRuns) {
    const SingleInstance lonely(socketPath());
    EXPECT_FALSE(lonely.forward({QStringLiteral("parlane://new")}, 500));
}

TEST_F(SingleInstanceTest, ReplacesASocketLeftByACrashedInstance) {
    {
        QFile stale(socketPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance first(socketPath());
    EXPECT_TRUE(first.listen());
    SingleInstance again(socketPath());
    EXPECT_FALSE(again.listen());
}

TEST_F(SingleInstanceTest, RefusesMalformedOrOversizedRequests) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::received);

    QStringList tooMany;
    for (qsizetype i = 0; i <= SingleInstance::maxArguments; ++i) {
        tooMany.append(QStringLiteral("parlane://new"));
    }
    const QList<QByteArray> refused = {
        QByteArrayLiteral("not json\n"),
        QByteArrayLiteral("{\"open\":[]}\n"),
        QByteArrayLiteral("[\"a\", 1]\n"),
        QByteArrayLiteral("[\"a\", [\"b\"]]\n"),
        SingleInstance::encodeRequest(tooMany),
        "[\"" + QByteArray(SingleInstance::maxRequestBytes, 'a') + "\"]\n",
    };
    for (const QByteArray& bytes : refused) {
        EXPECT_TRUE(sendRaw(bytes).isEmpty()) << bytes.left(40).constData();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);

    EXPECT_EQ(sendRaw(QByteArrayLiteral("[\"parlane://new\"]\n")), QByteArrayLiteral("ok\n"));
    EXPECT_TRUE(received.count() == 1 || received.wait(2000));
}

TEST(SingleInstanceRequest, RoundTripsArgumentsWithAnyCharacter) {
    const QStringList arguments = {QStringLiteral("ligne\nsuivante"), QStringLiteral("\"quoted\" \\ é 😀"),
                                   QString()};
    const QByteArray bytes = SingleInstance::encodeRequest(arguments);
    EXPECT_EQ(bytes.count('\n'), 1);
    EXPECT_EQ(SingleInstance::readRequest(QByteArrayView(bytes).first(bytes.size() - 1)),
              std::optional<QStringList>(arguments));
}

TEST(SingleInstancePeer, OnlyAConnectedPeerOfThisUserCounts) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_TRUE(isSameUserPeer(ends[0]));
    close(ends[0]);
    close(ends[1]);
    // Not a socket, or no descriptor at all: nobody is trusted.
    EXPECT_FALSE(isSameUserPeer(-1));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(isSameUserPeer(file.handle()));
}

TEST(SingleInstanceRequest, SocketPathIsPrivateAndKeyed) {
    const QString a = SingleInstance::socketPathFor(QStringLiteral("/data/a|https://x"));
    EXPECT_NE(a, SingleInstance::socketPathFor(QStringLiteral("/data/b|https://x")));
    EXPECT_EQ(a, SingleInstance::socketPathFor(QStringLiteral("/data/a|https://x")));
    EXPECT_FALSE(a.contains(QStringLiteral("/data/a")));
}

} // namespace
