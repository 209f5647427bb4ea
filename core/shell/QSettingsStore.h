#pragma once
// QSettingsStore: the settings store kept in a QSettings INI file. `standard()` is the owner's own
// file; `throwAway()` is a file inside a private temporary folder that disappears with the store,
// for in-memory and test runs, which must never read or change the owner's settings.
#include "shell/SettingsStore.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace parlane {

class QSettingsStore final : public SettingsStore {
    Q_OBJECT

public:
    // The owner's settings: "Parlane/Parlane.ini" in the user's configuration folder.
    static std::shared_ptr<SettingsStore> standard();
    static QString standardFileName();
    // A fresh, empty store in a temporary folder removed when the store is destroyed. When no
    // temporary folder can be made, a store held in memory takes its place (never the owner's file).
    static std::shared_ptr<SettingsStore> throwAway();
    // A store over the INI file at `path` (tests reopen a file through it).
    static std::shared_ptr<QSettingsStore> atPath(const QString& path);

    ~QSettingsStore() override;

    QStringList keys() const override;
    std::optional<QString> text(const QString& key) const override;
    // The file behind the store.
    QString fileName() const { return m_settings->fileName(); }
    // Writes pending changes to the file now (QSettings otherwise writes them from the event loop).
    void sync() { m_settings->sync(); }

protected:
    void writeText(const QString& key, const QString& value) override;
    void removeKey(const QString& key) override;

private:
    QSettingsStore(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<QSettings> settings);

    // Declared first so that it is destroyed last, after the settings have let go of their file.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace parlane
