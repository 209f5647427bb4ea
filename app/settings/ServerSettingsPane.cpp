/*
 * Builds a settings form over its own model and keeps the two in step. The constructor makes the
 * sections and the save button, fills them from the model's first state, then connects the model's
 * signals to the show methods. Becoming visible while signed in starts a load, whose signals
 * refill the controls. Edits stay in the controls until the save button is clicked; save() then
 * gathers them into one set of values, hands it to the model and has it sent.
 */
#include "settings/ServerSettingsPane.h"

#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/IconTable.h"
#include "design/SwitchButton.h"
#include "design/TokenLabel.h"
#include "models/Provider.h"
#include "services/AppEnvironment.h"
#include "settings/ServerSettingsPaneModel.h"
#include "settings/SettingsSection.h"
#include "usage/AlertThresholdSlider.h"
#include "usage/SpendingLimitField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

TokenLabel* bodyText(const QString& text, ColorRole role, QWidget* parent = nullptr) {
    auto* label = new TokenLabel(role, DesignTokens::font(FontRole::body), parent);
    label->setPlainText(text);
    return label;
}

// A limit field followed by "$".
QWidget* limitRow(SpendingLimitField* field) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(field, 0, Qt::AlignVCenter);
    line->addWidget(bodyText(u"$"_s, ColorRole::text2, row), 0, Qt::AlignVCenter);
    return row;
}

// "Configuré" with a green check, or "Absent" with a muted minus.
QWidget* integrationState(bool configured, qreal pixelRatio) {
    auto* state = new QWidget;
    auto* line = new QHBoxLayout(state);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(5);
    const QString symbol = configured ? u"checkmark.circle.fill"_s : u"minus.circle"_s;
    auto* icon = new QLabel(state);
    icon->setObjectName(symbol);
    // The pixmap is drawn once, in the colour and pixel ratio of this moment, so a change of
    // appearance needs a new widget; the constructor's DesignTokens handler sees to that.
    icon->setPixmap(IconTable::pixmap(
        symbol, 13, DesignTokens::shared().color(configured ? ColorRole::ok : ColorRole::text2), pixelRatio));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    line->addWidget(bodyText(configured ? u"Configuré"_s : u"Absent"_s, ColorRole::text2, state), 0,
                    Qt::AlignVCenter);
    return state;
}

} // namespace

ServerSettingsPane::ServerSettingsPane(AppEnvironment& environment, QWidget* parent)
    : SettingsForm(parent)
    , m_environment(environment)
    , m_model(new ServerSettingsPaneModel({environment.api(), environment.catalog(), environment.toasts()},
                                          this)) {
    setObjectName(u"settings-server"_s);
    buildMemory();
    buildSpending();
    m_integrations = addSection(u"Intégrations du serveur"_s);
    m_save = new QPushButton(u"Enregistrer"_s);
    m_save->setObjectName(u"settings-server-save"_s);
    FormControls::stylePrimaryButton(m_save, 30);
    m_save->setMinimumWidth(120);
    connect(m_save, &QPushButton::clicked, this, &ServerSettingsPane::save);
    addTrailingRow(m_save);

    // Run by hand once because the signals connected below report only later changes; the controls
    // they fill must exist by now.
    showValues();
    showSpent();
    showIntegrations();
    // Stays off until the model's first load ends, so the defaults shown meanwhile cannot be sent
    // over the server's values.
    m_save->setEnabled(false);
    connect(m_model, &ServerSettingsPaneModel::valuesLoaded, this, &ServerSettingsPane::showValues);
    connect(m_model, &ServerSettingsPaneModel::usageChanged, this, &ServerSettingsPane::showSpent);
    connect(m_model, &ServerSettingsPaneModel::integrationsChanged, this,
            &ServerSettingsPane::showIntegrations);
    connect(m_model, &ServerSettingsPaneModel::loadedChanged, this,
            [this] { m_save->setEnabled(m_model->loaded()); });
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, [this] {
        // Emptying the remembered rows makes the comparison in showIntegrations() fail; otherwise
        // unchanged labels would end it early and leave the old icons.
        m_integrationRows.clear(); // the symbols are drawn in the new appearance
        showIntegrations();
    });
}

bool ServerSettingsPane::showsSpent() const {
    // isHidden() reads the row's own flag; isVisible() would also be false whenever the tab itself
    // is off screen.
    return !m_spentRow->isHidden();
}

QList<std::pair<QString, QString>> ServerSettingsPane::integrationRows() const {
    return m_integrationRows;
}

void ServerSettingsPane::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    // Each show while signed in asks again, and the answer refills the fields, edited or not.
    if (m_environment.session().phase() == SessionStore::Phase::SignedIn) {
        m_model->load();
    }
}

