/*
 * Keeps the lenses stored for one message and runs new ones over a server stream. Lists come from
 * load and from the quiet reload after a run; counters of requests and deletions decide what an
 * answer may still change. A run goes from start through the stream's signals into an accumulator
 * and ends in finishRun or failRun, which both detach the stream. cancel waits a while for a named
 * run to end, or sets an unnamed run's stream aside until its id arrives. The setters store a
 * value and emit only on a real change.
 */
#include "panels/LensModel.h"

#include "api/APIClient.h"
#include "api/APIError.h"
#include "api/ConversationEndpoints.h"
#include "api/EventStream.h"
#include "api/LensEndpoints.h"
#include "streaming/LensEvent.h"
#include "streaming/SSEParser.h"

#include <QPointer>

namespace parlane {

namespace {

// Shown when the stream ends before the run has finished, and when the parser overflows.
const QString connectionClosed = QStringLiteral("La connexion s'est fermée avant la fin de la lens.");
const QString unexpectedAnswer = QStringLiteral("Réponse inattendue du serveur.");

// The failure a run shows for an error: none for a cancellation.
std::optional<QString> lensModelFailureText(const APIError& error) {
    if (error.kind == APIError::Kind::Cancelled) {
        return std::nullopt;
    }
    return error.message;
}

} // namespace

// One lens stream being read: the run shown, or a run stopped before it was named.
struct LensModel::Reading {
    APIClient* client = nullptr;
    // Not owned here: the pointer turns null if the stream is destroyed first, and abort then only
    // cancels the timer.
    QPointer<EventStream> stream;
    SSEParser parser;
    QString messageId;
    bool unnamed = false; // read on, unapplied, only for the run id
    ScheduledCall window;

