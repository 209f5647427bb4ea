#pragma once
// A signed-in client against the devserver, a catalogue store over it and a window model: what a
// constellation screen, or its canvas and list over a view model, needs. Graphs come from the
// devserver's fixtures (its five-conversation sample unless a test chooses) or, scripted, from
// tests/data/constellation.
#include "constellation/ConstellationViewModel.h"
#include "e2e/DevServerFixture.h"

#include "areas/ConstellationArea.h"
#include "catalog/CatalogStore.h"
#include "shell/WindowModel.h"
#include "support/TestSupport.h"

#include <QMouseEvent>

#include <memory>

namespace parlane::test {

class ConstellationScreenFixture : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
        area().serve({"sample", 0, {}});
        catalog = std::make_unique<CatalogStore>(*client, nullptr);
    }
    void TearDown() override {
        catalog.reset();
        DevServerFixture::TearDown();
    }

    devserver::ConstellationArea& area() { return server.constellation(); }

    // The next `times` graph requests get tests/data/constellation/<name>.json.
    void serveData(const QString& name, int times = 1) {
        const QByteArray body =
            readFixture(QStringLiteral("constellation/") + name + QStringLiteral(".json"));
        ASSERT_FALSE(body.isEmpty()) << name.toStdString();
        server.state().script("/api/constellation", devserver::Fault::json(body.toStdString()), times);
    }

    // Loads `model` and waits for the load's end.
    void loadInto(ConstellationViewModel& model) {
        model.load(*client);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.loading(); }, patience(20'000)));
    }

    // A model holding tests/data/constellation/<name>.json, laid out.
    std::unique_ptr<ConstellationViewModel> modelWith(const QString& name) {
        auto model = std::make_unique<ConstellationViewModel>();
        serveData(name);
        loadInto(*model);
        return model;
    }

    // Pointer events as the window system sends them to the widget under the pointer.
    static void send(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton,
                     Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    static void hover(QWidget* widget, QPointF at) { send(widget, QEvent::MouseMove, at); }
    static void click(QWidget* widget, QPointF at) {
        send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    static void doubleClick(QWidget* widget, QPointF at) {
        click(widget, at);
        send(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    std::unique_ptr<CatalogStore> catalog;
    WindowModel window;
};

} // namespace parlane::test
