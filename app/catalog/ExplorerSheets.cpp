/*
 * Builds the models screen's two window-modal dialogs; install() hands their factory functions to
 * ModelsScreen, which calls them with itself as the argument. Both factories start from sheetOver,
 * put one page into its margin-free layout, take the title from the page and set the size before
 * placing the dialog over the screen. The pages leave through callbacks that hold QPointers, so a
 * callback that outlives its dialog or screen does nothing.
 */
#include "catalog/ExplorerSheets.h"

#include "catalog/ModelCompareView.h"
#include "catalog/ModelDetailView.h"
#include "catalog/ModelsScreen.h"
#include "design/WindowPlacement.h"
#include "services/AppEnvironment.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace parlane::ExplorerSheets {

namespace {

// The screen is the dialog's parent and destroys it at the latest when it goes itself. The dialog
// comes back unshown and its layout empty, for the caller to fill.
QDialog* sheetOver(ModelsScreen& screen, const QString& name) {
    auto* dialog = new QDialog(&screen);
    dialog->setObjectName(name);
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    return dialog;
}

QDialog* detailSheet(ModelsScreen& screen, const QString& modelId) {
    QDialog* dialog = sheetOver(screen, QStringLiteral("model-detail-sheet"));
    QPointer<QDialog> guard(dialog);
    auto* page = new ModelDetailView(
        screen.window(), &screen.explorer(), screen.environment(),
        [guard] {
            if (guard) {
                guard->reject();
            }
        },
        modelId, dialog);
    dialog->layout()->addWidget(page);
    dialog->setWindowTitle(page->windowTitle());
    // The signal reports later changes only, hence the copy of the present title just before.
    QObject::connect(page, &QWidget::windowTitleChanged, dialog, &QWidget::setWindowTitle);
    dialog->setMinimumSize(ModelDetailView::minimumWidth, ModelDetailView::minimumHeight);
    dialog->resize(ModelDetailView::idealWidth, ModelDetailView::idealHeight);
    WindowPlacement::placeOver(dialog, &screen);
    return dialog;
}

QDialog* compareSheet(ModelsScreen& screen) {
    QDialog* dialog = sheetOver(screen, QStringLiteral("model-compare-sheet"));
    QPointer<ModelsScreen> owner(&screen);
    auto* view = new ModelCompareView(
        screen.comparedModels(), screen.environment().catalog().models().defaultModel,
        [owner] {
            if (owner) {
                owner->closeComparison();
            }
        },
        [owner] {
            if (owner) {
                // Moving the window destroys the screen and this sheet: close first, move from the
                // event loop.
                owner->closeComparison();
                // The screen is also the timer's context object, so the call is dropped if the
                // screen goes before the event loop reaches it.
                QTimer::singleShot(0, owner, [owner] {
                    if (owner) {
                        owner->openArena();
                    }
                });
            }
        },
        dialog);
    dialog->layout()->addWidget(view);
    dialog->setWindowTitle(view->windowTitle());
    // The view has settled its own size by now; fixing the dialog to it means the sheet cannot be
    // resized.
    dialog->setFixedSize(view->size());
    WindowPlacement::placeOver(dialog, &screen);
    return dialog;
}

} // namespace

void install() {
    ModelsScreen::setDetailSheet(detailSheet);
    ModelsScreen::setCompareSheet(compareSheet);
}

} // namespace parlane::ExplorerSheets