    void abort() {
        window.cancel();
        if (stream) {
            stream->abort();
        }
    }
};

LensModel::LensModel(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock) {}

// A run stopped before it was named is no longer in m_reading, so both places have to be aborted.
LensModel::~LensModel() {
    if (m_reading) {
        m_reading->abort();
    }
    for (const auto& reading : std::as_const(m_unnamed)) {
        reading->abort();
    }
}

// The pointer leads into m_lenses and holds only until the list is next replaced. An id that is
// not in the list gives null, just as no selection does.
const StoredLens* LensModel::selected() const {
    if (!m_selectedId) {
        return nullptr;
    }
    for (const StoredLens& lens : m_lenses) {
        if (lens.id == *m_selectedId) {
            return &lens;
        }
    }
    return nullptr;
}

// A kind the server has not listed is shown by its raw id.
QString LensModel::label(const QString& kindId) const {
    for (const LensKind& kind : m_kinds) {
        if (kind.id == kindId) {
            return kind.label;
        }
    }
    return kindId;
}

// ---- lists ----

Call LensModel::load(const std::optional<QString>& messageId, APIClient& client) {
    // Two absent ids do not count as the same message; the inner test then skips the reset, and
    // the call ends without a request.
    const bool same = messageId && m_messageId && *messageId == *m_messageId;
    if (!same) {
        if (messageId || m_messageId) {
            stopReading();
            setRun(std::nullopt);
            setIsCancelling(false);
            setLenses({});
            setSelectedId(std::nullopt);
            setLoadError(std::nullopt);
            m_deleted.clear();
            setMessageId(messageId);
        }
        if (!messageId) {
            setIsLoading(false);
            return {};
        }
    }
    // `generation` numbers the loads alone and decides whose answer may settle the loading state.
    // `request` also counts quiet reloads and decides which list is newer. `deletionsBefore` marks
    // how many deletions were known when the request left.
    const qint64 generation = ++m_generation;
    const qint64 request = ++m_listRequests;
    const qint64 deletionsBefore = m_deletions;
    setIsLoading(true);
    return LensEndpoints::lenses(
        client, *messageId, this,
        [this, generation, request, deletionsBefore](Result<LensList, APIError> answer) {
            listAnswered(generation, request, deletionsBefore, std::move(answer));
        });
}

void LensModel::listAnswered(qint64 generation, qint64 request, qint64 deletionsBefore,
                             Result<LensList, APIError> answer) {
    if (generation != m_generation) {
        return; // overtaken by a newer load
    }
    if (!answer.ok()) {
        if (const std::optional<QString> message = lensModelFailureText(answer.error())) {
            setLoadError(message);
            setIsLoading(false);
        }
        return;
    }
    // If load is request 1 and a quiet reload, request 2, answers first, the applied number is 2.
    // Answer 1 then leaves the list alone but still ends the loading state below.
    if (request > m_appliedListRequest) {
        // A quiet reload asked later may have answered first: the newer list stays.
        m_appliedListRequest = request;
        LensList list = std::move(answer).value();
        list.lenses = withoutDeletedSince(std::move(list.lenses), deletionsBefore);
        applyList(std::move(list));
    }
    setLoadError(std::nullopt);
    setIsLoading(false);
}

// An answer without kinds keeps those already known. The lenses are stored before the selection is
// checked, since selected() searches the stored list: a selection still present stays, otherwise
// the first lens is taken, or none from an empty list.
void LensModel::applyList(LensList list) {
    if (!list.kinds.isEmpty()) {
        setKinds(std::move(list.kinds));
    }
    setLenses(std::move(list.lenses));
    if (selected() == nullptr) {
        setSelectedId(m_lenses.isEmpty() ? std::nullopt : std::optional<QString>(m_lenses.first().id));
    }
}

// An answer may have been prepared before a deletion took effect. With 2 deletions known at the
// request, a lens deleted as number 3 is removed from the answer; numbers 1 and 2 were confirmed
// before the request left and need no filtering.
QList<StoredLens> LensModel::withoutDeletedSince(QList<StoredLens> lenses, qint64 deletionsBefore) const {
    for (const auto& [number, id] : m_deleted) {
        if (number > deletionsBefore) {
            lenses.removeIf([&id = id](const StoredLens& lens) { return lens.id == id; });
        }
    }
    return lenses;
}

// Replaces the list after a run without touching the loading flag or the load error, so a failure
// here stays silent. The finished lens is passed by value into the callback, because the run that
// produced it has been cleared by then.
void LensModel::quietReload(const QString& messageId, const StoredLens& result) {
    if (m_client == nullptr) {
        return;
    }
    const qint64 request = ++m_listRequests;
    const qint64 deletionsBefore = m_deletions;
    LensEndpoints::lenses(
        *m_client, messageId, this,
        [this, messageId, result, request, deletionsBefore](Result<LensList, APIError> answer) {
            // The message may have changed while the request was out, and a newer list may already
            // be applied; either makes this answer useless.
            if (!answer.ok() || m_messageId != messageId || request <= m_appliedListRequest) {
                return;
            }
            m_appliedListRequest = request;
            LensList list = std::move(answer).value();
            list.lenses = withoutDeletedSince(std::move(list.lenses), deletionsBefore);
            applyList(std::move(list));
            QList<StoredLens> lenses = m_lenses;
            for (StoredLens& lens : lenses) {
                if (lens.id == result.id) {
                    // The stored copy may lack the exact cost or the latency that the stream
                    // reported; only such gaps are filled, and a value from the server wins.
                    if (!lens.exactCost) {
                        lens.exactCost = result.exactCost;
                    }
                    if (!lens.latencyMs) {
                        lens.latencyMs = result.latencyMs;
                    }
                    // This moves away the list being iterated, so the loop has to be left right
                    // after it.
                    setLenses(std::move(lenses));
                    setSelectedId(result.id);
                    return;
                }
            }
        });
}

Call LensModel::deleteLens(const QString& lensId, APIClient& client, QObject* context,
                           std::function<void(const std::optional<APIError>&)> done) {
    // The request is bound to the model, so the lens is forgotten even when the asking object has
    // gone; `done` is then skipped. With a null context `done` is never called.
    QPointer<QObject> receiver = context;
    return LensEndpoints::deleteLens(
        client, lensId, this,
        [this, lensId, receiver, done = std::move(done)](Result<void, APIError> answer) {
            if (answer.ok()) {
                forget(lensId);
            }
            if (receiver) {
                done(answer.ok() ? std::nullopt : std::optional<APIError>(answer.error()));
            }
        });
}

void LensModel::forget(const QString& lensId) {
    // Numbered and remembered, so that a list requested before this deletion cannot bring the lens
    // back.
    m_deleted.append({++m_deletions, lensId});
    QList<StoredLens> lenses = m_lenses;
    lenses.removeIf([&lensId](const StoredLens& lens) { return lens.id == lensId; });
    setLenses(std::move(lenses));
    if (m_selectedId == lensId) {
        setSelectedId(m_lenses.isEmpty() ? std::nullopt : std::optional<QString>(m_lenses.first().id));
    }
}

// ---- runs ----

void LensModel::start(const QString& kindId, APIClient& client) {
    if (!m_messageId || isRunning()) {
        return;
    }
    stopReading();
    setRun(LensAccumulator(kindId, m_modelId));
    setIsCancelling(false);
    m_client = &client;
    // Lets a late answer about this run recognise that another one has started since.
    ++m_runSerial;
    auto reading = std::make_shared<Reading>();
    reading->client = &client;
    reading->messageId = *m_messageId;
    EventStream* stream = LensEndpoints::runLens(client, *m_messageId, kindId, m_modelId, this);
    reading->stream = stream;
    m_reading = reading;
    // Each handler holds its own reading and compares it with m_reading, so signals from a stream
    // that was replaced do not reach the new run.
    connect(stream, &EventStream::opened, this,
            [this, reading](const StreamOpening& opening) { readOpening(reading, opening); });
    connect(stream, &EventStream::chunk, this,
            [this, reading](const QByteArray& bytes) { readChunk(reading, bytes); });
    connect(stream, &EventStream::finished, this,
            [this, reading](const std::optional<APIError>& error) { readEnd(reading, error); });
}

// An opening that carries events needs nothing here. Otherwise the server answered with JSON, and
// the run fails with its "error" text, or with a general message when that is not a string.
void LensModel::readOpening(const std::shared_ptr<Reading>& reading, const StreamOpening& opening) {
    if (reading != m_reading || opening.isEvents()) {
        return;
    }
    const JSONValue* error = opening.json->find(QStringLiteral("error"));
    const QString* text = error != nullptr ? error->stringRef() : nullptr;
    failRun(text != nullptr ? *text : unexpectedAnswer);
}

void LensModel::readChunk(const std::shared_ptr<Reading>& reading, const QByteArray& bytes) {
    if (reading->unnamed) {
        // The parser is the one used while the run was shown, so an event split across two chunks
        // is still put together after the stop. The first non-empty run id is enough to cancel the
        // run and drop the stream.
        for (const SSEEvent& event : reading->parser.feed(bytes)) {
            const LensEvent decoded = LensEvent::decode(event);
            const auto* run = decoded.as<LensEvent::Run>();
            if (run != nullptr && !run->runId.isEmpty()) {
                // Unheld: nothing takes back a stop.
                ConversationEndpoints::cancelTurn(*reading->client, run->runId, std::nullopt, this,
                                                  [](auto) {});
                reading->abort();
                m_unnamed.removeOne(reading);
                return;
            }
        }
        return;
    }
    if (reading != m_reading) {
        return;
    }
    if (m_messageId != reading->messageId) {
        stopReading(); // the run's answer is no longer examined
        return;
    }
    QList<LensEvent> events;
    for (const SSEEvent& event : reading->parser.feed(bytes)) {
        events.append(LensEvent::decode(event));
    }
    // Tested before applying, so the events of an overflowing chunk are dropped along with the
    // stream.
    if (reading->parser.overflowed()) {
        stopReading();
        failRun(connectionClosed);
        return;
    }
    if (!events.isEmpty() && !applyEvents(events)) {
        reading->abort();
    }
}

void LensModel::readEnd(const std::shared_ptr<Reading>& reading, const std::optional<APIError>& error) {
    if (reading->unnamed) {
        reading->window.cancel();
        m_unnamed.removeOne(reading);
        return;
    }
    if (reading != m_reading) {
        return;
    }
    // finishRun has already emptied m_reading for a finished run, so reaching this line means the
    // stream ended too early. Without an error that counts as a closed connection; a cancellation
    // gives no text, and failRun then removes the run quietly.
    failRun(error ? lensModelFailureText(*error) : std::optional<QString>(connectionClosed));
}

bool LensModel::applyEvents(const QList<LensEvent>& events) {
    if (!m_run) {
        return false;
    }
    // The events of a chunk are applied to a copy and stored once, so observers get at most one
    // runChanged per chunk. False tells the caller that nothing more is to be read.
    LensAccumulator run = *m_run;
    for (const LensEvent& event : events) {
        run.apply(event);
    }
    const bool finished = run.isFinished;
    setRun(std::move(run));
    if (finished) {
        finishRun();
        return false;
    }
    return true;
}

void LensModel::finishRun() {
    // Read before the flag is cleared, as the choice below depends on it.
    const bool wasCancelling = m_isCancelling;
    setIsCancelling(false);
    stopReading();
    if (!m_run || m_run->error || !m_run->result) {
        return; // the run card shows the error
    }
    // A copy, because clearing the run destroys the original while the result is still needed.
    const StoredLens result = *m_run->result;
    if (wasCancelling && result.isEmpty()) {
        // A stopped lens that produced nothing is not kept.
        if (result.id.isEmpty() || m_client == nullptr) {
            setRun(std::nullopt);
            return;
        }
        // If run 3 ends here and run 4 starts before the answer, the serials differ and run 4
        // stays on show. The run is cleared whether or not the deletion succeeded, but the lens is
        // forgotten only on success.
        const qint64 serial = m_runSerial;
        LensEndpoints::deleteLens(*m_client, result.id, this,
                                  [this, serial, id = result.id](Result<void, APIError> answer) {
                                      if (answer.ok()) {
                                          forget(id);
                                      }
                                      // Only the run that ended here: a lens started meanwhile stays.
                                      if (serial == m_runSerial && m_run && m_run->isFinished) {
                                          setRun(std::nullopt);
                                      }
                                  });
        return;
    }
    QList<StoredLens> lenses = m_lenses;
    // Removing an entry with the same id first keeps the lens from appearing twice.
    lenses.removeIf([&result](const StoredLens& lens) { return lens.id == result.id; });
    lenses.prepend(result);
    setLenses(std::move(lenses));
    setSelectedId(result.id);
    setRun(std::nullopt);
    if (m_messageId) {
        quietReload(*m_messageId, result);
    }
}

// Detaches the stream in every case, but leaves a run that has already finished as it is, so a
// late failure cannot overwrite a result.
void LensModel::failRun(const std::optional<QString>& message) {
    stopReading();
    if (!m_run || m_run->isFinished) {
        return;
    }
    if (!message || m_isCancelling) {
        // A stopped or cancelled run leaves without an error.
        setRun(std::nullopt);
        setIsCancelling(false);
        return;
    }
    LensAccumulator run = *m_run;
    run.interrupt(*message);
    setRun(std::move(run));
}

void LensModel::cancel(APIClient& client) {
    if (!isRunning() || m_isCancelling) {
        return;
    }
    // Set before the request goes out: from here on a second cancel does nothing, and finishRun
    // and failRun treat the end as wanted.
    setIsCancelling(true);
    if (const std::optional<QString> runId = m_run->runId) {
        ConversationEndpoints::cancelTurn(client, *runId, std::nullopt, this, [](auto) {});
        // The stream stays open so that the run can still deliver what it has produced. If it has
        // not ended when the grace time is over, it is dropped here. The id check keeps this timer
        // from ending a later run.
        m_grace = m_clock.schedule(m_cancelGrace, [this, runId] {
            if (m_isCancelling && m_run && m_run->runId == runId) {
                stopReading();
                setRun(std::nullopt);
                setIsCancelling(false);
            }
        });
        return;
    }
    // Not named yet: the run leaves the tab now; its stream is read on for the id to stop.
    std::shared_ptr<Reading> reading = std::move(m_reading);
    setRun(std::nullopt);
    setIsCancelling(false);
    if (reading && reading->stream) {
        readUnnamed(std::move(reading));
    }
}

void LensModel::readUnnamed(std::shared_ptr<Reading> reading) {
    reading->unnamed = true;
    reading->client = reading->client != nullptr ? reading->client : m_client;
    // The reading owns the timer, so a strong pointer in the timer's callback would keep the two
    // alive in a circle. The timer limits how long a stream may be read for an id that does not
    // come.
    std::weak_ptr<Reading> held = reading;
    reading->window = m_clock.schedule(unnamedStopWindow, [this, held] {
        if (std::shared_ptr<Reading> expired = held.lock()) {
            if (expired->stream) {
                expired->stream->abort();
            }
            // Not from inside its own timer: the reading holds it.
            QMetaObject::invokeMethod(
                this, [this, expired] { m_unnamed.removeOne(expired); }, Qt::QueuedConnection);
        }
    });
    m_unnamed.append(std::move(reading));
}

// Dismisses a run that is over; one still running has to go through cancel.
void LensModel::closeRun() {
    if (!isRunning()) {
        setRun(std::nullopt);
    }
}

// m_reading is emptied before the abort, so a signal sent during the abort no longer matches it
// and cannot fail the run.
void LensModel::stopReading() {
    if (std::shared_ptr<Reading> reading = std::move(m_reading)) {
        reading->abort();
    }
}

// ---- observed fields ----

void LensModel::setSelectedId(const std::optional<QString>& id) {
    // As in the setters below, the value is stored before the signal, so a slot reads the new one.
    if (id != m_selectedId) {
        m_selectedId = id;
        emit selectedIdChanged();
    }
}

// start copies the model into the run, so a change here affects only the next one.
void LensModel::setModelId(const std::optional<QString>& id) {
    if (id != m_modelId) {
        m_modelId = id;
        emit modelIdChanged();
    }
}

void LensModel::setMessageId(const std::optional<QString>& id) {
    if (id != m_messageId) {
        m_messageId = id;
        emit messageIdChanged();
    }
}

void LensModel::setKinds(QList<LensKind> kinds) {
    if (kinds != m_kinds) {
        m_kinds = std::move(kinds);
        emit kindsChanged();
    }
}

void LensModel::setLenses(QList<StoredLens> lenses) {
    if (lenses != m_lenses) {
        m_lenses = std::move(lenses);
        emit lensesChanged();
    }
}

// The whole accumulator is compared, so a chunk that alters nothing notifies nobody.
void LensModel::setRun(std::optional<LensAccumulator> run) {
    if (run != m_run) {
        m_run = std::move(run);
        emit runChanged();
    }
}

void LensModel::setIsLoading(bool loading) {
    if (loading != m_isLoading) {
        m_isLoading = loading;
        emit isLoadingChanged();
    }
}

void LensModel::setLoadError(const std::optional<QString>& error) {
    if (error != m_loadError) {
        m_loadError = error;
        emit loadErrorChanged();
    }
}

void LensModel::setIsCancelling(bool cancelling) {
    if (cancelling != m_isCancelling) {
        m_isCancelling = cancelling;
        emit isCancellingChanged();
    }
}

} // namespace parlane
