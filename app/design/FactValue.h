#pragma once
// The value of a fact: plain text on at most a given number of lines, the last one elided, drawn with
// digits of equal width (or in the code face), and copyable whole from its context menu.
#include "design/ElidedLabel.h"

namespace parlane {

class FactValue : public ElidedLabel {
    Q_OBJECT

public:
    FactValue(const QString& text, bool mono, int maxLines, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_mono;
};

} // namespace parlane
