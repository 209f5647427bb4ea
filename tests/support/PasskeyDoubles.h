#pragma once
// Test doubles for the Linux authenticator: a passkey-code prompt and a security-key prompt that
// answer from a script (asynchronously, like a dialog), and a Fido2Device that answers from a script.
#include "auth/Fido2Device.h"
#include "auth/PasskeyPrompts.h"

#include <QTimer>

#include <deque>
#include <mutex>

namespace parlane::test {

class ScriptedCodePrompt final : public PasskeyCodePrompt {
public:
    // Each question takes the next answer; absent = cancelled. Without answers, the question waits.
    std::deque<std::optional<QByteArray>> answers;
    QList<Purpose> purposes;
    QStringList notices;
    Answer waiting;

    void askCode(Purpose purpose, const QString& notice, Answer answer) override {
        purposes.append(purpose);
        notices.append(notice);
        if (answers.empty()) {
            waiting = std::move(answer);
            return;
        }
        std::optional<QByteArray> code = answers.front();
        answers.pop_front();
        QTimer::singleShot(0, [answer = std::move(answer), code] { answer(code); });
    }
};

class ScriptedKeyPrompt final : public SecurityKeyPrompt {
public:
    std::deque<std::optional<QByteArray>> pins;
    QStringList pinNotices;
    int touches = 0;
    int hides = 0;

    void showTouch(std::function<void()>) override { ++touches; }
    void hideTouch() override { ++hides; }
    void askPin(const QString& notice, Answer answer) override {
        pinNotices.append(notice);
        std::optional<QByteArray> pin = pins.empty() ? std::nullopt : pins.front();
        if (!pins.empty()) {
            pins.pop_front();
        }
        QTimer::singleShot(0, [answer = std::move(answer), pin] { answer(pin); });
    }
};

class ScriptedFido2Device final : public Fido2Device {
public:
    struct Call {
        QString rpId;
        QByteArray clientDataHash;
        std::optional<QByteArray> pin;
    };
    // One outcome per call, in order; called on a worker thread.
    std::deque<Result<Assertion, Failure>> outcomes;

    Result<Assertion, Failure> getAssertion(const QString& rpId, const QByteArray& clientDataHash,
                                            const QList<QByteArray>&,
                                            const std::optional<QByteArray>& pin) override {
        std::lock_guard locker(m_lock);
        m_calls.push_back({rpId, clientDataHash, pin});
        if (outcomes.empty()) {
            return Failure::NoDevice;
        }
        Result<Assertion, Failure> next = outcomes.front();
        outcomes.pop_front();
        return next;
    }
    void cancel() override {}
    std::vector<Call> calls() {
        std::lock_guard locker(m_lock);
        return m_calls;
    }

private:
    std::mutex m_lock;
    std::vector<Call> m_calls;
};

} // namespace parlane::test
