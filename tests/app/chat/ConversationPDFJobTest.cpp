// The PDF written in slices: the same pages and texts as the PDF written at once, its emoji made images,
// progress that only goes up to its end, a cancel that stops the job without another word, and a page
// with no room that ends it unwritten. Writes the first pages of the devserver's long demo conversation to
// <build>/gallery/export-pdf-demo-*.png.
#include "chat/ConversationPDFJob.h"
#include "DevConversations.h"
#include "chat/ConversationPDF.h"
#include "rendering/RichText.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace parlane;
using parlane::test::patience;
using namespace Qt::StringLiterals;

namespace {

// The first `count` messages of the devserver's 2,000-message conversation.
ConversationDetail demoConversation(qsizetype count) {
    const devserver::DevConversations seed;
    const std::optional<JSONValue> json =
        JSONValue::parse(QByteArray::fromStdString(seed.detailJson("conv_long").value_or("{}")));
    ConversationDetail detail =
        ConversationDetail::decode(json.value_or(JSONValue())).valueOr(ConversationDetail());
    detail.messages = detail.activePath().first(std::min(count, detail.activePath().size()));
    return detail;
}

QString demoModelName(const std::optional<QString>& id) {
    return id.value_or(u"—"_s);
}

const QDateTime exportMoment(QDate(2025, 3, 7), QTime(14, 5), Qt::UTC);

// Qt Pdf reads files: the bytes go through a temporary one.
struct PDFPages {
    QTemporaryFile file;
    QPdfDocument pdf;

    explicit PDFPages(const QByteArray& bytes) {
        EXPECT_TRUE(file.open());
        file.write(bytes);
        file.flush();
        EXPECT_EQ(pdf.load(file.fileName()), QPdfDocument::Error::None);
    }
    QStringList texts() {
        QStringList pages;
        for (int page = 0; page < pdf.pageCount(); ++page) {
            pages.append(pdf.getAllText(page).text());
        }
        return pages;
    }
};

struct PdfRun {
    QByteArray bytes;
    QBuffer output{&bytes};
    std::unique_ptr<ConversationPDFJob> job;
    QList<int> progress;
    std::optional<bool> written;

    PdfRun(const ConversationDetail& detail, const PDFPage& page = {}) {
        output.open(QIODevice::WriteOnly);
        job = std::make_unique<ConversationPDFJob>(detail, demoModelName, exportMoment, page, output);
        QObject::connect(job.get(), &ConversationPDFJob::progressChanged,
                         [this](int value) { progress.append(value); });
        QObject::connect(job.get(), &ConversationPDFJob::finished, [this](bool done) { written = done; });
    }
};

} // namespace

TEST(ConversationPDFJob, WritesInSlicesWhatTheWholeExportWrites) {
    const ConversationDetail detail = demoConversation(60);
    PdfRun run(detail);
    run.job->start();
    EXPECT_TRUE(run.bytes.isEmpty()) << "nothing happens before the event loop runs";
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.written.has_value(); }, patience(60'000)));
    EXPECT_TRUE(*run.written);
    EXPECT_FALSE(run.job->isRunning());
    ASSERT_FALSE(run.progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(run.progress.begin(), run.progress.end()));
    EXPECT_EQ(run.progress.last(), ConversationPDFJob::progressMaximum);

    const auto whole = attributedConversation(detail, demoModelName, exportMoment);
    PDFPages atOnce(conversationPDF(*whole, 612, 792, 54));
    PDFPages sliced(run.bytes);
    ASSERT_GT(atOnce.pdf.pageCount(), 3);
    EXPECT_EQ(sliced.texts(), atOnce.texts());
    // The demo's answers hold emoji, which become images before the writer could embed their font.
    EXPECT_FALSE(run.bytes.contains("NotoColorEmoji"));

    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    for (int page = 0; page < 3; ++page) {
        const QImage drawn = sliced.pdf.render(page, QSize(1224, 1584));
        QImage shown(drawn.size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        QPainter(&shown).drawImage(0, 0, drawn);
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/export-pdf-demo-%1.png").arg(page + 1);
        EXPECT_TRUE(shown.save(path)) << path.toStdString();
    }
}

TEST(ConversationPDFJob, ACancelStopsTheJobWithoutAnotherWord) {
    PdfRun run(demoConversation(400));
    run.job->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.job->progress() > 0; }, patience(60'000)));
    ASSERT_FALSE(run.written) << "the job must still be under way";
    run.job->cancel();
    const qsizetype reported = run.progress.size();
    const qsizetype length = run.bytes.size();
    // Two turns of the event loop: a slice that was due would have run by then.
    bool turned = false;
    QTimer::singleShot(0, [&] { QTimer::singleShot(0, [&] { turned = true; }); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return turned; }, patience(5000)));
    EXPECT_FALSE(run.written);
    EXPECT_EQ(run.progress.size(), reported);
    EXPECT_EQ(run.bytes.size(), length);
    EXPECT_FALSE(run.job->isRunning());
}

TEST(ConversationPDFJob, APageWithNoRoomEndsItUnwritten) {
    PdfRun run(demoConversation(4), PDFPage{100, 100, 60});
    run.job->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.written.has_value(); }, patience(20'000)));
    EXPECT_FALSE(*run.written);
}
