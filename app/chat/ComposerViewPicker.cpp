// The composer's model picker: opened by the model button or the window's picker counter, above the
// button; a chosen model, a routing mode or the explorer close it.
#include "api/Operation.h"
#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerBottomBar.h"
#include "chat/ComposerModelButton.h"
#include "chat/ComposerView.h"
#include "picker/ModelPicker.h"
#include "services/AppEnvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace parlane {

namespace {

// Between the button and the picker above it.
constexpr int pickerGap = 6;

} // namespace

void ComposerView::ensurePicker() {
    if (m_picker) {
        return;
    }
    ModelPicker::Options options;
    options.routing = RoutingMode::manual;
    options.explorer = bool(m_options.onOpenExplorer);
    m_picker = new ModelPicker(m_environment.catalog(), m_environment.toasts(), options, this);
    m_picker->setObjectName(QStringLiteral("composer-model-picker"));
    m_picker->installEventFilter(this);
    connect(m_picker, &ModelPicker::chosen, this, [this](const AIModel& model) {
        if (m_chat) {
            m_chat->setModel(model);
        }
        closePicker();
    });
    connect(m_picker, &ModelPicker::routingChosen, this, &ComposerView::routingChosen);
    connect(m_picker, &ModelPicker::explorerRequested, this, [this](const std::optional<QString>& modelId) {
        closePicker();
        if (m_options.onOpenExplorer) {
            m_options.onOpenExplorer(modelId);
        }
    });
}

void ComposerView::routingChosen(RoutingMode mode) {
    if (!m_chat) {
        return;
    }
    // Two changes, in this order: the preset goes, then the mode applies.
    TurnSettings settings = m_chat->settings();
    settings.presetId.reset();
    m_chat->setSettings(settings);
    settings.routingMode = mode;
    m_chat->setSettings(settings);
    if (m_picker) {
        m_picker->setRouting(mode);
    }
}

void ComposerView::openPicker() {
    if (!m_chat) {
        return;
    }
    ensurePicker();
    const TurnSettings& settings = m_chat->settings();
    const bool manualChoice = !settings.presetId && settings.routingMode == RoutingMode::manual;
    m_picker->setSelection(manualChoice ? settings.modelId : std::nullopt);
    m_picker->setRouting(settings.presetId ? RoutingMode::manual : settings.routingMode);

    // Above the model button, its right edge on the button's, kept on the button's screen.
    QWidget* button = m_bar->modelButton();
    const QSize size(ModelPicker::pickerWidth, ModelPicker::pickerHeight);
    QPoint topLeft = button->mapToGlobal(QPoint(button->width() - size.width(), -size.height() - pickerGap));
    const QScreen* screen = button->screen() ? button->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        if (topLeft.y() < available.top()) {
            // No room above: below the button instead.
            topLeft.setY(button->mapToGlobal(QPoint(0, button->height() + pickerGap)).y());
        }
        topLeft.setX(std::clamp(topLeft.x(), available.left(),
                                std::max(available.left(), available.right() - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), available.top(),
                                std::max(available.top(), available.bottom() - size.height())));
    }
    m_picker->popup(topLeft);
}

void ComposerView::closePicker() {
    if (m_picker) {
        m_picker->hide();
    }
}

bool ComposerView::isPickerShown() const {
    return m_picker && m_picker->isVisible();
}

} // namespace parlane
