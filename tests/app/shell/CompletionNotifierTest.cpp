// Completion notifications recorded through a fake notification daemon: one notification per
// conversation, escaping for markup daemons, and actions believed only from the issuing daemon for
// notifications this process issued.
#include "services/CompletionNotifier.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Has the form of a unique bus name, which D-Bus writes with a leading colon. Answers carry it as
// the issuer, and signals are then matched against it.
const QString kDaemon = u":1.42"_s;

// Plays the daemon: records every request and answers when the test says so.
class FakeEndpoint final : public NotificationEndpoint {
public:
    // Keeps the callback beside its request, so a test decides when, in what order and with what
    // result each call is answered.
    struct Call {
        Request request;
        std::function<void(std::optional<Issued>)> done;
    };

    void notify(const Request& request, std::function<void(std::optional<Issued>)> done) override {
        calls.append(Call{request, std::move(done)});
    }
    void capabilities(std::function<void(QStringList)> done) override {
        // Only stored: until a test calls answerCapabilities(), the notifier stays in the state
        // where it does not yet know what the daemon supports.
        capabilityAnswers.append(std::move(done));
    }

    // Answers the call at `index` as the daemon would: the id it replaces, or a new one.
    uint answer(qsizetype index, const QString& daemon = kDaemon) {
        // The counter starts at 100 and is incremented first, so the first new notification gets
        // 101. A request that replaces 101 gets 101 back and leaves the counter alone.
        const uint id = calls[index].request.replacesId != 0 ? calls[index].request.replacesId : ++lastId;
        calls[index].done(Issued{id, daemon});
        return id;
    }
    void answerCapabilities(const QStringList& capabilities) {
        // The list is emptied before the callbacks run, so a callback that asks again appends to
        // the fresh list and not to the one being walked. With nothing waiting, the call does
        // nothing.
        for (const auto& done : std::exchange(capabilityAnswers, {})) {
            done(capabilities);
        }
    }

    QList<Call> calls;
    QList<std::function<void(QStringList)>> capabilityAnswers;
    uint lastId = 100;
};

// The notifier owns the endpoint. The raw pointer is taken before ownership moves and is valid
// only while the notifier lives.
struct Harness {
    Harness() {
        auto owned = std::make_unique<FakeEndpoint>();
        endpoint = owned.get();
        notifier = std::make_unique<CompletionNotifier>(std::move(owned));
    }
    FakeEndpoint* endpoint = nullptr;
    std::unique_ptr<CompletionNotifier> notifier;
};

TEST(CompletionNotifier, PostsTheTitleBodyAndOpenAction) {
    Harness h;
    h.notifier->post(u"Plan de voyage"_s, u"Voici l'itinéraire."_s, u"conv_a"_s);
    ASSERT_EQ(h.endpoint->calls.size(), 0); // waits for the daemon's capabilities
    h.endpoint->answerCapabilities({u"actions"_s});
    ASSERT_EQ(h.endpoint->calls.size(), 1);
    const NotificationEndpoint::Request& request = h.endpoint->calls[0].request;
    EXPECT_EQ(request.appName, u"Parlane"_s);
    EXPECT_EQ(request.summary, u"Plan de voyage"_s);
    EXPECT_EQ(request.body, u"Voici l'itinéraire."_s);
    EXPECT_EQ(request.replacesId, 0u);
    // The list alternates action key and visible label. The key "default" is what comes back in
    // actionInvoked when the notification is activated.
    EXPECT_EQ(request.actions, (QStringList{u"default"_s, u"Ouvrir"_s}));
    EXPECT_EQ(request.hints.value(u"sound-name"_s).toString(), u"message-new-instant"_s);
    EXPECT_EQ(CompletionNotifier::identity(u"conv_a"_s), u"done-conv_a"_s);
}

TEST(CompletionNotifier, ANewerReplyReplacesTheConversationsNotification) {
    Harness h;
    // Answering both before and after the post covers a question asked at construction as well as
    // one asked by the post.
    h.endpoint->answerCapabilities({});
    h.notifier->post(u"A"_s, u"un"_s, u"conv_a"_s);
    h.endpoint->answerCapabilities({});
    const uint first = h.endpoint->answer(0);

    h.notifier->post(u"A"_s, u"deux"_s, u"conv_a"_s);
    h.notifier->post(u"B"_s, u"autre"_s, u"conv_b"_s);
    ASSERT_EQ(h.endpoint->calls.size(), 3);
    // Ids are kept per conversation: the second post for conv_a carries 101, while conv_b has no
    // notification yet and sends 0, which replaces nothing.
    EXPECT_EQ(h.endpoint->calls[1].request.replacesId, first);
    EXPECT_EQ(h.endpoint->calls[2].request.replacesId, 0u);
}

