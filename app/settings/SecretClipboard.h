#pragma once
// SecretClipboard: puts a secret (recovery codes) on the clipboard as plain text marked for clipboard
// managers as one not to keep ("x-kde-passwordManagerHint: secret"), and clears the clipboard after
// a minute if it still holds that secret (only its hash is kept meanwhile). A new copy replaces the
// pending clearing. Main thread only; the clearing outlives the screen that copied.
#include <QByteArray>
#include <QString>

#include <chrono>

namespace parlane {

class Clock;

class SecretClipboard {
public:
    static constexpr std::chrono::seconds lifetime{60};
    static inline const QString hintFormat = QStringLiteral("x-kde-passwordManagerHint");
    static inline const QByteArray hintValue = QByteArrayLiteral("secret");

    static void copy(const QString& text, Clock& clock);
    // Whether a clearing is pending (tests).
    static bool isClearingPending();
};

} // namespace parlane
