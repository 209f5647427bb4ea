/*
 * Gives the message of whichever error type the variant currently holds.
 */
#include "api/AuthError.h"

namespace parlane {

QString authErrorMessage(const AuthError& error) {
    return std::visit([](const auto& e) { return e.message; }, error);
}

} // namespace parlane
