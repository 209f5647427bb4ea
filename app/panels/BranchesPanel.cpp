/*
 * Shows the family of the current conversation and its groups of variants, and starts renaming,
 * branching and switching from there. The model's tree, loading and error signals lead to refresh,
 * which picks the page and calls rebuild only when the tree or the conversation has changed.
 * Lighter changes, such as the busy id, the chat's phase or its messages, go to refreshStates,
 * which adjusts the existing widgets. Work that can outlast the panel is bound to the chat, the
 * model or the window, and changes of conversation are queued because they destroy the panel.
 */
#include "panels/BranchesPanel.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/ToastCenter.h"
#include "design/TokenLabel.h"
#include "panels/BranchNameDialog.h"
#include "panels/BranchesModel.h"
#include "panels/BranchesTexts.h"
#include "panels/ConversationReloadKey.h"
#include "panels/FamilyRow.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelReload.h"
#include "panels/PanelSection.h"
#include "panels/VariantGroupList.h"
#include "shell/WindowModel.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int rowOutset = 8;
constexpr int familyRowSpacing = 2;

// Shows `conversationId` in `window` once the event that asked for it is over: the change replaces
// the chat screen, this panel and the row that was clicked. `then` runs after the change.
void branchesPanelOpenLater(QPointer<WindowModel> window, const QString& conversationId,
                            std::function<void()> then = {}) {
    // Without a window nothing is queued, and `then` is dropped as well.
    if (!window) {
        return;
    }
    // The window is the context object: if it is destroyed before the event runs, Qt discards the
    // call, and `then` does not run either.
    QMetaObject::invokeMethod(
        window,
        [window, conversationId, then = std::move(then)] {
            if (window) {
                window->setDestination(Destination::chat(conversationId));
            }
            if (then) {
                then();
            }
        },
        Qt::QueuedConnection);
}

} // namespace

BranchesPanel::BranchesPanel(ChatViewModel& chat, WindowModel& window, BranchesModel& model,
                             ToastCenter* toasts, QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_window(&window)
    , m_model(model)
    , m_toasts(toasts)
    , m_states(*this,
               new PanelPlaceholder(QStringLiteral("arrow.triangle.branch"),
                                    QStringLiteral("Nouvelle conversation"),
                                    QStringLiteral("Les branches et les variantes apparaîtront ici.")),
               QStringLiteral("Branches indisponibles"), [this] { retry(); })
    , m_scroll(new QScrollArea)
    , m_column(new QWidget)
    , m_columnLayout(new QVBoxLayout(m_column)) {
    setObjectName(QStringLiteral("panel-branches"));
    setAccessibleName(QStringLiteral("panel-branches"));
    // The load reads the chat's conversation id when it runs, not when it is set up, so after a
    // change of conversation it asks for the new one.
    m_reload = new PanelReload(
        chat, conversationReloadKey,
        [this] { return m_model.load(m_chat.conversationId(), m_chat.services().api); }, this);
    m_reload->followVisibility(this);

    m_columnLayout->setContentsMargins(0, 0, 0, 16);
    m_columnLayout->setSpacing(0);
    // The stretch stays last: the sections are inserted at positions 0 and 1, and it takes up the
    // space below them.
    m_columnLayout->addStretch(1);
    m_column->setAutoFillBackground(false);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_column);
    m_states.addPage(m_scroll);

    // Each of these can change which page is shown, so they go through refresh.
    for (auto signal :
         {&BranchesModel::treeChanged, &BranchesModel::isLoadingChanged, &BranchesModel::errorChanged}) {
        connect(&m_model, signal, this, &BranchesPanel::refresh);
    }
    // The busy id changes only what the existing widgets show or allow, so the sections are not
    // rebuilt for it. The same goes for the phase and the messages below.
    connect(&m_model, &BranchesModel::busyIdChanged, this, &BranchesPanel::refreshStates);
    connect(&m_chat, &ChatViewModel::conversationIdChanged, this, &BranchesPanel::refresh);
    connect(&m_chat, &ChatViewModel::phaseChanged, this, &BranchesPanel::refreshStates);
    connect(&m_chat, &ChatViewModel::messagesChanged, this, &BranchesPanel::refreshStates);
    // The variants list receives a pointer into the chat's own detail, so it is given a new one at
    // each change, or null when there is no detail. The list itself exists only when the tree has
    // variants.
    connect(&m_chat, &ChatViewModel::detailChanged, this, [this] {
        if (m_variants != nullptr) {
            m_variants->setDetail(m_chat.detail() ? &*m_chat.detail() : nullptr);
        }
    });
    // Picks the first page from what the model and the chat already hold; signals sent before the
    // connections above were not seen.
    refresh();
}

