#pragma once
// The questions the Linux authenticator asks the owner, behind interfaces so the ceremonies run in
// tests without a display. Answers arrive later (never inside the asking call) through `answer`;
// an absent answer means the owner cancelled. Codes and PINs travel in a QByteArray the receiver
// wipes after use; implementations must not log, cache or copy them.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

class PasskeyCodePrompt {
public:
    enum class Purpose {
        Create, // a new passkey: the owner chooses the code (asked twice by the dialog)
        Unlock, // a ceremony with an existing passkey
    };
    using Answer = std::function<void(std::optional<QByteArray> code)>;

    virtual ~PasskeyCodePrompt();
    // `notice` is a French text to show above the field (a wrong code, a delay), or empty.
    virtual void askCode(Purpose purpose, const QString& notice, Answer answer) = 0;
};

class SecurityKeyPrompt {
public:
    using Answer = std::function<void(std::optional<QByteArray> pin)>;
    virtual ~SecurityKeyPrompt();
    // Shows "touch your key" until hideTouch(); `cancel` runs when the owner cancels.
    virtual void showTouch(std::function<void()> cancel) = 0;
    virtual void hideTouch() = 0;
    virtual void askPin(const QString& notice, Answer answer) = 0;
};

} // namespace parlane
