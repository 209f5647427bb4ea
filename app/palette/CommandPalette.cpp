/*
 * Builds the palette's widgets and keeps its list in step with the typed text and the stores. A
 * text change goes through setQuery to rebuild, which asks buildPaletteItems for new entries,
 * hands them to the model and clamps the selection; store signals enter at rebuild directly. The
 * selection is an entry index kept here and passed to the delegate for painting, not a Qt
 * selection. Keys are caught on the search field, so it keeps the focus throughout. Running an
 * entry may destroy the palette, so the callbacks given to entries hold guarded pointers instead
 * of `this`.
 */
#include "palette/CommandPalette.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerCommands.h"
#include "chat/ConversationStore.h"
#include "chat/PromptFillSheet.h"
#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "design/IconTable.h"
#include "design/TokenPalette.h"
#include "palette/PaletteContext.h"
#include "palette/PaletteDelegate.h"
#include "palette/PaletteListModel.h"
#include "palette/PaletteSources.h"
#include "services/AppEnvironment.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace parlane {

namespace {

constexpr qreal surfaceRadius = 20;
constexpr int commandSymbolSize = 14;
constexpr qreal fieldFontSize = 17;
constexpr int listInset = 6;

// The "esc" key cap beside the field.
class EscapeCap final : public QWidget {
public:
    explicit EscapeCap(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("palette-esc"));
        // Measured with the font that paintEvent draws with, so the two cannot drift apart. The
        // centred text gets 5 px on each side and 2 px above and below.
        const QFontMetrics metrics(capFont());
        setFixedSize(metrics.horizontalAdvance(QStringLiteral("esc")) + 10, metrics.height() + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DesignTokens& tokens = DesignTokens::shared();
        QPainterPath path;
        // The half-pixel inset puts the 1 px stroke, which is centred on its path, wholly inside
        // the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.strokePath(path, QPen(tokens.color(ColorRole::border), 1));
        painter.setFont(capFont());
        painter.setPen(tokens.color(ColorRole::muted));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("esc"));
    }

private:
    static QFont capFont() { return DesignTokens::uiFont(10.5, QFont::DemiBold); }
};

} // namespace

CommandPalette::CommandPalette(WindowModel& window, AppEnvironment& environment, Operations operations,
                               QWidget* parent)
    : FloatSurface(Style{surfaceRadius, ColorRole::border, 1, true}, parent)
    , m_window(window)
    , m_environment(environment)
    , m_operations(std::move(operations)) {
    setObjectName(QStringLiteral("command-palette"));
    setAccessibleName(QStringLiteral("Centre de commandes"));
    // The widget is larger than the visible box: the shadow's margins come on top of 640 × 440.
    const QMargins shadow = shadowMargins(true);
    setFixedSize(paletteWidth + shadow.left() + shadow.right(),
                 paletteHeight + shadow.top() + shadow.bottom());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(buildSearchRow());
    layout->addWidget(new Hairline(this));

    m_model = new PaletteListModel(this);
    m_delegate = new PaletteDelegate(*m_model, this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("palette-list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus); // the keys stay in the field
    // The view's own selection is off because m_selected is the only one; setSelected tells the
    // delegate which entry to highlight.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(false);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    connect(m_list, &QListView::clicked, this, &CommandPalette::entryClicked);
    auto* listRow = new QVBoxLayout();
    listRow->setContentsMargins(listInset, listInset, listInset, listInset);
    listRow->addWidget(m_list);
    layout->addLayout(listRow, 1);

    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("palette-empty"));
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The message quotes the typed text, which a label left on automatic detection could render as
    // markup.
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(30, 30, 30, 30);
    m_empty->setFont(DesignTokens::font(FontRole::body));
    TokenPalette::tint(m_empty, QPalette::WindowText, ColorRole::muted);
    m_empty->hide();
    layout->addWidget(m_empty, 1);

    m_entrance = new QVariantAnimation(this);
    // Value range and duration are the same number, so each value is the elapsed time in
    // milliseconds that the delegate expects.
    m_entrance->setStartValue(0);
    m_entrance->setEndValue(m_delegate->entranceEndMs());
    m_entrance->setDuration(m_delegate->entranceEndMs());
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_delegate->setEntranceElapsed(value.toInt());
        m_list->viewport()->update();
    });
    // Holds the rows at the start of their entrance until showEvent starts the animation.
    m_delegate->setEntranceElapsed(0);

    // The chat comes first because rebuild passes it to the entries through context(). All three
    // calls come last because rebuild needs the model, the list, the empty label and the delegate.
    lookUpChat();
    followStores();
    rebuild();
}

CommandPalette::~CommandPalette() = default;

