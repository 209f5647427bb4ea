/*
 * Builds the popover's controls once and keeps them in step with the chat's settings in both
 * directions. A user's action goes through write(), which copies the settings, changes one field
 * and hands them back to the view model. Its settingsChanged signal, like the catalogue's two
 * signals, leads to refresh(), which copies the stored values into the widgets. While that runs,
 * m_refreshing makes write() do nothing, so filling a widget is not mistaken for a user's choice.
 */
#include "chat/AdvancedPopover.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "design/PlainText.h"
#include "design/SectionCaption.h"
#include "design/SwitchButton.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace parlane {

namespace {

// The slider counts hundredths of a degree of temperature.
constexpr int sliderScale = 100;

QFont noteFont() {
    return DesignTokens::uiFont(10.5);
}

// Gives `host` a column that starts with its caption; the caller appends the section's controls
// below it.
QVBoxLayout* section(QWidget* host, const QString& caption) {
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(new SectionCaption(caption, host));
    return column;
}

} // namespace

// The catalogue is held by reference and must outlive the popover, whereas the chat is held by a
// QPointer and may go first. The signals are connected after every control exists, because
// refresh() uses all of them without null checks; the final call fills them for the first time.
AdvancedPopover::AdvancedPopover(ChatViewModel& chat, CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_chat(&chat)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("advanced-popover"));
    setMinimumWidth(minimumPopoverWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    // Lets the popover's size limits follow the layout, so it grows and shrinks as notes are shown
    // and hidden.
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);
    column->addWidget(buildEffortSection());
    column->addWidget(buildTemperatureSection());
    column->addWidget(buildLengthSection());

    m_summary = new QCheckBox(QStringLiteral("Demander un résumé du raisonnement"), this);
    m_summary->setObjectName(QStringLiteral("advanced-summary"));
    m_summary->setFont(DesignTokens::uiFont(13));
    // clicked comes from the user's action and not from setChecked(), so refresh() can tick the
    // box without coming back here.
    connect(m_summary, &QAbstractButton::clicked, this, [this](bool on) {
        // Never stored as false: unticked means "not requested".
        write([on](TurnSettings& settings) {
            settings.reasoningSummary = on ? std::optional(true) : std::nullopt;
        });
    });
    column->addWidget(m_summary);
    column->addWidget(new Hairline(this));
    column->addWidget(buildPresetRow());

    m_presetNote = new TokenLabel(ColorRole::muted, noteFont(), this);
    m_presetNote->setPlainText(
        QStringLiteral("Un profil est actif : il fixe le routage, l'effort et les outils."));
    m_presetNote->setWordWrap(true);
    column->addWidget(m_presetNote);
    auto* refusedNote = new TokenLabel(ColorRole::muted, noteFont(), this);
    refusedNote->setPlainText(QStringLiteral(
        "Les réglages refusés par un modèle sont signalés sur la réponse (« non appliqué »)."));
    refusedNote->setWordWrap(true);
    column->addWidget(refusedNote);

    connect(&chat, &ChatViewModel::settingsChanged, this, &AdvancedPopover::refresh);
    connect(&catalog, &CatalogStore::catalogChanged, this, &AdvancedPopover::refresh);
    connect(&catalog, &CatalogStore::presetsChanged, this, &AdvancedPopover::refresh);
    refresh();
}

// Falls back to every effort whenever nothing narrows the choice: routing is not manual, the model
// is unknown or it lists no levels. Otherwise it walks allEfforts() rather than the model's list,
// so the chips keep the app's order even when the model lists high before low, and names the app
// does not know drop out.
QList<Effort> AdvancedPopover::offeredEfforts(const TurnSettings& settings, const CatalogStore& catalog) {
    if (settings.routingMode != RoutingMode::manual) {
        return allEfforts();
    }
    const std::optional<AIModel> model = catalog.model(settings.modelId);
    if (!model) {
        return allEfforts();
    }
    const std::optional<QStringList> levels = model->effortLevels();
    if (!levels || levels->isEmpty()) {
        return allEfforts();
    }
    QList<Effort> offered;
    for (const Effort effort : allEfforts()) {
        if (levels->contains(rawValue(effort))) {
            offered.append(effort);
        }
    }
    return offered;
}

