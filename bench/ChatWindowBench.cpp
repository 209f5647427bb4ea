// The chat as a person meets it: the real main window and chat screen, built through the application's
// own hooks on the display the benchmark runs on (under Xvfb for a real X server: QT_QPA_PLATFORM=xcb),
// signed in against a devserver running in another process (this program started again with
// "--serve"), which holds conversations of 2,000 messages whose answers are all different
// (support/VariedAnswers.h), one of 10,000, and the seed's demo conversation ("conv_long": formulas,
// code, tables, versions).
//
// What the person waits for is the GUI thread not coming back to its event loop. Every event it handles
// is timed (TimedApplication::notify, which lets the other threads' events through untouched), and
// events handled back to back, without the thread sleeping in between (its count of voluntary context
// switches, getrusage RUSAGE_THREAD, unchanged), make one stretch: the window answers nothing during
// it, whether the time went into one event or into many. A thread descheduled by a loaded machine stays
// inside its stretch, as the person sees it.
// - BM_OpenConversation: a click on the conversation's row in the sidebar, posted to the event loop as
//   the display would deliver it, → the first transcript row painted and sent to the display (the
//   selection, the chat screen, HTTP, JSON, decode, apply, rows, paint). For each open: that time (goals:
//   150 ms for 2,000 messages, 300 ms for 10,000), the longest stretch up to it and in the 1.5 s after
//   it (goal: none over 50 ms); median, p90 and worst of each. Arguments: the generated conversations
//   (each open a new one, so no cache of an earlier one helps), the demo conversation (the first open,
//   then reopens from a short one and back, the chat kept whole as one of the two left last), the
//   10,000-message one.
// - BM_MemoryOpeningInTurn: 20 conversations of 2,000 messages opened one after the other, then a short
//   one: resident memory after the 1st, 5th, 10th and 20th and at the end, also less what SQLite holds
//   (the cache is in memory in this run, as with -ParlaneInMemory: it keeps every conversation opened),
//   the messages the chats hold, and the memory the allocator gives back when asked (malloc_trim).
// - BM_WheelScroll: a conversation from its end to its top and back by wheel events, one every frame
//   (60 a second), each of `notches` notches: for each event the time until the window answered it
//   (the viewport painted and sent to the display; goal: p99 under 8 ms, none over 16) and the longest
//   stretch meanwhile; every answer over 16 ms is printed with its scroll position and its start on
//   the monotonic clock (the clock of `perf record -k CLOCK_MONOTONIC`). Arguments: messages, notches.
// PARLANE_BENCH_EVENTS_MS=n prints every event of the GUI thread longer than n ms while a measure runs.
#include "DevServer.h"

#include "BenchPercentiles.h"
#include "chat/ChatScreen.h"
#include "chat/ChatViewModel.h"
#include "chat/MessageRow.h"
#include "chat/TranscriptView.h"
#include "design/DesignTokens.h"
#include "navigation/SidebarListModel.h"
#include "navigation/SidebarView.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "shell/MainWindow.h"
#include "shell/ParlaneApp.h"
#include "shell/WindowCommandBus.h"
#include "support/VariedConversation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <deque>
#include <iostream>
#include <limits>
#include <memory>

namespace {

using namespace parlane;

constexpr int generatedOpens = 8;
constexpr int demoOpens = 4;
constexpr int longOpens = 3;
constexpr int memoryOpens = 20;
constexpr int longMessages = 10'000;
constexpr qint64 frameNs = 16'666'667;
constexpr int settleMs = 1500;
const QString demoId = QStringLiteral("conv_long");
const QString longId = QStringLiteral("conv_variedlong");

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

long voluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// The application with every event timed. Nested events count in the outermost one's time.
class TimedApplication final : public QApplication {
public:
    // Events handled one after the other without the thread sleeping between them.
    struct Stretch {
        qint64 startNs = 0;
        qint64 endNs = 0;
        // Its longest event.
        const char* receiver = ""; // its class
        int event = 0;             // its type
        qint64 longestEventNs = 0;