QWidget* CommandPalette::buildSearchRow() {
    const DesignTokens& tokens = DesignTokens::shared();
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("palette-search-row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto* symbol = new QLabel(row);
    symbol->setFixedSize(commandSymbolSize, commandSymbolSize);
    symbol->setPixmap(IconTable::pixmap(QStringLiteral("command"), commandSymbolSize,
                                        tokens.color(ColorRole::muted), devicePixelRatioF()));
    layout->addWidget(symbol);

    m_field = new QLineEdit(row);
    m_field->setObjectName(QStringLiteral("palette-field"));
    m_field->setAccessibleName(QStringLiteral("palette-field"));
    m_field->setPlaceholderText(QStringLiteral("Action, conversation, modèle, projet, prompt, réglage…"));
    m_field->setFrame(false);
    m_field->setFont(DesignTokens::uiFont(fieldFontSize));
    QPalette clear = m_field->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(clear);
    // The filter sees a key before the field does, which lets the arrows, Return and Escape act on
    // the list while the rest is typed.
    m_field->installEventFilter(this);
    // Connected before the model exists: text must not be put in the field until the constructor
    // has finished, since setQuery rebuilds the list at once.
    connect(m_field, &QLineEdit::textChanged, this, &CommandPalette::setQuery);
    layout->addWidget(m_field, 1);
    layout->addWidget(new EscapeCap(row));
    return row;
}

void CommandPalette::followStores() {
    // Whatever the entries show or act on rebuilds the list while the box is open.
    const auto again = [this] { rebuild(); };
    connect(&m_environment.conversations(), &ConversationStore::itemsChanged, this, again);
    CatalogStore& catalog = m_environment.catalog();
    connect(&catalog, &CatalogStore::catalogChanged, this, again);
    connect(&catalog, &CatalogStore::projectsChanged, this, again);
    connect(&catalog, &CatalogStore::promptsChanged, this, again);
    Preferences& preferences = m_environment.preferences();
    connect(&preferences, &Preferences::showReasoningChanged, this, again);
    connect(&preferences, &Preferences::showDockChanged, this, again);
    connect(&m_window, &WindowModel::destinationChanged, this, [this] {
        // Looked up before the rebuild, or the new entries would still act on the previous
        // destination's chat.
        lookUpChat();
        rebuild();
    });
}

void CommandPalette::lookUpChat() {
    if (m_chat) {
        // Removes every connection from the old chat to the palette. Without it, a chat left
        // behind would go on rebuilding the list, and one looked up twice would rebuild it twice
        // for each change.
        disconnect(m_chat, nullptr, this, nullptr);
    }
    const Destination destination = m_window.destination();
    // The registry may make the view model: looked up here, never while painting.
    m_chat = destination.isChat()
                 ? &m_environment.chatModel(destination.conversationId(), m_window.draftKey())
                 : nullptr;
    if (m_chat) {
        connect(m_chat, &ChatViewModel::settingsChanged, this, [this] { rebuild(); });
    }
}

PaletteContext CommandPalette::context() {
    const QPointer<CommandPalette> self(this);
    // The host is the top-level window, not the palette, so a sheet opened by an entry survives
    // the palette's dismissal.
    QPointer<QWidget> host = window();
    QPointer<WindowModel> windowModel = &m_window;
    QPointer<AppEnvironment> environment = &m_environment;
    PaletteContext context{m_window,           m_environment, m_chat, {}, {}, m_operations.toggleQuickPanel,
                           m_operations.offers};
    // The palette is gone when an entry runs: what the entries call must not need it.
    context.openSettingsTab = [environment, open = m_operations.openSettings](SettingsTab tab) {
        if (environment) {
            // The tab is set before the window is opened, so that it comes forward on the right
            // one.
            environment->setSettingsTab(tab);
        }
        if (open) {
            open();
        }
    };
    // The chat is captured as it was when the entries were built; the text goes there even if the
    // window moves on while the sheet is open. The pointers are guarded, as the sheet may stay
    // open for long.
    context.fillPrompt = [host, chat = m_chat, windowModel, environment](const Prompt& prompt) {
        auto* sheet = new PromptFillSheet(
            prompt,
            [chat, windowModel, environment, id = prompt.id](const QString& text) {
                // Without the chat there is nowhere to insert, so the prompt is not marked as used
                // either.
                if (!chat || !environment) {
                    return;
                }
                chat->insertText(text);
                ComposerCommands::markPromptUsed(environment->api(), id, &environment->catalog());
                // The window is needed only for the focus; if it has gone, the insertion and the
                // mark still stand.
                if (windowModel) {
                    windowModel->requestComposerFocus();
                }
            },
            host);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    };
    return context;
}

ChatViewModel* CommandPalette::currentChat() const {
    return m_chat;
}

const QList<PaletteItem>& CommandPalette::items() const {
    return m_model->items();
}

// Replaces the whole list and keeps the selected index, not the selected entry: after a store
// change the same index may name another entry.
void CommandPalette::rebuild() {
    m_model->setItems(buildPaletteItems(m_query, context()));
    const bool empty = m_model->items().isEmpty();
    // List and message share one place in the layout, so exactly one of them is shown.
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    m_empty->setText(QStringLiteral("Aucun résultat pour « ") + m_query + QStringLiteral(" »"));
    // With entry 7 selected and 3 entries left, the selection becomes 2. An empty list gives 0,
    // which names no entry; runSelected checks for that.
    setSelected(std::clamp(m_selected, 0, std::max(int(m_model->items().size()) - 1, 0)));
}

void CommandPalette::setQuery(const QString& query) {
    if (query == m_query) {
        return;
    }
    m_query = query;
    // New text brings new results, so the selection returns to the first one; a rebuild caused by
    // a store keeps its place.
    m_selected = 0;
    rebuild();
}

// Does not clamp: callers pass an index already within the list, or 0 when it is empty.
void CommandPalette::setSelected(int entry) {
    m_selected = entry;
    m_delegate->setSelectedEntry(entry);
    // Rows count the section headers and entries do not, so the index has to be translated before
    // scrolling.
    const int row = m_model->rowOfEntry(entry);
    if (row >= 0) {
        // The header above the first entry comes into view with it.
        m_list->scrollTo(m_model->index(entry == 0 ? 0 : row), QAbstractItemView::EnsureVisible);
    }
    // The view cannot tell that the delegate's highlight has changed, so the repaint is asked for
    // here.
    m_list->viewport()->update();
}

void CommandPalette::moveSelection(int delta) {
    // Never below 0, because std::clamp is undefined when its upper bound is under its lower one,
    // as -1 would be for an empty list.
    const int last = std::max(int(m_model->items().size()) - 1, 0);
    setSelected(std::clamp(m_selected + delta, 0, last));
}

void CommandPalette::entryClicked(const QModelIndex& index) {
    const int entry = m_model->entryAt(index.row());
    // A click on a section header gives no entry and leaves the selection alone.
    if (entry < 0) {
        return;
    }
    // runSelected acts on m_selected, so the clicked entry must be selected first.
    setSelected(entry);
    runSelected();
}

void CommandPalette::runSelected() {
    if (m_selected < 0 || m_selected >= m_model->items().size()) {
        return;
    }
    // A copy: dismissing removes the palette, and the action must outlive it.
    const std::function<void()> run = m_model->items()[m_selected].run;
    if (m_operations.dismiss) {
        // The palette may be destroyed by this call; from here on only the local `run` is used, no
        // member.
        m_operations.dismiss();
    }
    if (run) {
        run();
    }
}

void CommandPalette::openSettingsTab(SettingsTab tab) {
    // Uses the same callback as the entries, so the tab is set and the window opened in the same
    // order.
    PaletteContext palette = context();
    palette.openSettingsTab(tab);
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            moveSelection(1);
            // True keeps the key from the field; keys not listed here go on to it as usual.
            return true;
        case Qt::Key_Up:
            moveSelection(-1);
            return true;
        case Qt::Key_Escape:
            if (m_operations.dismiss) {
                m_operations.dismiss();
            }
            // Escape is consumed even when there is no dismiss operation.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            runSelected();
            return true;
        default:
            break;
        }
    }
    return FloatSurface::eventFilter(watched, event);
}

void CommandPalette::showEvent(QShowEvent* event) {
    FloatSurface::showEvent(event);
    // Showing the same box again neither replays the entrance nor takes the focus.
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    m_entrance->start();
    // The composer lets go of the keyboard; the field takes it, and again a moment later, once the
    // window has settled what the click or key that opened the palette focused.
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && focused->window() == window()) {
        // Only a widget of this same window loses the focus; one in another window is left alone.
        focused->clearFocus();
    }
    m_field->setFocus(Qt::OtherFocusReason);
    // The palette can be closed within the 60 ms before the retry, hence the guarded pointer.
    const QPointer<QLineEdit> field = m_field;
    m_focusRetry = m_environment.clock().schedule(std::chrono::milliseconds(focusRetryMs), [field] {
        if (field) {
            field->setFocus(Qt::OtherFocusReason);
        }
    });
    // The list is already on screen without waiting for this; when prompts arrive, promptsChanged
    // rebuilds it through followStores.
    m_environment.catalog().loadPromptsIfNeeded(this);
}

} // namespace parlane