TEST(CompletionNotifier, RepliesFinishingBeforeTheDaemonAnswersStillReplace) {
    Harness h;
    h.notifier->post(u"A"_s, u"un"_s, u"conv_a"_s);
    h.endpoint->answerCapabilities({});
    // The first request has no id yet, so sending this one now would put up a second notification.
    // It is held back, and the next post overwrites it while it waits.
    h.notifier->post(u"A"_s, u"deux"_s, u"conv_a"_s);
    h.notifier->post(u"A"_s, u"trois"_s, u"conv_a"_s);
    ASSERT_EQ(h.endpoint->calls.size(), 1);

    const uint first = h.endpoint->answer(0);
    // Only the newest waiting content is sent, in place of the first notification.
    ASSERT_EQ(h.endpoint->calls.size(), 2);
    EXPECT_EQ(h.endpoint->calls[1].request.body, u"trois"_s);
    EXPECT_EQ(h.endpoint->calls[1].request.replacesId, first);
}

TEST(CompletionNotifier, BodiesAreEscapedOnlyForMarkupDaemons) {
    const QString body = u"a < b && <a href=\"file:///etc\">x</a>"_s;
    Harness markup;
    markup.notifier->post(u"T"_s, body, u"conv_a"_s);
    markup.endpoint->answerCapabilities({u"actions"_s, u"body-markup"_s});
    // With body-markup the daemon would interpret the text, so "<" has to travel as "&lt;" for the
    // link to show as plain characters. The daemon without it gets the raw body, since it would
    // display the entities literally.
    EXPECT_EQ(markup.endpoint->calls[0].request.body, body.toHtmlEscaped());

    Harness plain;
    plain.notifier->post(u"T"_s, body, u"conv_a"_s);
    plain.endpoint->answerCapabilities({u"actions"_s});
    EXPECT_EQ(plain.endpoint->calls[0].request.body, body);
}

TEST(CompletionNotifier, NoConversationNoNotification) {
    Harness h;
    h.endpoint->answerCapabilities({});
    h.notifier->post(u"T"_s, u"B"_s, QString());
    // Answering again makes sure the empty call list means the post was dropped, not that it is
    // still waiting for capabilities.
    h.endpoint->answerCapabilities({});
    EXPECT_TRUE(h.endpoint->calls.isEmpty());
}

TEST(CompletionNotifier, AFailedCallIsSilentAndTheNextOneStartsAfresh) {
    Harness h;
    h.notifier->post(u"A"_s, u"un"_s, u"conv_a"_s);
    h.endpoint->answerCapabilities({});
    // An empty result stands for a failed call. It must also end the wait for an id, or the next
    // post would be held back like those in the test above. No id was learned, so that post sends
    // 0.
    h.endpoint->calls[0].done(std::nullopt);
    h.notifier->post(u"A"_s, u"deux"_s, u"conv_a"_s);
    ASSERT_EQ(h.endpoint->calls.size(), 2);
    EXPECT_EQ(h.endpoint->calls[1].request.replacesId, 0u);
}

// One action signal and whether it opens the conversation.
struct ActionCase {
    // Becomes the suffix of the generated test name, where GoogleTest accepts only letters, digits
    // and underscores.
    const char* name;
    QString sender;
    // The id is only known once the test runs, so a row gives a distance from it: 0 yields the
    // issued 101, 1 yields 102, which was never issued.
    int idOffset; // added to the issued id
    QString key;
    bool opens;
};

class ActionFiltering : public testing::TestWithParam<ActionCase> {};

