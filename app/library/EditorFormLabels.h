#pragma once
// The plain-text labels of the library's editor forms: a section's heading and a caption (a note or a
// section's footer, wrapped, in the secondary colour).
#include <QString>

class QLabel;
class QWidget;

namespace parlane {

class EditorFormLabels {
public:
    static QLabel* section(const QString& text, QWidget* parent);
    static QLabel* caption(const QString& text, QWidget* parent);
};

} // namespace parlane
