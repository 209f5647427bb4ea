#pragma once
// ArenaColumnView: one model's answer in the Arena: a header (the model's chip, the judge's letter,
// "Préférée" and "Erreur" pills, a one-line subtitle saying where the answer stands or how the model is
// served), a light line while the answer streams, the answer in its own vertical scroll (the reasoning
// behind a disclosure, the Markdown answer or a waiting text, the error box), the metrics block and,
// once the answer is complete, its actions (prefer, adopt, copy). A rounded surface outlined in
// `border`, in `accent` at 1.5 px while its answer is the preferred one.
//
// The column is updated in place as the run republishes it: the header and texts change, the Markdown
// view rebuilds from its first changed chunk (the last one while streaming), and the reasoning
// disclosure keeps its state. Main thread only.
#include "arena/ArenaColumn.h"
#include "design/ModelIdentity.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace parlane {

class CatalogStore;
class ConversationStore;
class ElidedLabel;
class IconButton;
class LumenLine;
class MarkdownView;
class ModelChip;
class SourcedFigure;
class ToastCenter;

class ArenaColumnView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal emphasis READ emphasis WRITE setEmphasis)

public:
    static constexpr qreal radius = 14;
    // The least height of the answer's scroll: a few lines show even in a short column.
    static constexpr int answerMinimumHeight = 64;
    static constexpr qreal transcriptFontSize = 13;
    // The conversations the adopt menu offers, from the top of the list.
    static constexpr qsizetype adoptTargets = 8;

    // What the comparison says about this column besides its content.
    struct State {
        bool running = false;
        bool canAct = false; // prefer and adopt may be used
        bool isPreferred = false;
        std::optional<QString> judgeLabel;
        bool adopting = false;
        bool operator==(const State&) const = default;
    };
    struct Services {
        CatalogStore& catalog;
        ConversationStore& conversations;
        ToastCenter& toasts;
    };
    struct Actions {
        std::function<void()> prefer;
        std::function<void()> continueWithModel;
        // No conversation: a new one.
        std::function<void(const std::optional<QString>& conversationId)> adopt;
    };
    enum class Phase { sending, thinking, answering, finished, finishedWithError, finishedEmpty };

    ArenaColumnView(const ArenaColumn& column, const State& state, Services services, Actions actions,
                    QWidget* parent = nullptr);

    const ArenaColumn& column() const { return m_column; }
    void setColumn(const ArenaColumn& column);
    const State& state() const { return m_state; }
    void setState(const State& state);

    bool isStreaming() const { return m_state.running && !m_column.done; }
    Phase phase() const;

    // The identity shown: the catalogue's, completed from the stream's announcement for a model the
    // catalogue does not know (name when not empty, logo, route).
    static ModelIdentity identity(const ArenaColumn& column, const CatalogStore& catalog);
    // "Servi par …" once the server names who served it; else the answer's progress while streaming;
    // else how the model is reached.
    static QString subtitle(const ArenaColumn& column, bool streaming, const ModelIdentity& identity);

    // Copies the answer as plain text and says so.
    void copyAnswer();
    // Fills the adopt menu from the conversation list as it stands (done each time the menu opens).
    void refreshAdoptMenu();

    // The parts, for tests.
    ModelChip* chip() const { return m_chip; }
    QString subtitleText() const;
    QStringList pillTexts() const;
    LumenLine* progressLine() const { return m_progress; }
    QAbstractButton* reasoningToggle() const;
    bool showsReasoning() const;
    QLabel* reasoningLabel() const { return m_reasoningText; }
    MarkdownView* markdownView() const { return m_markdown; }
    // The waiting text or "Aucune réponse."; empty when none shows.
    QString placeholderText() const;
    // The error box's text; empty when none shows.
    QString errorBoxText() const;
    QList<SourcedFigure*> figures() const { return m_figures; }
    ElidedLabel* basisLabel() const { return m_basis; }
    QWidget* actionsRow() const { return m_actions; }
    QPushButton* preferButton() const { return m_prefer; }
    QToolButton* adoptButton() const { return m_adopt; }
    QMenu* adoptMenu() const { return m_adoptMenu; }
    IconButton* copyButton() const { return m_copy; }
    QScrollArea* answerScroll() const { return m_scroll; }

    qreal emphasis() const { return m_emphasis; }
    void setEmphasis(qreal emphasis);

    // As tall as the header, the figures and the actions need at the column's width, with the answer
    // at its least height: a shorter column would cut them, the answer scrolls.
    QSize minimumSizeHint() const override;
    // A column takes the height its row gives it, whatever its width: its answer scrolls inside it.
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildAnswer();
    QWidget* buildMetrics();
    QWidget* buildActions();
    void updateHeader();
    void updatePills();
    void updateAnswer();
    void updateMetrics();
    void updateActions();
    void updateReasoningTitle();
    // Icons and colours drawn from the tokens, again when the appearance changes.
    void applyTokens();

    ArenaColumn m_column;
    State m_state;
    Services m_services;
    Actions m_actions_;
    qreal m_emphasis = 0;

    ModelChip* m_chip = nullptr;
    QHBoxLayout* m_pillRow = nullptr;
    QList<QWidget*> m_pills;
    QStringList m_pillKeys;
    ElidedLabel* m_subtitle = nullptr;
    LumenLine* m_progress = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_reasoning = nullptr;
    QToolButton* m_reasoningToggle = nullptr;
    QLabel* m_reasoningText = nullptr;
    MarkdownView* m_markdown = nullptr;
    QLabel* m_placeholder = nullptr;
    QWidget* m_errorBox = nullptr;
    QLabel* m_errorText = nullptr;
    QList<SourcedFigure*> m_figures;
    ElidedLabel* m_basis = nullptr;
    QWidget* m_actionsRule = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_prefer = nullptr;
    QToolButton* m_adopt = nullptr;
    QMenu* m_adoptMenu = nullptr;
    IconButton* m_copy = nullptr;
    QString m_preferIconKey;
};

} // namespace parlane
