#pragma once
// ComposerView: the field at the foot of a chat, where a turn is written. It edits the chat view
// model's draft, pending attachments and next-turn settings in place and calls `send()` when the
// chat can send; it never holds the draft itself, so a second window on the same chat sees the same
// text. From top to bottom, at most 760 px wide and centred: the command list while a "/" or "@"
// trigger is active; a row with the model suggestion, the ignored-parameters notice (while a turn
// runs) and the favourites dock; then the card: the pending attachments, the text field with its
// placeholder, and the bottom bar. A light line runs along the card's top edge while a turn runs.
//
// Hosts: the chat screen (focus and picker counters of its `WindowModel`, an explorer opener) and the
// quick chat (`compact`: no suggestion row, "Pose ta question…", no explorer). Main thread only.
//
// Commands: the list's entries come from a `CommandSource` (by default the saved prompts, presets,
// models and tools of `composerCommands`) and are shown by the `CommandList` in
// `commandListHost()`, with its empty text when nothing matches. A saved prompt with variables opens
// the prompt fill sheet. Escape closes the list until the next edit of the draft; it never changes the
// draft. Choosing an entry removes the trigger's text (the whole draft for a command, the "@" and its
// query for a mention) as one undoable edit, then runs the entry.
//
// Attachments: files and pasted images go to the `AttachmentHooks` (nothing by default); a chip's
// remove button goes to `removePending` (by default the entry leaves the pending list).
#include "chat/AudioCapture.h"
#include "chat/ComposerCommand.h"
#include "chat/ComposerCommandKey.h"
#include "models/Prompt.h"
#include "models/RoutingMode.h"
#include "text/ComposerTrigger.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QShortcut;
class QVBoxLayout;

namespace parlane {

class AppEnvironment;
class ChatViewModel;
class CommandList;
class ComposerAttachButton;
class ComposerBarButton;
class ComposerBottomBar;
class DictationController;
class PopoverFrame;
class WebToggle;
class ComposerTextView;
class FavoritesDock;
class FloatSurface;
class IgnoredNotice;
class LumenLine;
class ModelPicker;
class PendingChip;
class PromptFillSheet;
class SuggestionPill;
class WindowModel;
struct PendingAttachment;

class ComposerView : public QWidget {
    Q_OBJECT
    // The heights the text field and the chips' strip are shown at: they spring to the text's measured
    // height and to the chips' (a 0.14 s ease-out under reduced motion).
    Q_PROPERTY(qreal textHeight READ textHeight WRITE setTextHeight)
    Q_PROPERTY(qreal stripHeight READ stripHeight WRITE setStripHeight)

public:
    static constexpr int maximumComposerWidth = 760;
    static constexpr int spacing = 8;
    static constexpr qreal cardRadius = 20;

    using ExplorerOpener = std::function<void(const std::optional<QString>& modelId)>;

    struct Options {
        bool compact = false;
        // Opens the model explorer from the picker (at a model's page when given); none in the quick chat.
        ExplorerOpener onOpenExplorer;
        // The microphone of each dictation; by default the system's through Qt Multimedia.
        AudioCaptureFactory captures;
    };

    // The entries of the command list for a trigger: how many, and running one by index; `entries`
    // (optional) gives what the list shows.
    struct CommandSource {
        std::function<int(const ComposerTrigger&)> count;
        std::function<void(int index, const ComposerTrigger&)> run;
        std::function<QList<ComposerCommand>(const ComposerTrigger&)> entries;
    };

    struct AttachmentHooks {
        std::function<void(const QList<QUrl>&)> addFiles;
        std::function<void(const QByteArray& data, const QString& fileName)> addData;
        std::function<void(const PendingAttachment&)> removePending;
    };

    ComposerView(ChatViewModel& chat, AppEnvironment& environment, Options options,
                 QWidget* parent = nullptr);
    ~ComposerView() override;

    // The explorer opener of a main window: the model's page (when given), then the "models" section.
    static ExplorerOpener explorerOpener(WindowModel& window);
    // Follows the window's composer-focus and model-picker counters (their later changes only).
    void bindWindow(WindowModel& window);
    // Each change of the value asks for the keyboard focus (on the next event-loop turn).
    void setFocusToken(qint64 token);
    // Each change of the value opens the model picker.
    void setPickerToken(qint64 token);
    // The window's menu already stops the chat with the stop key (Ctrl+.): the composer's own key
    // stands down, since Qt ignores a key two shortcuts of one window claim.
    void leaveStopKeyToWindow();

    void setCommandSource(CommandSource source);
    void setAttachmentHooks(AttachmentHooks hooks);

    // ---- the command list ----
    // The draft's trigger while the list is open: none when the draft has none, and after Escape
    // until the next edit.
    ComposerTrigger trigger() const;
    int commandCount() const;
    // The highlighted entry; back to 0 at every change of the draft.
    int commandIndex() const { return m_commandIndex; }
    // The text field's offer of a key to the list; true when the list used it.
    bool handleCommandKey(ComposerCommandKey key);
    // Removes the trigger's text from the draft (one undoable edit), then runs entry `index`.
    void runCommand(int index, const ComposerTrigger& trigger);
    QWidget* commandListHost() const { return m_commandHost; }