void ServerSettingsPane::buildMemory() {
    SettingsSection* section = addSection(u"Mémoire"_s);
    m_memory = new SwitchButton(QString());
    m_memory->setObjectName(u"settings-memory-enabled"_s);
    // Connected before m_autoExtract exists: the handler reads the member only when the switch
    // toggles, so nothing may toggle m_memory before the assignment below.
    connect(m_memory, &SwitchButton::toggled, this, [this](bool on) { m_autoExtract->setEnabled(on); });
    section->addRow(u"Injecter la mémoire approuvée dans les conversations"_s, m_memory);
    m_autoExtract = new SwitchButton(QString());
    m_autoExtract->setObjectName(u"settings-memory-auto-extract"_s);
    section->addRow(u"Proposer automatiquement de nouveaux souvenirs"_s, m_autoExtract);
}

void ServerSettingsPane::buildSpending() {
    // The model's own defaults (10, 150 and 80) stand in the controls until the first load, so the
    // numbers are kept in one place.
    const ServerSettingsPaneModel::Values defaults;
    m_spending =
        addSection(u"Dépenses"_s, u"Limites locales du serveur\u00A0: une fois atteintes, les nouvelles "
                                  u"requêtes sont refusées. La facturation du fournisseur fait foi. "
                                  u"0 = pas de limite."_s);
    m_daily = new SpendingLimitField(defaults.daily, fieldWidth);
    m_daily->setObjectName(u"settings-daily-limit"_s);
    m_daily->setAccessibleName(u"Limite quotidienne"_s);
    m_spending->addRow(u"Limite quotidienne"_s, limitRow(m_daily));
    m_monthly = new SpendingLimitField(defaults.monthly, fieldWidth);
    m_monthly->setObjectName(u"settings-monthly-limit"_s);
    m_monthly->setAccessibleName(u"Limite mensuelle"_s);
    m_spending->addRow(u"Limite mensuelle"_s, limitRow(m_monthly));
    m_alert = new AlertThresholdSlider(defaults.alert, sliderWidth, valueWidth);
    m_alert->setObjectName(u"settings-alert"_s);
    m_spending->addRow(u"Alerte à"_s, m_alert);
    m_spent = bodyText(QString(), ColorRole::text2);
    m_spent->setObjectName(u"settings-spent"_s);
    m_spent->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_spentRow = m_spending->addRow(u"Dépensé"_s, m_spent);
}

void ServerSettingsPane::showValues() {
    const ServerSettingsPaneModel::Values& values = m_model->values();
    m_memory->setChecked(values.memoryEnabled);
    m_autoExtract->setChecked(values.autoExtract);
    // Set directly as well, since setChecked() with the state already shown need not emit toggled:
    // false over false could otherwise leave the second switch as it was.
    m_autoExtract->setEnabled(values.memoryEnabled);
    m_daily->setValue(values.daily);
    m_monthly->setValue(values.monthly);
    m_alert->setValue(values.alert);
}

void ServerSettingsPane::showSpent() {
    const auto& usage = m_model->usage();
    // Without usage the text is emptied as well as the row hidden, so no earlier amount stays in
    // the label.
    m_spent->setText(usage ? ServerSettingsPaneModel::spentText(*usage) : QString());
    m_spending->setRowShown(m_spentRow, usage.has_value());
}

void ServerSettingsPane::showIntegrations() {
    // Compares what would be shown with what is shown and remakes the rows only on a difference:
    // one entry going from Absent to Configuré is enough, a refresh with the same answers is not.
    QList<std::pair<QString, QString>> rows;
    const QMap<QString, bool>& integrations = m_model->integrations();
    for (auto entry = integrations.cbegin(); entry != integrations.cend(); ++entry) {
        rows.append({Provider::displayName(entry.key()), entry.value() ? u"Configuré"_s : u"Absent"_s});
    }
    m_integrations->setCardShown(!integrations.isEmpty());
    if (rows == m_integrationRows) {
        return;
    }
    m_integrationRows = rows;
    m_integrations->clearRows();
    // QMap keeps its keys in ascending order: the rows follow the keys, not the names shown.
    for (auto entry = integrations.cbegin(); entry != integrations.cend(); ++entry) {
        QWidget* state = integrationState(entry.value(), devicePixelRatioF());
        // The object name uses the key, which the map keeps unique, not the display name.
        state->setObjectName(u"settings-integration-"_s + entry.key());
        m_integrations->addRow(Provider::displayName(entry.key()), state);
    }
}

void ServerSettingsPane::save() {
    ServerSettingsPaneModel::Values values;
    values.memoryEnabled = m_memory->isChecked();
    // Read even while the switch is disabled, so turning memory off keeps the owner's choice for
    // later.
    values.autoExtract = m_autoExtract->isChecked();
    values.daily = m_daily->value();
    values.monthly = m_monthly->value();
    values.alert = m_alert->value();
    m_model->setValues(values);
    m_model->save();
}

} // namespace parlane
