#pragma once
// The one way the application cuts a text to a width, with "…" where it is cut. A cut is judged by
// what it loses: a figure, a count, a date, an amount, a unit or a key that names a model is
// information, which a screen must never cut; a title or a sentence is prose, which may be cut where
// its full text stays reachable (a tooltip). Every cut is told to the observer while one is set: the
// layout check of the tests listens while it draws a screen, so a screen that cuts information fails
// there. Main thread only.
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QAbstractItemView;
class QFont;
class QFontMetricsF;
class QHelpEvent;
class QRect;

namespace parlane {

// What cutting a text would lose.
enum class TextCut {
    information, // figures, counts, dates, amounts, units, a key tying a letter to a model
    prose,       // a title or a sentence whose full text the screen offers in a tooltip
};

struct Elision {
    QString text;  // the whole text
    QString shown; // what is drawn of it
    TextCut cut = TextCut::information;
};

// `text` as it fits `width` in `font`: unchanged when it fits, else cut as `mode` says with "…".
QString elidedText(const QString& text, const QFont& font, qreal width,
                   Qt::TextElideMode mode = Qt::ElideRight, TextCut cut = TextCut::information);
QString elidedText(const QString& text, const QFontMetricsF& metrics, qreal width,
                   Qt::TextElideMode mode = Qt::ElideRight, TextCut cut = TextCut::information);

// `text`, parts joined by " · " (figures, a date, a count), on as few lines as `width` allows, as
// `advance` measures them, broken only at the separators, which the breaks replace: a line of
// figures wraps rather than lose its end. A part wider than `width` has a line of its own.
QStringList linesAtSeparators(const QString& text, qreal width,
                              const std::function<qreal(const QString&)>& advance);

// Tells the observer of a cut made another way (a text wrapped onto a few lines, the last one cut).
void reportElision(const QString& text, const QString& shown, TextCut cut);

// For a delegate whose row cuts a text of prose to `room`: shows the whole `text` as the tooltip of
// `view` at `area` (in viewport coordinates) when it does not fit, as a cut of prose promises.
// Returns whether it showed one.
bool showCutText(QHelpEvent* event, QAbstractItemView* view, const QRect& area, const QString& text,
                 const QFont& font, qreal room);

// Whether an observer listens: a widget that keeps its painting draws anew while one does.
bool elisionObserved();

// Sets the one observer told of every cut text (none: an empty function); returns the previous one.
std::function<void(const Elision&)> setElisionObserver(std::function<void(const Elision&)> observer);

} // namespace parlane
