#pragma once
// Fact: one labelled fact of a detail page or a settings pane: a label, its value, and whether each is
// drawn in the code face. The facts of one grid carry distinct labels.
#include <QString>

namespace parlane {

struct Fact {
    QString label;
    QString value;
    bool mono = false;      // the value in the monospaced face
    bool monoLabel = false; // the label in the monospaced face

    bool operator==(const Fact&) const = default;
};

} // namespace parlane
