/*
 * Defines the interface's virtual destructor out of line, once for all implementations.
 */
#include "auth/Fido2Device.h"

namespace parlane {

Fido2Device::~Fido2Device() = default;

} // namespace parlane
