/*
 * Gives the transport interface's virtual destructor its one out-of-line definition.
 */
#include "api/HTTPTransport.h"

namespace parlane {

HTTPTransport::~HTTPTransport() = default;

} // namespace parlane
