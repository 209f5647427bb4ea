// A typed answer read away from the main thread (APIClient::requestInBackground, which a conversation's
// detail goes through): decoded on a worker, delivered on the main thread from the event loop, and
// dropped when the call is aborted while it is being decoded.
#include "DevServerFixture.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>

using namespace parlane;
using namespace parlane::test;

namespace {

// A decoded answer that records the thread that decoded it, and can be held inside its decoding.
struct DecodeProbe {
    static inline std::atomic<QThread*> decodedOn{nullptr};
    static inline QSemaphore* gate = nullptr;

    static Result<DecodeProbe> decode(const JSONValue&) {
        decodedOn = QThread::currentThread();
        if (gate != nullptr) {
            gate->acquire();
        }
        return DecodeProbe{};
    }
};

class BackgroundDecode : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
    }
    void TearDown() override {
        DecodeProbe::gate = nullptr;
        DecodeProbe::decodedOn = nullptr;
        DevServerFixture::TearDown();
    }
    Call probe(std::function<void(Result<DecodeProbe, APIError>)> done) {
        return client->requestInBackground<DecodeProbe>({HTTPMethod::Get, QStringLiteral("/api/health")},
                                                        std::nullopt, &context, std::move(done));
    }
};

TEST_F(BackgroundDecode, DecodesOnAWorkerAndDeliversOnTheMainThread) {
    QThread* deliveredOn = nullptr;
    bool delivered = false;
    bool returned = false;
    probe([&](Result<DecodeProbe, APIError> answer) {
        EXPECT_TRUE(answer.ok());
        EXPECT_TRUE(returned); // never inside the starting call
        deliveredOn = QThread::currentThread();
        delivered = true;
    });
    returned = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered; }, patience(20'000)));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    ASSERT_NE(DecodeProbe::decodedOn.load(), nullptr);
    EXPECT_NE(DecodeProbe::decodedOn.load(), QThread::currentThread());
}

TEST_F(BackgroundDecode, ACallAbortedWhileItsAnswerIsDecodedDeliversNothing) {
    QSemaphore gate;
    DecodeProbe::gate = &gate;
    bool delivered = false;
    Call call = probe([&](Result<DecodeProbe, APIError>) { delivered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return DecodeProbe::decodedOn.load() != nullptr; }, patience(20'000)));
    call.abort();
    gate.release();
    // The worker has posted its result, and a later call has come back: the aborted one never did.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20'000));
    DecodeProbe::gate = nullptr;
    bool later = false;
    probe([&](Result<DecodeProbe, APIError>) { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, patience(20'000)));
    EXPECT_FALSE(delivered);
}

} // namespace
