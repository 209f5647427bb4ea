#pragma once
// ConstellationViewModel: the state of one constellation screen, shared by the screen, its canvas,
// card and legend, and its list: what to ask the server for (how many recent conversations, which
// project), the last graph applied with its layout, the selected conversation, the loading flag and
// the text of the last failure, plus two lookups rebuilt with each graph (nodes by id, neighbours by
// id). Main thread only; each screen owns one, and a new screen starts from a new one.
//
// Observation: every observed field has its own change signal, emitted only when the value really
// changes (positions and sizes compared exactly). `byId`, `neighbours` and `generation` have no
// signal: the lookups change only together with `graph`. When a graph applies, every field is
// written first and the signals follow, so a slot always reads a consistent model.
//
// Loading: `load` takes a new ticket (the generation) each time and never cancels an earlier load.
// The answer is laid out on a worker thread (QtConcurrent, on copies of the lists); the result
// comes back through a watcher owned by this model and applies only if its ticket is still the
// latest, as does a failure. `loading` therefore stays true until the latest load has ended. While
// a reload runs, the previous graph, layout and selection stay in place. A cancelled request sets
// no error. Destroying the model aborts its requests and drops layouts still running.
//
// How the screen's widgets sit on it:
// - pickers write `setLimit` / `setProjectId` (an equal value is no change), and the screen calls
//   `load` on `limitChanged` / `projectIdChanged`, on retry and on refresh;
// - the canvas and the list read `graph`, `positions`, `layoutSize`, `node`, `neighboursOf` and
//   write `setSelected`; the canvas's arrow keys call `moveSelection`;
// - hover is the canvas's own view state (it changes with every pointer move and only the canvas
//   and its card read it): the canvas keeps the hovered id and lights `focus(hovered)` and
//   `neighboursOf(focus(hovered))`; its card reads `node(hovered)`;
// - a double click, Return or the list's open gestures call `requestOpen`; the screen connects
//   `openRequested` (queued) to the window's destination.
#include "models/Constellation.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <optional>

namespace parlane {

class APIClient;
struct APIError;

class ConstellationViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(QSizeF layoutSize READ layoutSize NOTIFY layoutSizeChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    // Node positions by node id, in layout coordinates (y grows downwards).
    using Positions = QHash<QString, QPointF>;
    // What the layout step gives for a graph.
    struct Layout {
        Positions positions;
        QSizeF size{900, 620};
    };

    // Limit 160, all projects, nothing selected, no graph, a 900 × 620 layout, not loading.
    explicit ConstellationViewModel(QObject* parent = nullptr);
    ~ConstellationViewModel() override;

    // ---- what to ask for ----
    // How many of the most recent conversations to request (the request clamps it to 10–300).
    qint64 limit() const { return m_limit; }
    void setLimit(qint64 value);
    // The project whose conversations to request; none asks for all projects.
    const std::optional<QString>& projectId() const { return m_projectId; }
    void setProjectId(const std::optional<QString>& value);

    // ---- loading ----
    // Starts a load of the graph for the current limit and project and returns its ticket. Loads
    // may overlap; only the latest started applies its graph or its error. `api` must outlive the
    // model.
    quint64 load(APIClient& api);
    bool loading() const { return m_loading; }
    // The text of the last failed load; cleared when a load starts and when a graph applies.
    const std::optional<QString>& error() const { return m_error; }
    // The number of loads started: the ticket of the latest.
    quint64 generation() const { return m_generation; }

    // ---- the graph ----
    const std::optional<Constellation>& graph() const { return m_graph; }
    const Positions& positions() const { return m_positions; }
    // The extent of the layout coordinates of the current graph.
    QSizeF layoutSize() const { return m_layoutSize; }
    // The graph's nodes by id (the first node of an id).
    const QHash<QString, Constellation::Node>& byId() const { return m_byId; }
    // For each id at an end of a link, the ids at the other ends of its links.
    const QHash<QString, QSet<QString>>& neighbours() const { return m_neighbours; }
    // The node of `id`, or null when there is no id or no such node. Valid until the next graph.
    const Constellation::Node* node(const std::optional<QString>& id) const;
    // The neighbours of `id`; empty when there is no id or it has none.
    const QSet<QString>& neighboursOf(const std::optional<QString>& id) const;

    // ---- selection, focus and opening ----
    const std::optional<QString>& selected() const { return m_selected; }
    void setSelected(const std::optional<QString>& value);
    // What the canvas highlights: the hovered node, else the selected one.
    std::optional<QString> focus(const std::optional<QString>& hovered) const {
        return hovered ? hovered : m_selected;
    }
    // Moves the selection toward (dx, dy) in layout coordinates: to the nearest node more than one
    // unit ahead, sideways distance weighing 2.2 times more; ties go to the earlier node. With no
    // selection (or one without a position) the first node is selected; with nothing ahead the
    // selection stays.
    void moveSelection(double dx, double dy);
    // Asks the screen to open conversation `id` (emits openRequested).
    void requestOpen(const QString& id);

    // ---- the rules, pure and callable from any thread ----
    // The layout step: positions and size of a graph's nodes and links. Deterministic (the seed is
    // fixed); reads nothing of a model.
    static Layout computeLayout(const QList<Constellation::Node>& nodes,
                                const QList<Constellation::Link>& links);
    // The neighbour table of `links`: each end, whether or not it names a node, maps to the other
    // ends of its links; a link from an id to itself puts the id in its own set.
    static QHash<QString, QSet<QString>> neighbourTable(const QList<Constellation::Link>& links);
    // Where moveSelection(dx, dy) takes `selected` among `nodes` at `positions`; absent when the
    // selection stays.
    static std::optional<QString> selectionAfterMove(const QList<Constellation::Node>& nodes,
                                                     const Positions& positions,
                                                     const std::optional<QString>& selected, double dx,
                                                     double dy);

signals:
    void limitChanged();
    void projectIdChanged();
    void selectedChanged();
    void graphChanged();
    void positionsChanged();
    void layoutSizeChanged();
    void loadingChanged();
    void errorChanged();
    void openRequested(const QString& id);

private:
    // Stores `value` and announces it through `signal` only when it differs from `field`.
    template <typename T> void assign(T& field, const T& value, void (ConstellationViewModel::*signal)()) {
        if (field != value) {
            field = value;
            emit(this->*signal)();
        }
    }
    void layOut(quint64 ticket, Constellation graph);
    void fail(quint64 ticket, const APIError& error);
    void applyGraph(Constellation graph, Layout layout);
    void setLoading(bool value);
    void setError(const std::optional<QString>& value);

    qint64 m_limit = 160;
    std::optional<QString> m_projectId;
    std::optional<QString> m_selected;
    std::optional<Constellation> m_graph;
    Positions m_positions;
    QSizeF m_layoutSize{900, 620};
    bool m_loading = false;
    std::optional<QString> m_error;
    quint64 m_generation = 0;
    QHash<QString, QSet<QString>> m_neighbours;
    QHash<QString, Constellation::Node> m_byId;
};

} // namespace parlane
