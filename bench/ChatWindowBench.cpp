// The chat as a person meets it: the real main window and chat screen, built through the application's
// own hooks on the display the benchmark runs on (under Xvfb for a real X server: QT_QPA_PLATFORM=xcb),
// signed in against a devserver running in another process (this program started again with
// "--serve"), which holds conversations of 2,000 messages whose answers are all different
// (support/VariedAnswers.h): one conversation per open, so no cache of an earlier one helps.
// Every event the GUI thread handles is timed (TimedApplication::notify, which lets the other threads'
// events through untouched), so a "stretch" is the time the GUI thread spent on one event without
// returning to its loop.
// - BM_OpenConversation: MainWindow::showConversation → the first transcript row painted and sent to
//   the display (HTTP, JSON, decode, apply, rows, paint): first paint (goal under 150 ms), the longest
//   stretch up to it and in the 1.5 s after it (goal 50 ms at most), and resident memory.
// - BM_ScrollEndToEnd: the last opened conversation from its end to its top and back, 50 px per frame
//   at 60 frames a second with the event loop running between frames: each frame's work from the
//   scroll to its paint sent (goal: p99 under 8 ms, none over 16), its lateness, the area repainted
//   per frame, the longest stretch, and resident memory before and after.
#include "DevServer.h"

#include "BenchPercentiles.h"
#include "chat/ChatScreen.h"
#include "chat/ChatViewModel.h"
#include "chat/MessageRow.h"
#include "chat/TranscriptView.h"
#include "design/DesignTokens.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "shell/MainWindow.h"
#include "shell/ParlaneApp.h"
#include "shell/WindowCommandBus.h"
#include "support/VariedConversation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <iostream>
#include <memory>

namespace {

using namespace parlane;

constexpr int openedConversations = 8;
constexpr int scrollStep = 50;
constexpr qint64 frameNs = 16'666'667;
constexpr int settleMs = 1500;

QString variedId(int salt) {
    return QStringLiteral("conv_varied%1").arg(salt);
}

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

// The application with every event timed. Nested events count in the outermost one's stretch.
class TimedApplication final : public QApplication {
public:
    struct Stretch {
        qint64 startNs = 0;
        qint64 durationNs = 0;
        const char* receiver = ""; // its class
        int event = 0;             // its type

        std::string what() const { return std::string(receiver) + '/' + std::to_string(event); }
    };

    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        // Qt calls notify() for the events of every thread with an event loop (the network's, the
        // cache's, D-Bus's): only the GUI thread's are timed, as nothing here is guarded for another.
        if (QThread::currentThread() != m_guiThread) {
            return QApplication::notify(receiver, event);
        }
        if (event->type() == QEvent::Paint && m_watched) {
            notePaint(receiver, static_cast<QPaintEvent*>(event));
        }
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        const qint64 start = m_clock.nsecsElapsed();
        // Read before the event: it may delete its receiver.
        const char* className = receiver->metaObject()->className();
        const int type = int(event->type());
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 end = m_clock.nsecsElapsed();
        if (m_recording) {
            m_stretches.push_back({start, end - start, className, type});
        }
        if (m_rowPainted && m_firstPaintNs < 0) {
            m_firstPaintNs = end;
            if (m_paintWait != nullptr) {
                m_paintWait->quit();
            }
        }
        return handled;
    }

