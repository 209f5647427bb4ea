#pragma once
// MemorySettingsStore: a settings store that lives only in memory; the fallback of a throw-away
// store when no temporary file can be made.
#include "shell/SettingsStore.h"

#include <QMap>

namespace parlane {

class MemorySettingsStore final : public SettingsStore {
    Q_OBJECT

public:
    using SettingsStore::SettingsStore;

    QStringList keys() const override { return m_values.keys(); }
    std::optional<QString> text(const QString& key) const override;

protected:
    void writeText(const QString& key, const QString& value) override { m_values.insert(key, value); }
    void removeKey(const QString& key) override { m_values.remove(key); }

private:
    QMap<QString, QString> m_values;
};

} // namespace parlane