TEST_P(ActionFiltering, OpensOnlyForTheIssuingDaemonAndOurIds) {
    const ActionCase& row = GetParam();
    Harness h;
    h.notifier->post(u"A"_s, u"un"_s, u"conv_a"_s);
    h.endpoint->answerCapabilities({});
    const uint id = h.endpoint->answer(0);
    QSignalSpy opened(h.notifier.get(), &CompletionNotifier::openRequested);

    emit h.endpoint->actionInvoked(row.sender, id + uint(row.idOffset), row.key);
    // Fatal on a mismatch, so first() below is not called on an empty spy.
    ASSERT_EQ(opened.count(), row.opens ? 1 : 0);
    if (row.opens) {
        EXPECT_EQ(opened.first().first().toString(), u"conv_a"_s);
    }
}

// Each refused row differs from the accepted first one in a single input: the sender, the id or
// the action key. The well-known name is refused too, because the issuer is identified by its
// unique name.
INSTANTIATE_TEST_SUITE_P(
    Rows, ActionFiltering,
    testing::Values(ActionCase{"fromTheDaemon", kDaemon, 0, u"default"_s, true},
                    ActionCase{"fromAnotherPeer", u":1.77"_s, 0, u"default"_s, false},
                    ActionCase{"fromTheWellKnownNameText", u"org.freedesktop.Notifications"_s, 0,
                               u"default"_s, false},
                    ActionCase{"fromNoSender", u""_s, 0, u"default"_s, false},
                    ActionCase{"anIdNotIssuedHere", kDaemon, 1, u"default"_s, false},
                    ActionCase{"anotherActionKey", kDaemon, 0, u"conv_b"_s, false}),
    [](const testing::TestParamInfo<ActionCase>& row) { return std::string(row.param.name); });

TEST(CompletionNotifier, ClosedAndReplacedNotificationsNoLongerOpen) {
    Harness h;
    QSignalSpy opened(h.notifier.get(), &CompletionNotifier::openRequested);
    h.notifier->post(u"A"_s, u"un"_s, u"conv_a"_s);
    h.endpoint->answerCapabilities({});
    const uint id = h.endpoint->answer(0);

    // A closing signal from another peer changes nothing.
    emit h.endpoint->notificationClosed(u":1.77"_s, id);
    emit h.endpoint->actionInvoked(kDaemon, id, u"default"_s);
    EXPECT_EQ(opened.count(), 1);

    // Now the sender is the issuer, so id 101 is forgotten and the same action no longer raises
    // the count.
    emit h.endpoint->notificationClosed(kDaemon, id);
    emit h.endpoint->actionInvoked(kDaemon, id, u"default"_s);
    EXPECT_EQ(opened.count(), 1);

    // Closed: the next notification is a new one. A daemon that gives it a new id retires the old.
    h.notifier->post(u"A"_s, u"deux"_s, u"conv_a"_s);
    EXPECT_EQ(h.endpoint->calls[1].request.replacesId, 0u);
    const uint second = h.endpoint->answer(1);
    h.notifier->post(u"A"_s, u"trois"_s, u"conv_a"_s);
    // Called directly because answer() would hand back the replaced id. Here the daemon answers a
    // request to replace 102 with 152, so 102 must stop opening the conversation and 152 must
    // start.
    h.endpoint->calls[2].done(NotificationEndpoint::Issued{second + 50, kDaemon});
    emit h.endpoint->actionInvoked(kDaemon, second, u"default"_s);
    EXPECT_EQ(opened.count(), 1);
    emit h.endpoint->actionInvoked(kDaemon, second + 50, u"default"_s);
    EXPECT_EQ(opened.count(), 2);
}

TEST(CompletionNotifier, AnswersAfterTheNotifierIsGoneAreDropped) {
    auto owned = std::make_unique<FakeEndpoint>();
    FakeEndpoint* endpoint = owned.get();
    auto notifier = std::make_unique<CompletionNotifier>(std::move(owned));
    notifier->post(u"A"_s, u"un"_s, u"conv_a"_s);
    ASSERT_EQ(endpoint->capabilityAnswers.size(), 1);
    // The callback is taken out first because destroying the notifier also destroys the endpoint
    // and its list. After reset() the endpoint pointer dangles and must not be used.
    auto pending = endpoint->capabilityAnswers.takeFirst();
    notifier.reset();
    pending({}); // must not reach the destroyed notifier
    // There is no value to compare: the test fails by crashing, or through a memory checker, if
    // the callback touches the destroyed notifier.
    SUCCEED();
}

} // namespace
