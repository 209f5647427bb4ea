#pragma once
// arenaErrorText: the text the Arena and deep research show for a failed call. A spending refusal
// (status 402, or any answer with the code "budget") reads "Budget atteint — " followed by the
// server's message; any other error shows its own message.
#include "api/APIError.h"

#include <QString>

namespace parlane {

QString arenaErrorText(const APIError& error);

} // namespace parlane
