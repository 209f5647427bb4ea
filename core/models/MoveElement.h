#pragma once
// Moving one element of a list to another place, those between shifting by one: one move each, where
// QList::move swaps each of them (three moves). It counts in long lists of large records.
#include <QList>

#include <algorithm>
#include <utility>

namespace parlane {

template <typename T> void moveElement(QList<T>& list, qsizetype from, qsizetype to) {
    if (from == to) {
        return;
    }
    T* const data = list.data();
    T moving = std::move(data[from]);
    if (from < to) {
        std::move(data + from + 1, data + to + 1, data + from);
    } else {
        std::move_backward(data + to, data + from, data + from + 1);
    }
    data[to] = std::move(moving);
}

} // namespace parlane
