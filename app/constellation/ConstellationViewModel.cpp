/*
 * Runs the cycle from a server request to a laid-out graph: load takes a ticket, layOut computes
 * positions on a worker thread, and applyGraph swaps the result in back on this object's thread.
 * The ticket is compared with m_generation before a layout starts and again when it ends, so an
 * answer overtaken by a newer load changes nothing. Failures pass the same test in fail. The
 * lookups and the arrow-key selection work on what applyGraph stored last.
 */
#include "constellation/ConstellationViewModel.h"

#include "api/APIClient.h"
#include "api/ConstellationEndpoints.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace parlane {
namespace {

// Exact comparisons: QPointF's and QSizeF's own operators are fuzzy, and a change, however small,
// must reach the views.
bool samePositions(const ConstellationViewModel::Positions& left,
                   const ConstellationViewModel::Positions& right) {
    // With equal sizes, finding each left key in the right table proves the key sets equal, so one
    // pass is enough.
    if (left.size() != right.size()) {
        return false;
    }
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        const auto found = right.constFind(it.key());
        if (found == right.cend() || found->x() != it->x() || found->y() != it->y()) {
            return false;
        }
    }
    return true;
}

bool sameSize(QSizeF left, QSizeF right) {
    return left.width() == right.width() && left.height() == right.height();
}

} // namespace

ConstellationViewModel::ConstellationViewModel(QObject* parent)
    : QObject(parent) {}

// Requests in flight are bound to this object and end with it; running layouts finish on their
// worker with their own copies and their watchers (children of this object) are gone.
ConstellationViewModel::~ConstellationViewModel() = default;

void ConstellationViewModel::setLimit(qint64 value) {
    assign(m_limit, value, &ConstellationViewModel::limitChanged);
}

void ConstellationViewModel::setProjectId(const std::optional<QString>& value) {
    assign(m_projectId, value, &ConstellationViewModel::projectIdChanged);
}

// The id is not checked against the graph: an unknown one is stored, node() gives null for it, and
// the next applyGraph clears it if the new graph lacks it too.
void ConstellationViewModel::setSelected(const std::optional<QString>& value) {
    assign(m_selected, value, &ConstellationViewModel::selectedChanged);
}

void ConstellationViewModel::setLoading(bool value) {
    assign(m_loading, value, &ConstellationViewModel::loadingChanged);
}

void ConstellationViewModel::setError(const std::optional<QString>& value) {
    assign(m_error, value, &ConstellationViewModel::errorChanged);
}

quint64 ConstellationViewModel::load(APIClient& api) {
    // The ticket is taken before the two setters emit, so a slot that calls load again from there
    // gets a higher one and this request's answer is dropped.
    const quint64 ticket = ++m_generation;
    setLoading(true);
    setError(std::nullopt);
    // The request keeps the limit and project of this moment, whatever changes while it runs.
    ConstellationEndpoints::constellation(api, m_limit, m_projectId, this,
                                          [this, ticket](Result<Constellation, APIError> answer) {
                                              // Success does not end loading yet; the slot in
                                              // layOut does that after the layout. A failure ends
                                              // it at once.
                                              if (answer) {
                                                  layOut(ticket, std::move(answer).value());
                                              } else {
                                                  fail(ticket, answer.error());
                                              }
                                          });
    return ticket;
}

void ConstellationViewModel::layOut(quint64 ticket, Constellation graph) {
    if (ticket != m_generation) {
        return; // a newer load has started: this graph would be dropped after its layout anyway
    }
    auto* watcher = new QFutureWatcher<Layout>(this);
    // Connected before setFuture, so a layout that finishes quickly cannot signal before the slot
    // listens. The lambda is mutable so that it can move its copy of the graph out.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket, graph]() mutable {
        // Deletion must wait for the event loop: the watcher is still emitting, and its result is
        // read below.
        watcher->deleteLater();
        // A load started during the layout raised the generation; loading stays set, for that load
        // to clear.
        if (ticket != m_generation) {
            return;
        }
        // The graph goes in first, so a slot on loadingChanged already finds it.
        applyGraph(std::move(graph), watcher->result());
        setLoading(false);
    });
    // The slot above took a copy of the graph, so its lists are still whole here.
    watcher->setFuture(QtConcurrent::run(
        [nodes = graph.nodes, links = graph.links] { return computeLayout(nodes, links); }));
}

void ConstellationViewModel::fail(quint64 ticket, const APIError& error) {
    // With loads 1 and 2 running, a failure of 1 returns here and leaves loading set for 2.
    if (ticket != m_generation) {
        return;
    }
    if (error.kind != APIError::Kind::Cancelled) {
        setError(error.message);
    }
    setLoading(false);
}

