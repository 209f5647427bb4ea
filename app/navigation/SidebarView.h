#pragma once
// SidebarView: the sidebar column of a window — the search bar, one list and the footer. The list
// shows the library screens and the conversations by date, or, while a search is active, its results.
// Selecting a row moves the window (its WindowModel's destination); the sidebar never shows a
// conversation or a screen itself. The conversation list is the application's; the search text, the
// results, the dialogs and the selection are this window's.
//
// Every server action of the sidebar runs through perform(), which reports a failure as one error
// toast; the list has already taken its change back by then.
#include "api/APIError.h"
#include "models/Conversation.h"
#include "models/Result.h"
#include "shell/Destination.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;
class QMenu;
class QMessageBox;
class QTreeView;

namespace parlane {

class AppEnvironment;
class RenameDialog;
class SearchFiltersPopover;
class SearchModel;
class SidebarDelegate;
class SidebarFooter;
class SidebarListModel;
class SidebarSearchBar;
class WindowModel;
struct SearchHit;

class SidebarView final : public QWidget {
    Q_OBJECT

public:
    using OpenWindow = std::function<void(const QString& conversationId)>;
    // An action that calls the server and reports its end through `done`, bound to `context`.
    using Action = std::function<void(QObject* context, std::function<void(Result<void, APIError>)> done)>;

    // `openConversationWindow` opens a conversation in a window of its own; empty does nothing.
    SidebarView(AppEnvironment& environment, WindowModel& window, OpenWindow openConversationWindow = {},
                QWidget* parent = nullptr);
    ~SidebarView() override;

    // ---- selection ----
    // "lib:" + section for a library destination, the id for a chat, none for a new conversation.
    static std::optional<QString> selectionFor(const Destination& destination);
    // What writing `value` makes of `current`: none keeps it; "lib:" + a section's raw value shows that
    // screen; anything else is a conversation id.
    static Destination destinationFor(const std::optional<QString>& value, const Destination& current);
    std::optional<QString> selection() const;
    void setSelection(const std::optional<QString>& value);

    // ---- actions ----
    // Runs `action`; a failure becomes one error toast. Bound to the environment, not the view, so it
    // runs to its end even when the sidebar goes away.
    void perform(Action action);
    // Shows the hit's conversation; a message hit also asks for that message to be brought into view.
    void openHit(const SearchHit& hit);
    // The row menu of a conversation (owned by the caller).
    QMenu* rowMenu(const Conversation& conversation, QWidget* parent = nullptr);
    // The dialogs; each opens window-modal and returns at once.
    RenameDialog* rename(const Conversation& conversation);
    QMessageBox* confirmDelete(const Conversation& conversation);
    // Opens the advanced filters under the filters button (a popup that closes itself); each change
    // runs the search again for the window's text.
    SearchFiltersPopover* openFilters();
    // What a confirmed dialog does.
    void commitRename(const Conversation& conversation, const QString& text);
    void commitDelete(const Conversation& conversation);

    // ---- parts, for the window and tests ----
    SearchModel& search() const { return *m_search; }
    SidebarListModel& listModel() const { return *m_model; }
    QTreeView* list() const { return m_list; }
    SidebarSearchBar* searchBar() const { return m_searchBar; }
    SidebarFooter* footer() const { return m_footer; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A key that would start the list's type-ahead: printable text without a command modifier.
    static bool isTypeAhead(const QKeyEvent& event);
    void buildList();
    void connectWindow();
    void showSelection();
    void rowClicked(const QModelIndex& index);
    void selectionEdited();
    void showRowMenu(const QPoint& position);
    void followStreaming();
    void repaintDots();
    void followSearching();

    AppEnvironment& m_environment;
    WindowModel& m_window;
    OpenWindow m_openWindow;
    SearchModel* m_search;
    SidebarListModel* m_model;
    SidebarDelegate* m_delegate = nullptr;
    SidebarSearchBar* m_searchBar = nullptr;
    QTreeView* m_list = nullptr;
    SidebarFooter* m_footer = nullptr;
    QTimer m_minute;  // relative dates, while shown
    QTimer m_spinner; // the searching row's spinner, while it shows
    bool m_refreshed = false;
    bool m_holdsPulse = false;
    bool m_showingSelection = false;
};

} // namespace parlane
