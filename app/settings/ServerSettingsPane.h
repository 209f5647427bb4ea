#pragma once
// ServerSettingsPane: the settings window's "Mémoire et dépenses" tab over a ServerSettingsPaneModel.
// The memory switches, the spending limits (fields in fr_CA with up to two decimals that keep their
// last number when their text reads as none), the alert threshold (a slider of 10 to 100 % by fives
// that changes the threshold only when moved), today's and this month's spending when known, the
// server's integrations in key order, and "Enregistrer" (disabled until the first load). Loads each
// time it is shown; sends nothing while the session is not signed in. Main thread only.
#include "settings/SettingsForm.h"

class QLabel;
class QPushButton;

namespace parlane {

class AlertThresholdSlider;
class AppEnvironment;
class ServerSettingsPaneModel;
class SettingsSection;
class SpendingLimitField;
class SwitchButton;

class ServerSettingsPane : public SettingsForm {
    Q_OBJECT

public:
    static constexpr int fieldWidth = 80;
    static constexpr int sliderWidth = 180;
    static constexpr int valueWidth = 44;

    // The environment must outlive the tab.
    explicit ServerSettingsPane(AppEnvironment& environment, QWidget* parent = nullptr);

    ServerSettingsPaneModel& model() const { return *m_model; }
    SwitchButton* memorySwitch() const { return m_memory; }
    SwitchButton* autoExtractSwitch() const { return m_autoExtract; }
    SpendingLimitField* dailyField() const { return m_daily; }
    SpendingLimitField* monthlyField() const { return m_monthly; }
    AlertThresholdSlider* alertSlider() const { return m_alert; }
    // The "Dépensé" row's value; the row shows only with the spending.
    QLabel* spentLabel() const { return m_spent; }
    bool showsSpent() const;
    // The integration rows' labels and values, in order.
    QList<std::pair<QString, QString>> integrationRows() const;
    QPushButton* saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMemory();
    void buildSpending();
    void showValues();
    void showSpent();
    void showIntegrations();
    void save();

    AppEnvironment& m_environment;
    ServerSettingsPaneModel* m_model;
    SwitchButton* m_memory = nullptr;
    SwitchButton* m_autoExtract = nullptr;
    SpendingLimitField* m_daily = nullptr;
    SpendingLimitField* m_monthly = nullptr;
    AlertThresholdSlider* m_alert = nullptr;
    SettingsSection* m_spending = nullptr;
    QWidget* m_spentRow = nullptr;
    QLabel* m_spent = nullptr;
    SettingsSection* m_integrations = nullptr;
    QList<std::pair<QString, QString>> m_integrationRows;
    QPushButton* m_save = nullptr;
};

} // namespace parlane
