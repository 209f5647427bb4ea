#pragma once
// A microphone for tests: starts or refuses as told, and hands over the bytes it was given.
#include "chat/AudioCapture.h"

#include <memory>

namespace parlane::test {

struct FakeMicrophone {
    bool available = true;
    // The samples the next recording hands over.
    QByteArray samples = QByteArray(32000, '\x01');
    int started = 0;
    int stopped = 0;

    AudioCaptureFactory factory() {
        return [this]() -> std::unique_ptr<AudioCapture> { return std::make_unique<Capture>(*this); };
    }

private:
    class Capture final : public AudioCapture {
    public:
        explicit Capture(FakeMicrophone& microphone)
            : m_microphone(microphone) {}
        bool start() override {
            if (!m_microphone.available) {
                return false;
            }
            ++m_microphone.started;
            return true;
        }
        QByteArray stop() override {
            ++m_microphone.stopped;
            return m_microphone.samples;
        }

    private:
        FakeMicrophone& m_microphone;
    };
};

} // namespace parlane::test