        qint64 durationNs() const { return endNs - startNs; }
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
        if (!m_open || voluntarySwitches() != m_switchesAtEnd) {
            closeStretch();
            m_current = Stretch{start, start};
            m_open = true;
        }
        // Read before the event: it may delete its receiver.
        const char* className = receiver->metaObject()->className();
        const int type = int(event->type());
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 end = m_clock.nsecsElapsed();
        if (m_recording && end - start > m_printOverNs) {
            std::cerr << "event " << className << '/' << type << ": " << double(end - start) / 1e6 << " ms, "
                      << double(start - m_current.startNs) / 1e6 << " ms into its stretch\n";
        }
        m_current.endNs = end;
        if (end - start > m_current.longestEventNs) {
            m_current.longestEventNs = end - start;
            m_current.receiver = className;
            m_current.event = type;
        }
        if (m_rowPainted && m_firstPaintNs < 0) {
            m_firstPaintNs = end;
            if (m_paintWait != nullptr) {
                m_paintWait->quit();
            }
        }
        if (m_viewportPainted) {
            m_viewportPainted = false;
            for (const qint64 posted : m_openFrames) {
                m_answers.push_back({posted, end});
            }
            m_openFrames.clear();
        }
        m_switchesAtEnd = voluntarySwitches();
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
        closeStretch();
        m_open = false;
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
    // The longest stretch that overlapped [from, to).
    Stretch longest(qint64 from, qint64 to) const {
        Stretch found;
        const auto consider = [&](const Stretch& stretch) {
            if (stretch.endNs > from && stretch.startNs < to && stretch.durationNs() > found.durationNs()) {
                found = stretch;
            }
        };
        for (const Stretch& stretch : m_stretches) {
            consider(stretch);
        }
        if (m_open) {
            consider(m_current);
        }
        return found;
    }

    // ---- wheel frames ----
    // A wheel event posted at `postedNs` waits for the next paint of the transcript's viewport.
    void framePosted(qint64 postedNs) { m_openFrames.push_back(postedNs); }
    struct Answer {
        qint64 postedNs;
        qint64 paintedNs;
    };
    std::vector<Answer> takeAnswers() { return std::exchange(m_answers, {}); }
    void dropOpenFrames() { m_openFrames.clear(); }

private:
    void closeStretch() {
        if (m_open && m_recording) {
            m_stretches.push_back(m_current);
        }
    }
    void notePaint(QObject* receiver, QPaintEvent* event) {
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (widget == nullptr || widget->window() != m_watched) {
            return;
        }
        if (const auto* row = qobject_cast<MessageRow*>(widget);
            row != nullptr && !m_rows.isEmpty() && row->input() &&
            row->input()->message.id.startsWith(m_rows)) {
            m_rowPainted = true;
        }
        // The viewport's own paints give the transcript's repainted area.
        if (qobject_cast<TranscriptView*>(widget->parentWidget()) != nullptr &&
            widget == static_cast<TranscriptView*>(widget->parentWidget())->viewport()) {
            m_viewportPainted = true;
            for (const QRect& rect : event->region()) {
                m_paintedArea += qint64(rect.width()) * rect.height();
            }
        }
    }

    QThread* const m_guiThread = QThread::currentThread();
    // PARLANE_BENCH_EVENTS_MS: every event longer than this (in ms) while recording is printed, with
    // where it stands in its stretch.
    const qint64 m_printOverNs =
        qEnvironmentVariableIsSet("PARLANE_BENCH_EVENTS_MS")
            ? qint64(qEnvironmentVariableIntValue("PARLANE_BENCH_EVENTS_MS")) * 1'000'000
            : std::numeric_limits<qint64>::max();
    QElapsedTimer m_clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    int m_depth = 0;
    bool m_recording = false;
    bool m_open = false;
    long m_switchesAtEnd = 0;
    Stretch m_current;
    std::vector<Stretch> m_stretches;
    QPointer<QWidget> m_watched;
    QString m_rows;
    bool m_rowPainted = false;
    qint64 m_firstPaintNs = -1;
    QEventLoop* m_paintWait = nullptr;
    qint64 m_paintedArea = 0;
    bool m_viewportPainted = false;
    std::deque<qint64> m_openFrames;
    std::vector<Answer> m_answers;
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
        windowState =
            std::make_unique<QSettings>(state.filePath(QStringLiteral("windows.ini")), QSettings::IniFormat);
        services =
            std::make_unique<MainWindow::Services>(MainWindow::Services{*environment, bus, *windowState});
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