BranchesPanel::~BranchesPanel() {
    // The prompts go with the panel; a request they started goes on.
    delete m_renameDialog;
    delete m_newBranchDialog;
}

// Walks back from the newest message and skips those with a "tmp_" id or still streaming. Messages
// m1, m2, tmp_3 give m2; an empty thread, or one with nothing settled, gives no message.
std::optional<Message> BranchesPanel::lastSettledMessage(const QList<Message>& messages) {
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        if (!message->id.startsWith(QStringLiteral("tmp_")) &&
            message->status.kind() != MessageStatus::Kind::Streaming) {
            return *message;
        }
    }
    return std::nullopt;
}

PanelPlaceholder* BranchesPanel::placeholder() const {
    return m_states.placeholder();
}

BranchNameDialog* BranchesPanel::renameDialog() const {
    return m_renameDialog;
}

BranchNameDialog* BranchesPanel::newBranchDialog() const {
    return m_newBranchDialog;
}

// Null when the id is not in the family shown, which includes the time before the first tree.
FamilyRow* BranchesPanel::familyRow(const QString& id) const {
    for (FamilyRow* row : m_familyRows) {
        if (row->node().id == id) {
            return row;
        }
    }
    return nullptr;
}

void BranchesPanel::retry() {
    // Nothing is awaited here: the outcome arrives through the model's signals, which call
    // refresh.
    m_model.load(m_chat.conversationId(), m_chat.services().api);
}

// ---- states ----

void BranchesPanel::refresh() {
    // Loading is reported only while there is no tree, so a reload leaves the current one on
    // screen.
    m_states.setLoading(m_model.isLoading() && !m_model.tree());
    // The order of the tests decides the page. A chat without a conversation comes first, whatever
    // tree the model still holds, and an error counts only without a tree, so a reload that fails
    // with a tree in hand does not hide it.
    if (!m_chat.conversationId()) {
        m_state = State::newConversation;
        m_states.showNewConversation();
    } else if (!m_model.tree() && m_model.error()) {
        m_state = State::unavailable;
        m_states.showUnavailable(m_model.error());
    } else if (!m_model.tree()) {
        m_state = State::waiting;
        m_states.showWaiting();
    } else {
        // Loading and error signals also arrive here, and this test keeps them from recreating the
        // widgets. The conversation is compared too because isCurrent may fall back on the chat's
        // id: the same tree can then mark another row as current.
        if (m_builtTree != m_model.tree() || m_builtConversation != m_chat.conversationId()) {
            rebuild();
        }
        m_state = State::tree;
        m_states.showPage(m_scroll);
    }
}

// ---- the sections ----

void BranchesPanel::rebuild() {
    const ConversationTree& tree = *m_model.tree();
    m_builtTree = tree;
    m_builtConversation = m_chat.conversationId();
    // Deleting a section deletes the widgets inside it, so the pointers to its rows, note, button
    // and list are cleared before anything reads them again.
    delete m_familySection;
    delete m_variantsSection;
    m_familySection = nullptr;
    m_variantsSection = nullptr;
    m_familyRows.clear();
    m_noBranchNote = nullptr;
    m_newBranch = nullptr;
    m_variants = nullptr;
    buildFamily(tree);
    if (!tree.variants.isEmpty()) {
        buildVariants(tree);
    }
    // The new button and variants list have not had their enabled and busy states applied yet.
    refreshStates();
}

