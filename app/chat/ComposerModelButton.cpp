/*
 * Shows which preset, model or routing mode will decide the next turn. Settings arrive through
 * setSettings(), and refresh() turns them into a label with the static routingLabel(), then shows
 * either the chip (a model) or the symbol with a text (a preset or a routing mode). The chevron
 * stays in both cases. Hover, press and picker state touch only the background, which paintEvent()
 * draws beneath the child widgets. The catalogue is held by reference, so it must outlive the
 * button.
 */
#include "chat/ComposerModelButton.h"

#include "catalog/CatalogIdentity.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"
#include "services/AppShortcuts.h"

#include <QHBoxLayout>
#include <QPainter>

namespace parlane {

// A tinted symbol of a fixed size.
class ComposerModelButton::Symbol : public QWidget {
public:
    Symbol(const QString& name, int side, ColorRole role, QWidget* parent)
        : QWidget(parent)
        , m_name(name)
        , m_role(role) {
        setFixedSize(side, side);
        // Mouse events pass through to the button beneath, so a press on the icon counts as a
        // press on the button; the text and the chip are set up the same way.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setName(const QString& name) {
        m_name = name;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The colour is looked up at paint time, so a change of tokens needs a repaint and no
        // stored colour to refresh.
        IconTable::paint(painter, QRectF(rect()), m_name, DesignTokens::shared().color(m_role));
    }

private:
    QString m_name;
    ColorRole m_role;
};

ComposerModelButton::RoutingLabel ComposerModelButton::routingLabel(const TurnSettings& settings,
                                                                    const CatalogStore& store) {
    if (settings.presetId) {
        // A preset id the catalogue doesn't know falls through to the routing mode: with manual
        // routing the button then shows the model, otherwise the mode's name.
        if (const std::optional<Preset> preset = store.preset(settings.presetId)) {
            return {RoutingLabel::Kind::preset, preset->name, QStringLiteral("Profil ") + preset->name,
                    std::nullopt};
        }
    }
    if (settings.routingMode == RoutingMode::manual) {
        const ModelIdentity identity = CatalogIdentity::identity(store, settings.modelId, true);
        // The id is part of the label so that two models with the same shown name still compare as
        // different in refresh().
        return {RoutingLabel::Kind::model, identity.name,
                QStringLiteral("Modèle ") + identity.accessibilityLabel(), settings.modelId};
    }
    // Qualified because the member label(), which takes no argument, would hide the free function
    // here.
    const QString mode = parlane::label(settings.routingMode);
    return {RoutingLabel::Kind::routing, mode, QStringLiteral("Routage ") + mode, std::nullopt};
}

ComposerModelButton::ComposerModelButton(const CatalogStore& store, QWidget* parent)
    : QAbstractButton(parent)
    , m_store(store)
    , m_symbol(new Symbol(QString(), 13, ColorRole::accent, this))
    , m_text(new TokenLabel(ColorRole::text, DesignTokens::uiFont(13, QFont::Medium), this))
    , m_chip(new ModelChip(
          CatalogIdentity::identity(store, std::nullopt, true),
          ModelChip::Options{15, DesignTokens::uiFont(13, QFont::Medium), true, false, false}, this))
    , m_chevron(new Symbol(QStringLiteral("chevron.up.chevron.down"), 12, ColorRole::muted, this)) {
    setObjectName(QStringLiteral("model-picker"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(buttonHeight);
    PlainText::setToolTip(this, toolTipText());
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(5);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);

    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    // Runs once on the default settings, so that exactly one of the two faces is visible before
    // setSettings() is first called.
    refresh();
}

QString ComposerModelButton::toolTipText() {
    return QStringLiteral("Choisir le modèle (%1)")
        .arg(AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::modelPicker)));
}

// Refreshes even for equal settings: names are read from the catalogue on each refresh, and the
// button connects to no signal of the store.
void ComposerModelButton::setSettings(const TurnSettings& settings) {
    m_settings = settings;
    refresh();
}

// The chip is told even while it is hidden, so a preset or routing mode shows no sign of a running
// turn.
void ComposerModelButton::setBusy(bool busy) {
    m_chip->setBreathing(busy);
}

void ComposerModelButton::setPickerShown(bool shown) {
    if (shown == m_pickerShown) {
        return;
    }
    m_pickerShown = shown;
    update();
}

void ComposerModelButton::refresh() {
    const RoutingLabel label = routingLabel(m_settings, m_store);
    const bool isModel = label.kind == RoutingLabel::Kind::model;
    if (isModel) {
        // Looked up again because the label carries only strings and the id, while the chip needs
        // the whole identity.
        const ModelIdentity identity = CatalogIdentity::identity(m_store, m_settings.modelId, true);
        if (!(identity == m_chip->identity())) {
            m_chip->setIdentity(identity);
        }
        // The model's name says which model answers next: the composer makes room for all of it.
        m_chip->setMinimumWidth(ModelChip::idealSize(identity, m_chip->options()).width());
    } else {
        // Only the face about to be shown is updated; the hidden one keeps its old content until
        // its kind comes back.
        m_symbol->setName(label.kind == RoutingLabel::Kind::preset ? QStringLiteral("slider.horizontal.3")
                                                                   : QStringLiteral("arrow.triangle.branch"));
        m_text->setPlainText(label.text);
    }
    setShown(m_symbol, !isModel);
    setShown(m_text, !isModel);
    setShown(m_chip, isModel);
    setAccessibleName(label.accessibleName);
    // The layout is asked for a new size only when the label differs from the last one, not on
    // each refresh.
    if (!(label == m_label)) {
        m_label = label;
        updateGeometry();
    }
}

void ComposerModelButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ComposerModelButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ComposerModelButton::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An open picker gives the full surface colour and wins over the other states; otherwise a
    // press gives 0.9 alpha and a mere hover 0.6.
    if (m_pickerShown || m_hovered || isDown()) {
        QColor fill = tokens.color(ColorRole::surface2);
        if (!m_pickerShown) {
            fill.setAlphaF(isDown() ? 0.9 : 0.6);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    // The ring appears only once the window has seen focus moved by keyboard, so a mouse user
    // doesn't get it. Its 0.75 inset is half the 1.5 pen, which keeps the whole stroke inside the
    // widget.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    }
}

} // namespace parlane
