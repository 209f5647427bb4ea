// What the research screen hands to its run view and its actions: pure functions of the view
// model's values.
#include "library/ResearchScreen.h"

#include "models/CharacterCut.h"

namespace parlane {

// These are the strings liveStatus derives from a phase count, and storedValues looks a stored
// status up in this list, so a name changed in one place has to change in the other. The list is
// built on the first call, and the returned reference stays valid afterwards.
const QStringList& ResearchScreen::runningStatuses() {
    static const QStringList statuses = {QStringLiteral("planning"), QStringLiteral("searching"),
                                         QStringLiteral("reading"), QStringLiteral("synthesizing")};
    return statuses;
}

// "complete" and the running statuses are absent, so storedActions marks such runs as not
// resumable.
const QStringList& ResearchScreen::resumableStatuses() {
    static const QStringList statuses = {QStringLiteral("interrupted"), QStringLiteral("error"),
                                         QStringLiteral("cancelled")};
    return statuses;
}

// The first answer that applies wins: a final status counts even while `running` is still true,
// then the phase count, then the lost connection.
QString ResearchScreen::liveStatus(const ResearchLive& live, bool running, bool connectionLost) {
    if (live.finalStatus) {
        return *live.finalStatus;
    }
    if (running) {
        // The count of finished phases names the one under way: with 2 done the run is "reading".
        // A count of 3 or more gives "synthesizing".
        switch (live.completedPhases) {
        case 0:
            return QStringLiteral("planning");
        case 1:
            return QStringLiteral("searching");
        case 2:
            return QStringLiteral("reading");
        default:
            return QStringLiteral("synthesizing");
        }
    }
    // Nothing runs and no final status came. Only a lost connection explains that, and "?" belongs
    // to neither status list.
    return connectionLost ? QStringLiteral("interrupted") : QStringLiteral("?");
}

// A complete run counts 4 whatever its steps hold. Otherwise the result is at most 3: a run with
// "plan" and "discovery" gives 2. Presence alone counts, not order, so "extraction" by itself
// gives 1.
int ResearchScreen::completedPhases(const ResearchRun& run) {
    if (run.status == QStringLiteral("complete")) {
        return 4;
    }
    int done = 0;
    for (const QString& phase :
         {QStringLiteral("plan"), QStringLiteral("discovery"), QStringLiteral("extraction")}) {
        done += run.steps.contains(phase) ? 1 : 0;
    }
    return done;
}

ResearchRunView::Values ResearchScreen::followedValues(const ResearchLive& live, bool running,
                                                       bool connectionLost) {
    ResearchRunView::Values values;
    values.question = live.question;
    values.modelId = live.modelId;
    values.status = liveStatus(live, running, connectionLost);
    values.completedPhases = live.completedPhases;
    values.active = running;
    values.plan = live.plan;
    values.sources = live.sources;
    values.report = live.report;
    values.costUsd = live.costUsd;
    values.error = live.error;
    // The note needs `running` as well, so it goes away when the resumed run ends.
    if (live.resumed && running) {
        values.note = QStringLiteral("Reprise\u00A0: les phases déjà payées sont réutilisées.");
    }
    return values;
}

ResearchRunView::Values ResearchScreen::storedValues(const ResearchRun& run) {
    ResearchRunView::Values values;
    values.question = run.question;
    // A run without a model id has no badge rather than an empty one.
    values.modelId = run.modelId.isEmpty() ? std::nullopt : std::optional<QString>(run.modelId);
    values.status = run.status;
    values.completedPhases = completedPhases(run);
    // A stored run is passed as inactive even when it is live on the server; the note below tells
    // that case apart.
    values.active = false;
    values.plan = run.plan;
    values.sources = run.sources;
    values.report = run.report.value_or(QString());
    values.costUsd = run.costUsd;
    values.error = run.error;
    // `live` is tested first, so the second note is left for a run whose status says running while
    // it has no live entry.
    if (run.live) {
        values.note = QStringLiteral("Cette recherche est en cours sur le serveur.");
    } else if (runningStatuses().contains(run.status)) {
        values.note =
            QStringLiteral("Marquée en cours, mais plus aucune exécution n'est active sur le serveur.");
    }
    return values;
}

ResearchActions::State ResearchScreen::followedActions(const ResearchLive& live, bool running,
                                                       bool stopping) {
    ResearchActions::State state;
    state.kind = ResearchActions::State::Kind::followed;
    state.running = running;
    // A stop request counts only while the run is running, so a flag still set after the end shows
    // nothing.
    state.stopping = running && stopping;
    state.hasId = live.id.has_value();
    return state;
}

ResearchActions::State ResearchScreen::storedActions(const ResearchRun& run, bool exporting) {
    ResearchActions::State state;
    state.kind = ResearchActions::State::Kind::stored;
    state.streaming = run.live.has_value();
    state.resumable = resumableStatuses().contains(run.status);
    // The optional is tested before it is read, and an empty report counts as no report.
    state.hasReport = run.report && !run.report->isEmpty();
    state.exporting = exporting;
    state.hasConversation = run.conversationId.has_value();
    return state;
}

QString ResearchScreen::deletionMessage(const QString& question) {
    return QStringLiteral("«\u00A0") + leadingCharacters(question, quotedCharacters) +
           QStringLiteral("\u00A0» — le rapport et ses sources seront supprimés du serveur. La conversation "
                          "associée est conservée.");
}

} // namespace parlane
