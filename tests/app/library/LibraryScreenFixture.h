#pragma once
// The prompts and presets screens on real widgets (offscreen) over a signed-in client, a catalogue
// store and the toasts, against the devserver. Texts handed to a new conversation are kept in `used`.
#include "e2e/EndpointFixture.h"

#include "areas/PromptsArea.h"
#include "catalog/CatalogStore.h"
#include "design/ToastCenter.h"
#include "library/LazyCardList.h"
#include "library/PresetsScreen.h"
#include "library/PromptsScreen.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace parlane::test {

class LibraryScreenFixture : public EndpointFixture {
protected:
    void SetUp() override {
        EndpointFixture::SetUp();
        catalog = std::make_unique<CatalogStore>(*client, nullptr);
    }
    void TearDown() override {
        prompts.reset();
        presets.reset();
        catalog.reset();
        EndpointFixture::TearDown();
    }

    devserver::PromptsArea& area() { return server.prompts(); }

    void openPrompts(QSize size = {900, 700}) {
        prompts = std::make_unique<PromptsScreen>(PromptsModel::Services{
            *client, *catalog, toasts, [this](const QString& text) { used.append(text); }});
        prompts->resize(size);
        prompts->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompts->model().loaded(); }, patience(20'000)));
        settle();
    }
    void openPresets(QSize size = {900, 700}) {
        presets = std::make_unique<PresetsScreen>(PresetsModel::Services{*client, *catalog, toasts});
        presets->resize(size);
        presets->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return presets->model().list().loaded; }, patience(20'000)));
        settle();
    }
    // Waits until the answers still on their way (refreshes after a load) have landed: every exchange
    // the client started is over for it.
    void settle() {
        ASSERT_TRUE(recording.waitIdle());
        QApplication::processEvents();
    }
    bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, patience(20'000));
    }

    std::vector<devserver::RecordedRequest> requests(const std::string& method, const std::string& path) {
        return server.state().requestsTo(path, method);
    }
    // The members of a recorded JSON body, sorted.
    static QStringList keysOf(const std::string& body) {
        QStringList keys = QJsonDocument::fromJson(QByteArray::fromStdString(body)).object().keys();
        keys.sort();
        return keys;
    }
    static QJsonObject objectOf(const std::string& body) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    }
    QString toastText() const { return toasts.current() ? toasts.current()->text : QString(); }
    bool toastIsError() const { return toasts.current() && toasts.current()->isError; }

    // The ids of the rows, in order.
    static QStringList rowIds(const LazyCardList* list) { return list->ids(); }

    ToastCenter toasts;
    QStringList used;
    std::unique_ptr<CatalogStore> catalog;
    std::unique_ptr<PromptsScreen> prompts;
    std::unique_ptr<PresetsScreen> presets;
};

} // namespace parlane::test
