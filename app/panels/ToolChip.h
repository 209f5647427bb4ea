#pragma once
// A declared tool in the context panel: its name in the 10.5 px code font on a `surface2` rounded
// chip, `text2` while tools are enabled and `muted` when not; the tooltip says what the tool does. A
// value: `ToolChipFlow` places the chips of the tools section and paints them.
#include <QFont>
#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;

namespace parlane {

struct ToolChip {
    QString name;
    QString toolTip;
    bool toolsEnabled = true;

    // The chip's ideal size: its name on one line within its margins.
    QSizeF size() const;
    // Draws the chip in `rect`, its name cut at the end when the rectangle is narrower.
    void paint(QPainter& painter, const QRectF& rect) const;

    static QFont font();

    bool operator==(const ToolChip&) const = default;
};

} // namespace parlane
