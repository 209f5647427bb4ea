#include "navigation/SidebarRow.h"

namespace parlane {

std::optional<QString> SidebarRow::selectionValue() const {
    switch (kind) {
    case Kind::conversation:
        return conversation.id;
    case Kind::library:
        return section ? std::optional<QString>(QStringLiteral("lib:") + rawValue(*section)) : std::nullopt;
    default:
        return std::nullopt;
    }
}

bool SidebarRow::drawsLike(const SidebarRow& other) const {
    if (kind != other.kind || key != other.key || text != other.text || section != other.section) {
        return false;
    }
    const Conversation& a = conversation;
    const Conversation& b = other.conversation;
    return a.id == b.id && a.title == b.title && a.modelId == b.modelId && a.projectName == b.projectName &&
           a.projectColor == b.projectColor && a.lastMessageAt == b.lastMessageAt &&
           a.createdAt == b.createdAt && a.streaming == b.streaming && a.parentId == b.parentId &&
           a.branchLabel == b.branchLabel && a.hasDraft == b.hasDraft && a.favorite == b.favorite &&
           a.pinned == b.pinned && a.archivedAt == b.archivedAt && hit == other.hit;
}

} // namespace parlane
