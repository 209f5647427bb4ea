// The Arena's setup card (chips, prompt, run controls) and its notices.
#include "arena/ArenaModelChips.h"
#include "arena/ArenaPromptEdit.h"
#include "arena/ArenaSymbols.h"
#include "arena/ArenaViewModel.h"
#include "arena/CompareScreen.h"
#include "design/Banner.h"
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/LumenLine.h"
#include "models/Effort.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// The prompt's box: `bg` in a rounded rectangle of radius 10 outlined in `border`.
class PromptBox : public QWidget {
public:
    // Colours are read from the shared tokens at each paint, so a token change needs only a
    // repaint and no state is copied here. The qOverload picks the argument-free update() out of
    // QWidget's several overloads.
    explicit PromptBox(QWidget* parent)
        : QWidget(parent) {
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DesignTokens& tokens = DesignTokens::shared();
        // A pen one pixel wide is centred on its path. Pulling each edge in by half a pixel keeps
        // the whole outline inside the widget and on whole pixels; on the bare rect, half of it
        // would be clipped.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(tokens.color(ColorRole::border), 1));
        painter.setBrush(tokens.color(ColorRole::bg));
        painter.drawRoundedRect(bounds, 10, 10);
    }
};

// The small controls of the run row.
constexpr int controlHeight = 28;

// Plain text keeps a markup character from being read as rich text, and the foreground role takes
// the colour from the palette rather than fixing it here.
QLabel* mutedLine(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

// Fills m_chips, m_prompt and the run-row pointers as it goes. updateRunControls() dereferences
// them without a null check, so this must have run before the first update.
QWidget* CompareScreen::buildSetupCard() {
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    m_chips = new ArenaModelChips(*m_model, m_services.catalog, content);
    stack->addWidget(m_chips);
    stack->addWidget(buildPromptBox());
    stack->addWidget(buildRunControls());
    m_setupCard = new CardFrame(content, 14, this);
    m_setupCard->setObjectName(u"arena-setup-card"_s);
    return m_setupCard;
}

// Keeps the editor and the model's prompt in step in both directions, and routes the editor's
// events through this screen's event filter.
QWidget* CompareScreen::buildPromptBox() {
    auto* box = new PromptBox(this);
    auto* inset = new QVBoxLayout(box);
    inset->setContentsMargins(6, 6, 6, 6);
    m_prompt = new ArenaPromptEdit(box);
    inset->addWidget(m_prompt);
    // A focused text editor handles key presses itself, so the screen sees them first through this
    // filter.
    m_prompt->installEventFilter(this);
    connect(m_prompt, &QPlainTextEdit::textChanged, this,
            [this] { m_model->setPrompt(m_prompt->toPlainText()); });
    // The way back, for a prompt the model changed by other means than typing. Rewriting the same
    // text in a plain text editor would move the cursor and drop its undo history, hence the call
    // that depends on a difference.
    connect(m_model, &ArenaViewModel::promptChanged, this,
            [this] { m_prompt->setTextIfDifferent(m_model->prompt()); });
    return box;
}

// Creates every control of the row once, without its state: enabling, visibility, icons and the
// stop button's text are all set by updateRunControls().
QWidget* CompareScreen::buildRunControls() {
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);

    m_effort = new QComboBox(controls);
    m_effort->setObjectName(u"compare-effort"_s);
    m_effort->setAccessibleName(u"Effort de raisonnement"_s);
    m_effort->setToolTip(u"Appliqué aux modèles qui acceptent un niveau d'effort."_s);
    m_effort->setFont(DesignTokens::font(FontRole::label));
    m_effort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Index 0 is the entry without data and stands for no chosen effort. Both the handler below
    // and updateRunControls() count on that place, so nothing may be inserted before it.
    m_effort->addItem(u"Par défaut"_s);
    for (const Effort effort : allEfforts()) {
        // The raw value travels as item data, so the choice is found again by value and not by its
        // French label or its position.
        m_effort->addItem(label(effort), rawValue(effort));
    }
    // activated fires only when the user picks an entry. The setCurrentIndex() in
    // updateRunControls() therefore never comes back to the model as a new choice, as it would
    // with currentIndexChanged.
    connect(m_effort, &QComboBox::activated, this, [this](int index) {
        m_model->setEffort(index <= 0 ? std::nullopt
                                      : effortFromRawValue(m_effort->itemData(index).toString()));
    });
    row->addWidget(m_effort);

    m_historyNotice = mutedLine(u"Comparaison passée, affichée depuis l'historique"_s, controls);
    m_historyNotice->setObjectName(u"arena-history-notice"_s);
    row->addWidget(m_historyNotice);
    // The stretch stands between the history notice and the hint, so the effort list and the
    // notice stay at the left edge and the hint and buttons at the right.
    row->addStretch(1);
    m_hint = mutedLine(u"Choisis au moins deux modèles."_s, controls);
    m_hint->setObjectName(u"arena-selection-hint"_s);
    row->addWidget(m_hint);

    m_clear = new QPushButton(u"Effacer"_s, controls);
    m_clear->setObjectName(u"compare-clear"_s);
    m_clear->setToolTip(u"Retire les résultats affichés (la comparaison reste dans l'historique)"_s);
    FormControls::styleSecondaryButton(m_clear, controlHeight);
    connect(m_clear, &QPushButton::clicked, this, [this] { m_model->clear(); });
    row->addWidget(m_clear);

    // Created without text, because its wording depends on whether a stop is already under way.
    m_stop = new QPushButton(controls);
    m_stop->setObjectName(u"compare-stop"_s);
    FormControls::styleSecondaryButton(m_stop, controlHeight);
    connect(m_stop, &QPushButton::clicked, this, [this] { m_model->stop(); });
    row->addWidget(m_stop);

    m_start = new QPushButton(u"Comparer"_s, controls);
    m_start->setObjectName(u"compare-start"_s);
    m_start->setToolTip(u"Comparer (Ctrl+Entrée)"_s);
    m_start->setDefault(false);
    FormControls::stylePrimaryButton(m_start, controlHeight);
    connect(m_start, &QPushButton::clicked, this, &CompareScreen::startRun);
    row->addWidget(m_start);

    // Ctrl+Return anywhere in the screen; the prompt editor takes it through its event filter.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // Return and the keypad's Enter are different keys to Qt, so each gets its own shortcut.
        auto* shortcut = new QShortcut(keys, this);
        // Limits the shortcut to the times when focus is in this screen or one of its children;
        // the default context would cover the whole window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &CompareScreen::startRun);
    }
    return controls;
}

