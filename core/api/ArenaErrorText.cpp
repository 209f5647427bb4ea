/*
 * Chooses the text shown for a failed call; httpStatus counts for the Server kind alone.
 */
#include "api/ArenaErrorText.h"

namespace parlane {

QString arenaErrorText(const APIError& error) {
    const bool budget = (error.kind == APIError::Kind::Server && error.httpStatus == 402) ||
                        error.code == QStringLiteral("budget");
    return budget ? QStringLiteral("Budget atteint — ") + error.message : error.message;
}

} // namespace parlane
