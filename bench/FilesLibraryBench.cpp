// The library's files and images screens at scale: a poll answer of 5,000 files read and applied to
// the table (shown, with a selection), counting model resets; and a scroll through a gallery of
// 1,000 generated images, 40 pixels a frame, its pictures read once per id and decoded on workers.
#include "api/APIClient.h"
#include "api/AttachmentEndpoints.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "design/DesignTokens.h"
#include "design/ToastCenter.h"
#include "library/FilesTableModel.h"
#include "library/FilesTexts.h"
#include "library/ImageThumbnails.h"
#include "library/ImagesGallery.h"
#include "library/ImagesViewModel.h"
#include "services/AttachmentService.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

using namespace parlane;

namespace {

constexpr int kFiles = 5000;
constexpr int kImages = 1000;

// A listing answer as the server writes it; every seventh file pending, or indexed in the other round.
QByteArray listing(bool round) {
    QByteArray body = R"({"storage":{"usedBytes":123456789,"quotaMb":1024},"attachments":[)";
    for (int i = 0; i < kFiles; ++i) {
        const bool pending = i % 7 == 0 && round;
        body += QStringLiteral(R"({"id":"att_%1","filename":"document-%1.pdf","mime":"application/pdf",)"
                               R"("size_bytes":%2,"page_count":%3,"index_status":"%4","chunk_count":12,)"
                               R"("project_id":"proj_%5","created_at":"2026-12-10T14:00:00Z"})")
                    .arg(i)
                    .arg(1000 + i * 37)
                    .arg(1 + i % 40)
                    .arg(pending ? QStringLiteral("pending") : QStringLiteral("indexed"))
                    .arg(i % 5)
                    .toUtf8();
        body += i + 1 < kFiles ? "," : "";
    }
    body += "]}";
    return body;
}

// Reading one poll answer and applying it to the shown table, which keeps a selection: the list
// differs from the last one by the status of every seventh file.
void BM_FilesPollApply(benchmark::State& state) {
    FilesTableModel rows([](const Attachment& file) { return file.projectId.value_or(QString()); });
    QTableView table;
    table.setModel(&rows);
    table.resize(1100, 700);
    table.show();
    int resets = 0;
    QObject::connect(&rows, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    const QByteArray answers[] = {listing(false), listing(true)};
    rows.setFiles(AttachmentEndpoints::readListing(answers[0])->attachments);
    table.selectRow(100);
    QApplication::processEvents();
    int round = 0;
    std::vector<double> samples;
    std::vector<double> applying;
    QElapsedTimer timer;
    for (auto _ : state) {
        round = 1 - round;
        timer.start();
        const auto decoded = AttachmentEndpoints::readListing(answers[round]);
        const qint64 read = timer.nsecsElapsed();
        rows.setFiles(decoded->attachments);
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        applying.push_back(double(timer.nsecsElapsed() - read) / 1e6);
    }
    std::sort(samples.begin(), samples.end());
    std::sort(applying.begin(), applying.end());
    state.counters["p50_ms"] = samples[samples.size() / 2];
    state.counters["max_ms"] = samples.back();
    // The table's part alone: the answer applied to the model and its view.
    state.counters["apply_p50_ms"] = applying[applying.size() / 2];
    state.counters["apply_max_ms"] = applying.back();
    state.counters["resets"] = resets;
    state.counters["selected"] = double(table.selectionModel()->selectedRows().size());
}

// The main thread's own processor time in milliseconds: on a shared machine, wall time also counts
// the time the thread waited for a processor.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QByteArray picture(int seed) {
    QImage image(512, 512, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed % 360, 160, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A scroll through the whole gallery inside its scroll area, 40 pixels a frame: a scrolling view moves
// what it shows and paints only the strip that comes in (exposedOnly 1); the whole visible page painted
// at each step (0) is the worst case. Cards coming in read their kept file and hand the decoding to the
// workers.
void BM_GalleryScrollFrame(benchmark::State& state) {
    const bool exposedOnly = state.range(0) == 1;
    QTemporaryDir folder;
    const QString kept = folder.filePath(QStringLiteral("files"));
    QDir().mkpath(kept);
    const QByteArray bytes = picture(0);
    QList<GeneratedImageItem> items;
    for (int i = 0; i < kImages; ++i) {
        const QString id = QStringLiteral("att_img_%1").arg(i);
        QFile file(kept + u'/' + id);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        items.append({id, id + QStringLiteral(".png"), QStringLiteral("Un phare à Percé numéro %1").arg(i),
                      QStringLiteral("gpt-image-1"), QDateTime::currentDateTimeUtc().addSecs(-3600 * i)});
    }
    URLSessionTransport transport(60);
    InMemorySecretStore secrets;
    APIClient client(*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                     APIClient::defaultUserAgent());
    ToastCenter toasts;
    AttachmentService service(client, kept, folder.filePath(QStringLiteral("copies")));
    ImagesViewModel images({client, toasts, service, Clock::system()});
    images.applyGallery(items);
    QScrollArea area;
    auto* gallery = new ImagesGallery(images);
    area.setWidget(gallery);
    area.setWidgetResizable(true);
    area.resize(1000, 800);
    area.show();
    QApplication::processEvents();
    QScrollBar* bar = area.verticalScrollBar();
    QImage frame(area.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    std::vector<double> cpu;
    QElapsedTimer timer;
    for (auto _ : state) {
        const int next = bar->value() + 40 > bar->maximum() ? 0 : bar->value() + 40;
        timer.start();
        const double cpuStart = threadMilliseconds();
        bar->setValue(next);
        QPainter painter(&frame);
        if (exposedOnly) {
            const QRect strip(0, area.viewport()->height() - 40, area.viewport()->width(), 40);
            area.viewport()->render(&painter, strip.topLeft(), QRegion(strip));
        } else {
            area.viewport()->render(&painter);
        }
        painter.end();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(threadMilliseconds() - cpuStart);
        // Decoded pictures come back between frames, as they would.
        QApplication::processEvents();
    }
    QThreadPool::globalInstance()->waitForDone();
    std::sort(frames.begin(), frames.end());
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["max_ms"] = frames.back();
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_p50_ms"] = cpu[cpu.size() / 2];
    state.counters["cpu_p99_ms"] = cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)];
    state.counters["height_px"] = double(bar->maximum());
}

} // namespace

BENCHMARK(BM_FilesPollApply)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_GalleryScrollFrame)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("exposedOnly")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
