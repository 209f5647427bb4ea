#pragma once
// How a link of the constellation is stroked, by kind: branches solid and strongest, projects
// dashed, topics thin with an opacity that follows how close the two subjects are. A link touching
// the focused node is drawn a little wider (in the accent colour, which the canvas picks); while a
// node is hovered the other links fade to a quarter. The legend's samples use the same strokes at
// rest. Pure: the canvas and the samples turn it into a pen.
#include <QPen>
#include <QString>

namespace parlane {

struct ConstellationLinkStroke {
    double width = 0.8;
    Qt::PenCapStyle cap = Qt::FlatCap;
    bool dashed = false; // 5 on, 4 off
    double opacity = 1;

    // The stroke of a link of `kind` and `weight`. `touched`: it joins the focused node.
    // `hovering`: some node is hovered (links it does not touch fade).
    static ConstellationLinkStroke forLink(const QString& kind, double weight, bool touched, bool hovering);
    // The legend's sample of `kind`: the stroke at rest, a topic at a fixed opacity of 0.55.
    static ConstellationLinkStroke sample(const QString& kind);

    // A pen of `color` (its own alpha is replaced by the opacity) with this width, cap, miter joins
    // (limit 10) and, when dashed, the 5-on 4-off pattern in pixels.
    QPen pen(QColor color) const;

    bool operator==(const ConstellationLinkStroke&) const = default;
};

} // namespace parlane
