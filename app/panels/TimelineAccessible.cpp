/*
 * Gives tagged widgets their own accessibility interface. The mark functions install one factory
 * and set a dynamic property; when Qt asks for a widget's interface, the factory reads that
 * property and returns a button or a slider wrapper. The wrappers hold no state of their own: they
 * read the widget at each query and turn named actions into calls on it. Changes of selection are
 * announced separately, through selectionChanged.
 */
#include "panels/TimelineAccessible.h"

#include "panels/ReplayScrubber.h"
#include "panels/TimelineDetails.h"
#include "panels/TimelineRow.h"
#include "panels/TimelineTexts.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace parlane::TimelineAccessible {

namespace {

constexpr char kRowProperty[] = "parlaneTimelineRow";
constexpr char kScrubberProperty[] = "parlaneReplayScrubber";

class TimelineAccessibleRowAccessible : public QAccessibleWidget {
public:
    explicit TimelineAccessibleRowAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = row()->state().isCurrent;
        return state;
    }
    QStringList actionNames() const override {
        QStringList names{pressAction()};
        if (row()->state().canOpenBranch) {
            names.append(TimelineDetails::openBranchTitle);
        }
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            // Goes through click(), so that the action takes the same clicked signal as a press
            // with the mouse.
            row()->click();
        } else if (name == TimelineDetails::openBranchTitle && row()->state().canOpenBranch) {
            // The condition is tested again here because a client may name an action from a list
            // it fetched before the row's state changed.
            emit row()->openBranchRequested();
        }
    }

private:
    // The cast is unchecked: the factory looks at the property alone, so markRow must be given
    // nothing but a TimelineRow.
    TimelineRow* row() const { return static_cast<TimelineRow*>(widget()); }
};

class ScrubberAccessible : public QAccessibleWidget {
public:
    explicit ScrubberAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Slider) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return QStringLiteral("Position du replay");
        case QAccessible::Value:
            return scrubber()->valueText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    // Keeps any child widgets out of the accessible tree, so the scrubber reads as a single
    // control.
    int childCount() const override { return 0; }
    QStringList actionNames() const override {
        return scrubber()->count() < 2 ? QStringList() : QStringList{increaseAction(), decreaseAction()};
    }
    void doAction(const QString& name) override {
        if (name == increaseAction()) {
            scrubber()->stepBy(1);
        } else if (name == decreaseAction()) {
            scrubber()->stepBy(-1);
        }
    }

private:
    ReplayScrubber* scrubber() const { return static_cast<ReplayScrubber*>(widget()); }
};

QAccessibleInterface* timelineAccessibleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        // Null tells Qt that this factory has no interface for the object, which leaves it to the
        // other factories.
        return nullptr;
    }
    if (widget->property(kRowProperty).toBool()) {
        return new TimelineAccessibleRowAccessible(widget);
    }
    if (widget->property(kScrubberProperty).toBool()) {
        return new ScrubberAccessible(widget);
    }
    return nullptr;
}

void installFactory() {
    // The static initialiser runs once, however many widgets are marked.
    static const bool installed = [] {
        QAccessible::installFactory(timelineAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void markRow(QWidget* row) {
    installFactory();
    row->setProperty(kRowProperty, true);
}

void markScrubber(QWidget* scrubber) {
    installFactory();
    scrubber->setProperty(kScrubberProperty, true);
}

void selectionChanged(QWidget* row) {
    if (!QAccessible::isActive()) {
        return;
    }
    // The event carries which flags changed, not their new values; a client learns the new value
    // from state().
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(row, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace parlane::TimelineAccessible
