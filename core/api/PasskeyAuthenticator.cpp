/*
 * Defines the virtual destructor out of line, giving the interface's vtable one home.
 */
#include "api/PasskeyAuthenticator.h"

namespace parlane {

PasskeyAuthenticator::~PasskeyAuthenticator() = default;

} // namespace parlane