bool BranchesPanel::isCurrent(const ConversationTree& tree, const ConversationTree::Node& node) const {
    // The tree's own current id takes precedence; the chat's id is used only when the tree names
    // none.
    const std::optional<QString>& current = tree.current ? tree.current : m_chat.conversationId();
    return current == node.id;
}

void BranchesPanel::buildFamily(const ConversationTree& tree) {
    m_familySection = new PanelSection(BranchesTexts::familyTitle(tree.family.size()), nullptr, m_column);
    m_familySection->setObjectName(QStringLiteral("branch-family"));
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(familyRowSpacing);
    const CatalogStore& catalog = m_chat.services().catalog;
    // Read once, so all the rows are given the same instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const ConversationTree::Node& node : tree.family) {
        auto* row =
            new FamilyRow(node, isCurrent(tree, node), m_model.busyId() == node.id, catalog, now, rows);
        // The node is copied into each connection because the loop's reference leads into a tree
        // that a later load can replace.
        connect(row, &FamilyRow::openRequested, this, [this, node] { open(node); });
        connect(row, &FamilyRow::renameRequested, this, [this, node] { askRename(node); });
        column->addWidget(row);
        m_familyRows.append(row);
    }
    m_familySection->addReaching(rows, rowOutset);
    if (!tree.hasBranches()) {
        auto* note =
            new TokenLabel(ColorRole::muted, DesignTokens::uiFont(11.5, QFont::Medium), m_familySection);
        note->setPlainText(QStringLiteral("Cette conversation n'a pas encore de branche."));
        note->setWordWrap(true);
        m_noBranchNote = note;
        m_familySection->add(note);
    }
    m_newBranch = new ChipButton(QStringLiteral("Nouvelle branche ici…"), ChipStyle{}, m_familySection);
    m_newBranch->setObjectName(QStringLiteral("branch-new"));
    m_newBranch->setSystemImage(QStringLiteral("arrow.triangle.branch"));
    m_newBranch->setToolTip(
        QStringLiteral("Copier le fil jusqu'au dernier message dans une nouvelle conversation"));
    connect(m_newBranch, &QAbstractButton::clicked, this, &BranchesPanel::askNewBranch);
    m_familySection->add(m_newBranch);
    m_columnLayout->insertWidget(0, m_familySection);
}

void BranchesPanel::buildVariants(const ConversationTree& tree) {
    m_variantsSection =
        new PanelSection(BranchesTexts::variantsTitle(tree.variants.size()), nullptr, m_column);
    m_variantsSection->setObjectName(QStringLiteral("branch-variant-groups"));
    m_variants = new VariantGroupList(tree.variants, m_chat.detail() ? &*m_chat.detail() : nullptr,
                                      m_chat.services().catalog);
    connect(
        m_variants, &VariantGroupList::activateRequested, this,
        [this](const ConversationTree::VariantGroup::Option& option) { m_model.activate(option, m_chat); });
    m_variantsSection->addReaching(m_variants, rowOutset);
    m_variants->followViewport(m_scroll);
    // Position 1 lies between the family section and the stretch. This relies on buildFamily
    // having run first; otherwise the section would land below the stretch.
    m_columnLayout->insertWidget(1, m_variantsSection);
}

// True while the chat is generating or the model has a busy id, whichever conversation or variant
// that id names. It holds back both the new branch button and the variants.
bool BranchesPanel::switchingHeldBack() const {
    return m_chat.phase() != GenerationPhase::Idle || m_model.busyId().has_value();
}

// Changes widgets in place and can run before any tree has been shown: there are then no rows to
// visit, and the null tests skip the rest.
void BranchesPanel::refreshStates() {
    for (FamilyRow* row : std::as_const(m_familyRows)) {
        row->setBusy(m_model.busyId() == row->node().id);
    }
    if (m_newBranch != nullptr) {
        // A branch also needs a message to copy up to, so the button stays disabled while the
        // thread holds only temporary or streaming messages.
        m_newBranch->setEnabled(!switchingHeldBack() && lastSettledMessage(m_chat.messages()).has_value());
    }
    if (m_variants != nullptr) {
        m_variants->setStates(m_model.busyId(), switchingHeldBack());
    }
}

// ---- actions ----

