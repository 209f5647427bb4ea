#pragma once
// The composer's model button: what decides the next turn's model — a preset ("Profil …"), the model
// chosen by hand (its chip, breathing while a turn runs) or an automatic routing mode ("Routage …") —
// and a chevron. Tinted while its picker is open. It only reports the press; the composer opens the
// picker.
#include "chat/TurnSettings.h"

#include <QAbstractButton>
#include <QString>

#include <optional>

namespace parlane {

class CatalogStore;
class ModelChip;
class TokenLabel;

class ComposerModelButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 26;

    // What the button shows, first matching case: a preset the catalogue knows, manual routing (the
    // model, "—" without one), else the routing mode.
    struct RoutingLabel {
        enum class Kind { preset, model, routing };
        Kind kind = Kind::model;
        QString text;           // the preset's name, the model's shown name or the mode's name
        QString accessibleName; // "Profil " + name, the chip's label, "Routage " + mode
        std::optional<QString> modelId;

        bool operator==(const RoutingLabel&) const = default;
    };
    static RoutingLabel routingLabel(const TurnSettings& settings, const CatalogStore& store);

    explicit ComposerModelButton(const CatalogStore& store, QWidget* parent = nullptr);

    void setSettings(const TurnSettings& settings);
    void setBusy(bool busy);
    void setPickerShown(bool shown);
    bool isPickerShown() const { return m_pickerShown; }

    const RoutingLabel& label() const { return m_label; }
    ModelChip* chip() const { return m_chip; }

    // "Choisir le modèle (Ctrl+Maj+M)".
    static QString toolTipText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Symbol;

    void refresh();

    const CatalogStore& m_store;
    TurnSettings m_settings;
    RoutingLabel m_label;
    bool m_pickerShown = false;
    bool m_hovered = false;
    Symbol* m_symbol;
    TokenLabel* m_text;
    ModelChip* m_chip;
    Symbol* m_chevron;
};

} // namespace parlane
