// The single-instance socket: a second process hands its arguments to the first, and the first
// serves only well-formed, bounded requests.
#include "shell/SingleInstance.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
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
        EXPECT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; },
                                    parlane::test::patience(60'000)));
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
            parlane::test::patience(3000));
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
    QTemporaryDir folder;
    const QString run = folder.filePath(QStringLiteral("run"));
    const QString a = SingleInstance::socketPathFor(QStringLiteral("/data/a|https://x"), run);
    EXPECT_NE(a, SingleInstance::socketPathFor(QStringLiteral("/data/b|https://x"), run));
    EXPECT_EQ(a, SingleInstance::socketPathFor(QStringLiteral("/data/a|https://x"), run));
    EXPECT_FALSE(a.contains(QStringLiteral("/data/a")));
}

// Sets environment variables for one scope and puts the earlier values back.
class ScopedEnvironment {
public:
    void set(const char* name, const QByteArray& value) {
        m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, wasSet, value] : m_saved) {
            if (wasSet) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
    }

private:
    QList<std::tuple<const char*, bool, QByteArray>> m_saved;
};

// No runtime folder and Qt's fallback under the temporary folder unusable (here: a file where it
// would be): the socket goes to the private folder given, never to the shared temporary folder.
TEST(SingleInstanceRequest, SocketPathNeverFallsBackToASharedFolder) {
    QTemporaryDir shared;
    QTemporaryDir data;
    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    QFile blocker(shared.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name)));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", QByteArray());
    environment.set("TMPDIR", QFile::encodeName(shared.path()));

    const QString run = data.filePath(QStringLiteral("run"));
    const QString path = SingleInstance::socketPathFor(QStringLiteral("/data/a|https://x"), run);
    EXPECT_EQ(QFileInfo(path).absolutePath(), run);
    EXPECT_FALSE(path.startsWith(shared.path()));
    EXPECT_FALSE(path.startsWith(QStringLiteral("/tmp/parlane-")));
    const QFileInfo folder(run);
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                   QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

// A listener of another user at the socket path (one who took the name first) receives neither the
// links nor the file paths, and its "ok" is not believed: the launch runs by itself. Making a
// process of another user needs root; elsewhere the test is skipped.
TEST(SingleInstanceRequest, ForwardWritesNothingToAListenerOfAnotherUser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to listen as another user";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777)));
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("instance.sock")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    int ready[2] = {-1, -1};
    int report[2] = {-1, -1};
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(report), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A copy of a threaded process: system calls only, then _exit; never outlives the test.
        alarm(20);
        const gid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
            _exit(2);
        }
        const int server = socket(AF_UNIX, SOCK_STREAM, 0);
        if (server < 0 || bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(server, 1) != 0) {
            _exit(3);
        }
        (void)!write(ready[1], "r", 1);
        const int client = accept(server, nullptr, nullptr);
        char buffer[4096];
        const ssize_t count = client < 0 ? 0 : read(client, buffer, sizeof(buffer));
        (void)!send(client, "ok\n", 3, MSG_NOSIGNAL);
        if (count > 0) {
            (void)!write(report[1], buffer, size_t(count));
        }
        _exit(0);
    }
    close(ready[1]);
    close(report[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1) << "the other user's listener did not start";

    const SingleInstance launch{QFile::decodeName(path)};
    EXPECT_FALSE(launch.forward(
        {QStringLiteral("parlane://new?text=secret"), QStringLiteral("/home/me/x.pdf")}, 2000));

    QByteArray received;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(report[0], buffer, sizeof(buffer))) > 0) {
        received.append(buffer, count);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(report[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(received.isEmpty()) << received.constData();
}

} // namespace
