#pragma once
// One item of a Markdown list: its blocks and, for a task item, whether it is ticked.
#include <QList>

#include <optional>

namespace parlane {

struct MDBlock;

struct MDListItem {
    // Absent for an ordinary item; true for "[x]", false for "[ ]".
    std::optional<bool> checkbox;
    QList<MDBlock> blocks;

    friend bool operator==(const MDListItem& lhs, const MDListItem& rhs);
};

size_t qHash(const MDListItem& value, size_t seed = 0);

} // namespace parlane