    qint64 now() const { return m_clock.nsecsElapsed(); }
    // Watches the paints inside `window`: the first row of a message whose id starts with `rows`, and
    // the area of the transcript repainted.
    void watch(QWidget* window, const QString& rows = QString()) {
        m_watched = window;
        m_rows = rows;
        m_rowPainted = false;
        m_firstPaintNs = -1;
        m_paintedArea = 0;
    }
    void record(bool on) {
        m_recording = on;
        if (on) {
            m_stretches.clear();
        }
    }
    qint64 firstPaintNs() const { return m_firstPaintNs; }
    // Runs the event loop as the application does until the watched row is painted, at most
    // `timeoutMs`. QTest::qWaitFor would sleep 10 ms between turns of the loop, and so add that to
    // every hop an answer makes through the loop on its way to the screen.
    bool waitForFirstPaint(int timeoutMs) {
        if (m_firstPaintNs < 0) {
            QEventLoop loop;
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            m_paintWait = &loop;
            loop.exec();
            m_paintWait = nullptr;
        }
        return m_firstPaintNs >= 0;
    }
    qint64 takePaintedArea() { return std::exchange(m_paintedArea, 0); }
    // The longest stretch that began in [from, to).
    Stretch longest(qint64 from, qint64 to) const {
        Stretch found;
        for (const Stretch& stretch : m_stretches) {
            if (stretch.startNs >= from && stretch.startNs < to && stretch.durationNs > found.durationNs) {
                found = stretch;
            }
        }
        return found;
    }

private:
    void notePaint(QObject* receiver, QPaintEvent* event) {
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (widget == nullptr || widget->window() != m_watched) {
            return;
        }
        if (const auto* row = qobject_cast<MessageRow*>(widget);
            row != nullptr && row->input() && row->input()->message.id.startsWith(m_rows)) {
            m_rowPainted = true;
        }
        // The viewport's own paints give the transcript's repainted area.
        if (qobject_cast<TranscriptView*>(widget->parentWidget()) != nullptr &&
            widget == static_cast<TranscriptView*>(widget->parentWidget())->viewport()) {
            for (const QRect& rect : event->region()) {
                m_paintedArea += qint64(rect.width()) * rect.height();
            }
        }
    }

    QThread* const m_guiThread = QThread::currentThread();
    QElapsedTimer m_clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    int m_depth = 0;
    bool m_recording = false;
    std::vector<Stretch> m_stretches;
    QPointer<QWidget> m_watched;
    QString m_rows;
    bool m_rowPainted = false;
    qint64 m_firstPaintNs = -1;
    QEventLoop* m_paintWait = nullptr;
    qint64 m_paintedArea = 0;
};

TimedApplication& application() {
    return *static_cast<TimedApplication*>(QCoreApplication::instance());
}

class SilentEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

// The devserver in a process of its own, and the application's object graph signed in to it.
struct Session {
    QProcess server;
    QTemporaryDir state;
    std::unique_ptr<AppEnvironment> environment;
    WindowCommandBus bus;
    std::unique_ptr<QSettings> windowState;
    std::unique_ptr<MainWindow::Services> services;
    QPointer<MainWindow> window;
    QObject context;

