#pragma once
// TagChip: a selectable chip of a tag ("#travail", or "Tous" in the prompts screen's tag bar), in the
// design system's chip look. Its selected state is its host's: pressing it runs `action` and leaves
// the state alone until the host rebuilds or updates it. Checkable, so assistive technologies read a
// selected chip as checked.
#include "design/ChipStyle.h"

#include <functional>

namespace parlane {

class TagChip : public ChipButton {
    Q_OBJECT

public:
    TagChip(const QString& text, bool selected, std::function<void()> action, QWidget* parent = nullptr);

    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);

protected:
    void nextCheckState() override {}
};

} // namespace parlane
