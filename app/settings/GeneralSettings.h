#pragma once
// GeneralSettings: the "Général" tab. Appearance, text size and reasoning, the desktop integration
// (tray icon, global quick-chat key, completion notifications) and what the application is and which
// server it talks to. Every control edits a property of Preferences, written at once; nothing goes
// to the server, so the pane works in every session phase. Main thread only.
//
// Notifications: switching them off stores false at once; switching them on stores nothing until the
// desktop's notification service has answered, then stores whether it did (with the error toast
// "Aucun service de notifications sur ce bureau." when not). The switch shows on meanwhile, and an
// answer that arrives after the switch was moved again is ignored.
#include "settings/NotificationServiceCheck.h"
#include "settings/SettingsForm.h"

#include <QUrl>

#include <optional>

class QLabel;
class QSlider;

namespace parlane {

class AppEnvironment;
class FigureLabel;
class SegmentedControl;
class SwitchButton;

class GeneralSettings : public SettingsForm {
    Q_OBJECT

public:
    // What the desktop offers; the application reads it from the running session.
    struct Desktop {
        bool hasTray = false;
        bool hasGlobalKey = false;
        NotificationServiceCheck::Check checkNotifications;

        static Desktop current();
    };

    static constexpr int sliderWidth = 220;
    static constexpr int figureWidth = 48;
    // The slider moves by 5 % from 85 % to 150 %.
    static constexpr int scaleStepPercent = 5;

    explicit GeneralSettings(AppEnvironment& environment, QWidget* parent = nullptr);
    GeneralSettings(AppEnvironment& environment, Desktop desktop, QWidget* parent = nullptr);

    // The text scale as a whole percentage followed by " %": 1.15 gives "115 %", 1.149999 "114 %".
    static QString percentText(double scale);
    // "<version> (<build>)", each "?" when empty.
    static QString versionText(const QString& version, const QString& build);
    // The configured feed's address; none when empty or not a valid URL.
    static std::optional<QUrl> updateFeedURL(const QString& configured);
    // "Automatiques" with a feed, else "Manuelles (nouvelle version sur <host>)".
    static QString updatesLabel(const std::optional<QUrl>& feed, const QString& releasesHost);

    SegmentedControl* themeControl() const { return m_theme; }
    QSlider* textSizeSlider() const { return m_textSize; }
    FigureLabel* textSizeFigure() const { return m_textSizeFigure; }
    SwitchButton* reasoningSwitch() const { return m_reasoning; }
    SwitchButton* traySwitch() const { return m_tray; }
    SwitchButton* hotKeySwitch() const { return m_hotKey; }
    SwitchButton* notificationsSwitch() const { return m_notifications; }
    QLabel* versionLabel() const { return m_version; }
    QLabel* serverLabel() const { return m_server; }
    QLabel* updatesText() const { return m_updates; }
    // A notification check is under way and still counts.
    bool isCheckingNotifications() const { return m_checking; }

private:
    void buildAppearance();
    void buildDesktop();
    void buildAbout();
    void showPreferences();
    void notificationsToggled(bool on);
    void notificationsAnswered(quint64 ticket, bool available);

    AppEnvironment& m_environment;
    Desktop m_desktop;
    SegmentedControl* m_theme = nullptr;
    QSlider* m_textSize = nullptr;
    FigureLabel* m_textSizeFigure = nullptr;
    SwitchButton* m_reasoning = nullptr;
    SwitchButton* m_tray = nullptr;
    SwitchButton* m_hotKey = nullptr;
    SwitchButton* m_notifications = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_server = nullptr;
    QLabel* m_updates = nullptr;
    // Each move of the notification switch takes a new ticket; only the latest check's answer counts.
    quint64 m_ticket = 0;
    bool m_checking = false;
};

} // namespace parlane