    bool start() {
        server.setProgram(QCoreApplication::applicationFilePath());
        server.setArguments({QStringLiteral("--serve")});
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start();
        if (!server.waitForStarted() || !QTest::qWaitFor([&] { return server.canReadLine(); }, 120'000)) {
            return false;
        }
        const QString baseUrl = QString::fromUtf8(server.readLine()).trimmed();
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(baseUrl);
        options.inMemory = true;
        options.dataDirectory = state.filePath(QStringLiteral("data"));
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        replacements.notificationEndpoint = [] { return std::make_unique<SilentEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        bool signedIn = false;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &context,
                                [&](Result<HTTPExchange, APIError>) {
                                    environment->session().restore([&] { signedIn = true; });
                                });
        if (!QTest::qWaitFor([&] { return signedIn; }, 20'000) ||
            environment->session().phase() != SessionStore::Phase::SignedIn) {
            return false;
        }
        windowState = std::make_unique<QSettings>(state.filePath(QStringLiteral("windows.ini")),
                                                  QSettings::IniFormat);
        services = std::make_unique<MainWindow::Services>(MainWindow::Services{*environment, bus, *windowState});
        services->sidebar = ParlaneApp::sidebarHook(*services);
        services->chatScreen = ParlaneApp::chatScreenHook(*services);
        services->palette = ParlaneApp::paletteHook(*services);
        window = new MainWindow(*services, std::nullopt, QStringLiteral("windows/main-0"));
        window->resize(MainWindow::mainDefaultSize);
        window->show();
        return QTest::qWaitForWindowExposed(window) &&
               QTest::qWaitFor([&] { return environment->catalog().loaded(); }, 20'000);
    }

    void stop() {
        delete window.data();
        QApplication::processEvents();
        services.reset();
        environment.reset();
        server.closeWriteChannel();
        server.waitForFinished();
    }

    TranscriptView* transcript() const {
        auto* screen = qobject_cast<ChatScreen*>(window->detail());
        return screen != nullptr ? screen->transcript() : nullptr;
    }
    // Shows `id` and waits until its transcript has painted and its chat is idle.
    bool showAndSettle(const QString& id) {
        window->showConversation(id);
        const bool shown = QTest::qWaitFor(
            [&] {
                auto* screen = qobject_cast<ChatScreen*>(window->detail());
                return screen != nullptr && screen->chat() != nullptr && !screen->chat()->isLoading() &&
                       screen->content() == ChatScreen::Content::transcript;
            },
            20'000);
        QTest::qWait(300);
        return shown;
    }
};

std::unique_ptr<Session>& sharedSession() {
    static std::unique_ptr<Session> session;
    return session;
}

Session* session(benchmark::State& state) {
    if (!sharedSession()) {
        sharedSession() = std::make_unique<Session>();
        if (!sharedSession()->start()) {
            state.SkipWithError("the devserver process or the sign-in did not start");
            return nullptr;
        }
    }
    return sharedSession().get();
}

int openedSoFar = 0;

void BM_OpenConversation(benchmark::State& state) {
    Session* bench = session(state);
    if (bench == nullptr) {
        return;
    }
    TimedApplication& app = application();
    std::vector<double> firstPaints;
    std::vector<double> longestBefore;
    std::vector<double> longestAfter;
    std::string longestWhat;
    double longestOverall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // From a short conversation, the previous long one's chat let go.
        bench->showAndSettle(QStringLiteral("conv_beta"));
        if (openedSoFar > 0) {
            bench->environment->dropChat(variedId(openedSoFar - 1));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        malloc_trim(0);
        state.ResumeTiming();

        const QString id = variedId(openedSoFar++);
        app.watch(bench->window, id + QStringLiteral("_m"));
        app.record(true);
        const qint64 start = app.now();
        bench->window->showConversation(id);
        if (!app.waitForFirstPaint(20'000)) {
            state.SkipWithError("the transcript never painted");
            return;
        }
        const qint64 painted = app.firstPaintNs();
        state.PauseTiming();
        QTest::qWait(settleMs);
        app.record(false);
        firstPaints.push_back(double(painted - start) / 1e3);
        const TimedApplication::Stretch before = app.longest(start, painted);
        const TimedApplication::Stretch after = app.longest(start, painted + qint64(settleMs) * 1'000'000);
        longestBefore.push_back(double(before.durationNs) / 1e3);
        longestAfter.push_back(double(after.durationNs) / 1e3);
        if (double(after.durationNs) / 1e3 > longestOverall) {
            longestOverall = double(after.durationNs) / 1e3;
            longestWhat = after.what();
        }
        state.ResumeTiming();
    }
    bench::reportPercentiles(state, firstPaints);
    std::sort(longestBefore.begin(), longestBefore.end());
    std::sort(longestAfter.begin(), longestAfter.end());
    state.counters["stretch_to_paint_median_us"] = longestBefore[longestBefore.size() / 2];
    state.counters["stretch_to_paint_max_us"] = longestBefore.back();
    state.counters["stretch_settle_median_us"] = longestAfter[longestAfter.size() / 2];
    state.counters["stretch_settle_max_us"] = longestAfter.back();
    state.counters["rss_MB"] = residentMegabytes();
    state.SetLabel(longestWhat);
}
BENCHMARK(BM_OpenConversation)->Unit(benchmark::kMillisecond)->Iterations(openedConversations);

void BM_ScrollEndToEnd(benchmark::State& state) {
    Session* bench = session(state);
    if (bench == nullptr) {
        return;
    }
    if (openedSoFar == 0) {
        bench->showAndSettle(variedId(openedSoFar++));
    }
    TranscriptView* view = bench->transcript();
    if (view == nullptr) {
        state.SkipWithError("no transcript");
        return;
    }
    TimedApplication& app = application();
    QScrollBar* bar = view->verticalScrollBar();
    std::vector<double> frames;
    std::vector<double> lateness;
    std::vector<double> areas;
    double before = 0;
    double after = 0;
    TimedApplication::Stretch longest;
    // Where each frame over 16 ms fell: its scroll value and its start on the monotonic clock (the
    // clock `perf record -k CLOCK_MONOTONIC` stamps its samples with).
    struct SlowFrame {
        size_t index;
        int value;
        int maximum;
        qint64 monotonicNs;
        double us;
    };
    std::vector<SlowFrame> slow;
    for (auto _ : state) {
        malloc_trim(0);
        before = residentMegabytes();
        app.watch(bench->window);
        app.record(true);
        const qint64 start = app.now();
        int direction = -1;
        qint64 due = app.now() + frameNs;
        QEventLoop loop;
        QTimer frame;
        frame.setTimerType(Qt::PreciseTimer);
        frame.setSingleShot(true);
        QObject::connect(&frame, &QTimer::timeout, &loop, [&] {
            const qint64 begin = app.now();
            timespec monotonic{};
            clock_gettime(CLOCK_MONOTONIC, &monotonic);
            lateness.push_back(double(begin - due) / 1e3);
            app.takePaintedArea();
            bar->setValue(bar->value() + direction * scrollStep);
            QCoreApplication::sendPostedEvents();
            frames.push_back(double(app.now() - begin) / 1e3);
            if (frames.back() > 16'000) {
                slow.push_back({frames.size() - 1, bar->value(), bar->maximum(),
                                qint64(monotonic.tv_sec) * 1'000'000'000 + monotonic.tv_nsec, frames.back()});
            }
            areas.push_back(double(app.takePaintedArea()));
            if (direction < 0 && bar->value() == 0) {
                direction = 1;
            } else if (direction > 0 && bar->value() >= bar->maximum()) {
                loop.quit();
                return;
            }
            due += frameNs;
            frame.start(int(std::max<qint64>(0, (due - app.now()) / 1'000'000)));
        });
        frame.start(int(frameNs / 1'000'000));
        loop.exec();
        app.record(false);
        longest = app.longest(start, app.now());
        malloc_trim(0);
        after = residentMegabytes();
    }
    const auto over16 = std::count_if(frames.cbegin(), frames.cend(), [](double us) { return us > 16'000; });
    for (const SlowFrame& frame : slow) {
        std::cerr << "frame " << frame.index << " of " << frames.size() << " at " << frame.value << '/'
                  << frame.maximum << ": " << frame.us / 1e3 << " ms, from " << frame.monotonicNs
                  << " ns on the monotonic clock\n";
    }
    state.counters["frames_over_16ms"] = double(over16);
    std::sort(lateness.begin(), lateness.end());
    state.counters["late_p99_us"] = lateness[lateness.size() * 99 / 100];
    std::sort(areas.begin(), areas.end());
    state.counters["painted_px_median"] = areas[areas.size() / 2];
    state.counters["painted_px_p99"] = areas[areas.size() * 99 / 100];
    state.counters["stretch_max_us"] = double(longest.durationNs) / 1e3;
    state.SetLabel(longest.what());
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = after;
    bench::reportPercentiles(state, frames);
}
BENCHMARK(BM_ScrollEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

// The server side, in its own process: conversations for every open, served until stdin closes.
int serve() {
    devserver::DevServer server;
    for (int salt = 0; salt < openedConversations + 1; ++salt) {
        server.state().conversations().put(bench::variedConversation(variedId(salt).toStdString(), salt));
    }
    if (!server.start()) {
        return 1;
    }
    std::cout << server.baseUrl() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--serve") {
        return serve();
    }
    TimedApplication app(argc, argv);
    DesignTokens::shared().applyToApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (sharedSession()) {
        sharedSession()->stop();
        sharedSession().reset();
    }
    return 0;
}
