#pragma once
// The completion of a catalogue flag change started from the picker or the dock: a refusal is shown
// as an error toast. The change outlives the view that started it, so the toast centre is held
// weakly and the view is not involved.
#include "catalog/CatalogStore.h"
#include "design/ToastCenter.h"

#include <QPointer>

namespace parlane {

inline CatalogStore::Done toastOnFailure(ToastCenter* toasts) {
    return [toasts = QPointer<ToastCenter>(toasts)](const Result<void, APIError>& result) {
        if (!result && toasts) {
            toasts->showError(Error{result.error().message});
        }
    };
}

} // namespace parlane
