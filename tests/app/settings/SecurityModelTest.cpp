// The security tab's model against the devserver: what a load shows, keeps and reports; the paths
// of an operation; the recovery codes on the clipboard.
#include "AccountSettingsFixture.h"

#include "api/PasskeyError.h"
#include "settings/SecretClipboard.h"
#include "settings/SecurityModel.h"

#include <QClipboard>
#include <QMimeData>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Exercises the model alone, without widgets. A test signs in, calls makeModel() and then load()
// or an operation; the results are read from the model, the collected toasts and the server's
// request counts.
class SecurityModelTest : public AccountSettingsFixture {
protected:
    // The base class goes first because the seeding needs its server. A test that signs in
    // therefore finds passkeys, sessions and events already there.
    void SetUp() override {
        AccountSettingsFixture::SetUp();
        server.passkeys().seedAccount();
    }
    // The model works on services of the environment, so it is released before the base class
    // takes them down. Left to the member's destructor it would go after them.
    void TearDown() override {
        model.reset();
        AccountSettingsFixture::TearDown();
    }
    // Kept out of SetUp() so that a test can sign in first. The fixture's clock is passed in,
    // which lets a test move the clipboard's time limit forward without waiting.
    void makeModel() {
        model = std::make_unique<SecurityModel>(SecurityModel::Services{
            environment->auth(), environment->session(), environment->toasts(), clock});
    }
    // Returns once the model has called back, which it does after a failed load as well; callers
    // check the outcome themselves.
    void load() {
        bool finished = false;
        model->load([&] { finished = true; });
        ASSERT_TRUE(waitFor([&] { return finished; }));
    }
    // A load asks for the passkeys once, so this request stands for the whole load when counting.
    int loads() { return requests("GET", "/api/auth/passkeys"); }

    std::unique_ptr<SecurityModel> model;
};

TEST_F(SecurityModelTest, ALoadShowsTheListsInTheServersOrder) {
    signInQuickly();
    makeModel();
    // Before a load the count is unknown and shown as a dash, not as 0, which would claim that no
    // codes are left.
    EXPECT_EQ(model->remainingText(), u"—"_s);
    load();
    ASSERT_TRUE(model->overview());
    EXPECT_EQ(model->overview()->passkeys.size(), 2);
    EXPECT_EQ(model->remainingText(), u"6"_s);
    EXPECT_TRUE(model->canRevokePasskeys());
    ASSERT_EQ(model->sessions().size(), 3);
    EXPECT_TRUE(model->sessions().first().current);
    EXPECT_EQ(model->events().size(), 30);
    // The model keeps all 30 events but the journal is cut to its fixed length, starting with the
    // server's first entry.
    ASSERT_EQ(model->journal().size(), SecurityModel::journalLength);
    EXPECT_EQ(model->journal().first().id, 1);
    EXPECT_TRUE(toasts.isEmpty());
}

// A failed part keeps what it showed and the load reports once; never a made-up empty account.
TEST_F(SecurityModelTest, AFailedLoadKeepsWhatItShowedAndReportsOnce) {
    signInQuickly();
    makeModel();
    // Fails one of the three parts. The sessions still arrive, so the parts must be applied
    // independently of each other.
    server.state().script("/api/auth/passkeys", devserver::Fault::serverError(500, "req-1"));
    load();
    EXPECT_FALSE(model->overview());
    EXPECT_EQ(model->remainingText(), u"—"_s);
    EXPECT_EQ(model->sessions().size(), 3);
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_TRUE(errorToasts.value(0));

    load();
    EXPECT_EQ(model->remainingText(), u"6"_s);
    // Drops the toast of the first load, so the count below belongs to the last one alone.
    toasts.clear();
    // All three parts fail at once, yet one toast is expected and the values of the load before
    // stay.
    for (const char* path : {"/api/auth/passkeys", "/api/auth/sessions", "/api/auth/events"}) {
        server.state().script(path, devserver::Fault::serverError(503, "req-2"));
    }
    load();
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_EQ(model->remainingText(), u"6"_s);
    EXPECT_EQ(model->overview()->passkeys.size(), 2);
    EXPECT_EQ(model->sessions().size(), 3);
    EXPECT_EQ(model->events().size(), 30);
}

TEST_F(SecurityModelTest, OfTwoOverlappingLoadsOnlyTheNewestApplies) {
    signInQuickly();
    makeModel();
    // The first load's answer is late and recognisable: no passkeys and 1 code left, against 2 and
    // 6 in the seeded account.
    server.state().script(
        "/api/auth/passkeys",
        devserver::Fault::json(R"({"passkeys":[],"recovery":{"remaining":1},"rpId":"x"})").after(400));
    int finished = 0;
    model->load([&] { ++finished; });
    // The second load starts after the server has the first request, so the scripted answer surely
    // goes to the first load.
    ASSERT_TRUE(waitFor([&] { return loads() == 1; }));
    model->load([&] { ++finished; });
    // A superseded load still calls back, so a caller waiting for it is not left hanging; its data
    // is just not applied.
    ASSERT_TRUE(waitFor([&] { return finished == 2; }));
    EXPECT_EQ(model->remainingText(), u"6"_s);
    EXPECT_EQ(model->overview()->passkeys.size(), 2);
}

