/*
 * Holds the list of uploads in flight and emits changed after each mutation that really altered
 * it, so a listener can redraw on every signal.
 */
#include "library/FilesUploadQueue.h"

#include <algorithm>

namespace parlane {

QUuid FilesUploadQueue::add(const QString& name) {
    const QUuid id = QUuid::createUuid();
    m_items.append({id, name, 0.0});
    emit changed();
    return id;
}

void FilesUploadQueue::setProgress(const QUuid& id, double value) {
    const auto item =
        std::find_if(m_items.begin(), m_items.end(), [&id](const Item& i) { return i.id == id; });
    if (item == m_items.end()) {
        return;
    }
    // NaN reads as nothing sent.
    const double clamped = value >= 1.0 ? 1.0 : (value > 0.0 ? value : 0.0);
    // Repeated reports of the same fraction, such as several at or above 1.0, emit nothing and
    // cost no redraw.
    if (item->progress != clamped) {
        item->progress = clamped;
        emit changed();
    }
}

void FilesUploadQueue::remove(const QUuid& id) {
    if (m_items.removeIf([&id](const Item& i) { return i.id == id; }) > 0) {
        emit changed();
    }
}

} // namespace parlane