double AdvancedPopover::roundedTemperature(double value) {
    return std::round(value * 20) / 20;
}

// Both bounds are included: 100 becomes 256, 200000 becomes 128000 and 4000 stays as it is.
qint64 AdvancedPopover::clampedMaxOutputTokens(qint64 value) {
    return std::clamp(value, minimumMaxOutputTokens, maximumMaxOutputTokens);
}

QString AdvancedPopover::temperatureText(std::optional<double> temperature) {
    if (!temperature) {
        return QStringLiteral("défaut");
    }
    // Always a point, whatever the process locale.
    char buffer[32];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, *temperature, std::chars_format::fixed, 2);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

// The single way from a control to the settings. It edits a fresh copy of the current settings, so
// the fields a control does not own keep their values. Nothing is written once the chat is gone or
// while refresh() is filling the widgets.
template <typename Change> void AdvancedPopover::write(Change change) {
    if (!m_chat || m_refreshing) {
        return;
    }
    TurnSettings settings = m_chat->settings();
    change(settings);
    m_chat->setSettings(settings);
}

QWidget* AdvancedPopover::buildEffortSection() {
    auto* host = new QWidget(this);
    QVBoxLayout* column = section(host, QStringLiteral("Effort de raisonnement"));
    m_chipRow = new QHBoxLayout;
    m_chipRow->setSpacing(4);
    // This stretch stays the last item of the row; rebuildChips() inserts before it, which keeps
    // the chips to the left.
    m_chipRow->addStretch(1);
    column->addLayout(m_chipRow);
    m_reasoningNote = new TokenLabel(ColorRole::muted, noteFont(), host);
    m_reasoningNote->setWordWrap(true);
    column->addWidget(m_reasoningNote);
    return host;
}

// Replaces all chips. The old ones are hidden at once but deleted later, since this can run inside
// a signal that one of them is still emitting.
void AdvancedPopover::rebuildChips(const QList<Effort>& offered) {
    for (ChipButton* chip : std::as_const(m_chips)) {
        m_chipRow->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    auto addChip = [this](const QString& label, std::optional<Effort> effort) {
        auto* chip = new ChipButton(label, ChipStyle{false, false}, this);
        chip->setObjectName(QStringLiteral("effort-chip"));
        connect(chip, &QAbstractButton::clicked, this,
                [this, effort] { write([effort](TurnSettings& settings) { settings.effort = effort; }); });
        // The index just before the stretch: 0 for the first chip, when the stretch is alone, then
        // 1, and so on, so chips appear in the order they are added.
        m_chipRow->insertWidget(m_chipRow->count() - 1, chip);
        m_chips.append(chip);
    };
    // Must stay first: refresh() takes chip 0 for "no effort set" and chip n + 1 for the n-th
    // offered effort.
    addChip(QStringLiteral("Défaut"), std::nullopt);
    for (const Effort effort : offered) {
        addChip(label(effort), effort);
    }
}

QWidget* AdvancedPopover::buildTemperatureSection() {
    auto* host = new QWidget(this);
    QVBoxLayout* column = section(host, QStringLiteral("Température"));
    auto* row = new QHBoxLayout;
    m_temperatureSwitch = new SwitchButton(QString(), host);
    m_temperatureSwitch->setObjectName(QStringLiteral("temperature-switch"));
    m_temperatureSwitch->setCheckable(true);
    m_temperatureSwitch->setAccessibleName(QStringLiteral("Température"));
    // Switching off removes the value instead of remembering it, so a chat at 0.70 that is
    // switched off and on again comes back at 1.00.
    connect(m_temperatureSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        write([on](TurnSettings& settings) {
            settings.temperature = on ? std::optional(defaultTemperature) : std::nullopt;
        });
    });
    m_slider = new QSlider(Qt::Horizontal, host);
    m_slider->setObjectName(QStringLiteral("temperature-slider"));
    m_slider->setRange(0, 2 * sliderScale);
    // One key press is 5 hundredths, exactly one step of the 0.05 grid; a smaller step could be
    // rounded back to where it began.
    m_slider->setSingleStep(5);
    m_slider->setPageStep(10);
    m_slider->setAccessibleName(QStringLiteral("Température"));
    // Fires for refresh()'s setValue() too, which is why write() needs its guard. Dragging to 37
    // stores 0.35; the refresh that follows moves the handle to 35, and the nested signal from
    // that move writes nothing.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        const double rounded = roundedTemperature(double(value) / sliderScale);
        write([rounded](TurnSettings& settings) { settings.temperature = rounded; });
    });
    m_temperatureValue = new TokenLabel(ColorRole::text2, DesignTokens::uiFont(11), host);
    m_temperatureValue->setObjectName(QStringLiteral("temperature-value"));
    // A fixed width keeps the slider's length steady when the text changes between "défaut" and
    // "1.00".
    m_temperatureValue->setFixedWidth(44);
    m_temperatureValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_temperatureSwitch);
    row->addWidget(m_slider, 1);
    row->addWidget(m_temperatureValue);
    column->addLayout(row);
    return host;
}