// Shared by the button and both shortcuts. The shortcuts still fire while the button is disabled
// or hidden, so the check has to be here and not only in the button's state.
void CompareScreen::startRun() {
    if (m_model->canStart()) {
        m_model->start();
    }
}

// Brings the whole row in line with the model. It reads everything afresh and keeps no state of
// its own, so it can be called after any change and as often as needed.
void CompareScreen::updateRunControls() {
    const bool running = m_model->running();
    const DesignTokens& tokens = DesignTokens::shared();
    m_effort->setEnabled(!running);
    const std::optional<Effort>& effort = m_model->effort();
    // An effort that is not in the list makes findData() return -1, which leaves the box with no
    // selected entry rather than showing the default one.
    m_effort->setCurrentIndex(effort ? m_effort->findData(rawValue(*effort)) : 0);
    m_historyNotice->setVisible(m_model->fromHistory());
    m_hint->setVisible(m_model->selected().size() < ArenaViewModel::minModels);
    // Clearing is offered only when there are results to remove and no run is still filling them.
    m_clear->setVisible(!m_model->columns().isEmpty() && !running);

    // Stop and start are never shown together: running decides which of the two is visible.
    m_stop->setVisible(running);
    // Once a stop has been asked for, the button stays visible but disabled until the run ends, so
    // the request is not sent twice from here.
    m_stop->setEnabled(!m_model->stopping());
    m_stop->setText(m_model->stopping() ? u"Arrêt…"_s : u"Arrêter"_s);
    // The icon is made with a fixed colour, so it is built again at each update to take the
    // current tokens; the same goes for the start icon.
    m_stop->setIcon(ArenaSymbols::icon(u"stop.fill"_s, 12, tokens.color(ColorRole::danger)));

    m_start->setVisible(!running);
    m_start->setEnabled(m_model->canStart());
    m_start->setIcon(ArenaSymbols::icon(u"play.fill"_s, 12, tokens.color(ColorRole::bg)));

    // The editor is smaller once answers take the space.
    if (m_model->columns().isEmpty()) {
        m_prompt->setHeightBounds(96, 220);
    } else {
        m_prompt->setHeightBounds(44, 88);
    }
}

// Creates the three banners once, stacked in one container, with the error on top. updateNotices()
// only shows, hides and rewords them.
QWidget* CompareScreen::buildNotices() {
    auto* notices = new QWidget(this);
    auto* stack = new QVBoxLayout(notices);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    // The text starts empty because updateNotices() sets it from the model before showing the
    // banner. Dismissing goes through the model, so the error is cleared there and not merely
    // hidden here.
    m_errorNotice = new Banner(
        Banner::Kind::error, QString(), std::nullopt, {}, [this] { m_model->dismissError(); }, notices);
    m_errorNotice->setObjectName(u"arena-error"_s);
    m_connectionNotice = new Banner(
        Banner::Kind::warning,
        u"Connexion perdue avant la fin. La comparaison continue sur le serveur ; son résultat sera "
        u"enregistré dans l'historique."_s,
        u"Recharger le résultat"_s, [this] { m_model->reloadResult(); }, {}, notices);
    m_connectionNotice->setObjectName(u"arena-connection-lost"_s);
    m_reconnectNotice =
        new Banner(Banner::Kind::info, u"Connexion interrompue : reconnexion au flux en cours…"_s,
                   std::nullopt, {}, {}, notices);
    m_reconnectNotice->setObjectName(u"arena-reconnecting"_s);
    stack->addWidget(m_errorNotice);
    stack->addWidget(m_connectionNotice);
    stack->addWidget(m_reconnectNotice);
    return notices;
}

// The three conditions are tested separately, so several banners can be visible at once.
void CompareScreen::updateNotices() {
    const std::optional<QString>& error = m_model->errorText();
    // The old text is left in place when the error goes away, since the banner is hidden just
    // below.
    if (error) {
        m_errorNotice->setText(*error);
    }
    m_errorNotice->setVisible(error.has_value());
    m_connectionNotice->setVisible(m_model->connectionLost());
    m_reconnectNotice->setVisible(m_model->isReconnecting());
    // The parent is the container made in buildNotices(). It is hidden when no banner has anything
    // to say, because an empty but visible container would still take its spacing in the
    // surrounding layout.
    m_errorNotice->parentWidget()->setVisible(error || m_model->connectionLost() ||
                                              m_model->isReconnecting());
}

} // namespace parlane
