/*
 * Decides which answer the tab examines and keeps its widgets in step with the chat's messages,
 * the window's choice of answer and the LensModel. Changes arrive as signals, and each refresh
 * method works out its part again from the current state, so it can be repeated at any time. User
 * actions go the other way, to the model or the window, and their effects come back as signals.
 * The examined section and the cards are deleted and made again as needed, so a pointer to one
 * must not be kept across a refresh, and calls that would destroy the clicked widget are queued.
 */
#include "panels/LensPanel.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "design/AlertDialog.h"
#include "design/TextButton.h"
#include "design/ToastCenter.h"
#include "panels/ExaminedAnswer.h"
#include "panels/LensLauncher.h"
#include "panels/LensModel.h"
#include "panels/LensResultCard.h"
#include "panels/LensRunCard.h"
#include "panels/LensTexts.h"
#include "panels/PanelLoadingLine.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelReload.h"
#include "panels/PanelSection.h"
#include "panels/SavedLenses.h"
#include "shell/WindowModel.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace parlane {

namespace {

// An id with this prefix is not a confirmed one: examined() passes over it, so no lenses are
// loaded under it.
const QString temporaryPrefix = QStringLiteral("tmp_");

// No text becomes an invalid QVariant, which is not equal to an empty string, so a key without an
// answer stays distinct.
QVariant lensPanelOptionalText(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

} // namespace

// One pass notes the latest confirmed answer and the first match for the asked id. With a1, a2 and
// tmp_3 listed, no asked id gives a2, asking for a1 gives a1, and an id found nowhere falls back
// to a2. The pointers look into the caller's lists, so a copy is returned.
std::optional<Message> LensPanel::examined(const QList<Message>& messages,
                                           const std::optional<ConversationDetail>& detail,
                                           const std::optional<QString>& lensMessageId) {
    const Message* last = nullptr;
    const Message* chosen = nullptr;
    for (const Message& message : messages) {
        if (message.role != MessageRole::Assistant || message.id.startsWith(temporaryPrefix)) {
            continue;
        }
        last = &message;
        if (lensMessageId && chosen == nullptr && message.id == *lensMessageId) {
            chosen = &message;
        }
    }
    // The asked answer may belong to a branch that `messages` does not show, so the detail is
    // searched next. The role is checked again, so the id of a user's message is not accepted.
    if (lensMessageId && chosen == nullptr && detail) {
        for (const Message& message : detail->messages) {
            if (message.id == *lensMessageId && message.role == MessageRole::Assistant) {
                chosen = &message;
                break;
            }
        }
    }
    if (chosen != nullptr) {
        return *chosen;
    }
    return last != nullptr ? std::optional<Message>(*last) : std::nullopt;
}

// Walks back to the last assistant message and compares ids. Temporary ids count here, unlike in
// examined(): with a2 then tmp_3 listed and a2 examined, the result is false. When no assistant
// message is listed, it is true only if nothing is examined.
bool LensPanel::examinesLastAnswer(const QList<Message>& messages, const std::optional<Message>& examined) {
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        if (message->role == MessageRole::Assistant) {
            return examined && examined->id == message->id;
        }
    }
    return !examined;
}