QWidget* AdvancedPopover::buildLengthSection() {
    auto* host = new QWidget(this);
    QVBoxLayout* column = section(host, QStringLiteral("Longueur maximale de la réponse"));
    auto* row = new QHBoxLayout;
    m_lengthSwitch = new SwitchButton(QString(), host);
    m_lengthSwitch->setObjectName(QStringLiteral("length-switch"));
    m_lengthSwitch->setCheckable(true);
    m_lengthSwitch->setAccessibleName(QStringLiteral("Longueur maximale de la réponse"));
    // As with the temperature, switching on stores the default of 4000 and switching off drops the
    // cap.
    connect(m_lengthSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        write([on](TurnSettings& settings) {
            settings.maxOutputTokens = on ? std::optional(defaultMaxOutputTokens) : std::nullopt;
        });
    });
    m_length = new QSpinBox(host);
    m_length->setObjectName(QStringLiteral("length-field"));
    // Wider than the stored range, so that an out-of-range entry can be typed and then clamped.
    m_length->setRange(0, 999'999'999);
    m_length->setGroupSeparatorShown(false);
    m_length->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_length->setKeyboardTracking(false);
    m_length->setFixedWidth(90);
    m_length->setAccessibleName(QStringLiteral("jetons"));
    // Waits for Enter or the loss of focus, so the first digit of 1000 is not raised to 256 while
    // the user is still typing.
    connect(m_length, &QAbstractSpinBox::editingFinished, this, [this] {
        const qint64 clamped = clampedMaxOutputTokens(m_length->value());
        write([clamped](TurnSettings& settings) { settings.maxOutputTokens = clamped; });
        // An entry clamped to a value already stored changes no setting: show the stored value.
        refresh();
    });
    auto* unit = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(11.5, QFont::Medium), host);
    unit->setPlainText(QStringLiteral("jetons"));
    row->addWidget(m_lengthSwitch);
    row->addWidget(m_length);
    row->addWidget(unit);
    row->addStretch(1);
    column->addLayout(row);
    return host;
}

QWidget* AdvancedPopover::buildPresetRow() {
    auto* host = new QWidget(this);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new TokenLabel(ColorRole::text2, DesignTokens::uiFont(13), host);
    caption->setPlainText(QStringLiteral("Profil"));
    m_preset = new QComboBox(host);
    m_preset->setObjectName(QStringLiteral("preset-picker"));
    m_preset->setAccessibleName(QStringLiteral("Profil"));
    m_preset->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated reports the user's choice and not setCurrentIndex(), so refresh() does not trigger
    // it. The first entry carries a null QVariant, which becomes "no preset".
    connect(m_preset, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_preset->itemData(index);
        const std::optional<QString> presetId =
            value.isNull() ? std::nullopt : std::optional(value.toString());
        write([presetId](TurnSettings& settings) { settings.presetId = presetId; });
    });
    row->addWidget(caption);
    row->addWidget(m_preset);
    row->addStretch(1);
    return host;
}

