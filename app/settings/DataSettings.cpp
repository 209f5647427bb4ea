/*
 * Lays out the three sections of a settings pane and keeps them in step with the model it owns.
 * Showing the pane asks the model to reload; the model's two change signals then lead to
 * showSummary and showCacheStats, which fill the value labels and show or hide their rows. The
 * buttons go the other way, into the model, whose work can finish after the pane is gone, so the
 * export and deletion callbacks hold guarded pointers.
 */
#include "settings/DataSettings.h"

#include "chat/SaveData.h"
#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/PlainText.h"
#include "design/SwitchButton.h"
#include "design/TextButton.h"
#include "design/ToastCenter.h"
#include "design/TokenLabel.h"
#include "settings/DataWipeDialog.h"
#include "settings/SettingsSection.h"

#include <QFileDialog>
#include <QLabel>

namespace parlane {

namespace {

QLabel* valueLabel() {
    auto* label = new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::body));
    label->setSelectable(true);
    return label;
}

// Strong focus lets the button be reached with Tab as well as by a click.
TextButton* dataSettingsActionButton(const QString& title, ColorRole color, const QString& objectName) {
    auto* button = new TextButton(title, DesignTokens::font(FontRole::body), color);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

DataSettings::DataSettings(DataSettingsModel::Services services, QWidget* parent)
    : SettingsForm(parent)
    , m_model(new DataSettingsModel(services, this)) {
    setObjectName(QStringLiteral("settings-data"));
    // The builders come first because showSummary and showCacheStats use the widgets they create.
    // Both are then called by hand: the model starts without counts and emits nothing for that
    // state, so this is what leaves the progress row shown and the cache row hidden at first.
    buildServer();
    buildCache();
    buildDanger();
    showSummary();
    showCacheStats();
    connect(m_model, &DataSettingsModel::summaryChanged, this, &DataSettings::showSummary);
    connect(m_model, &DataSettingsModel::cacheStatsChanged, this, &DataSettings::showCacheStats);
}

// isHidden() tells whether the row itself was hidden, not whether its window is on screen, so the
// answer also holds before the pane is first shown.
bool DataSettings::showsCacheContent() const {
    return !m_cacheRow->isHidden();
}

bool DataSettings::showsSummary() const {
    return m_progressRow->isHidden();
}

QFileDialog* DataSettings::saveDialog() const {
    return m_saveDialog;
}

DataWipeDialog* DataSettings::wipeDialog() const {
    return m_wipeDialog;
}

// Qt can also send a show event when a minimised window is restored, so reloads may come close
// together; the model's numbering lets them overlap.
void DataSettings::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    m_model->reload();
}

void DataSettings::buildServer() {
    m_serverSection = addSection(QStringLiteral("Sur le serveur"));
    m_progress = new ActivityIndicator(16);
    m_progress->setObjectName(QStringLiteral("settings-data-progress"));
    m_progressRow = m_serverSection->addWidget(m_progress);
    // The labels stand; the values come with the counts.
    for (const auto& [label, value] : DataSettingsModel::summaryRows(OwnerSummary{})) {
        // Rows and labels are appended in the order of summaryRows, because showSummary later
        // pairs them with fresh values by index alone.
        QLabel* shown = valueLabel();
        m_summaryValues.append(shown);
        m_summaryRows.append(m_serverSection->addRow(label, shown));
    }
    m_export = dataSettingsActionButton(QStringLiteral("Exporter toutes mes données (JSON)…"),
                                        ColorRole::accent, QStringLiteral("settings-data-export"));
    connect(m_export, &TextButton::clicked, this, [this] {
        // The download may end after the pane and its model are destroyed. The toast centre is
        // therefore fetched now, by pointer, instead of through m_model in the callback.
        QPointer<DataSettings> self(this);
        ToastCenter* toasts = &m_model->services().toasts;
        m_model->exportAll([self, toasts](const DownloadedFile& file, const QString& name) {
            // Shown over the settings window while it lives, else over whatever window is active.
            QFileDialog* dialog =
                saveDownload(file, name, QStringLiteral("application/json"), toastReport(*toasts));
            // Only the record of the dialog depends on the pane; the file is offered for saving
            // either way.
            if (self) {
                self->m_saveDialog = dialog;
            }
        });
    });
    m_serverSection->addWidget(m_export);
}

void DataSettings::buildCache() {
    m_cacheSection = addSection(
        QStringLiteral("Cache local (lecture hors ligne)"),
        QStringLiteral(
            "Le cache est stocké dans le dossier de données de l'application, réservé à ton compte, et "
            "effacé à la déconnexion. La session est conservée dans le trousseau du système."));
    m_cacheContent = valueLabel();
    m_cacheContent->setObjectName(QStringLiteral("settings-data-cache"));
    m_cacheRow = m_cacheSection->addRow(QStringLiteral("Contenu"), m_cacheContent);
    m_clear = dataSettingsActionButton(QStringLiteral("Vider le cache local"), ColorRole::accent,
                                       QStringLiteral("settings-data-clear"));
    connect(m_clear, &TextButton::clicked, this, [this] { m_model->clearCache(); });
    m_cacheSection->addWidget(m_clear);
}

void DataSettings::buildDanger() {
    SettingsSection* section = addSection(
        QStringLiteral("Zone dangereuse"),
        QStringLiteral(
            "Supprime conversations, messages, fichiers, mémoires, projets et prompts du serveur. "
            "Demande une vérification par clé d'accès. Les sauvegardes du serveur expirent sous 14 jours."));
    m_usage = new SwitchButton(QString());
    m_usage->setObjectName(QStringLiteral("settings-data-usage"));
    section->addRow(QStringLiteral("Effacer aussi l'historique des coûts"), m_usage);
    m_wipe = dataSettingsActionButton(QStringLiteral("Supprimer tout mon contenu…"), ColorRole::danger,
                                      QStringLiteral("settings-data-wipe"));
    connect(m_wipe, &TextButton::clicked, this, &DataSettings::askWipe);
    section->addWidget(m_wipe);
}

void DataSettings::askWipe() {
    // The switch is read when the deletion is confirmed, not when the dialog opens. If the switch
    // no longer exists the answer is false, so the cost history is kept.
    QPointer<DataSettingsModel> model(m_model);
    QPointer<SwitchButton> usage(m_usage);
    m_wipeDialog = DataWipeDialog::open(this, [model, usage](const QString& typed) {
        if (model) {
            model->wipe(typed, usage && usage->isChecked());
        }
    });
}

void DataSettings::showSummary() {
    const std::optional<OwnerSummary>& summary = m_model->summary();
    // The progress row and the count rows are exact opposites: one test on the summary drives
    // both, so they never show together.
    m_serverSection->setRowShown(m_progressRow, !summary);
    // Without a summary a default one still yields a full set of rows, which keeps the indexes
    // below valid and overwrites old figures in the hidden labels.
    const auto rows = DataSettingsModel::summaryRows(summary.value_or(OwnerSummary{}));
    for (int index = 0; index < m_summaryRows.size(); ++index) {
        m_serverSection->setRowShown(m_summaryRows.at(index), summary.has_value());
        PlainText::setLabelText(m_summaryValues.at(index), rows.at(index).second);
    }
}

void DataSettings::showCacheStats() {
    const std::optional<CacheStore::Stats>& stats = m_model->cacheStats();
    m_cacheSection->setRowShown(m_cacheRow, stats.has_value());
    m_cacheContent->setText(stats ? DataSettingsModel::cacheContentText(*stats) : QString());
}

} // namespace parlane
