// ArenaViewModel: the observed fields, the selection and the publication of the columns.
#include "arena/ArenaViewModel.h"

#include "catalog/CatalogStore.h"
#include "models/CharacterCut.h"
#include "streaming/RunFollower.h"

#include <algorithm>

namespace parlane {

namespace {

// Holds the values the Arena screen shows and announces a change when a value really differs. The
// plain fields go through assign(), which compares, stores and emits; the columns go through
// publishColumns(), which sends one signal naming the positions that changed. sameModels() chooses
// between its two forms: it compares model ids place by place, and lists of different length are
// unequal, so a reordering also counts as a rebuild. The selection is edited by toggleModel(),
// setSelected() and applyDefaults(), which all store through setSelectedIds(). m_defaultsApplied
// links the last two: once it is set, favourites are not preselected again.
bool sameModels(const QList<ArenaColumn>& left, const QList<ArenaColumn>& right) {
    return std::equal(left.cbegin(), left.cend(), right.cbegin(), right.cend(),
                      [](const ArenaColumn& a, const ArenaColumn& b) { return a.modelId == b.modelId; });
}

} // namespace

ArenaViewModel::ArenaViewModel(ArenaServices services, QObject* parent)
    : QObject(parent)
    , m_services(services) {}

// Followers are children: they end silently with the view model, and every request is bound to it.
ArenaViewModel::~ArenaViewModel() = default;

// ---- observed fields ----

void ArenaViewModel::setPrompt(const QString& prompt) {
    assign(m_prompt, prompt, &ArenaViewModel::promptChanged);
}
void ArenaViewModel::setEffort(std::optional<Effort> effort) {
    assign(m_effort, effort, &ArenaViewModel::effortChanged);
}
void ArenaViewModel::setJudgeModel(const QString& modelId) {
    assign(m_judgeModel, modelId, &ArenaViewModel::judgeModelChanged);
}
// Checks neither number nor duplicates: the callers here enforce those rules before storing.
void ArenaViewModel::setSelectedIds(const QStringList& ids) {
    assign(m_selected, ids, &ArenaViewModel::selectedChanged);
}
void ArenaViewModel::setRunning(bool value) {
    assign(m_running, value, &ArenaViewModel::runningChanged);
}
void ArenaViewModel::setStopping(bool value) {
    assign(m_stopping, value, &ArenaViewModel::stoppingChanged);
}
// Overrides FollowOwner, the interface start() hands to the follower; the run code also lowers the
// flag itself when a run starts, ends or is let go.
void ArenaViewModel::setReconnecting(bool reconnecting) {
    assign(m_reconnecting, reconnecting, &ArenaViewModel::reconnectingChanged);
}
void ArenaViewModel::setConnectionLost(bool value) {
    assign(m_connectionLost, value, &ArenaViewModel::connectionLostChanged);
}
void ArenaViewModel::setErrorText(const std::optional<QString>& value) {
    assign(m_errorText, value, &ArenaViewModel::errorTextChanged);
}
void ArenaViewModel::dismissError() {
    setErrorText(std::nullopt);
}
// The late answers to prefer(), requestVerdict() and adopt() compare their own id with this one
// before they touch what is shown. start() empties it, so an answer about the previous comparison
// no longer matches.
void ArenaViewModel::setComparisonId(const std::optional<QString>& value) {
    assign(m_comparisonId, value, &ArenaViewModel::comparisonIdChanged);
}
void ArenaViewModel::setPreferred(const std::optional<QString>& value) {
    assign(m_preferred, value, &ArenaViewModel::preferredChanged);
}
void ArenaViewModel::setFromHistory(bool value) {
    assign(m_fromHistory, value, &ArenaViewModel::fromHistoryChanged);
}
void ArenaViewModel::setJudge(const std::optional<ArenaJudge>& value) {
    assign(m_judge, value, &ArenaViewModel::judgeChanged);
}
void ArenaViewModel::setJudging(bool value) {
    assign(m_judging, value, &ArenaViewModel::judgingChanged);
}
void ArenaViewModel::setLoadingComparison(bool value) {
    assign(m_loadingComparison, value, &ArenaViewModel::loadingComparisonChanged);
}
void ArenaViewModel::setAdopting(const std::optional<QString>& value) {
    assign(m_adopting, value, &ArenaViewModel::adoptingChanged);
}
void ArenaViewModel::setExporting(bool value) {
    assign(m_exporting, value, &ArenaViewModel::exportingChanged);
}
void ArenaViewModel::setHistory(const QList<ArenaHistoryItem>& value) {
    assign(m_history, value, &ArenaViewModel::historyChanged);
}
void ArenaViewModel::setHistoryLoading(bool value) {
    assign(m_historyLoading, value, &ArenaViewModel::historyLoadingChanged);
}
void ArenaViewModel::setHistoryError(const std::optional<QString>& value) {
    assign(m_historyError, value, &ArenaViewModel::historyErrorChanged);
}
void ArenaViewModel::setHistoryLoaded(bool value) {
    assign(m_historyLoaded, value, &ArenaViewModel::historyLoadedChanged);
}

// ---- the selection ----

bool ArenaViewModel::canStart() const {
    // The trimming serves the test alone: start() sends the prompt as it was typed.
    return !m_running && m_selected.size() >= minModels && m_selected.size() <= maxModels &&
           !m_prompt.trimmed().isEmpty();
}

void ArenaViewModel::toggleModel(const QString& modelId) {
    if (m_running) {
        return;
    }
    QStringList next = m_selected;
    if (const qsizetype position = next.indexOf(modelId); position >= 0) {
        next.removeAt(position);
    } else if (next.size() < maxModels) {
        // With 6 selected, a new id leaves the copy unchanged, and setSelectedIds() then emits
        // nothing.
        next.append(modelId);
    }
    setSelectedIds(next);
}

void ArenaViewModel::setSelected(const QStringList& modelIds) {
    if (m_running) {
        return;
    }
    QSet<QString> met;
    QStringList kept;
    for (const QString& id : modelIds) {
        if (met.contains(id)) {
            continue;
        }
        met.insert(id); // met, even when refused below
        // Looked up before the cut to 6, so an unknown or unusable id takes no place: of 8
        // distinct ids with the first two refused, the other 6 are kept.
        const AIModel* model = m_services.catalog.findModel(id);
        if (model != nullptr && model->isChatUsable()) {
            kept.append(id);
        }
    }
    // Leaves before m_defaultsApplied is set, so an unusable handover does not stop the favourites
    // from being preselected later.
    if (kept.isEmpty()) {
        return;
    }
    setSelectedIds(kept.mid(0, maxModels));
    m_defaultsApplied = true; // no favourites are added over a selection handed over
}

void ArenaViewModel::applyDefaults(const QList<AIModel>& models) {
    // An empty list would otherwise drop the whole selection and use up the single preselection.
    if (models.isEmpty()) {
        return; // the catalogue is not loaded
    }
    QSet<QString> offered;
    for (const AIModel& model : models) {
        offered.insert(model.id);
    }
    QStringList kept = m_selected;
    // Removal keeps the order of the remaining ids. This and the judge check below run on every
    // call with a loaded catalogue, unlike the favourites.
    kept.removeIf([&offered](const QString& id) { return !offered.contains(id); });
    setSelectedIds(kept);
    if (!offered.contains(m_judgeModel)) {
        // The first match in catalogue order wins; without one, the first model of the list
        // serves, which exists because an empty list returned above.
        const auto judge = std::find_if(models.cbegin(), models.cend(), [](const AIModel& model) {
            return model.provider == u"anthropic" && model.kind == u"chat" && model.route != u"openrouter";
        });
        setJudgeModel(judge != models.cend() ? judge->id : models.first().id);
    }
    if (m_defaultsApplied) {
        return;
    }
    // Set before the selection is looked at: a user who later deselects everything does not get
    // the favourites back at the next catalogue load.
    m_defaultsApplied = true;
    if (!m_selected.isEmpty()) {
        return;
    }
    QStringList favourites;
    for (const AIModel& model : models) {
        if (model.favorite && favourites.size() < 3) {
            favourites.append(model.id);
        }
    }
    setSelectedIds(favourites);
}

// ---- the columns ----

qsizetype ArenaViewModel::answeredCount() const {
    // Counts over the published columns, so text still waiting in the accumulator for a flush is
    // not taken into account.
    return std::count_if(m_columns.cbegin(), m_columns.cend(),
                         [](const ArenaColumn& column) { return column.isAnswered(); });
}

void ArenaViewModel::publishColumns(const QList<ArenaColumn>& next, const QList<qsizetype>* only) {
    ColumnsChange change;
    // Positions mean the same model in both lists only when the ids match in order; otherwise the
    // whole list is replaced and `changed` stays empty. Two empty lists match, and nothing is
    // announced for them.
    if (!sameModels(m_columns, next)) {
        change.rebuilt = true;
        m_columns = next;
    } else {
        QList<qsizetype> positions;
        if (only != nullptr) {
            positions = *only;
            // Marks are in the order the deltas arrived, while `changed` is promised ascending:
            // marks 2, 0 are visited as 0, 2.
            std::sort(positions.begin(), positions.end());
        } else {
            for (qsizetype position = 0; position < next.size(); ++position) {
                positions.append(position);
            }
        }
        for (qsizetype position : positions) {
            // A grown text differs in length: the comparison costs nothing for the usual case.
            if (m_columns.at(position) != next.at(position)) {
                // Copies the single column, so an unmarked column that differs keeps its shown
                // content until a later publication covers it.
                m_columns[position] = next.at(position);
                change.changed.append(position);
            }
        }
        if (change.changed.isEmpty()) {
            return; // equal lists: nothing to store or announce
        }
    }
    emit columnsChanged(change);
}

// No set and an empty set differ: without a set show() keeps all models of a stored comparison,
// with an empty one it keeps none.
std::optional<QSet<QString>> ArenaViewModel::selectableIds() const {
    if (!m_services.catalog.loaded()) {
        return std::nullopt; // unknown yet: the defaults keep the selectable ones once it is loaded
    }
    QSet<QString> ids;
    for (const AIModel& model : m_services.catalog.selectableModels()) {
        ids.insert(model.id);
    }
    return ids;
}

QString ArenaViewModel::modelName(const QString& modelId) const {
    return m_services.catalog.displayName(modelId);
}

QString ArenaViewModel::adoptionTitle(const QString& prompt) {
    // Trimmed before the cut, so leading white space does not use up any of the 60 characters.
    const QString title = leadingCharacters(prompt.trimmed(), titleLength);
    return title.isEmpty() ? QStringLiteral("Réponse de l'Arena") : title;
}

} // namespace parlane