void AdvancedPopover::refreshPresets() {
    // Rebuilt only when the store's presets change: a choice in the picker must not empty it from
    // inside its own signal.
    QList<std::pair<QString, QString>> shown;
    for (const Preset& preset : m_catalog.presets()) {
        shown.append({preset.id, preset.name});
    }
    // The count check matters on the first call: with no presets both lists are empty and equal,
    // yet "Aucun" still has to be added.
    if (m_preset->count() > 0 && shown == m_shownPresets) {
        return;
    }
    m_shownPresets = shown;
    m_preset->clear();
    // Stays at index 0, which refresh() selects when no preset is set.
    m_preset->addItem(QStringLiteral("Aucun"), QVariant());
    for (const Preset& preset : m_catalog.presets()) {
        // The id travels as item data, so two presets with the same name remain distinct choices.
        m_preset->addItem(PlainText::menuText(preset.name), preset.id);
    }
}

// Copies the stored state into every control. The flag is raised before the first widget is
// touched and lowered at the very end; a return added in between would leave it raised and silence
// all the controls.
void AdvancedPopover::refresh() {
    if (!m_chat) {
        return;
    }
    m_refreshing = true;
    const TurnSettings& settings = m_chat->settings();

    const QList<Effort> offered = offeredEfforts(settings, m_catalog);
    // m_chipsBuilt forces the first build even if the offered list equals the empty initial
    // m_offered, since the code below needs the "Défaut" chip. Later the chips are remade only
    // when the offered efforts differ.
    if (!m_chipsBuilt || offered != m_offered) {
        m_offered = offered;
        m_chipsBuilt = true;
        rebuildChips(offered);
    }
    m_chips.first()->setSelected(!settings.effort);
    // A stored effort that is not among those offered leaves every chip unselected; the setting
    // itself is not changed.
    for (qsizetype at = 0; at < m_offered.size(); ++at) {
        m_chips[at + 1]->setSelected(settings.effort == m_offered[at]);
    }
    const std::optional<AIModel> model = m_catalog.model(settings.modelId);
    // Checked for manual routing only, the one case where offeredEfforts() also looks at the
    // chosen model. The test includes `model`, so the text below can dereference it.
    const bool noReasoning =
        model && settings.routingMode == RoutingMode::manual && !model->supports(QStringLiteral("reasoning"));
    m_reasoningNote->setPlainText(
        noReasoning ? model->shortName() + QStringLiteral(" n'a pas de raisonnement réglable.") : QString());
    setShown(m_reasoningNote, noReasoning);

    m_temperatureSwitch->setChecked(settings.temperature.has_value());
    m_slider->setEnabled(settings.temperature.has_value());
    // Rounds because the product can fall just short: 1.15 * 100 is slightly under 115 in binary
    // floating point, and a plain cast would give 114. Without a stored temperature the disabled
    // slider rests at 100.
    m_slider->setValue(int(std::lround(settings.temperature.value_or(defaultTemperature) * sliderScale)));
    m_temperatureValue->setPlainText(temperatureText(settings.temperature));

    m_lengthSwitch->setChecked(settings.maxOutputTokens.has_value());
    m_length->setEnabled(settings.maxOutputTokens.has_value());
    m_length->setValue(int(settings.maxOutputTokens.value_or(defaultMaxOutputTokens)));

    m_summary->setChecked(settings.reasoningSummary == true);

    // Must come before the lookup, so that the index refers to the current entries. An id missing
    // from the list gives -1, which leaves the picker with no current entry.
    refreshPresets();
    const int presetIndex = settings.presetId ? m_preset->findData(*settings.presetId) : 0;
    m_preset->setCurrentIndex(presetIndex);
    setShown(m_presetNote, settings.presetId.has_value());
    m_refreshing = false;
}

} // namespace parlane