void ConstellationViewModel::applyGraph(Constellation graph, Layout layout) {
    QHash<QString, Constellation::Node> byId;
    byId.reserve(graph.nodes.size());
    for (const Constellation::Node& node : graph.nodes) {
        // QHash::insert replaces an existing entry, so this test is what keeps the first node when
        // an id repeats.
        if (!byId.contains(node.id)) {
            byId.insert(node.id, node);
        }
    }
    // Must come before the graph is moved into m_graph, which takes its links along.
    QHash<QString, QSet<QString>> neighbours = neighbourTable(graph.links);

    // The differences are worked out while the fields still hold the old state; after the moves
    // there would be nothing left to compare with.
    const bool graphChanged = m_graph != graph;
    const bool positionsChanged = !samePositions(m_positions, layout.positions);
    const bool sizeChanged = !sameSize(m_layoutSize, layout.size);
    const bool errorChanged = m_error.has_value();
    const bool selectionLost = m_selected && !byId.contains(*m_selected);

    m_graph = std::move(graph);
    m_positions = std::move(layout.positions);
    m_layoutSize = layout.size;
    // Reset directly, not through setError, which would emit while the lookups still belong to the
    // old graph.
    m_error.reset();
    m_byId = std::move(byId);
    m_neighbours = std::move(neighbours);
    if (selectionLost) {
        m_selected.reset();
    }

    if (graphChanged) {
        // The local flag hides the signal of the same name, hence this->.
        emit this->graphChanged();
    }
    if (positionsChanged) {
        emit this->positionsChanged();
    }
    if (sizeChanged) {
        emit layoutSizeChanged();
    }
    if (errorChanged) {
        emit this->errorChanged();
    }
    if (selectionLost) {
        emit selectedChanged();
    }
}

const Constellation::Node* ConstellationViewModel::node(const std::optional<QString>& id) const {
    if (!id) {
        return nullptr;
    }
    const auto found = m_byId.constFind(*id);
    return found == m_byId.cend() ? nullptr : &found.value();
}

const QSet<QString>& ConstellationViewModel::neighboursOf(const std::optional<QString>& id) const {
    // The method returns a reference, so the empty answer has to outlive the call.
    static const QSet<QString> none;
    if (!id) {
        return none;
    }
    const auto found = m_neighbours.constFind(*id);
    return found == m_neighbours.cend() ? none : found.value();
}

void ConstellationViewModel::moveSelection(double dx, double dy) {
    if (!m_graph) {
        return;
    }
    if (const std::optional<QString> next =
            selectionAfterMove(m_graph->nodes, m_positions, m_selected, dx, dy)) {
        setSelected(next);
    }
}

std::optional<QString> ConstellationViewModel::selectionAfterMove(const QList<Constellation::Node>& nodes,
                                                                  const Positions& positions,
                                                                  const std::optional<QString>& selected,
                                                                  double dx, double dy) {
    if (nodes.isEmpty()) {
        return std::nullopt;
    }
    // No selection and a selection without a position both end up as cend, so one test sends both
    // to the first node. Past it, selected is known to hold an id.
    const auto origin = selected ? positions.constFind(*selected) : positions.cend();
    if (origin == positions.cend()) {
        return nodes.first().id;
    }
    const QPointF from = *origin;
    std::optional<QString> best;
    double bestScore = 0;
    for (const Constellation::Node& candidate : nodes) {
        const auto at = positions.constFind(candidate.id);
        if (candidate.id == *selected || at == positions.cend()) {
            continue;
        }
        const double vx = at->x() - from.x();
        const double vy = at->y() - from.y();
        // How far the candidate lies in the direction asked for. With (1, 0), a node 30 right and
        // 10 below has 30 ahead and 10 sideways and scores 30 + 2.2 * 10 = 52, so a node 50
        // straight ahead wins with 50. These are layout units only when (dx, dy) has length 1.
        const double along = dx * vx + dy * vy;
        // Written as a negation so that a NaN, which fails every comparison, is skipped too.
        if (!(along > 1)) {
            continue; // only nodes more than one layout unit ahead are reachable
        }
        // Sideways distance costs 2.2 times more than distance ahead; a tie keeps the earlier node.
        const double score = along + 2.2 * std::abs(vx * dy - vy * dx);
        if (!best || score < bestScore) {
            best = candidate.id;
            bestScore = score;
        }
    }
    return best;
}

QHash<QString, QSet<QString>>
ConstellationViewModel::neighbourTable(const QList<Constellation::Link>& links) {
    QHash<QString, QSet<QString>> table;
    for (const Constellation::Link& link : links) {
        // operator[] creates the set on first use, and a repeated link adds nothing to it.
        table[link.source].insert(link.target);
        table[link.target].insert(link.source);
    }
    return table;
}

void ConstellationViewModel::requestOpen(const QString& id) {
    emit openRequested(id);
}

} // namespace parlane