    // ---- actions ----
    // Sends when the chat can send; nothing otherwise.
    void sendIfAllowed();
    // Appends `text` to the draft and marks `prompt` as used on the server (its answer ignored).
    void insertPrompt(const Prompt& prompt, const QString& text);
    // Shows the prompt fill sheet for `prompt`, over this composer's window; its "Insérer" goes to
    // insertPrompt(). One sheet at a time: a second request while one is open is ignored.
    void openPromptFill(const Prompt& prompt);
    // A saved prompt chosen from the attach menu: inserted as it stands, or through the fill sheet
    // when it has variables.
    void choosePrompt(const Prompt& prompt);
    PromptFillSheet* promptFillSheet() const;
    void openPicker();
    void closePicker();
    bool isPickerShown() const;

    // ---- texts ----
    static QString placeholderText(bool fromCache, bool compact);

    // ---- parts, for hosts and tests ----
    ChatViewModel* chat() const;
    ComposerTextView* textView() const { return m_text; }
    ComposerBottomBar* bottomBar() const { return m_bar; }
    ComposerAttachButton* attachButton() const { return m_attach; }
    FloatSurface* card() const { return m_card; }
    LumenLine* lumenLine() const { return m_lumen; }
    SuggestionPill* suggestionPill() const { return m_pill; }
    IgnoredNotice* ignoredNotice() const { return m_notice; }
    FavoritesDock* dock() const { return m_dock; }
    QWidget* suggestionRow() const { return m_suggestionRow; }
    QScrollArea* pendingStrip() const { return m_pendingStrip; }
    QList<PendingChip*> pendingChips() const { return m_chips; }
    ModelPicker* picker() const { return m_picker; }
    CommandList* commandList() const { return m_list; }
    ComposerBarButton* toolsButton() const { return m_toolsButton; }
    WebToggle* webToggle() const { return m_web; }
    ComposerBarButton* advancedButton() const { return m_advancedButton; }
    ComposerBarButton* micButton() const { return m_micButton; }
    QWidget* dictationProgress() const { return m_dictationProgress; }
    DictationController* dictation() const { return m_dictation; }
    // The open tools or advanced popover's frame; null while closed.
    QWidget* toolsPopover() const;
    QWidget* advancedPopover() const;
    void toggleToolsPopover();
    void toggleAdvancedPopover();
    bool isDropTargeted() const { return m_dropTargeted; }
    qreal textHeight() const { return m_textHeight; }
    void setTextHeight(qreal height);
    qreal stripHeight() const { return m_stripHeight; }
    void setStripHeight(qreal height);

signals:
    void commandIndexChanged(int index);
    // The list opened, closed or got another trigger.
    void triggerChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    QWidget* buildSuggestionRow();
    void buildCard();
    void connectChat();
    // Followers of the chat's state.
    void draftChanged();
    void refreshPlaceholder();
    void refreshCommandList();
    void refreshSuggestionRow();
    void refreshPending();
    void refreshBar();
    void refreshDock();
    void placeLumenLine();
    void setDropTargeted(bool targeted);
    void setCommandIndex(int index);
    // The draft without the trigger's text; the draft itself for no trigger.
    static QString withoutTrigger(const QString& draft, const ComposerTrigger& trigger);
    void removePending(const PendingAttachment& item);
    PendingChip* makeChip(const PendingAttachment& item);
    // The text field's height follows its text, with a spring once the composer is on screen.
    void followTextHeight();
    // The picker.
    void ensurePicker();
    void routingChosen(RoutingMode mode);
    // The bar's tools, web-search, advanced and microphone controls.
    void buildControls();
    void refreshControls();
    void refreshDictation();
    // The source of the saved prompts, presets, models and tools.
    CommandSource defaultCommands();
    QList<ComposerCommand> commandEntries(const ComposerTrigger& trigger);

    QPointer<ChatViewModel> m_chat;
    AppEnvironment& m_environment;
    Options m_options;
    CommandSource m_commands;
    AttachmentHooks m_attachments;

    // The trigger of the current draft and whether Escape closed its list.
    ComposerTrigger m_detected;
    bool m_commandsDismissed = false;
    int m_commandIndex = 0;
    qint64 m_focusToken = 0;
    qint64 m_pickerToken = 0;
    bool m_dropTargeted = false;
    qreal m_textHeight = 0;
    qreal m_stripHeight = 0;

    QWidget* m_column = nullptr;
    QVBoxLayout* m_stack = nullptr;
    QWidget* m_commandHost = nullptr;
    CommandList* m_list = nullptr;
    QPointer<PromptFillSheet> m_fillSheet;
    QWidget* m_suggestionRow = nullptr;
    SuggestionPill* m_pill = nullptr;
    IgnoredNotice* m_notice = nullptr;
    FavoritesDock* m_dock = nullptr;
    FloatSurface* m_card = nullptr;
    LumenLine* m_lumen = nullptr;
    QScrollArea* m_pendingStrip = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QList<PendingChip*> m_chips;
    ComposerTextView* m_text = nullptr;
    ComposerBottomBar* m_bar = nullptr;
    ComposerAttachButton* m_attach = nullptr;
    ModelPicker* m_picker = nullptr;
    ComposerBarButton* m_toolsButton = nullptr;
    WebToggle* m_web = nullptr;
    ComposerBarButton* m_advancedButton = nullptr;
    ComposerBarButton* m_micButton = nullptr;
    QWidget* m_dictationProgress = nullptr;
    DictationController* m_dictation = nullptr;
    QPointer<PopoverFrame> m_toolsPopover;
    QPointer<PopoverFrame> m_advancedPopover;
    QShortcut* m_stopShortcut = nullptr;
    bool m_stopKeyLeftToWindow = false;
};

} // namespace parlane