void BranchesPanel::open(const ConversationTree::Node& node) {
    // Compared with the chat's own id rather than through isCurrent, since the tree may name
    // another conversation as current. Opening the one already shown does nothing.
    if (node.id == m_chat.conversationId()) {
        return;
    }
    branchesPanelOpenLater(m_window, node.id);
}

void BranchesPanel::askRename(const ConversationTree::Node& node) {
    // At most one rename prompt exists at a time; asking again replaces the earlier one and
    // whatever was typed in it.
    delete m_renameDialog;
    // The field starts with the branch's label, not with the conversation's title, and is empty
    // when there is no label. The title appears only in the message line.
    auto* prompt =
        new BranchNameDialog({QStringLiteral("Nom de la branche"),
                              QStringLiteral("«\u00A0") + node.title + QStringLiteral("\u00A0»"),
                              QStringLiteral("Nom (vide pour l'effacer)"), QStringLiteral("Enregistrer")},
                             node.branchLabel.value_or(QString()), this);
    prompt->setObjectName(QStringLiteral("branch-rename-dialog"));
    m_renameDialog = prompt;
    // The rename outlives the panel: bound to the model for its own updates, to the chat for its report.
    ChatViewModel* chat = &m_chat;
    BranchesModel* model = &m_model;
    connect(prompt, &BranchNameDialog::confirmed, this, [chat, model, id = node.id](const QString& label) {
        // The callback is copied out of the services, so the report does not have to reach back
        // through the chat when the answer comes.
        const std::function<void(const QString&)> showError = chat->services().showError;
        model->rename(id, label, chat->services().api, chat->services().conversations, chat,
                      [showError](Result<void, APIError> renamed) {
                          // Only a failure is reported, and only if the services provide a way to
                          // show it.
                          if (!renamed.ok() && showError) {
                              showError(renamed.error().message);
                          }
                      });
    });
    prompt->open();
}

void BranchesPanel::askNewBranch() {
    delete m_newBranchDialog;
    auto* prompt = new BranchNameDialog(
        {QStringLiteral("Nouvelle branche"),
         QStringLiteral("Le fil est copié jusqu'au dernier message dans une nouvelle conversation."),
         QStringLiteral("Nom de la branche (facultatif)"), QStringLiteral("Créer")},
        QString(), this);
    prompt->setObjectName(QStringLiteral("branch-new-dialog"));
    m_newBranchDialog = prompt;
    connect(prompt, &BranchNameDialog::confirmed, this, &BranchesPanel::newBranch);
    prompt->open();
}

void BranchesPanel::newBranch(const QString& label) {
    // Checked again because the prompt may have been open for a while, during which the chat can
    // change.
    if (!m_chat.conversationId()) {
        return;
    }
    // The last settled message is looked up on confirmation, not when the prompt opened: if m4
    // settled while the name was being typed, the copy goes up to m4.
    const std::optional<Message> last = lastSettledMessage(m_chat.messages());
    if (!last) {
        return;
    }
    const QString conversation = *m_chat.conversationId();
    // Marks this conversation's family row as busy and, through switchingHeldBack, disables the
    // new branch button and the variants. It is set before the fork starts, so even an immediate
    // answer would find it set and clear it.
    m_model.setBusyId(conversation);
    QPointer<BranchesModel> model = &m_model;
    QPointer<WindowModel> window = m_window;
    QPointer<ToastCenter> toasts = m_toasts;
    // Bound to the chat: the branch is made, and the window moved, even if the panel goes meanwhile.
    m_chat.fork(*last, label, &m_chat, [model, window, toasts](const std::optional<QString>& branch) {
        // Cleared before the result is examined, so a failed fork also lets the controls go.
        if (model) {
            model->setBusyId(std::nullopt);
        }
        if (!branch) {
            return; // the chat has shown why
        }
        // The toast is passed as the step that follows the change of conversation, so it appears
        // over the new branch.
        branchesPanelOpenLater(window, *branch, [toasts] {
            if (toasts) {
                toasts->show(QStringLiteral("Branche créée"));
            }
        });
    });
}

} // namespace parlane