LensPanel::LensPanel(ChatViewModel& chat, WindowModel& window, LensModel& model, ToastCenter* toasts,
                     QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_window(&window)
    , m_model(model)
    , m_toasts(toasts)
    , m_stack(new QStackedLayout(this))
    , m_placeholder(
          new PanelPlaceholder(QStringLiteral("camera.aperture"), QStringLiteral("Aucune réponse à examiner"),
                               QStringLiteral("Une lens résume, explique ou vérifie une réponse du modèle.")))
    , m_scroll(new QScrollArea)
    , m_column(new QWidget)
    , m_columnLayout(new QVBoxLayout(m_column))
    , m_launcher(new LensLauncher(
          model, chat.services().catalog,
          [this](const QString& kind) { m_model.start(kind, m_chat.services().api); },
          [this] {
              // m_examined is declared after m_launcher and does not exist yet at this point; the
              // handler reads it only on a click. Without an answer, the load is still asked for,
              // with no id.
              m_model.load(m_examined ? std::optional<QString>(m_examined->id) : std::nullopt,
                           m_chat.services().api);
          }))
    , m_cardSlot(new QWidget)
    , m_saved(new SavedLenses(
          model, chat.services().catalog, [this](const StoredLens& lens) { askDelete(lens); },
          [] { return QDateTime::currentDateTimeUtc(); }))
    , m_loadingLine(new PanelLoadingLine(false, this)) {
    setObjectName(QStringLiteral("panel-lens"));
    setAccessibleName(QStringLiteral("panel-lens"));
    m_reload = new PanelReload(
        chat,
        [this](const ChatViewModel& observed) {
            const std::optional<Message> answer = examined(
                observed.messages(), observed.detail(), m_window ? m_window->lensMessageId() : std::nullopt);
            // Only the id makes up the key, so a longer text or another model for the same answer
            // is no reason to load its lenses again.
            return QVariantList{
                lensPanelOptionalText(answer ? std::optional<QString>(answer->id) : std::nullopt)};
        },
        [this] {
            // Worked out afresh: the reload may hear a change before this panel does.
            const std::optional<Message> answer = examined(
                m_chat.messages(), m_chat.detail(), m_window ? m_window->lensMessageId() : std::nullopt);
            return m_model.load(answer ? std::optional<QString>(answer->id) : std::nullopt,
                                m_chat.services().api);
        },
        this);
    m_reload->followVisibility(this);

    m_columnLayout->setContentsMargins(0, 0, 0, 16);
    m_columnLayout->setSpacing(0);
    auto* lensSection = new PanelSection(QStringLiteral("Lens"), nullptr, m_column);
    lensSection->add(m_launcher);
    m_columnLayout->addWidget(lensSection);
    auto* slot = new QVBoxLayout(m_cardSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->addWidget(m_cardSlot);
    m_columnLayout->addWidget(m_saved);
    m_columnLayout->addStretch(1);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);
    m_scroll->setWidget(m_column);
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_scroll);

    // The signals share one type, which lets a single loop connect them. Both lists matter, since
    // examined() can find the answer in either.
    for (auto signal : {&ChatViewModel::messagesChanged, &ChatViewModel::detailChanged}) {
        connect(&m_chat, signal, this, &LensPanel::refreshExamined);
    }
    // The reload is built on the chat, while its key also depends on the window's choice, so that
    // change has to be passed on by hand.
    connect(&window, &WindowModel::lensMessageIdChanged, this, [this] {
        refreshExamined();
        m_reload->recheck();
    });
    // refreshCard() reads everything from the model, so it does not need to know which signal
    // came. The kinds are among them because a card's title is the label of its kind.
    for (auto signal : {&LensModel::runChanged, &LensModel::isCancellingChanged,
                        &LensModel::selectedIdChanged, &LensModel::lensesChanged, &LensModel::kindsChanged}) {
        connect(&m_model, signal, this, &LensPanel::refreshCard);
    }
    // The button is remade with its section, so the connection is held by the panel and looks at
    // the current m_latest, which is null while the last answer is examined.
    connect(&m_model, &LensModel::runChanged, this, [this] {
        if (m_latest != nullptr) {
            m_latest->setEnabled(!m_model.isRunning());
        }
    });
    for (auto signal : {&LensModel::isLoadingChanged, &LensModel::kindsChanged}) {
        connect(&m_model, signal, this, &LensPanel::refreshLoading);
    }
    // First filling: the connections above report later changes only.
    refreshExamined();
    refreshCard();
    refreshLoading();
}

LensPanel::~LensPanel() {
    // The box is a child, which QWidget's destructor would delete only after this class's members
    // are gone. It is deleted here while they still exist, as its handler uses m_pendingDelete.
    delete m_deleteBox;
}

void LensPanel::refreshExamined() {
    std::optional<Message> answer =
        examined(m_chat.messages(), m_chat.detail(), m_window ? m_window->lensMessageId() : std::nullopt);
    // Compares what calls for a new section: the answer's id, its visible text and its model. Two
    // absent answers do not count as the same, which costs nothing, as rebuildExamined() then
    // returns early.
    const bool same = answer && m_examined && answer->id == m_examined->id &&
                      answer->visibleText() == m_examined->visibleText() &&
                      answer->modelId == m_examined->modelId;
    // Worked out before `answer` is moved from below.
    const bool latest = examinesLastAnswer(m_chat.messages(), answer);
    // The button exists exactly when the examined answer is not the last one. If its presence and
    // `latest` agree, the button is there without need or is missing, so the section is rebuilt
    // even for an unchanged answer.
    if (!same || (m_latest != nullptr) == latest || m_examinedSection == nullptr) {
        m_examined = std::move(answer);
        rebuildExamined();
    }
    m_stack->setCurrentWidget(m_examined ? static_cast<QWidget*>(m_scroll) : m_placeholder);
    // The line lies over the pages and belongs to no layout, so it is raised to stay in front of
    // the page just chosen.
    m_loadingLine->raise();
}

void LensPanel::rebuildExamined() {
    // The card is a child of the section and the button was handed to it, so all three pointers
    // are cleared together, before the early return.
    delete m_examinedSection;
    m_examinedSection = nullptr;
    m_examinedCard = nullptr;
    m_latest = nullptr;
    if (!m_examined) {
        return;
    }
    if (!examinesLastAnswer(m_chat.messages(), m_examined)) {
        m_latest = ExaminedAnswer::latestButton([this] {
            // The section holding the button is rebuilt by the change: not under its own click.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_window) {
                        m_window->setLensMessageId(std::nullopt);
                    }
                },
                Qt::QueuedConnection);
        });
        // A button created during a run has missed the runChanged signal that would have disabled
        // it.
        m_latest->setEnabled(!m_model.isRunning());
    }
    m_examinedSection = new PanelSection(QStringLiteral("Réponse examinée"), m_latest, m_column);
    m_examinedCard = new ExaminedAnswer(*m_examined, m_chat.services().catalog, m_examinedSection);
    // An answer taken from another branch is not among the chat's visible messages; the click then
    // does nothing.
    connect(m_examinedCard, &QAbstractButton::clicked, this, [this] {
        const QString id = m_examinedCard->answer().id;
        for (const Message& message : m_chat.messages()) {
            if (message.id == id) {
                m_chat.scrollTo(id);
                return;
            }
        }
    });
    m_examinedSection->add(m_examinedCard);
    // Index 0 keeps the section above the launcher, which was added once and stays in place.
    m_columnLayout->insertWidget(0, m_examinedSection);
}

