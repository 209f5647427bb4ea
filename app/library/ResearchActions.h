#pragma once
// The action buttons of the research run being viewed, at the end of its header card, wrapped by a
// `FlowLayout`. Every button exists once and is shown, hidden, enabled or renamed as the run's state
// changes, so a followed run's publications never rebuild them. What they do is the screen's: each
// button only emits its signal. Main thread only.
#include <QWidget>

class QAbstractButton;
class QMenu;
class QPushButton;

namespace parlane {

class ActivityIndicator;
class IconButton;

class ResearchActions : public QWidget {
    Q_OBJECT

public:
    // Which run the buttons act on and what it allows.
    struct State {
        enum class Kind { none, followed, stored };
        Kind kind = Kind::none;

        // A followed run: its stream is followed (`running`), a cancellation is under way
        // (`stopping`), its research id is known (`hasId`, for "Recharger" once it is no longer followed).
        bool running = false;
        bool stopping = false;
        bool hasId = false;

        // A stored run: it still streams on the server (`streaming`), its status allows a resumption,
        // it has a report, an export is under way, it belongs to a conversation.
        bool streaming = false;
        bool resumable = false;
        bool hasReport = false;
        bool exporting = false;
        bool hasConversation = false;

        bool operator==(const State&) const = default;
    };

    // The export formats offered, in menu order: the format sent to the server and the entry's title.
    struct ExportFormat {
        QString format;
        QString title;
    };
    static const QList<ExportFormat>& exportFormats();

    explicit ResearchActions(QWidget* parent = nullptr);

    const State& state() const { return m_state; }
    // Shows the buttons `state` offers; nothing happens when it equals the current state.
    void setState(const State& state);

    // The object names of the buttons shown, in order (for tests and the accessibility tree).
    QStringList shownButtons() const;
    QPushButton* button(const QString& objectName) const;
    QMenu* exportMenu() const { return m_exportMenu; }
    IconButton* trashButton() const { return m_trash; }

signals:
    // A followed run.
    void cancelFollowed();
    void stopFollowing();
    void reload();
    // A stored run.
    void followStored();
    void cancelStored();
    void resume();
    void copyReport();
    void exportRequested(const QString& format);
    void openConversation();
    void deleteRequested();

private:
    QPushButton* addButton(const QString& objectName, const QString& title, const QString& symbol);
    void applyIcons();
    void apply();

    State m_state;
    ActivityIndicator* m_stoppingIndicator;
    QList<QWidget*> m_items;
    QPushButton* m_cancelFollowed = nullptr;
    QPushButton* m_stopFollowing = nullptr;
    QPushButton* m_reload = nullptr;
    QPushButton* m_followStored = nullptr;
    QPushButton* m_cancelStored = nullptr;
    QPushButton* m_resume = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_export = nullptr;
    QMenu* m_exportMenu = nullptr;
    QPushButton* m_openConversation = nullptr;
    IconButton* m_trash = nullptr;
};

} // namespace parlane
