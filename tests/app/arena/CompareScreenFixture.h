#pragma once
// The Arena screen over the view model fixture: a window model, the screen built as the library host
// builds it, shown at a given size; helpers to find its parts and to wait for what it starts.
#include "ArenaFixture.h"

#include "arena/ArenaColumns.h"
#include "arena/ArenaHistorySheet.h"
#include "arena/ArenaJudgeCard.h"
#include "arena/ArenaModelChips.h"
#include "arena/CompareScreen.h"
#include "shell/WindowModel.h"
#include "support/TestSupport.h"

#include <QApplication>

namespace parlane::test {

class CompareScreenFixture : public ArenaFixture {
protected:
    void TearDown() override {
        screen.reset();
        window.reset();
        ArenaFixture::TearDown();
    }

    // Builds the screen (its own view model, not the fixture's) and, unless told otherwise, shows it.
    void build(QSize size = {1280, 900}, bool show = true) {
        window = std::make_unique<WindowModel>();
        screen = std::make_unique<CompareScreen>(
            ArenaServices{*client, *catalog, *conversations, *toasts, clock}, *window);
        screen->resize(size);
        if (show) {
            showScreen();
        }
    }
    void showScreen() {
        screen->show();
        QApplication::processEvents();
    }
    // Built, shown, with the catalogue loaded and the history's first load over.
    void open(QSize size = {1280, 900}) {
        build(size);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return catalog->loaded() && arena().historyLoaded(); }, patience(20'000)));
    }
    ArenaViewModel& arena() { return screen->model(); }
    void waitArenaRunEnded() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !arena().running() && !arena().historyLoading(); },
                                    patience(20'000)));
    }
    // A comparison of `models` (the preselected favourites when empty) with a prompt.
    void startArenaRun(const QStringList& models = {}) {
        if (!models.isEmpty()) {
            for (const QString& id : arena().selected()) {
                arena().toggleModel(id);
            }
            for (const QString& id : models) {
                arena().toggleModel(id);
            }
        }
        arena().setPrompt(u"Deux jours à Québec ?"_s);
        arena().start();
        ASSERT_TRUE(arena().running());
    }
    static bool shown(QWidget* widget) { return widget && widget->isVisibleTo(widget->window()); }

    std::unique_ptr<WindowModel> window;
    std::unique_ptr<CompareScreen> screen;
};

} // namespace parlane::test
