#include "shell/QSettingsStore.h"

#include "platform/PrivateFolder.h"
#include "shell/MemorySettingsStore.h"

#include <QFile>
#include <QFileInfo>

namespace parlane {

QSettingsStore::QSettingsStore(std::unique_ptr<QTemporaryDir> folder, std::unique_ptr<QSettings> settings)
    : m_folder(std::move(folder))
    , m_settings(std::move(settings)) {}

QSettingsStore::~QSettingsStore() {
    // Nothing of a throw-away store needs to reach its file; the folder goes right after.
    if (m_folder == nullptr) {
        m_settings->sync();
    }
}

namespace {

std::unique_ptr<QSettings> standardSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Parlane"),
                                       QStringLiteral("Parlane"));
}

} // namespace

QString QSettingsStore::standardFileName() {
    return standardSettings()->fileName();
}

std::shared_ptr<SettingsStore> QSettingsStore::standard() {
    auto settings = standardSettings();
    makePrivateFile(settings->fileName());
    return std::shared_ptr<SettingsStore>(new QSettingsStore(nullptr, std::move(settings)));
}

std::shared_ptr<SettingsStore> QSettingsStore::throwAway() {
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        return std::make_shared<MemorySettingsStore>();
    }
    auto settings = std::make_unique<QSettings>(folder->filePath(QStringLiteral("preferences.ini")),
                                                QSettings::IniFormat);
    return std::shared_ptr<SettingsStore>(new QSettingsStore(std::move(folder), std::move(settings)));
}

std::shared_ptr<QSettingsStore> QSettingsStore::atPath(const QString& path) {
    makePrivateFile(path);
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    return std::shared_ptr<QSettingsStore>(new QSettingsStore(nullptr, std::move(settings)));
}

QStringList QSettingsStore::keys() const {
    return m_settings->allKeys();
}

std::optional<QString> QSettingsStore::text(const QString& key) const {
    const QVariant value = m_settings->value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    // Our writes are always text; a value edited by hand into another form (a list, a
    // "@Variant(…)") reads as its text when it has one, else as an empty text.
    return value.toString();
}

// A value already stored is not written again: every write has QSettings rewrite the whole file, and
// flush it to disk, from the window's thread, and a turn stores its settings whether they changed or not.
void QSettingsStore::writeText(const QString& key, const QString& value) {
    if (text(key) != value) {
        m_settings->setValue(key, value);
    }
}

void QSettingsStore::removeKey(const QString& key) {
    if (m_settings->contains(key)) {
        m_settings->remove(key);
    }
}

} // namespace parlane
