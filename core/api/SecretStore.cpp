#include "api/SecretStore.h"

namespace parlane {

SecretStore::~SecretStore() = default;

} // namespace parlane
