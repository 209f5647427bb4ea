#include "streaming/GenerationEngine.h"

#include "api/Base64URL.h"
#include "streaming/GenerationTurn.h"

#include <QRandomGenerator>

#include <array>

namespace parlane {

GenerationEngine::GenerationEngine(APIClient& api, Timing timing, OnlineTest isOnline, Clock& clock,
                                   Jitter jitter)
    : m_api(api)
    , m_timing(timing)
    , m_isOnline(std::move(isOnline))
    , m_clock(clock)
    , m_jitter(std::move(jitter)) {
    Q_ASSERT(m_timing.postAttempts >= 0);
    if (!m_isOnline) {
        m_isOnline = [] { return true; };
    }
    if (!m_jitter) {
        m_jitter = [] { return int(QRandomGenerator::system()->bounded(maxJitterMs + 1)); };
    }
}

QString GenerationEngine::requestId() {
    // The system generator cannot fail silently: a broken source would give every turn the same id,
    // and the server would then answer later turns as already sent.
    std::array<quint32, 5> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return base64URLEncode(QByteArrayView(reinterpret_cast<const char*>(words.data()), 18));
}

GenerationTurn* GenerationEngine::start(TurnEndpoint endpoint, JSONValue::Object payload,
                                        const QString& requestId, QObject* parent) const {
    payload.insert(QStringLiteral("clientRequestId"), requestId);
    auto* turn = new GenerationTurn(*this, parent);
    turn->m_mode = GenerationTurn::Mode::Post;
    turn->m_endpoint = endpoint;
    // A payload holding a non-finite number is never sent as a guess (such as the text "null").
    turn->m_body = JSONValue(std::move(payload)).encodedData().toOptional();
    QMetaObject::invokeMethod(turn, &GenerationTurn::beginPost, Qt::QueuedConnection);
    return turn;
}

GenerationTurn* GenerationEngine::follow(const QString& runId, qint64 after, QObject* parent) const {
    auto* turn = new GenerationTurn(*this, parent);
    turn->m_mode = GenerationTurn::Mode::Reattach;
    turn->m_runId = runId;
    turn->m_last = after;
    QMetaObject::invokeMethod(turn, &GenerationTurn::beginReattach, Qt::QueuedConnection);
    return turn;
}

} // namespace parlane
