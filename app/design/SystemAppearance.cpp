/*
 * Mirrors two desktop settings read over D-Bus and signals when one of them changes. start()
 * subscribes and then asks for both values; the replies and the later change signals meet in
 * applySetting, which picks the setting, checks the value's type and emits only if it differs from
 * the stored one. A failed call leaves the stored value as it is.
 */
#include "design/SystemAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace parlane {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");

// The portal's Read answers a variant inside a variant; older ones one level less.
QVariant unwrap(QVariant value) {
    // At most four layers come off; a value nested deeper stays wrapped and then fails the type
    // checks of the callers.
    for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>() &&
                        value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

} // namespace

SystemAppearance::SystemAppearance(QObject* parent)
    : QObject(parent) {}

void SystemAppearance::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Subscribing before reading means that a change made between the two still arrives. The slot
    // is named by a string, so renaming onSettingChanged or changing its parameters breaks this at
    // run time, without a compile error.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(kAppearance, kColorScheme);
    read(kGnomeInterface, kEnableAnimations);
}

void SystemAppearance::read(const QString& settingNamespace, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << settingNamespace << key;
    // The watcher is a child of this object, so it goes with it if the reply is still outstanding.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, settingNamespace, key] {
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        if (!reply.isError()) { // no portal or no such setting: keep the default
            applySetting(settingNamespace, key, reply.value().variant());
        }
        // Deleted later because this code runs inside the watcher's own signal.
        watcher->deleteLater();
    });
}

void SystemAppearance::onSettingChanged(const QString& settingNamespace, const QString& key,
                                        const QDBusVariant& value) {
    applySetting(settingNamespace, key, value.variant());
}

void SystemAppearance::applySetting(const QString& settingNamespace, const QString& key,
                                    const QVariant& value) {
    if (settingNamespace == kAppearance && key == kColorScheme) {
        const std::optional<bool> dark = prefersDarkFromPortal(value);
        if (dark && *dark != m_prefersDark) {
            m_prefersDark = *dark;
            emit prefersDarkChanged();
        }
    } else if (settingNamespace == kGnomeInterface && key == kEnableAnimations) {
        const QVariant plain = unwrap(value);
        // A value that is not a bool is ignored rather than converted, so a string such as "false"
        // changes nothing.
        if (plain.metaType() == QMetaType::fromType<bool>() && plain.toBool() != m_animationsEnabled) {
            m_animationsEnabled = plain.toBool();
            emit animationsEnabledChanged();
        }
    }
}

std::optional<bool> SystemAppearance::prefersDarkFromPortal(const QVariant& value) {
    const QVariant plain = unwrap(value);
    const QMetaType type = plain.metaType();
    if (type != QMetaType::fromType<uint>() && type != QMetaType::fromType<int>()) {
        return std::nullopt;
    }
    // A number other than 1, even an unknown one, counts as light rather than as no answer.
    return plain.toUInt() == 1;
}

} // namespace parlane
