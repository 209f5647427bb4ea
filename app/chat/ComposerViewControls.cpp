// The composer's bar controls: the tools button and its popover, the web-search toggle, the advanced
// button and its popover, and dictation.
#include "catalog/CatalogStore.h"
#include "catalog/PopoverFrame.h"
#include "chat/AdvancedPopover.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerAttachButton.h"
#include "chat/ComposerBarButton.h"
#include "chat/ComposerBottomBar.h"
#include "chat/ComposerView.h"
#include "chat/DictationController.h"
#include "chat/ToolsPopover.h"
#include "chat/WebToggle.h"
#include "design/ActivityIndicator.h"
#include "design/PlainText.h"
#include "design/WidgetVisibility.h"
#include "services/AppEnvironment.h"
#include "text/PromptTemplate.h"

#include <QHBoxLayout>

namespace parlane {

// Fills the two ends of the bottom bar, then keeps its controls in step with the chat's next-turn
// settings and with dictation. The controls write to the chat, and refreshControls() reads its
// settings back into them; dictation has its own path, from the controller's signals to
// refreshDictation(). `m_attach` and `m_bar` must exist before buildControls() runs, as it uses
// both unchecked. Each popover is tracked by a QPointer that also serves as its open flag.
void ComposerView::buildControls() {
    m_attach->setPromptSource([this] { return m_environment.catalog().prompts(); });
    connect(m_attach, &ComposerAttachButton::promptChosen, this, &ComposerView::choosePrompt);

    m_toolsButton = new ComposerBarButton(QStringLiteral("wrench.and.screwdriver"), 12, m_bar);
    m_toolsButton->setObjectName(QStringLiteral("tools-button"));
    PlainText::setToolTip(m_toolsButton, QStringLiteral("Outils du prochain tour"));
    connect(m_toolsButton, &QAbstractButton::clicked, this, &ComposerView::toggleToolsPopover);

    m_web = new WebToggle(m_bar);
    connect(m_web, &WebToggle::toggledByOwner, this, [this](bool on) {
        if (!m_chat) {
            return;
        }
        // Edits a copy and hands the whole set back, so the other next-turn settings keep their
        // values.
        TurnSettings settings = m_chat->settings();
        settings.webSearch = on;
        m_chat->setSettings(settings);
    });
    m_bar->leadingControls()->addWidget(m_toolsButton, 0, Qt::AlignVCenter);
    m_bar->leadingControls()->addWidget(m_web, 0, Qt::AlignVCenter);

    m_advancedButton = new ComposerBarButton(QStringLiteral("slider.horizontal.3"), 12, m_bar);
    m_advancedButton->setObjectName(QStringLiteral("advanced-button"));
    m_advancedButton->setAccessibleName(QStringLiteral("Effort et réglages avancés"));
    PlainText::setToolTip(m_advancedButton, QStringLiteral("Effort et réglages avancés"));
    connect(m_advancedButton, &QAbstractButton::clicked, this, &ComposerView::toggleAdvancedPopover);

    m_micButton = new ComposerBarButton(QStringLiteral("mic"), 12.5, m_bar);
    m_micButton->setObjectName(QStringLiteral("mic-button"));
    // A factory given in the options wins; without one, each call of the fallback makes a new Qt
    // Multimedia capture.
    AudioCaptureFactory captures = m_options.captures;
    if (!captures) {
        captures = [] { return std::make_unique<QtAudioCapture>(); };
    }
    m_dictation = new DictationController(
        {m_environment.api(), m_environment.preferences(), m_environment.toasts(), m_environment.clock()},
        std::move(captures), this);
    // The click changes nothing on the button itself: its look follows the controller's signals,
    // so it shows the state dictation is really in.
    connect(m_micButton, &QAbstractButton::clicked, m_dictation, &DictationController::toggle);
    connect(m_dictation, &DictationController::isRecordingChanged, this, &ComposerView::refreshDictation);
    connect(m_dictation, &DictationController::isBusyChanged, this, &ComposerView::refreshDictation);
    // The transcript joins the draft through insertText(), as a saved prompt does. An empty one,
    // or one that arrives after the chat is gone, is dropped.
    connect(m_dictation, &DictationController::transcribed, this, [this](const QString& text) {
        if (m_chat && !text.isEmpty()) {
            m_chat->insertText(text);
        }
    });
    auto* progress = new ActivityIndicator(12, m_bar);
    progress->setObjectName(QStringLiteral("dictation-progress"));
    m_dictationProgress = progress;
    m_bar->trailingControls()->addWidget(m_advancedButton, 0, Qt::AlignVCenter);
    m_bar->trailingControls()->addWidget(m_micButton, 0, Qt::AlignVCenter);
    m_bar->trailingControls()->addWidget(m_dictationProgress, 0, Qt::AlignVCenter);
    // No signal has fired yet, so the first state is set by hand, once every control and the
    // controller exist: refreshDictation() uses them without a null check.
    refreshControls();
    refreshDictation();
}

void ComposerView::refreshControls() {
    // The tools button stands for all the controls set here: buildControls() makes them together,
    // so a call before it returns early.
    if (!m_chat || !m_toolsButton) {
        return;
    }
    const TurnSettings& settings = m_chat->settings();
    // A figure needs both an explicit list of tools and tools switched on: three names give "3",
    // while no list, or tools switched off, gives no figure.
    const bool counted = settings.toolNames && settings.toolsEnabled;
    m_toolsButton->setFigure(counted ? QString::number(settings.toolNames->size()) : QString());
    m_toolsButton->setColorRole(settings.toolsEnabled ? ColorRole::text2 : ColorRole::muted,
                                settings.toolsEnabled ? 1.0 : 0.6);
    m_toolsButton->setAccessibleName(settings.toolsEnabled ? QStringLiteral("Outils")
                                                           : QStringLiteral("Outils désactivés"));
    m_web->setState(settings.webSearch, m_environment.catalog().webSearchAvailable());
    // One of these being set is enough for the accent colour, so a preset alone lights the button.
    const bool advancedSet = settings.presetId || settings.effort || settings.temperature ||
                             settings.maxOutputTokens || settings.reasoningSummary;
    m_advancedButton->setColorRole(advancedSet ? ColorRole::accent : ColorRole::text2);
}

// Reads both states afresh whichever signal called it, so the order of the two signals doesn't
// matter.
void ComposerView::refreshDictation() {
    const bool recording = m_dictation->isRecording();
    m_micButton->setSymbol(recording ? QStringLiteral("mic.fill") : QStringLiteral("mic"));
    m_micButton->setColorRole(recording ? ColorRole::danger : ColorRole::text2);
    m_micButton->setPulsing(recording);
    const QString help = recording ? QStringLiteral("Arrêter la dictée") : QStringLiteral("Dicter");
    PlainText::setToolTip(m_micButton, help);
    m_micButton->setAccessibleName(help);
    // No new recording while one is being transcribed.
    m_micButton->setEnabled(!m_dictation->isBusy());
    setShown(m_dictationProgress, m_dictation->isBusy());
}

// Both branches end in insertPrompt(), which counts the use. With variables that happens when the
// sheet hands back its text, so opening the sheet alone counts nothing.
void ComposerView::choosePrompt(const Prompt& prompt) {
    if (PromptTemplate::variables(prompt.body).isEmpty()) {
        insertPrompt(prompt, prompt.body);
    } else {
        openPromptFill(prompt);
    }
}

QWidget* ComposerView::toolsPopover() const {
    // The conversion to QWidget needs the full PopoverFrame type, which the header only
    // forward-declares.
    return m_toolsPopover;
}

QWidget* ComposerView::advancedPopover() const {
    return m_advancedPopover;
}

void ComposerView::toggleToolsPopover() {
    // Tested before the chat, so an open popover can still be closed once the chat is gone. The
    // QPointer turns null when the frame is destroyed, and the next click then builds a new one.
    if (m_toolsPopover) {
        m_toolsPopover->close();
        return;
    }
    if (!m_chat) {
        return;
    }
    m_toolsPopover = new PopoverFrame(m_toolsButton, new ToolsPopover(*m_chat, m_environment.catalog()));
    m_toolsPopover->open();
}

void ComposerView::toggleAdvancedPopover() {
    if (m_advancedPopover) {
        m_advancedPopover->close();
        return;
    }
    if (!m_chat) {
        return;
    }
    // Built anew at each opening, from the chat the composer holds at that moment; the null check
    // above must stay ahead of this dereference.
    m_advancedPopover =
        new PopoverFrame(m_advancedButton, new AdvancedPopover(*m_chat, m_environment.catalog()));
    m_advancedPopover->open();
}

} // namespace parlane
