/*
 * Builds the general settings pane and ties its controls to Preferences in both directions. A
 * control writes its preference when the owner moves it, and the change signals lead back to
 * showPreferences, which sets every control from the stored values. The notification switch takes
 * a longer path: turning it on first asks whether the desktop has a notification service, and the
 * answer decides what is stored. What the desktop offers is read once, when the pane is built.
 */
#include "settings/GeneralSettings.h"

#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/SegmentedControl.h"
#include "design/SwitchButton.h"
#include "design/TokenLabel.h"
#include "services/AppEnvironment.h"
#include "settings/AppBuildInfo.h"
#include "settings/SettingsSection.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QSystemTrayIcon>

#include <cmath>

namespace parlane {

namespace {

// The switch has no default label, so a compiler that checks enum switches can point out a mode
// added later. The final return covers a value outside the enum.
QString appearanceLabel(AppearanceMode mode) {
    switch (mode) {
    case AppearanceMode::system:
        return QStringLiteral("Système");
    case AppearanceMode::light:
        return QStringLiteral("Clair");
    case AppearanceMode::dark:
        return QStringLiteral("Sombre");
    }
    return {};
}

// A switch standing alone at the right end of its row (the row's label names it).
SwitchButton* rowSwitch(const QString& objectName) {
    auto* button = new SwitchButton(QString());
    button->setObjectName(objectName);
    return button;
}

QLabel* generalSettingsValueLabel(const QString& text, const QString& objectName) {
    auto* label = new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::body));
    label->setObjectName(objectName);
    label->setPlainText(text);
    label->setSelectable(true);
    return label;
}

} // namespace

GeneralSettings::Desktop GeneralSettings::Desktop::current() {
    Desktop desktop;
    desktop.hasTray = QSystemTrayIcon::isSystemTrayAvailable();
#if QT_CONFIG(xcb)
    // The native interface is null when the application does not run on X11, for example under
    // Wayland, and the global key is then reported as missing. A build of Qt without xcb leaves
    // the field at its initial value.
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    desktop.hasGlobalKey = x11 != nullptr && x11->connection() != nullptr;
#endif
    desktop.checkNotifications = NotificationServiceCheck::onSessionBus();
    return desktop;
}

// Probes the real desktop; the other constructor takes the answers from its caller, so a pane can
// be built for any combination of them.
GeneralSettings::GeneralSettings(AppEnvironment& environment, QWidget* parent)
    : GeneralSettings(environment, Desktop::current(), parent) {}

GeneralSettings::GeneralSettings(AppEnvironment& environment, Desktop desktop, QWidget* parent)
    : SettingsForm(parent)
    , m_environment(environment)
    , m_desktop(std::move(desktop)) {
    setObjectName(QStringLiteral("settings-general"));
    // The controls must exist before showPreferences, which uses them without null checks.
    buildAppearance();
    buildDesktop();
    buildAbout();
    showPreferences();

    Preferences& preferences = environment.preferences();
    // One list can hold these signals because they share a type; a signal with parameters would
    // need its own connect. Any change refreshes all the controls, so a new preference on this
    // pane needs its signal added here and its control set in showPreferences.
    for (auto changed : {&Preferences::appearanceChanged, &Preferences::textScaleChanged,
                         &Preferences::showReasoningChanged, &Preferences::showMenuBarIconChanged,
                         &Preferences::quickChatHotKeyChanged, &Preferences::notifyOnCompletionChanged}) {
        connect(&preferences, changed, this, &GeneralSettings::showPreferences);
    }
}

QString GeneralSettings::percentText(double scale) {
    // Whole percent, rounded down: the small allowance keeps 1.15 (stored as 1.149999999…) at 115
    // while a true 1.149999 still reads 114.
    const double percent = std::floor(scale * 100 + 1e-9);
    return QString::number(qint64(percent)) + QStringLiteral(" %");
}

QString GeneralSettings::versionText(const QString& version, const QString& build) {
    const auto shown = [](const QString& text) { return text.isEmpty() ? QStringLiteral("?") : text; };
    return shown(version) + QStringLiteral(" (") + shown(build) + QStringLiteral(")");
}

