#pragma once
// ConversationPDFJob: writes a conversation's PDF in short slices of the event loop, so that the window
// stays responsive however long the conversation is. The document is built a message at a time on the
// page it will be printed on (each message laid out as it is added), then drawn a few pages at a time
// into `output`; each slice ends once it has worked for `sliceBudget`. The job can be cancelled at any
// moment; it then stops without another signal. Main thread only.
#include "chat/ConversationPDF.h"
#include "models/ConversationDetail.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QTextCursor;
class QTextDocument;

namespace parlane {

class ConversationPDFJob : public QObject {
    Q_OBJECT

public:
    using ModelName = std::function<QString(const std::optional<QString>&)>;

    // How long a slice works before it hands the event loop back.
    static constexpr std::chrono::milliseconds sliceBudget{25};
    // Progress goes from 0 to this.
    static constexpr int progressMaximum = 1000;

    ConversationPDFJob(const ConversationDetail& detail, ModelName modelName, const QDateTime& now,
                       const PDFPage& page, QIODevice& output, QObject* parent = nullptr);
    ~ConversationPDFJob() override;

    // Starts on the next turn of the event loop.
    void start();
    // Stops at once; nothing more is written and `finished` is not emitted.
    void cancel();
    bool isRunning() const { return m_running; }
    // Messages laid out count for the first half, pages drawn for the second.
    int progress() const;

    // The longest slice so far.
    std::chrono::nanoseconds longestSlice() const { return m_longestSlice; }
    // The document, for readers of the job's layout (tests); null once the job is finished.
    QTextDocument* document() const { return m_document.get(); }

signals:
    void progressChanged(int progress);
    // The PDF is written (`written`), or could not be (a page with no room, a writer that fails). The
    // job's last act: a receiver may delete it.
    void finished(bool written);

private:
    enum class Stage { build, draw, done };

    void runSlice();
    // One step of the current stage; false when the job must stop (failed or done).
    bool step();
    void buildNextMessage();
    bool beginDrawing();
    void end(bool written);

    QList<Message> m_messages;
    ModelName m_modelName;
    PDFPage m_page;
    QIODevice& m_output;
    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<QTextCursor> m_cursor;
    std::unique_ptr<PDFPageWriter> m_writer;
    Stage m_stage = Stage::build;
    qsizetype m_built = 0;
    int m_pages = 1;
    bool m_running = false;
    bool m_written = false;
    std::chrono::nanoseconds m_longestSlice{0};
};

} // namespace parlane
