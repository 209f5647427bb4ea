#pragma once
// A small muted footnote under a section's figures, wrapped over as many lines as it needs. Without a
// text, or with an empty one, it is hidden and takes no room.
#include "design/ElidedLabel.h"

#include <optional>

namespace parlane {

class SourceNote : public ElidedLabel {
    Q_OBJECT

public:
    explicit SourceNote(const std::optional<QString>& text = std::nullopt, QWidget* parent = nullptr);

    void setNote(const std::optional<QString>& text);
    // Whether the note shows anything.
    bool hasText() const { return !text().isEmpty(); }
};

} // namespace parlane
