/*
 * Builds the message composer for one chat and keeps it in step with that chat: a command list, a
 * row with the suggestion pill, the notice and the favourites dock, and under them the card with
 * pending files, text field and bottom bar. The chat holds the state. Edits in the field go to its
 * draft, and its signals lead back to the refresh methods, which reread what they show. Added
 * files and pasted data pass through m_attachments, which a host may replace. Widgets must be
 * built before anything is connected, and connected before the first refresh.
 */
#include "chat/ComposerView.h"

#include "api/Operation.h"
#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/CommandList.h"
#include "chat/ComposerAttachButton.h"
#include "chat/ComposerBottomBar.h"
#include "chat/ComposerModelButton.h"
#include "chat/ComposerSendButton.h"
#include "chat/ComposerTextView.h"
#include "chat/IgnoredNotice.h"
#include "chat/LoadDroppedFileURLs.h"
#include "chat/PendingChip.h"
#include "chat/SuggestionPill.h"
#include "design/DesignTokens.h"
#include "design/FloatSurface.h"
#include "design/LumenLine.h"
#include "design/ToastOverlay.h"
#include "design/Transition.h"
#include "design/WidgetVisibility.h"
#include "picker/FavoritesDock.h"
#include "picker/ModelPicker.h"
#include "services/AppEnvironment.h"
#include "services/AppShortcuts.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace parlane {

namespace {

// Inside the card, around its rows.
constexpr QMargins composerViewCardPadding(14, 12, 14, 9);
// The light line is drawn this far above the card's top edge.
constexpr qreal lumenRaise = 2.5;
constexpr int chipSpacing = 6;
// The card's rows have no spacing of their own, so this padding inside the strip is what separates
// the chips from the text.
constexpr int stripBottomPadding = 8;

// The command list fades in rising from 8 px lower and sinks back as it goes; the suggestion pill
// the same from 4 px lower; both with the spring of the composer's layout changes.
constexpr Transition commandListTransition{springSmooth, QPointF(0, 8)};
constexpr Transition suggestionTransition{springSmooth, QPointF(0, 4)};

} // namespace

// The signals connected by connectChat report later changes only, so the constructor must load the
// current state itself: the draft, the preference and one pass through the refresh methods.
// buildLayout has to come first, because everything after it uses the widgets it creates.
ComposerView::ComposerView(ChatViewModel& chat, AppEnvironment& environment, Options options, QWidget* parent)
    : QWidget(parent)
    , m_chat(&chat)
    , m_environment(environment)
    , m_options(std::move(options)) {
    setObjectName(QStringLiteral("composer-view"));
    // Toasts show above the composer, never over what is being written.
    setProperty(ToastOverlay::clearanceProperty, true);
    // The chat's own attachment handling unless a host replaces it.
    m_attachments.addFiles = [this](const QList<QUrl>& files) {
        // m_chat is tested when the hook runs, not when it is made, because a hook can be called
        // after the chat is gone. The call then does nothing.
        if (m_chat) {
            m_chat->addFiles(files);
        }
    };
    m_attachments.addData = [this](const QByteArray& data, const QString& fileName) {
        if (m_chat) {
            m_chat->addData(data, fileName);
        }
    };
    m_attachments.removePending = [this](const PendingAttachment& item) {
        if (m_chat) {
            m_chat->removeAttachment(item);
        }
    };
    m_commands = defaultCommands();
    buildLayout();
    connectChat();

    // Set by hand, as no draftChanged arrives for a draft that was already there.
    // refreshCommandList below depends on it.
    m_detected = ComposerTrigger::detect(chat.draft());
    // setText emits no textEdited, so although the field is already connected, loading the draft
    // does not write it back to the chat.
    m_text->setText(chat.draft());
    // Restoring the draft is not an edit the owner could take back.
    m_text->document()->clearUndoRedoStacks();
    m_text->setSendWithReturn(environment.preferences().sendWithReturn());
    m_bar->setSendWithReturn(environment.preferences().sendWithReturn());
    refreshPlaceholder();
    refreshCommandList();
    refreshSuggestionRow();
    refreshPending();
    refreshBar();
    // Comes last because it ends in refreshSuggestionRow, which can count the dock only once the
    // dock's own visibility has been decided.
    refreshDock();
}

ComposerView::~ComposerView() = default;

