#pragma once
// A research view model over a signed-in client and the devserver, with its toasts, on a manual clock:
// the 33 ms publication, the re-attach waits and the pause after a cancellation run in virtual time
// while the requests and streams go to the real server. Saves are recorded instead of shown.
#include "e2e/EndpointFixture.h"

#include "areas/ResearchArea.h"
#include "areas/ResearchScript.h"
#include "design/ToastCenter.h"
#include "library/ResearchViewModel.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <memory>

namespace parlane::test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using devserver::Fault;
using devserver::ResearchArea;
using devserver::ResearchOptions;
using devserver::ResearchScript;

class ResearchFixture : public EndpointFixture {
protected:
    struct Saved {
        QByteArray data;
        QString name;
        QString mime;
    };

    void SetUp() override {
        EndpointFixture::SetUp();
        options.pace = 1ms;
        server.research().setOptions(options);
        toasts = std::make_unique<ToastCenter>(clock);
        QObject::connect(toasts.get(), &ToastCenter::currentChanged, &context, [this] {
            if (const auto& toast = toasts->current()) {
                toastTexts.append(toast->text);
            }
        });
        renew();
    }
    // A new view model, as a new screen makes.
    void renew() {
        model.reset();
        published.clear();
        publishedAt.clear();
        lastLive.reset();
        waitsStarted = 0;
        model = std::make_unique<ResearchViewModel>(ResearchViewModel::Services{*client, *toasts, clock});
        model->setSaveOffer([this](const DownloadedFile& file, const QString& name, const QString& mime) {
            QFile spooled(file.path.value_or(QString()));
            saved.push_back(
                {spooled.open(QIODevice::ReadOnly) ? spooled.readAll() : QByteArray(), name, mime});
        });
        QObject::connect(model.get(), &ResearchViewModel::liveChanged, &context,
                         [this](ResearchViewModel::LiveChange change) {
                             if (model->live()) {
                                 lastLive = model->live();
                             }
                             if (change == ResearchViewModel::LiveChange::report) {
                                 published.append(model->live() ? model->live()->report : QString());
                                 publishedAt.push_back(clock.now());
                             }
                         });
        QObject::connect(model.get(), &ResearchViewModel::reconnectingChanged, &context,
                         [this] { waitsStarted += model->isReconnecting() ? 1 : 0; });
    }
    void TearDown() override {
        model.reset();
        toasts.reset();
        EndpointFixture::TearDown();
    }

    // Lets the event loop run, moving virtual time by 33 ms at a time, until `done` holds.
    template <typename Done> bool pumpUntil(Done done, std::chrono::milliseconds step = 33ms) {
        return QTest::qWaitFor(
            [&] {
                if (done()) {
                    return true;
                }
                clock.advance(step);
                return done();
            },
            patience(20'000));
    }
    // Waits for `done` in real time only (the clock stands still).
    template <typename Done> static bool waitFor(Done done) {
        return QTest::qWaitFor(done, patience(20'000));
    }

    // Starts a run from a valid form.
    void startRun() {
        model->setModelId(u"claude-sonnet-4"_s);
        model->setQuestion(u"Comment se porte la saison des sucres ?"_s);
        model->start();
        ASSERT_TRUE(model->running());
    }
    // Waits until the followed stream has ended and the list reloaded after it.
    void waitStreamEnded() {
        ASSERT_TRUE(
            pumpUntil([&] { return !model->running() && !model->runsLoading() && !model->detailLoading(); }));
    }
    // Waits until the follower waits to re-attach.
    void waitReconnecting() {
        ASSERT_TRUE(waitFor([&] { return model->isReconnecting() || !model->running(); }));
    }

    // A re-attachment the client made: its query, as sent.
    struct Reattach {
        std::string query;
    };
    // The client's own (made inside the timer's call that asks for them), never a request Qt sent
    // again after the server cut a stream.
    std::vector<Reattach> reattaches() const {
        std::vector<Reattach> made;
        for (const HTTPRequest& request : recording.sentTo("/api/chat/stream")) {
            made.push_back({request.url.query(QUrl::FullyEncoded).toStdString()});
        }
        return made;
    }
    // The requests with `method` the client sent to `path`.
    int requestCount(const std::string& method, const std::string& path) const {
        const std::vector<HTTPRequest> sent = recording.sentTo(path);
        return int(std::count_if(sent.begin(), sent.end(), [&method](const HTTPRequest& request) {
            return request.method == QByteArray::fromStdString(method);
        }));
    }
    // Opens a stored run and waits for the opening to end.
    void open(const QString& id, bool autoFollow = false) {
        bool finished = false;
        model->loadDetail(id, autoFollow, &context, [&finished] { finished = true; });
        ASSERT_TRUE(waitFor([&] { return finished; }));
    }
    static QString wholeReport() { return QString::fromStdString(ResearchScript::report()); }

    ManualClock clock;
    ResearchOptions options;
    std::unique_ptr<ToastCenter> toasts;
    std::unique_ptr<ResearchViewModel> model;
    QStringList toastTexts;
    std::vector<Saved> saved;
    QStringList published; // the report at each report publication
    std::vector<std::chrono::milliseconds> publishedAt;
    std::optional<ResearchLive> lastLive; // the live run as last announced
    int waitsStarted = 0;                 // times the follower began waiting to re-attach
};

} // namespace parlane::test
