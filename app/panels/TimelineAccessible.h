#pragma once
// How assistive technologies read the timeline's painted widgets: a row is one button (selected when
// the replay stands on it) named by its spoken label, with "Ouvrir la branche" as an extra action when
// the event leads to another conversation; the scrubber is one slider, "Position du replay", whose
// value reads as a percentage and whose increase and decrease actions move one event.
class QWidget;

namespace parlane::TimelineAccessible {

// Call first in the widget's constructor: the first accessibility event makes and keeps the interface.
void markRow(QWidget* row);
void markScrubber(QWidget* scrubber);
// The row's selected state changed.
void selectionChanged(QWidget* row);

} // namespace parlane::TimelineAccessible
