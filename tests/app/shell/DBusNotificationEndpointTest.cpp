// The D-Bus endpoint and the notifier against a private bus with a stand-in notification daemon:
// what goes over the wire, and that another peer on the bus cannot open a conversation by sending
// the daemon's signal itself. Skipped where no dbus-daemon is installed.
#include "services/DBusNotificationEndpoint.h"
#include "services/CompletionNotifier.h"
#include "settings/NotificationServiceCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;

// The stand-in daemon: records Notify calls and numbers them like a real daemon.
class StandInDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList summaries;
    QStringList bodies;
    QList<uint> replacedIds;
    QList<QStringList> actions;
    uint lastId = 0;

public slots:
    uint Notify(const QString& /*appName*/, uint replacesId, const QString& /*appIcon*/,
                const QString& summary, const QString& body, const QStringList& actionList,
                const QVariantMap& /*hints*/, int /*timeout*/) {
        summaries.append(summary);
        bodies.append(body);
        replacedIds.append(replacesId);
        actions.append(actionList);
        return replacesId != 0 ? replacesId : ++lastId;
    }
    QStringList GetCapabilities() { return {u"actions"_s, u"body-markup"_s}; }
};

// A private bus for the test's lifetime.
class PrivateBus : public testing::Test {
protected:
    void SetUp() override {
        const QString program = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (program.isEmpty()) {
            GTEST_SKIP() << "dbus-daemon is not installed";
        }
        daemon.start(program, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
        ASSERT_TRUE(daemon.waitForStarted());
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        for (const QString& name : names) {
            QDBusConnection::disconnectFromBus(name);
        }
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished();
        }
    }
    QDBusConnection connect(const QString& name) {
        names.append(name);
        return QDBusConnection::connectToBus(address, name);
    }

    QProcess daemon;
    QString address;
    QStringList names;
};

TEST_F(PrivateBus, NotificationsGoToTheDaemonAndOnlyItsActionsOpen) {
    QDBusConnection daemonBus = connect(u"stand-in-daemon"_s);
    ASSERT_TRUE(daemonBus.isConnected());
    StandInDaemon standIn;
    ASSERT_TRUE(daemonBus.registerObject(kPath, &standIn, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(daemonBus.registerService(kInterface));

    QDBusConnection clientBus = connect(u"client"_s);
    CompletionNotifier notifier(std::make_unique<DBusNotificationEndpoint>(clientBus));
    QSignalSpy opened(&notifier, &CompletionNotifier::openRequested);

    // The second reply finishes before the daemon has numbered the first: it still replaces it.
    notifier.post(u"Voyage"_s, u"a < b"_s, u"conv_a"_s);
    notifier.post(u"Voyage"_s, u"suite"_s, u"conv_a"_s);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return standIn.summaries.size() == 2; }, parlane::test::patience(10000)));
    EXPECT_EQ(standIn.bodies, (QStringList{u"a &lt; b"_s, u"suite"_s}));
    EXPECT_EQ(standIn.replacedIds, (QList<uint>{0u, 1u}));
    EXPECT_EQ(standIn.actions[0], (QStringList{u"default"_s, u"Ouvrir"_s}));

    // Another peer sends the daemon's signal for our notification: nothing opens.
    QDBusConnection impostorBus = connect(u"impostor"_s);
    QDBusMessage forged = QDBusMessage::createSignal(kPath, kInterface, u"ActionInvoked"_s);
    forged << 1u << u"default"_s;
    ASSERT_TRUE(impostorBus.send(forged));
    // A round trip to the bus: it has routed the forged signal before it answers, so the signal
    // (were it delivered) reaches us before the daemon's genuine one below.
    const QDBusMessage id = impostorBus.call(QDBusMessage::createMethodCall(
        u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s, u"GetId"_s));
    ASSERT_EQ(id.type(), QDBusMessage::ReplyMessage);

    QDBusMessage genuine = QDBusMessage::createSignal(kPath, kInterface, u"ActionInvoked"_s);
    genuine << 1u << u"default"_s;
    ASSERT_TRUE(daemonBus.send(genuine));
    ASSERT_TRUE(opened.wait(10000));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().first().toString(), u"conv_a"_s);
}

TEST_F(PrivateBus, TheSettingsNotificationCheckFindsAServiceOnlyWhereOneAnswers) {
    QDBusConnection clientBus = connect(u"settings-check"_s);
    ASSERT_TRUE(clientBus.isConnected());
    const NotificationServiceCheck::Check check = NotificationServiceCheck::onBus(clientBus);
    QObject context;
    const auto ask = [&] {
        std::optional<bool> answer;
        check(&context, [&](bool available) { answer = available; });
        EXPECT_FALSE(answer.has_value()); // never inside the call
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, parlane::test::patience(10000)));
        return answer.value_or(true);
    };
    EXPECT_FALSE(ask());

    QDBusConnection daemonBus = connect(u"stand-in-for-check"_s);
    StandInDaemon standIn;
    ASSERT_TRUE(daemonBus.registerObject(kPath, &standIn, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(daemonBus.registerService(kInterface));
    EXPECT_TRUE(ask());

    // No bus at all: answered all the same, as absent.
    std::optional<bool> answer;
    NotificationServiceCheck::onBus(QDBusConnection(u"never-connected"_s))(
        &context, [&](bool available) { answer = available; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, parlane::test::patience(10000)));
    EXPECT_EQ(answer, std::optional<bool>(false));
}

} // namespace

#include "DBusNotificationEndpointTest.moc"
#include "support/TestSupport.h"
