#pragma once
// RelyingParty: which relying-party id the client lets a server name. A ceremony signs for the rpId
// the server sends; accepting any id would let a server obtain assertions for another site's
// passkeys. Only the configured host itself, or a registrable parent domain of it, is acceptable.
#include <QString>

namespace parlane::RelyingParty {

// True when `rpId` equals `serverHost` (case-insensitive), or is a parent domain of it at a label
// boundary that is not a public suffix ("example.com" for "chat.example.com", never "com" or
// "co.uk"). An IP address host accepts only itself.
bool isAcceptable(const QString& rpId, const QString& serverHost);

} // namespace parlane::RelyingParty