std::optional<QUrl> GeneralSettings::updateFeedURL(const QString& configured) {
    if (configured.isEmpty()) {
        return std::nullopt;
    }
    // Strict parsing rejects malformed text instead of repairing it. A host and path without a
    // scheme can still parse as a relative URL, hence the separate scheme test; both cases count
    // as no feed.
    const QUrl url(configured, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QString GeneralSettings::updatesLabel(const std::optional<QUrl>& feed, const QString& releasesHost) {
    if (feed) {
        return QStringLiteral("Automatiques");
    }
    return QStringLiteral("Manuelles (nouvelle version sur ") + releasesHost + QStringLiteral(")");
}

void GeneralSettings::buildAppearance() {
    SettingsSection* section = addSection(QStringLiteral("Apparence"));
    Preferences& preferences = m_environment.preferences();

    m_theme = new SegmentedControl(QStringLiteral("Thème"));
    m_theme->setObjectName(QStringLiteral("settings-theme"));
    // Segments are added in the order of allAppearanceModes, because the handler below turns an
    // index back into a mode through the same list.
    for (AppearanceMode mode : allAppearanceModes()) {
        m_theme->addSegment(rawValue(mode), appearanceLabel(mode));
    }
    connect(m_theme, &SegmentedControl::currentIndexChanged, this, [this, &preferences](int index) {
        // An index outside the list, such as -1 for no selection, writes nothing.
        if (index >= 0 && index < allAppearanceModes().size()) {
            preferences.setAppearance(allAppearanceModes().at(index));
        }
    });
    section->addRow(QStringLiteral("Thème"), m_theme);

    auto* sizeRow = new QWidget;
    auto* line = new QHBoxLayout(sizeRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_textSize = new QSlider(Qt::Horizontal);
    m_textSize->setObjectName(QStringLiteral("settings-text-size"));
    // The slider counts steps, not percent: with a step of 5, a scale of 1.15 would sit at
    // position 23. The bounds are rounded before the conversion to int because a product such as
    // 1.15 * 100 can land just under 115 and would be cut to 114. The division by the step drops
    // any remainder, so the bounds should be multiples of it.
    m_textSize->setRange(int(std::lround(Preferences::minTextScale * 100)) / scaleStepPercent,
                         int(std::lround(Preferences::maxTextScale * 100)) / scaleStepPercent);
    m_textSize->setSingleStep(1);
    // Page keys and clicks in the groove move one step too, in place of Qt's default page of 10.
    m_textSize->setPageStep(1);
    m_textSize->setFixedWidth(sliderWidth);
    m_textSize->setAccessibleName(QStringLiteral("Taille du texte"));
    // Each step is written at once, while dragging too.
    connect(m_textSize, &QSlider::valueChanged, this,
            [&preferences](int steps) { preferences.setTextScale(steps * scaleStepPercent / 100.0); });
    m_textSizeFigure = new FigureLabel(DesignTokens::font(FontRole::body), ColorRole::text);
    m_textSizeFigure->setObjectName(QStringLiteral("settings-text-size-figure"));
    m_textSizeFigure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textSizeFigure->setFixedWidth(figureWidth);
    line->addWidget(m_textSize, 0, Qt::AlignVCenter);
    line->addWidget(m_textSizeFigure, 0, Qt::AlignVCenter);
    section->addRow(QStringLiteral("Taille du texte"), sizeRow);

    m_reasoning = rowSwitch(QStringLiteral("settings-reasoning"));
    // Connected to clicked because showPreferences sets this switch without a signal blocker and
    // counts on that not coming back as a write. The other switches follow the same pattern.
    connect(m_reasoning, &SwitchButton::clicked, this,
            [&preferences](bool on) { preferences.setShowReasoning(on); });
    section->addRow(QStringLiteral("Afficher le raisonnement des modèles"), m_reasoning);
}

void GeneralSettings::buildDesktop() {
    SettingsSection* section = addSection(QStringLiteral("Intégration au bureau"));
    Preferences& preferences = m_environment.preferences();

    m_tray = rowSwitch(QStringLiteral("settings-tray"));
    connect(m_tray, &SwitchButton::clicked, this,
            [&preferences](bool on) { preferences.setShowMenuBarIcon(on); });
    QWidget* trayRow = section->addRow(QStringLiteral("Icône dans la zone de notification"), m_tray);
    // Only the control is disabled. The stored preference is neither changed nor hidden:
    // showPreferences still shows it on the greyed switch.
    if (!m_desktop.hasTray) {
        m_tray->setEnabled(false);
        trayRow->setToolTip(QStringLiteral("Ce bureau n'a pas de zone de notification."));
    }

    m_hotKey = rowSwitch(QStringLiteral("settings-hot-key"));
    connect(m_hotKey, &SwitchButton::clicked, this,
            [&preferences](bool on) { preferences.setQuickChatHotKey(on); });
    QWidget* keyRow =
        section->addRow(QStringLiteral("Raccourci global Ctrl+Alt+Espace pour le chat rapide"), m_hotKey);
    if (!m_desktop.hasGlobalKey) {
        m_hotKey->setEnabled(false);
        keyRow->setToolTip(
            QStringLiteral("Sans X11, associe la commande « parlane --quick-chat » à un raccourci "
                           "dans les réglages de ton bureau."));
    }

    m_notifications = rowSwitch(QStringLiteral("settings-notifications"));
    // Unlike the other switches, this one does not write straight to Preferences, since turning it
    // on depends on a check that answers later.
    connect(m_notifications, &SwitchButton::clicked, this, &GeneralSettings::notificationsToggled);
    section->addRow(QStringLiteral("Notification quand une réponse se termine en arrière-plan"),
                    m_notifications);
}

void GeneralSettings::buildAbout() {
    SettingsSection* section = addSection(QStringLiteral("À propos"));
    // These three values are read once, here; showPreferences does not touch them.
    m_version = generalSettingsValueLabel(versionText(AppBuildInfo::version(), AppBuildInfo::buildNumber()),
                                          QStringLiteral("settings-version"));
    section->addRow(QStringLiteral("Version"), m_version);
    m_server = generalSettingsValueLabel(m_environment.server().host(), QStringLiteral("settings-server"));
    section->addRow(QStringLiteral("Serveur"), m_server);
    m_updates = generalSettingsValueLabel(
        updatesLabel(updateFeedURL(AppBuildInfo::updateFeedURL()), AppBuildInfo::releasesHost()),
        QStringLiteral("settings-updates"));
    section->addRow(QStringLiteral("Mises à jour"), m_updates);
}

void GeneralSettings::showPreferences() {
    const Preferences& preferences = m_environment.preferences();
    {
        // Without the blocker, setting the control would emit its change signal and write to
        // Preferences while they are only being shown. Each blocker has its own braces so that
        // signals flow again right after the call.
        const QSignalBlocker quiet(m_theme);
        m_theme->setCurrentKey(rawValue(preferences.appearance()));
    }
    {
        const QSignalBlocker quiet(m_textSize);
        // Rounds to the nearest step. With a step of 5, a stored 1.17 gives 23.4 and so position
        // 23; were the signal not blocked, 1.15 would be written over it. The figure beside the
        // slider is taken from the stored value and still reads 117 %.
        m_textSize->setValue(int(std::lround(preferences.textScale() * 100 / scaleStepPercent)));
    }
    m_textSizeFigure->setText(percentText(preferences.textScale()));
    m_reasoning->setChecked(preferences.showReasoning());
    m_tray->setChecked(preferences.showMenuBarIcon());
    m_hotKey->setChecked(preferences.quickChatHotKey());
    // While a check runs the switch stays on, as the owner left it.
    m_notifications->setChecked(m_checking || preferences.notifyOnCompletion());
}

void GeneralSettings::notificationsToggled(bool on) {
    // Each move of the switch takes a new number, turning it off included. On then off gives 1
    // then 2, so the late answer to check 1 no longer matches and cannot turn notifications back
    // on.
    const quint64 ticket = ++m_ticket;
    if (!on) {
        m_checking = false;
        m_environment.preferences().setNotifyOnCompletion(false);
        showPreferences();
        return;
    }
    // Set before showPreferences, which would otherwise put the switch back to the stored value,
    // still off, while the check runs.
    m_checking = true;
    showPreferences();
    // A desktop without a way to check is treated like one whose check found no service: the
    // preference is stored as off and the message shown.
    if (!m_desktop.checkNotifications) {
        notificationsAnswered(ticket, false);
        return;
    }
    m_desktop.checkNotifications(this, [self = QPointer<GeneralSettings>(this), ticket](bool available) {
        if (self) {
            self->notificationsAnswered(ticket, available);
        }
    });
}

void GeneralSettings::notificationsAnswered(quint64 ticket, bool available) {
    if (ticket != m_ticket) {
        return; // the switch moved again since this check was asked
    }
    // Cleared before the preference is written, because that write can call showPreferences
    // through the change signal, and the switch must then follow the stored value.
    m_checking = false;
    m_environment.preferences().setNotifyOnCompletion(available);
    // Called directly as well: when the preference was off and stays off, nothing stored has
    // changed, yet the switch still stands on from the check and has to go back.
    showPreferences();
    // Success needs no message, as the switch simply stays on.
    if (!available) {
        m_environment.toasts().show(QStringLiteral("Aucun service de notifications sur ce bureau."), true);
    }
}

} // namespace parlane