void LensPanel::refreshCard() {
    auto* slot = static_cast<QVBoxLayout*>(m_cardSlot->layout());
    // A run takes the slot from the selected lens. Its card is created once and then fed through
    // setRun(), so it survives each update of the run, whereas a result card is remade for new
    // content.
    if (const std::optional<LensAccumulator>& run = m_model.run()) {
        delete m_resultCard;
        m_resultCard = nullptr;
        if (m_runCard == nullptr) {
            LensRunCard::Actions actions;
            actions.label = [this](const QString& kind) { return m_model.label(kind); };
            actions.cancel = [this] { m_model.cancel(m_chat.services().api); };
            actions.close = [this] {
                // The card goes with the run: not under its own click.
                QMetaObject::invokeMethod(
                    &m_model, [model = &m_model] { model->closeRun(); }, Qt::QueuedConnection);
            };
            m_runCard = new LensRunCard(m_chat.services().catalog, actions, m_cardSlot);
            slot->addWidget(m_runCard);
        }
        m_runCard->setRun(*run, m_model.isCancelling());
        return;
    }
    delete m_runCard;
    m_runCard = nullptr;
    const StoredLens* selected = m_model.selected();
    const QString title = selected != nullptr ? m_model.label(selected->lens) : QString();
    // This method also runs for changes that leave the selected lens alone. Keeping an equal card
    // avoids replacing it for nothing; the title is compared too, since the label may change while
    // the lens does not.
    if (selected != nullptr && m_resultCard != nullptr && m_resultCard->lens() == *selected &&
        m_resultCard->title() == title) {
        return;
    }
    delete m_resultCard;
    m_resultCard = nullptr;
    if (selected != nullptr) {
        // The toast centre may be null or go away before the copy, so the handler holds a guarded
        // pointer of its own.
        QPointer<ToastCenter> toasts = m_toasts;
        m_resultCard = new LensResultCard(
            *selected, title, m_chat.services().catalog,
            [toasts] {
                if (toasts) {
                    toasts->show(QStringLiteral("Lens copiée"));
                }
            },
            m_cardSlot);
        slot->addWidget(m_resultCard);
    }
}

void LensPanel::refreshLoading() {
    // Loading again with kinds already known stays silent. The first kinds turn the line off even
    // if isLoading() is still true.
    m_loadingLine->setActive(m_model.isLoading() && m_model.kinds().isEmpty());
}

void LensPanel::askDelete(const StoredLens& lens) {
    // A second request replaces the first. The box deletes itself on closing, and the QPointer is
    // then null, so this line has nothing to do in that case.
    delete m_deleteBox;
    m_pendingDelete = lens;
    auto* box = new AlertDialog(QStringLiteral("Supprimer cette lens ?"),
                                LensTexts::deleteMessage(m_model.label(lens.lens)), this);
    box->setObjectName(QStringLiteral("lens-delete-box"));
    QPushButton* remove = box->addButton(QStringLiteral("Supprimer"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("lens-delete-confirm"));
    QPushButton* cancel = box->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    // Return and Escape both lead to the cancel button, so deleting takes a deliberate choice of
    // the other one.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        // The pending lens is taken out before anything else, so it is cleared whatever the
        // choice, and the local copy remains for the deletion.
        const std::optional<StoredLens> presented = std::exchange(m_pendingDelete, std::nullopt);
        if (presented && box->clickedButton() == remove) {
            deleteConfirmed(*presented);
        }
    });
    m_deleteBox = box;
    // open() returns at once; the choice arrives later through finished().
    box->open();
}

void LensPanel::deleteConfirmed(const StoredLens& lens) {
    // Bound to the model, not to this view: the deletion ends even if the tab closes.
    std::function<void(const QString&)> showError = m_chat.services().showError;
    // The callback holds its own copy of showError and nothing of the panel. No error, or no
    // function to show it, means silence.
    m_model.deleteLens(lens.id, m_chat.services().api, &m_model,
                       [showError](const std::optional<APIError>& error) {
                           if (error && showError) {
                               showError(error->message);
                           }
                       });
}

void LensPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout places the line, so it is stretched over the top edge at each resize.
    m_loadingLine->setGeometry(0, 0, width(), PanelLoadingLine::stripHeight);
}

} // namespace parlane