ChatViewModel* ComposerView::chat() const {
    return m_chat;
}

ComposerView::ExplorerOpener ComposerView::explorerOpener(WindowModel& window) {
    // The returned function can be kept longer than the window lives, so it holds a guarded
    // pointer and does nothing once the window is gone.
    QPointer<WindowModel> target(&window);
    return [target](const std::optional<QString>& modelId) {
        if (!target) {
            return;
        }
        // The model id goes first, so whatever reacts to the new destination already finds the
        // model it should open.
        target->setExplorerModelId(modelId);
        target->setDestination(Destination::library(LibrarySection::models));
    };
}

void ComposerView::bindWindow(WindowModel& window) {
    // The current counters are taken as already seen. Otherwise a request made before this
    // composer was bound would take the focus or open the picker at the first signal. Call this
    // once per window: each further call adds another pair of connections.
    m_focusToken = window.composerFocus();
    m_pickerToken = window.modelPickerToken();
    // Capturing the window by reference is sound because the window is also the sender: its
    // connections end when it is destroyed.
    connect(&window, &WindowModel::composerFocusChanged, this,
            [this, &window] { setFocusToken(window.composerFocus()); });
    connect(&window, &WindowModel::modelPickerTokenChanged, this,
            [this, &window] { setPickerToken(window.modelPickerToken()); });
}

void ComposerView::setFocusToken(qint64 token) {
    // Tokens are compared for equality only. Any different value counts as one request, even a
    // smaller one, and a repeated value is ignored.
    if (token == m_focusToken) {
        return;
    }
    m_focusToken = token;
    m_text->requestFocus();
}

void ComposerView::setPickerToken(qint64 token) {
    if (token == m_pickerToken) {
        return;
    }
    // Stored before the picker opens, so a repeated signal with the same token during the opening
    // is ignored.
    m_pickerToken = token;
    openPicker();
}

void ComposerView::setCommandSource(CommandSource source) {
    m_commands = std::move(source);
    // The index is left as it was. The refresh limits the highlighted row to the entries of the
    // new source.
    refreshCommandList();
}

void ComposerView::setAttachmentHooks(AttachmentHooks hooks) {
    if (!hooks.addFiles) {
        // An empty hook is filled from the one in use now, which is not always the built-in one.
        // If a host sets addFiles first and later passes only addData, its addFiles stays in
        // force.
        hooks.addFiles = m_attachments.addFiles;
    }
    if (!hooks.addData) {
        hooks.addData = m_attachments.addData;
    }
    if (!hooks.removePending) {
        hooks.removePending = m_attachments.removePending;
    }
    m_attachments = std::move(hooks);
}

QString ComposerView::placeholderText(bool fromCache, bool compact) {
    // Being offline wins over the compact form, so a compact composer also shows the long offline
    // text.
    if (fromCache) {
        return QStringLiteral("Hors ligne — le message partira au retour du réseau");
    }
    if (compact) {
        return QStringLiteral("Pose ta question…");
    }
    return QStringLiteral("Écris ton message — / pour les commandes, @ pour un modèle");
}

// ---- layout ----

