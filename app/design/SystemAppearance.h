#pragma once
// What the desktop says about appearance and motion, read from the freedesktop settings portal and
// followed as it changes: the colour-scheme preference and GNOME's animations switch. Without a
// session bus or a portal it keeps its defaults: light, animations on.
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace parlane {

class SystemAppearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool prefersDark READ prefersDark NOTIFY prefersDarkChanged)
    Q_PROPERTY(bool animationsEnabled READ animationsEnabled NOTIFY animationsEnabledChanged)

public:
    explicit SystemAppearance(QObject* parent = nullptr);

    // Asks the portal for the current values (without blocking) and subscribes to its changes.
    void start();

    bool prefersDark() const { return m_prefersDark; }
    bool animationsEnabled() const { return m_animationsEnabled; }

    // Takes one setting as the portal reports it; other settings are ignored.
    void applySetting(const QString& settingNamespace, const QString& key, const QVariant& value);

    // The portal's "color-scheme": 1 prefers dark, 0 (no preference) and 2 prefer light. A value of
    // another type gives nothing. The portal may wrap the value in variants; they are unwrapped.
    static std::optional<bool> prefersDarkFromPortal(const QVariant& value);

signals:
    void prefersDarkChanged();
    void animationsEnabledChanged();

private slots:
    void onSettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& settingNamespace, const QString& key);

    bool m_prefersDark = false;
    bool m_animationsEnabled = true;
};

} // namespace parlane
