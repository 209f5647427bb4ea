#pragma once
// CommandPalette: the command centre's box — a search field over the list of entries that
// buildPaletteItems gives for the text typed. The arrow keys move the selection through the entries
// (section headers are skipped, nothing wraps), Return or a click runs the selected entry after the
// palette has been dismissed, Escape dismisses. The list follows the stores it is built from while
// the box is shown. The chat the entries act on is looked up when the box opens and when the
// window's destination changes. One box per showing: a new one starts empty on the first entry.
#include "design/FloatSurface.h"
#include "models/Clock.h"
#include "palette/PaletteItem.h"
#include "shell/SettingsTab.h"

#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QVariantAnimation;

namespace parlane {

class AppEnvironment;
class ChatViewModel;
class PaletteDelegate;
class PaletteListModel;
class WindowModel;
struct PaletteContext;

class CommandPalette final : public FloatSurface {
    Q_OBJECT

public:
    static constexpr int paletteWidth = 640;
    static constexpr int paletteHeight = 440;
    static constexpr int focusRetryMs = 60;

    // What the box needs beyond the window and the stores; empty members do nothing.
    struct Operations {
        std::function<void()> dismiss;
        // Brings the settings window forward (on the environment's tab).
        std::function<void()> openSettings;
        std::function<void()> toggleQuickPanel;
        // Whether an entry is offered; empty offers all.
        std::function<bool(const PaletteItem&)> offers;
    };

    CommandPalette(WindowModel& window, AppEnvironment& environment, Operations operations,
                   QWidget* parent = nullptr);
    ~CommandPalette() override;

    const QString& query() const { return m_query; }
    int selected() const { return m_selected; }
    const QList<PaletteItem>& items() const;
    ChatViewModel* currentChat() const;

    QLineEdit* field() const { return m_field; }
    QListView* list() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }
    PaletteDelegate* delegate() const { return m_delegate; }

    // Sets the settings tab (only when it differs), then opens the settings window.
    void openSettingsTab(SettingsTab tab);
    // Dismisses, then runs the selected entry; nothing when no entry is selected.
    void runSelected();
    // The selection moved by `delta` entries, clamped to the list.
    void moveSelection(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSearchRow();
    void followStores();
    void lookUpChat();
    PaletteContext context();
    // A new list for the same query; the selection index stays within it.
    void rebuild();
    void setQuery(const QString& query);
    void setSelected(int entry);
    void entryClicked(const QModelIndex& index);

    WindowModel& m_window;
    AppEnvironment& m_environment;
    Operations m_operations;
    QPointer<ChatViewModel> m_chat;
    QString m_query;
    int m_selected = 0;

    QLineEdit* m_field = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_empty = nullptr;
    PaletteListModel* m_model = nullptr;
    PaletteDelegate* m_delegate = nullptr;
    // A child, as the window's other animations are: what waits for the window to settle sees it run.
    QVariantAnimation* m_entrance = nullptr;
    ScheduledCall m_focusRetry;
    bool m_appeared = false;
};

} // namespace parlane