void ComposerView::buildLayout() {
    // Centred, at most 760 px wide, taking what the host offers up to that.
    m_column = new QWidget(this);
    m_column->setMaximumWidth(maximumComposerWidth);
    auto* centring = new QHBoxLayout(this);
    centring->setContentsMargins(0, 0, 0, 0);
    // The side stretches have factor 0 and the column 1, so the column takes all the width until
    // it reaches its maximum; only then do the sides share the rest. With a 760 px limit, a 1000
    // px host leaves 120 px on each side.
    centring->addStretch(0);
    centring->addWidget(m_column, 1);
    centring->addStretch(0);

    m_stack = new QVBoxLayout(m_column);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(spacing);

    m_commandHost = new QWidget(m_column);
    m_commandHost->setObjectName(QStringLiteral("command-list-host"));
    // Maximum makes the size hint the upper limit of the height, so spare room in the column does
    // not stretch the list.
    m_commandHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* hostLayout = new QVBoxLayout(m_commandHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new CommandList(m_commandHost);
    hostLayout->addWidget(m_list);
    m_stack->addWidget(m_commandHost);
    // The trigger is captured at the click, together with the index, because the draft may have
    // changed by the time the queued call runs. With this as its context, the call is dropped if
    // the composer is destroyed first.
    connect(m_list, &CommandList::activated, this, [this](int index) {
        // Run after the click has left the list's view: the entry empties the draft and the list.
        QMetaObject::invokeMethod(
            this, [this, index, chosenFrom = trigger()] { runCommand(index, chosenFrom); },
            Qt::QueuedConnection);
    });
    // The highlighted row is limited to the last entry: index 5 with 3 entries gives min(5, 2) =
    // 2, and an empty list gives min(5, max(-1, 0)) = 0. m_commandIndex itself is not changed
    // here.
    connect(this, &ComposerView::commandIndexChanged, this, [this] {
        m_list->setSelected(std::min(m_commandIndex, std::max(int(m_list->items().size()) - 1, 0)));
    });

    m_suggestionRow = buildSuggestionRow();
    m_stack->addWidget(m_suggestionRow);

    buildCard();
    m_stack->addWidget(m_card);
}

QWidget* ComposerView::buildSuggestionRow() {
    auto* row = new QWidget(m_column);
    row->setObjectName(QStringLiteral("suggestion-row"));
    m_pill = new SuggestionPill(
        [this] {
            // The suggestion may have been withdrawn while the pill was still fading out, so a
            // late click finds nothing to apply and is ignored.
            if (!m_chat || !m_chat->suggestion() || !m_chat->suggestion()->decision) {
                return;
            }
            // The model is looked up at the click, so an id the catalog no longer resolves leaves
            // the chat's model as it is.
            if (const auto model = m_environment.catalog().model(m_chat->suggestion()->decision->selected)) {
                m_chat->setModel(*model);
            }
        },
        [this] {
            if (m_chat) {
                m_chat->setSuggestion(std::nullopt);
            }
        },
        row);
    m_notice = new IgnoredNotice(row);
    m_dock = new FavoritesDock(m_environment.catalog(), m_environment.toasts(), row);
    connect(m_dock, &FavoritesDock::chosen, this, [this](const AIModel& model) {
        if (m_chat) {
            m_chat->setModel(model);
        }
    });

    auto* layout = new QHBoxLayout(row);
    // In line with the card's edges, which sit inside its shadow's room.
    const QMargins shadow = FloatSurface::shadowMargins(true);
    layout->setContentsMargins(shadow.left() + 4, 0, shadow.right() + 4, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_pill, 0, Qt::AlignVCenter);
    // The notice takes the free width up to its 460 px limit. Beyond that, the stretch after it
    // absorbs the rest and keeps the dock at the right edge.
    layout->addWidget(m_notice, 1, Qt::AlignVCenter);
    layout->addStretch(0);
    layout->addWidget(m_dock, 0, Qt::AlignVCenter);
    m_notice->setMaximumWidth(460);
    return row;
}

void ComposerView::buildCard() {
    // setDropTargeted returns to this same border colour and width of 1 when a drag ends, so
    // change both places together.
    m_card = new FloatSurface(FloatSurface::Style{cardRadius, ColorRole::border, 1, true}, m_column);
    m_card->setObjectName(QStringLiteral("composer-card"));
    m_card->setAcceptDrops(true);
    // The card's resize, show and drag events are handled in eventFilter, so the card needs no
    // subclass.
    m_card->installEventFilter(this);
    auto* rows = new QVBoxLayout(m_card);
    // The surface keeps the shadow's room as its own contents margins.
    rows->setContentsMargins(composerViewCardPadding);
    rows->setSpacing(0);

    // The pending attachments: one chip each, scrolling sideways without scroll bars.
    m_pendingStrip = new QScrollArea(m_card);
    m_pendingStrip->setObjectName(QStringLiteral("pending-strip"));
    m_pendingStrip->setFrameShape(QFrame::NoFrame);
    m_pendingStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pendingStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chip widget fills the viewport when the chips are few, and grows past it to its minimum
    // width when they are many, which is what makes the strip scroll.
    m_pendingStrip->setWidgetResizable(true);
    m_pendingStrip->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* chips = new QWidget;
    chips->setAutoFillBackground(false);
    m_chipRow = new QHBoxLayout(chips);
    m_chipRow->setContentsMargins(2, 0, 2, stripBottomPadding);
    m_chipRow->setSpacing(chipSpacing);
    m_chipRow->addStretch(1);
    m_pendingStrip->setWidget(chips);
    // setWidget paints the widget's background; the chips sit on the card.
    chips->setAutoFillBackground(false);
    rows->addWidget(m_pendingStrip);

    m_text = new ComposerTextView(m_card);
    m_text->setCommandKeyHandler([this](ComposerCommandKey key) { return handleCommandKey(key); });
    rows->addWidget(m_text);
    followTextHeight();

    m_bar = new ComposerBottomBar(m_environment.catalog(), m_card);
    m_attach = new ComposerAttachButton(
        [this](const QList<QUrl>& files) {
            // The hook is read at each call rather than copied, so one installed later by
            // setAttachmentHooks takes effect without reconnecting anything.
            if (m_attachments.addFiles) {
                m_attachments.addFiles(files);
            }
        },
        m_bar);
    m_bar->leadingControls()->addWidget(m_attach);
    rows->addWidget(m_bar);
    buildControls();

    m_lumen = new LumenLine(false, cardRadius, m_card);
    m_lumen->setObjectName(QStringLiteral("composer-lumen"));
    // The line lies over the card's other children, so it must let clicks through to them.
    m_lumen->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lumen->raise();

    m_stopShortcut = new QShortcut(AppShortcuts::key(ShortcutAction::stop), this);
    m_stopShortcut->setContext(Qt::WindowShortcut);
    // Disabled until refreshBar finds a reply in progress, so that an idle composer does not take
    // the key from the rest of the window.
    m_stopShortcut->setEnabled(false);
    connect(m_stopShortcut, &QShortcut::activated, this, [this] {
        if (m_chat && m_chat->phase() != GenerationPhase::Idle) {
            m_chat->stop(true);
        }
    });
}

void ComposerView::connectChat() {
    ChatViewModel& chat = *m_chat;
    // An edit goes to the draft and comes back through draftChanged, which calls setText with the
    // text the field already has. setText ignores an equal text, and that is what ends the loop.
    connect(m_text, &ComposerTextView::textEdited, this, [this](const QString& text) {
        if (m_chat) {
            m_chat->setDraft(text);
        }
    });
    connect(m_text, &ComposerTextView::sendRequested, this, &ComposerView::sendIfAllowed);
    connect(m_text, &ComposerTextView::filesAdded, this, [this](const QList<QUrl>& files) {
        if (m_attachments.addFiles) {
            m_attachments.addFiles(files);
        }
    });
    connect(m_text, &ComposerTextView::dataPasted, this, [this](const QByteArray& data, const QString& name) {
        if (m_attachments.addData) {
            m_attachments.addData(data, name);
        }
    });
    // The dropped text goes into the draft, not straight into the field; the field receives it
    // through draftChanged.
    connect(m_text, &ComposerTextView::textDropped, this, [this](const QString& text) {
        if (m_chat) {
            m_chat->insertText(text);
        }
    });
    connect(m_text, &ComposerTextView::dropTargetedChanged, this, &ComposerView::setDropTargeted);

    connect(m_bar->sendButton(), &QAbstractButton::clicked, this, [this] {
        if (!m_chat) {
            return;
        }
        // One button both sends and stops. The phase is read at the click, so the action fits the
        // chat's state at that moment.
        if (m_chat->phase() == GenerationPhase::Idle) {
            sendIfAllowed();
        } else {
            m_chat->stop(true);
        }
    });
    connect(m_bar->modelButton(), &QAbstractButton::clicked, this, [this] {
        if (isPickerShown()) {
            closePicker();
        } else {
            openPicker();
        }
    });

    connect(&chat, &ChatViewModel::draftChanged, this, &ComposerView::draftChanged);
    connect(&chat, &ChatViewModel::isFromCacheChanged, this, &ComposerView::refreshPlaceholder);
    connect(&chat, &ChatViewModel::suggestionChanged, this, &ComposerView::refreshSuggestionRow);
    connect(&chat, &ChatViewModel::ignoredNoticeChanged, this, &ComposerView::refreshSuggestionRow);
    connect(&chat, &ChatViewModel::pendingChanged, this, [this] {
        refreshPending();
        refreshBar();
    });
    // The suggestion row depends on the phase too, as the notice is shown only while the chat is
    // not idle.
    connect(&chat, &ChatViewModel::phaseChanged, this, [this] {
        refreshBar();
        refreshSuggestionRow();
    });
    // refreshDock also refreshes the suggestion row, so that call is not repeated here.
    connect(&chat, &ChatViewModel::settingsChanged, this, [this] {
        refreshBar();
        refreshDock();
        refreshCommandList();
        refreshControls();
    });

    CatalogStore& catalog = m_environment.catalog();
    // The suggested model is looked up in the catalog, so a new catalog can make the pill appear
    // or disappear with the suggestion unchanged.
    connect(&catalog, &CatalogStore::catalogChanged, this, [this] {
        refreshBar();
        refreshSuggestionRow();
        refreshCommandList();
    });
    connect(&catalog, &CatalogStore::presetsChanged, this, [this] {
        refreshBar();
        refreshCommandList();
    });
    connect(&catalog, &CatalogStore::promptsChanged, this, &ComposerView::refreshCommandList);
    connect(&catalog, &CatalogStore::settingsChanged, this, [this] {
        refreshCommandList();
        refreshControls();
    });

    Preferences& preferences = m_environment.preferences();
    connect(&preferences, &Preferences::sendWithReturnChanged, this, [this] {
        const bool on = m_environment.preferences().sendWithReturn();
        m_text->setSendWithReturn(on);
        m_bar->setSendWithReturn(on);
    });
    connect(&preferences, &Preferences::showDockChanged, this, &ComposerView::refreshDock);
}

// ---- followers ----

void ComposerView::draftChanged() {
    if (!m_chat) {
        return;
    }
    const QString& draft = m_chat->draft();
    // Must be read before m_detected and m_commandsDismissed are overwritten below, since the
    // comparison at the end needs the state the list was last built for.
    const ComposerTrigger before = trigger();
    m_detected = ComposerTrigger::detect(draft);
    // Any change of the draft lifts an earlier dismissal of the command list and moves the
    // selection back to the first entry.
    m_commandsDismissed = false;
    setCommandIndex(0);
    m_text->setText(draft);
    refreshPlaceholder();
    refreshBar();
    // Rebuilding the list and the row on each keystroke of ordinary text would be wasted work, so
    // it is done only when the trigger differs.
    if (!(trigger() == before)) {
        refreshCommandList();
        refreshSuggestionRow();
        emit triggerChanged();
    }
}

void ComposerView::refreshPlaceholder() {
    if (m_chat) {
        m_text->setPlaceholder(placeholderText(m_chat->isFromCache(), m_options.compact));
    }
}

void ComposerView::refreshCommandList() {
    const ComposerTrigger active = trigger();
    // With no active trigger the entries are left alone, so the list keeps its content while it
    // fades out.
    if (active.isActive()) {
        m_list->setItems(commandEntries(active), active.kind == ComposerTrigger::Kind::mention);
        m_list->setSelected(std::min(m_commandIndex, std::max(int(m_list->items().size()) - 1, 0)));
    }
    const bool hasEntries = m_commandHost->layout()->count() > 0;
    commandListTransition.setShown(m_commandHost, active.isActive() && hasEntries);
}

void ComposerView::refreshSuggestionRow() {
    if (!m_chat) {
        return;
    }
    const std::optional<RouteSuggestion>& suggestion = m_chat->suggestion();
    std::optional<AIModel> suggested;
    if (suggestion && suggestion->decision && suggestion->decision->selected) {
        suggested = m_environment.catalog().model(suggestion->decision->selected);
    }
    // The pill is filled only when there is a model to show. When the suggestion goes, it keeps
    // its last content during the fade.
    if (suggested) {
        m_pill->setSuggestion(*suggested, *suggestion);
    }
    suggestionTransition.setShown(m_pill, suggested.has_value());

    // The text alone is not enough: once the chat is idle again the notice hides, even if
    // ignoredNotice still holds something.
    const bool noticeShown = !m_chat->ignoredNotice().isEmpty() && m_chat->phase() != GenerationPhase::Idle;
    if (noticeShown) {
        m_notice->setIgnored(m_chat->ignoredNotice());
    }
    setShown(m_notice, noticeShown);

    const bool dockHasModels = m_dock->isDockShown() && !m_dock->buttons().isEmpty();
    // A compact composer or an active command trigger hides the whole row, whatever it holds.
    // Otherwise one of the three is enough: with no suggestion and no notice, a shown dock with
    // two buttons keeps the row visible.
    const bool rowShown =
        !m_options.compact && !trigger().isActive() && (suggested || noticeShown || dockHasModels);
    setShown(m_suggestionRow, rowShown);
}

void ComposerView::refreshDock() {
    if (!m_chat) {
        return;
    }
    const TurnSettings& settings = m_chat->settings();
    // The dock picks a model by hand, so it shows only when the preference is on, no preset is set
    // and routing is manual.
    m_dock->setDockShown(m_environment.preferences().showDock() && !settings.presetId &&
                         settings.routingMode == RoutingMode::manual);
    m_dock->setSelection(settings.modelId);
    // The row's visibility reads isDockShown, so it has to be worked out again after the dock has
    // changed.
    refreshSuggestionRow();
}

void ComposerView::refreshBar() {
    if (!m_chat) {
        return;
    }
    m_bar->showChat(*m_chat);
    const bool busy = m_chat->phase() != GenerationPhase::Idle;
    m_lumen->setActive(busy);
    // The flag is tested here as well as in leaveStopKeyToWindow, because this line runs at each
    // phase change and would otherwise turn the shortcut back on.
    m_stopShortcut->setEnabled(busy && !m_stopKeyLeftToWindow);
}

void ComposerView::leaveStopKeyToWindow() {
    // When two enabled shortcuts in a window share a key, Qt reports the key as ambiguous and
    // activates neither in the normal way. A window that has its own stop shortcut calls this so
    // that only one remains.
    m_stopKeyLeftToWindow = true;
    m_stopShortcut->setEnabled(false);
}

void ComposerView::setDropTargeted(bool targeted) {
    // Both the card's own drag events and the text field's dropTargetedChanged end up here, so
    // repeated states are common and must not restyle the card.
    if (targeted == m_dropTargeted) {
        return;
    }
    m_dropTargeted = targeted;
    // Starts from a copy of the current style, so the corner radius and the shadow stay as they
    // are.
    FloatSurface::Style style = m_card->style();
    style.stroke = targeted ? ColorRole::accent : ColorRole::border;
    style.lineWidth = targeted ? 2 : 1;
    m_card->setStyle(style);
}

void ComposerView::placeLumenLine() {
    const QRectF shape = m_card->shapeRect();
    // Rounding down keeps the line at least the full raise above the edge: a shape top of 10 gives
    // 7.5, placed at 7.
    m_lumen->setGeometry(QRect(int(shape.left()), int(std::floor(shape.top() - lumenRaise)),
                               int(shape.width()), LumenLine::lineHeight));
    m_lumen->raise();
}

// ---- events ----

bool ComposerView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_card) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            // The line is in no layout, so it is placed by hand whenever the card is resized or
            // shown. The event then goes on to the card as usual.
            placeLumenLine();
            break;
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            const QMimeData* data = drag->mimeData();
            // Other content, such as bare image data, is not accepted here and falls through to
            // the card's default handling.
            if (data && (data->hasUrls() || data->hasText())) {
                drag->acceptProposedAction();
                setDropTargeted(true);
                return true;
            }
            break;
        }
        case QEvent::DragLeave:
            setDropTargeted(false);
            break;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // Qt sends no DragLeave after a drop, so the highlight has to be cleared here too.
            setDropTargeted(false);
            const bool taken = drop->mimeData() && loadDroppedFileURLs(
                                                       *drop->mimeData(),
                                                       [this](const QList<QUrl>& files) {
                                                           if (m_attachments.addFiles) {
                                                               m_attachments.addFiles(files);
                                                           }
                                                       },
                                                       [this](const QString& text) {
                                                           if (m_chat) {
                                                               m_chat->insertText(text);
                                                           }
                                                       });
            if (taken) {
                drop->acceptProposedAction();
            }
            // The drop ends here even when nothing was taken. In that case the proposed action is
            // simply not accepted.
            return true;
        }
        default:
            break;
        }
    }
    // The button follows the picker's real visibility, so it is right however the picker was
    // opened or closed.
    if (watched == m_picker && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        m_bar->modelButton()->setPickerShown(event->type() == QEvent::Show);
    }
    return QWidget::eventFilter(watched, event);
}

void ComposerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored, and needs no new load.
    if (!event->spontaneous()) {
        // The prompt lists of the command list and the attach menu need the owner's prompts.
        m_environment.catalog().loadPromptsIfNeeded(this);
    }
}

} // namespace parlane
