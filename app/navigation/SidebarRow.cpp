/*
 * Turns a row into the value the list's selection holds, and tells whether two layouts of a row
 * would look alike.
 */
#include "navigation/SidebarRow.h"

#include <QHashFunctions>

namespace parlane {

std::optional<QString> SidebarRow::selectionValue() const {
    switch (kind) {
    case Kind::conversation:
        return key;
    case Kind::library:
        // A library row without a section cannot be selected.
        return section ? std::optional<QString>(QStringLiteral("lib:") + rawValue(*section)) : std::nullopt;
    default:
        return std::nullopt;
    }
}

bool SidebarRow::drawsLike(const SidebarRow& other) const {
    // `position` is left out: a conversation that only changes place in the store keeps its look.
    return kind == other.kind && key == other.key && digest == other.digest && text == other.text &&
           section == other.section && hit == other.hit;
}

size_t SidebarRow::digestOf(const Conversation& conversation) {
    const QString none;
    // An absent optional and an empty one hash alike; a field the row starts to draw must join
    // this list to trigger repaints.
    return qHashMulti(
        0, conversation.title, conversation.modelId.value_or(none), conversation.projectName.value_or(none),
        conversation.projectColor.value_or(none), conversation.lastActivityAt().toMSecsSinceEpoch(),
        conversation.streaming, conversation.parentId.value_or(none), conversation.branchLabel.value_or(none),
        conversation.hasDraft, conversation.favorite, conversation.pinned, conversation.isArchived());
}

} // namespace parlane