    ChatScreen* screen() const { return qobject_cast<ChatScreen*>(window->detail()); }
    TranscriptView* transcript() const { return screen() != nullptr ? screen()->transcript() : nullptr; }
    // Shows `id` and waits until its transcript has painted, its chat is idle and the rows near the
    // view are made.
    bool showAndSettle(const QString& id) {
        window->showConversation(id);
        const bool shown = QTest::qWaitFor(
            [&] {
                ChatScreen* shownScreen = screen();
                return shownScreen != nullptr && shownScreen->chat() != nullptr &&
                       shownScreen->chat()->conversationId() == id && !shownScreen->chat()->isLoading() &&
                       shownScreen->content() == ChatScreen::Content::transcript &&
                       shownScreen->transcript()->isSettled();
            },
            60'000);
        QTest::qWait(300);
        return shown;
    }
    // Runs the event loop until the screens the window no longer shows are destroyed and the chats
    // they showed, past the two left last, have let go of their messages.
    void waitForDisposal() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(100);
    }
    // Scrolls the sidebar to the conversation's row; its centre in the list's viewport.
    std::optional<QPoint> sidebarRow(const QString& id) const {
        auto* sidebar = window->findChild<SidebarView*>();
        if (sidebar == nullptr ||
            !QTest::qWaitFor([&] { return sidebar->listModel().rowOfSelection(id) >= 0; }, 20'000)) {
            return std::nullopt;
        }
        QTreeView* list = sidebar->list();
        const QModelIndex index = sidebar->listModel().index(sidebar->listModel().rowOfSelection(id), 0);
        list->scrollTo(index);
        QApplication::processEvents();
        return list->visualRect(index).center();
    }
    // A click on that row, posted: the event loop delivers it as it would the display's.
    void postClick(QPoint at) const {
        QWidget* viewport = window->findChild<SidebarView*>()->list()->viewport();
        const QPointF local(at);
        const QPointF global = viewport->mapToGlobal(local);
        QCoreApplication::postEvent(viewport,
                                    new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    // The messages the registered chats hold.
    qsizetype messagesHeld() const {
        qsizetype held = 0;
        for (const ChatViewModel* chat : environment->liveChats()) {
            held += chat->messages().size() + (chat->detail() ? chat->detail()->messages.size() : 0);
        }
        return held;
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

// The generated conversations not opened yet.
int nextVaried = 0;

void reportSpread(benchmark::State& state, const std::string& name, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    state.counters[name + "_median_ms"] = samples[samples.size() / 2] / 1e3;
    state.counters[name + "_p90_ms"] = samples[std::min(samples.size() - 1, samples.size() * 9 / 10)] / 1e3;
    state.counters[name + "_max_ms"] = samples.back() / 1e3;
}

enum class Opened { generated, demo, long10k };

void BM_OpenConversation(benchmark::State& state) {
    Session* bench = session(state);
    if (bench == nullptr) {
        return;
    }
    const auto kind = Opened(state.range(0));
    TimedApplication& app = application();
    std::vector<double> firstPaints;
    std::vector<double> longestBefore;
    std::vector<double> longestAfter;
    TimedApplication::Stretch worst;
    for (auto _ : state) {
        state.PauseTiming();
        // From a short conversation, once the screen shown before is gone and its chat hidden.
        bench->showAndSettle(QStringLiteral("conv_beta"));
        bench->waitForDisposal();
        malloc_trim(0);
        const QString id = kind == Opened::generated ? variedId(nextVaried++)
                           : kind == Opened::demo    ? demoId
                                                     : longId;
        const std::optional<QPoint> row = bench->sidebarRow(id);
        if (!row) {
            state.SkipWithError("the conversation is not in the sidebar");
            return;
        }
        state.ResumeTiming();

        app.watch(bench->window, id + QStringLiteral("_m"));
        app.record(true);
        const qint64 start = app.now();
        bench->postClick(*row);
        if (!app.waitForFirstPaint(60'000)) {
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
        longestBefore.push_back(double(before.durationNs()) / 1e3);
        longestAfter.push_back(double(after.durationNs()) / 1e3);
        if (after.durationNs() > worst.durationNs()) {
            worst = after;
        }
        // Each open apart: the first of a conversation comes from the server, a later one from what the
        // chat kept or from the cache.
        std::cerr << "open " << firstPaints.size() << " of " << id.toStdString() << ": rows in "
                  << firstPaints.back() / 1e3 << " ms, longest stretch " << longestBefore.back() / 1e3
                  << " ms to them, " << longestAfter.back() / 1e3 << " ms with the 1.5 s after\n";
        state.ResumeTiming();
    }
    bench::reportPercentiles(state, firstPaints);
    reportSpread(state, "paint", firstPaints);
    reportSpread(state, "stretch_to_paint", longestBefore);
    reportSpread(state, "stretch_settle", longestAfter);
    state.counters["rss_MB"] = residentMegabytes();
    state.SetLabel("worst stretch's longest event: " + worst.what());
}
BENCHMARK(BM_OpenConversation)
    ->ArgName("generated0_demo1_long2")
    ->Arg(int(Opened::generated))
    ->Iterations(generatedOpens)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenConversation)
    ->ArgName("generated0_demo1_long2")
    ->Arg(int(Opened::demo))
    ->Iterations(demoOpens)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenConversation)
    ->ArgName("generated0_demo1_long2")
    ->Arg(int(Opened::long10k))
    ->Iterations(longOpens)
    ->Unit(benchmark::kMillisecond);

void BM_MemoryOpeningInTurn(benchmark::State& state) {
    Session* bench = session(state);
    if (bench == nullptr) {
        return;
    }
    for (auto _ : state) {
        bench->showAndSettle(QStringLiteral("conv_beta"));
        malloc_trim(0);
        state.counters["rss_start_MB"] = residentMegabytes();
        for (int opened = 1; opened <= memoryOpens; ++opened) {
            if (!bench->showAndSettle(variedId(nextVaried++))) {
                state.SkipWithError("a conversation did not open");
                return;
            }
            if (opened == 1 || opened == 5 || opened == 10 || opened == 20) {
                // Beside what the in-memory cache holds of the conversations opened so far.
                const double sqlite = double(sqlite3_memory_used()) / (1024.0 * 1024.0);
                state.counters["rss_" + std::to_string(opened) + "_MB"] = residentMegabytes();
                state.counters["rss_" + std::to_string(opened) + "_without_sqlite_MB"] =
                    residentMegabytes() - sqlite;
            }
        }
        bench->showAndSettle(QStringLiteral("conv_beta"));
        bench->waitForDisposal();
        state.counters["rss_end_MB"] = residentMegabytes();
        state.counters["messages_held"] = double(bench->messagesHeld());
        state.counters["sqlite_MB"] = double(sqlite3_memory_used()) / (1024.0 * 1024.0);
        QElapsedTimer trimming;
        trimming.start();
        malloc_trim(0);
        state.counters["trim_ms"] = double(trimming.nsecsElapsed()) / 1e6;
        state.counters["rss_end_trimmed_MB"] = residentMegabytes();
    }
}
BENCHMARK(BM_MemoryOpeningInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WheelScroll(benchmark::State& state) {
    Session* bench = session(state);
    if (bench == nullptr) {
        return;
    }
    const bool tenThousand = state.range(0) == longMessages;
    const int notches = int(state.range(1));
    if (!bench->showAndSettle(tenThousand ? longId : variedId(nextVaried++))) {
        state.SkipWithError("the conversation did not open");
        return;
    }
    bench->waitForDisposal();
    TranscriptView* view = bench->transcript();
    if (view == nullptr) {
        state.SkipWithError("no transcript");
        return;
    }
    TimedApplication& app = application();
    QScrollBar* bar = view->verticalScrollBar();
    QWidget* viewport = view->viewport();
    std::vector<double> answers;
    std::vector<double> areas;
    qint64 longestNs = 0;
    std::string longestWhat;
    int over16 = 0;
    int over50 = 0;
    double before = 0;
    double after = 0;
    for (auto _ : state) {
        malloc_trim(0);
        before = residentMegabytes();
        app.watch(bench->window);
        app.record(true);
        const qint64 start = app.now();
        int direction = 1; // the wheel turned away from the person: the list goes up
        int turns = 0;
        std::vector<std::pair<int, int>> positions; // each wheel event's scroll value and maximum
        qint64 due = app.now() + frameNs;
        QEventLoop loop;
        QTimer frame;
        frame.setTimerType(Qt::PreciseTimer);
        frame.setSingleShot(true);
        QObject::connect(&frame, &QTimer::timeout, &loop, [&] {
            if ((direction > 0 && bar->value() == 0) || (direction < 0 && bar->value() >= bar->maximum())) {
                if (++turns == 2) {
                    loop.quit();
                    return;
                }
                direction = -direction;
            }
            const QPointF centre(viewport->width() / 2.0, viewport->height() / 2.0);
            positions.emplace_back(bar->value(), bar->maximum());
            app.framePosted(app.now());
            QCoreApplication::postEvent(viewport,
                                        new QWheelEvent(centre, viewport->mapToGlobal(centre), QPoint(),
                                                        QPoint(0, direction * 120 * notches), Qt::NoButton,
                                                        Qt::NoModifier, Qt::NoScrollPhase, false));
            due += frameNs;
            frame.start(int(std::max<qint64>(0, (due - app.now()) / 1'000'000)));
        });
        frame.start(int(frameNs / 1'000'000));
        loop.exec();
        QTest::qWait(100);
        app.dropOpenFrames();
        app.record(false);
        const std::vector<TimedApplication::Answer> answered = app.takeAnswers();
        for (size_t index = 0; index < answered.size(); ++index) {
            const TimedApplication::Answer& answer = answered[index];
            const double us = double(answer.paintedNs - answer.postedNs) / 1e3;
            answers.push_back(us);
            const TimedApplication::Stretch stretch = app.longest(answer.postedNs, answer.paintedNs);
            if (us > 16'000) {
                ++over16;
                timespec monotonic{};
                clock_gettime(CLOCK_MONOTONIC, &monotonic);
                const qint64 monotonicNs = qint64(monotonic.tv_sec) * 1'000'000'000 + monotonic.tv_nsec -
                                           (app.now() - answer.postedNs);
                const auto [value, maximum] = index < positions.size() ? positions[index] : std::pair(0, 0);
                std::cerr << "wheel event " << index << " of " << answered.size() << " at " << value << '/'
                          << maximum << ": answered in " << us / 1e3 << " ms, longest stretch "
                          << double(stretch.durationNs()) / 1e6 << " ms (" << stretch.what() << "), from "
                          << monotonicNs << " ns on the monotonic clock\n";
            }
            over50 += us > 50'000 ? 1 : 0;
        }
        const TimedApplication::Stretch longest = app.longest(start, app.now());
        longestNs = longest.durationNs();
        longestWhat = longest.what();
        areas.push_back(double(app.takePaintedArea()) / std::max<size_t>(1, answered.size()));
        malloc_trim(0);
        after = residentMegabytes();
    }
    if (answers.empty()) {
        state.SkipWithError("no wheel event was answered");
        return;
    }
    std::sort(answers.begin(), answers.end());
    state.counters["wheel_events"] = double(answers.size());
    state.counters["answer_median_ms"] = answers[answers.size() / 2] / 1e3;
    state.counters["answer_p99_ms"] = answers[answers.size() * 99 / 100] / 1e3;
    state.counters["answer_max_ms"] = answers.back() / 1e3;
    state.counters["answers_over_16ms"] = over16;
    state.counters["answers_over_50ms"] = over50;
    state.counters["stretch_max_ms"] = double(longestNs) / 1e6;
    state.counters["painted_px_mean"] = areas.back();
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = after;
    state.SetLabel("longest stretch's longest event: " + longestWhat);
}
BENCHMARK(BM_WheelScroll)
    ->ArgNames({"messages", "notches"})
    ->Args({2000, 4})
    ->Args({longMessages, 4})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The server side, in its own process: conversations for every open, served until stdin closes.
int serve() {
    devserver::DevServer server;
    for (int salt = 0; salt < generatedOpens + memoryOpens + 2; ++salt) {
        server.state().conversations().put(bench::variedConversation(variedId(salt).toStdString(), salt));
    }
    server.state().conversations().put(bench::variedConversation(longId.toStdString(), 100, longMessages));
    if (!server.start()) {
        return 1;
    }
    std::cout << server.baseUrl() << std::endl;
    // To try the application by hand against these conversations (started alone: `--serve`).
    std::cerr << "Setup code: " << server.state().setupCode() << std::endl;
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
