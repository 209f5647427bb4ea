/*
 * Tells whether two row inputs would show the same row.
 */
#include "chat/RowInput.h"

namespace parlane {

bool RowInput::operator==(const RowInput& other) const {
    if (!(message == other.message) || isBusy != other.isBusy || showReasoning != other.showReasoning ||
        highlighted != other.highlighted || isLast != other.isLast ||
        versions.size() != other.versions.size()) {
        return false;
    }
    // The sizes were found equal above, so one index is valid in both lists.
    for (qsizetype index = 0; index < versions.size(); ++index) {
        if (versions[index].id != other.versions[index].id) {
            return false;
        }
    }
    return true;
}

} // namespace parlane
