/*
 * Looks a key up once; a stored empty text is still returned, unlike an absent key.
 */
#include "shell/MemorySettingsStore.h"

namespace parlane {

std::optional<QString> MemorySettingsStore::text(const QString& key) const {
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd()) {
        return std::nullopt;
    }
    return found.value();
}

} // namespace parlane
