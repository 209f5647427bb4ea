/*
 * Spreads the making of a conversation's PDF over many short turns of the event loop. Each slice
 * repeats step() until its time is used up, then queues the next one. The steps first append the
 * messages one by one to a document already set to its page, then open the writer, draw page by
 * page and finish. m_stage holds the current phase and moves forward only, so a job runs once;
 * m_running tells a queued slice whether it may still work.
 */
#include "chat/ConversationPDFJob.h"

#include "chat/PictureGlyphs.h"

#include "rendering/RichText.h"

#include <QElapsedTimer>
#include <QTextCursor>
#include <QTimer>

namespace parlane {

ConversationPDFJob::ConversationPDFJob(const ConversationDetail& detail, ModelName modelName,
                                       const QDateTime& now, const PDFPage& page, QIODevice& output,
                                       QObject* parent)
    : QObject(parent)
    , m_messages(detail.activePath())
    , m_modelName(std::move(modelName))
    , m_page(page)
    , m_output(output)
    , m_document(std::make_unique<ExportDocument>()) {
    // Laid out on its page from the start, the document lays out each message as it is added, never
    // the whole conversation in one go.
    setUpForPage(*m_document, m_page);
    m_cursor = std::make_unique<QTextCursor>(m_document.get());
    appendConversationHeader(*m_cursor, detail, now);
}

ConversationPDFJob::~ConversationPDFJob() = default;

// A second call while running, or one after the end, does nothing; otherwise two chains of slices
// would run side by side.
void ConversationPDFJob::start() {
    if (m_running || m_stage == Stage::done) {
        return;
    }
    m_running = true;
    QTimer::singleShot(0, this, &ConversationPDFJob::runSlice);
}

void ConversationPDFJob::cancel() {
    m_running = false;
    m_stage = Stage::done;
    // The painter closes its page into the output as it goes: now, while the output still exists.
    m_writer.reset();
}

int ConversationPDFJob::progress() const {
    const int half = progressMaximum / 2;
    switch (m_stage) {
    case Stage::build:
        // With 3 of 4 messages built this gives 500 * 3 / 4 = 375; with 5 of 10 pages drawn the
        // next case gives 500 + 250 = 750.
        return m_messages.isEmpty() ? half : int(half * m_built / m_messages.size());
    case Stage::draw:
        return half + (m_writer ? half * m_writer->pagesDrawn() / std::max(m_pages, 1) : 0);
    case Stage::done:
        break;
    }
    return progressMaximum;
}

void ConversationPDFJob::runSlice() {
    // A slice queued before cancel() still fires and must stop here.
    if (!m_running) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const auto elapsed = [&clock] { return std::chrono::nanoseconds(clock.nsecsElapsed()); };
    bool going = true;
    // The time is read between steps, so one long message or page can carry a slice past the
    // budget.
    while (going && elapsed() < sliceBudget) {
        going = step();
    }
    m_longestSlice = std::max(m_longestSlice, elapsed());
    emit progressChanged(progress());
    if (going) {
        QTimer::singleShot(0, this, &ConversationPDFJob::runSlice);
    } else {
        // Last: a receiver may delete the job.
        emit finished(m_written);
    }
}

bool ConversationPDFJob::step() {
    switch (m_stage) {
    case Stage::build:
        if (m_built < m_messages.size()) {
            buildNextMessage();
            return true;
        }
        // Reached once all messages are in, or at once for a conversation without any.
        if (!beginDrawing()) {
            end(false);
            return false;
        }
        m_stage = Stage::draw;
        return true;
    case Stage::draw:
        if (m_writer->pagesDrawn() < m_pages) {
            if (!m_writer->drawNextPage()) {
                end(false);
                return false;
            }
            return true;
        }
        end(m_writer->finish());
        return false;
    case Stage::done:
        break;
    }
    return false;
}

void ConversationPDFJob::buildNextMessage() {
    // The cursor stands where the new message will begin, so the two passes below leave the
    // earlier messages alone.
    const int from = m_cursor->position();
    // One edit: the message is laid out once, when it is complete.
    m_cursor->beginEditBlock();
    appendConversationMessage(*m_cursor, m_messages[m_built], m_modelName);
    m_cursor->endEditBlock();
    PictureGlyphs::replaceWithImages(*m_document, from);
    fitImagesToPage(*m_document, m_page, from);
    ++m_built;
}

bool ConversationPDFJob::beginDrawing() {
    m_writer = std::make_unique<PDFPageWriter>(*m_document, m_page);
    if (!m_writer->begin(m_output)) {
        return false;
    }
    m_pages = m_writer->pageCount();
    return true;
}

void ConversationPDFJob::end(bool written) {
    m_stage = Stage::done;
    m_running = false;
    m_written = written;
    // The writer and the cursor both refer to the document, so they are released before it.
    // m_written stays for runSlice to report.
    m_writer.reset();
    m_cursor.reset();
    m_document.reset();
}

} // namespace parlane