TEST_F(SecurityModelTest, AnOperationReportsByItsOutcomeAndReloadsOnlyAfterASuccess) {
    signInQuickly();
    makeModel();
    // An empty failure means the operation succeeds; an empty success means there is no message to
    // show. The last two members are the toasts and the number of loads expected.
    struct Row {
        const char* name;
        std::optional<AuthError> failure;
        std::optional<QString> success;
        QStringList toasts;
        int reloads;
    };
    // A cancellation is silent in both forms, as a passkey error and converted to an API error.
    // Refusals show their own message, never the success text, and do not reload.
    const Row rows[] = {
        {"cancelled sheet", AuthError(PasskeyError::cancelled()), u"Fait"_s, {}, 0},
        {"cancelled re-authentication", AuthError(PasskeyError::cancelled().toAPIError()), u"Fait"_s, {}, 0},
        {"passkey refusal",
         AuthError(PasskeyError::refused(u"Clé refusée."_s)),
         u"Fait"_s,
         {u"Clé refusée."_s},
         0},
        {"server refusal", AuthError(APIError::server(409, u"Conflit."_s)), u"Fait"_s, {u"Conflit."_s}, 0},
        {"success", std::nullopt, u"Fait"_s, {u"Fait"_s}, 1},
        {"success without message", std::nullopt, std::nullopt, {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        toasts.clear();
        const int before = loads();
        bool finished = false;
        const std::optional<AuthError> failure = row.failure;
        model->perform(
            row.success,
            [failure](QObject* context, SecurityModel::Outcome outcome) {
                // Answers in a later turn of the event loop, so the busy state can be seen first.
                // Tied to the context object, the timer does not fire once that is gone.
                QTimer::singleShot(0, context, [failure, outcome] {
                    outcome(failure ? Result<void, AuthError>(*failure) : Result<void, AuthError>());
                });
            },
            [&] { finished = true; });
        EXPECT_TRUE(model->busy());
        ASSERT_TRUE(waitFor([&] { return finished; }));
        EXPECT_FALSE(model->busy());
        EXPECT_EQ(toasts, row.toasts);
        // Read right after the callback, so the reload's request must have been made by the time
        // perform() reports the end.
        EXPECT_EQ(loads() - before, row.reloads);
    }
}

TEST_F(SecurityModelTest, CopiedCodesAreMarkedSecretAndLeaveTheClipboardAfterAMinute) {
    setUpFirstPasskey();
    makeModel();
    prompt.answers = {kSettingsPasskeyCode}; // the server asks for a fresh confirmation
    model->generateCodes();
    ASSERT_TRUE(waitFor([&] { return !model->busy() && !model->codes().isEmpty(); }));
    ASSERT_EQ(model->codes().size(), 8);
    EXPECT_EQ(model->remainingText(), u"8"_s);

    QClipboard* clipboard = QGuiApplication::clipboard();
    model->copyCodes();
    EXPECT_EQ(toasts.last(), u"Codes copiés — colle-les dans un endroit sûr"_s);
    EXPECT_EQ(clipboard->text(), model->codes().join(u'\n'));
    // The type by which KDE marks clipboard contents as a password, so that clipboard managers can
    // leave them out of their history.
    EXPECT_EQ(clipboard->mimeData()->data(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));
    // Tests both sides of the limit: after 59 seconds the codes are still there, one second later,
    // at 60, they are gone.
    clock.advance(std::chrono::seconds(59));
    EXPECT_EQ(clipboard->text(), model->codes().join(u'\n'));
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(clipboard->text().isEmpty());

    // Whatever the owner copied since stays.
    model->copyCodes();
    // The expiry must compare before it clears: here the clipboard no longer holds the codes, so
    // the time running out changes nothing.
    clipboard->setText(u"autre chose"_s);
    clock.advance(SecretClipboard::lifetime);
    EXPECT_EQ(clipboard->text(), u"autre chose"_s);

    model->dropCodes();
    EXPECT_TRUE(model->codes().isEmpty());
}

TEST_F(SecurityModelTest, AnAnswerWithoutCodesShowsNoneAndNoError) {
    setUpFirstPasskey();
    makeModel();
    // A successful answer that lacks the codes. It must end the busy state and leave the list
    // empty.
    server.state().script("/api/auth/recovery-codes", devserver::Fault::json(R"({"ok":true})"));
    model->generateCodes();
    EXPECT_TRUE(model->busy());
    ASSERT_TRUE(waitFor([&] { return !model->busy(); }));
    EXPECT_TRUE(model->codes().isEmpty());
    // Looks at error toasts alone, so another kind of message would not fail the test.
    EXPECT_TRUE(std::none_of(errorToasts.begin(), errorToasts.end(), [](bool error) { return error; }));
}

} // namespace
} // namespace parlane::test
