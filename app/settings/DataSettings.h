#pragma once
// DataSettings: the "Données" tab, over a DataSettingsModel. The server's counts (a progress
// indicator until they load, and again after a failed load) with the full export; the offline
// cache's counts with the button that empties it; and the deletion of all content, confirmed by typing
// the phrase in DataWipeDialog, optionally with the cost history. Counts reload each time the pane
// shows. No control is ever disabled: each press starts its own operation. Main thread only.
#include "settings/DataSettingsModel.h"
#include "settings/SettingsForm.h"

#include <QPointer>

class QFileDialog;
class QLabel;

namespace parlane {

class ActivityIndicator;
class DataWipeDialog;
class SettingsSection;
class SwitchButton;
class TextButton;

class DataSettings : public SettingsForm {
    Q_OBJECT

public:
    DataSettings(DataSettingsModel::Services services, QWidget* parent = nullptr);

    DataSettingsModel& model() const { return *m_model; }
    ActivityIndicator* summaryProgress() const { return m_progress; }
    // The value labels of the four count rows, in order.
    const QList<QLabel*>& summaryValues() const { return m_summaryValues; }
    // The "Contenu" row's value; its row is hidden without counts.
    QLabel* cacheContent() const { return m_cacheContent; }
    bool showsCacheContent() const;
    bool showsSummary() const;
    TextButton* exportButton() const { return m_export; }
    TextButton* clearButton() const { return m_clear; }
    TextButton* wipeButton() const { return m_wipe; }
    SwitchButton* usageSwitch() const { return m_usage; }
    // The save dialog of the last export and the open deletion dialog, if any.
    QFileDialog* saveDialog() const;
    DataWipeDialog* wipeDialog() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildServer();
    void buildCache();
    void buildDanger();
    void showSummary();
    void showCacheStats();
    void askWipe();

    DataSettingsModel* m_model;
    SettingsSection* m_serverSection = nullptr;
    QWidget* m_progressRow = nullptr;
    ActivityIndicator* m_progress = nullptr;
    QList<QWidget*> m_summaryRows;
    QList<QLabel*> m_summaryValues;
    SettingsSection* m_cacheSection = nullptr;
    QWidget* m_cacheRow = nullptr;
    QLabel* m_cacheContent = nullptr;
    TextButton* m_export = nullptr;
    TextButton* m_clear = nullptr;
    TextButton* m_wipe = nullptr;
    SwitchButton* m_usage = nullptr;
    QPointer<QFileDialog> m_saveDialog;
    QPointer<DataWipeDialog> m_wipeDialog;
};

} // namespace parlane
