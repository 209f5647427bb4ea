#pragma once
// AdvancedPopover: the content of the composer's advanced popover, the finer settings of the next turn:
// the reasoning effort (chips, only the levels a manually chosen model lists), the temperature (a
// switch and a slider on the 0.05 grid), a cap on the answer's length (a switch and a field, 256 to
// 128,000 tokens), a reasoning summary, and the preset ("Profil"). Each control writes one field of
// the chat's settings the moment it changes; the popover follows the settings, the chosen model and
// the preset list while it is open. Main thread only.
#include "models/Effort.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QSlider;
class QSpinBox;

namespace parlane {

class CatalogStore;
class ChatViewModel;
class ChipButton;
class SwitchButton;
class TokenLabel;
struct TurnSettings;

class AdvancedPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumPopoverWidth = 340;
    static constexpr double defaultTemperature = 1.0;
    static constexpr qint64 defaultMaxOutputTokens = 4000;
    static constexpr qint64 minimumMaxOutputTokens = 256;
    static constexpr qint64 maximumMaxOutputTokens = 128000;

    AdvancedPopover(ChatViewModel& chat, CatalogStore& catalog, QWidget* parent = nullptr);

    // The efforts that get a chip: all five unless routing is manual and the chosen model lists some
    // known levels, then those, in the order low → max.
    static QList<Effort> offeredEfforts(const TurnSettings& settings, const CatalogStore& catalog);
    // The nearest multiple of 0.05 (halves away from zero).
    static double roundedTemperature(double value);
    static qint64 clampedMaxOutputTokens(qint64 value);
    // "défaut" when absent, else two decimals with a point ("1.00").
    static QString temperatureText(std::optional<double> temperature);

    // "Défaut" first, then one chip per offered effort.
    QList<ChipButton*> effortChips() const { return m_chips; }
    TokenLabel* reasoningNote() const { return m_reasoningNote; }
    SwitchButton* temperatureSwitch() const { return m_temperatureSwitch; }
    QSlider* temperatureSlider() const { return m_slider; }
    TokenLabel* temperatureValue() const { return m_temperatureValue; }
    SwitchButton* lengthSwitch() const { return m_lengthSwitch; }
    QSpinBox* lengthField() const { return m_length; }
    QCheckBox* summaryBox() const { return m_summary; }
    QComboBox* presetPicker() const { return m_preset; }
    TokenLabel* presetNote() const { return m_presetNote; }

private:
    QWidget* buildEffortSection();
    QWidget* buildTemperatureSection();
    QWidget* buildLengthSection();
    QWidget* buildPresetRow();
    void rebuildChips(const QList<Effort>& offered);
    void refresh();
    void refreshPresets();
    // Writes one change of the chat's settings.
    template <typename Change> void write(Change change);

    QPointer<ChatViewModel> m_chat;
    CatalogStore& m_catalog;
    QList<Effort> m_offered;
    bool m_chipsBuilt = false;
    QHBoxLayout* m_chipRow = nullptr;
    QList<ChipButton*> m_chips;
    TokenLabel* m_reasoningNote = nullptr;
    SwitchButton* m_temperatureSwitch = nullptr;
    QSlider* m_slider = nullptr;
    TokenLabel* m_temperatureValue = nullptr;
    SwitchButton* m_lengthSwitch = nullptr;
    QSpinBox* m_length = nullptr;
    QCheckBox* m_summary = nullptr;
    QComboBox* m_preset = nullptr;
    QList<std::pair<QString, QString>> m_shownPresets; // id and name of each preset in the picker
    TokenLabel* m_presetNote = nullptr;
    bool m_refreshing = false;
};

} // namespace parlane
