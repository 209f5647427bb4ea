/*
 * Holds the running mark shared by ceremonies of every result type, as a function-local static
 * returned by reference for reading and writing, and writes the failure log line.
 */
#include "auth/PasskeyCeremony.h"

#include <QDebug>

namespace parlane {

bool& passkeyCeremonyRunning() {
    static bool running = false;
    return running;
}

void logPasskeyFailure(const PasskeyError& error) {
    // noquote() keeps qWarning from putting the whole line in quotes and escaping it.
    qWarning().noquote() << QStringLiteral("Parlane passkey error: domain=%1 code=%2 reason=%3")
                                .arg(QStringLiteral("PasskeyError"), QString::number(int(error.code)),
                                     error.message);
}

} // namespace parlane
