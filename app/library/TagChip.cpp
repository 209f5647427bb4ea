/*
 * Builds a checkable chip whose clicks only run the host's action, since the empty
 * nextCheckState() keeps Qt from toggling it.
 */
#include "library/TagChip.h"

#include "design/PlainText.h"

namespace parlane {

TagChip::TagChip(const QString& text, bool selected, std::function<void()> action, QWidget* parent)
    : ChipButton(text, ChipStyle{.selected = selected}, parent) {
    setCheckable(true);
    setChecked(selected);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
}

void TagChip::setSelected(bool selected) {
    // isSelected() reads the checked flag, so it must change along with the look.
    setChecked(selected);
    ChipButton::setSelected(selected);
}

} // namespace parlane
