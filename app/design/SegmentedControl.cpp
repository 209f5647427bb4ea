/*
 * Offers a row of buttons of which one is chosen, with keys for the program and labels for the
 * reader. Clicks, arrow keys and calls from code all end in a button being checked; the button
 * group reports that to `checkedChanged`, which updates the current index, the Tab stop and the
 * listeners. A segment's group id, its place in `m_segments` and the place of its key in `m_keys`
 * are the same number, and the code relies on it throughout. An accessibility factory presents the
 * row as a group of radio buttons.
 */
#include "design/SegmentedControl.h"

#include "design/ChipStyle.h"
#include "design/DesignTokens.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace parlane {

namespace {

// Marks the widgets the accessibility factory below answers for.
constexpr char kSegmentProperty[] = "parlaneSegment";
constexpr char kGroupProperty[] = "parlaneSegmentGroup";

// A segment reads as a radio button: checkable, one of a group, its label as its name.
class SegmentAccessible : public QAccessibleWidget {
public:
    explicit SegmentAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::RadioButton) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The cast relies on the marker property being set on buttons only, as `Segment` does in
        // its constructor.
        const auto* button = static_cast<const QAbstractButton*>(widget());
        state.checkable = true;
        state.checked = button->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            static_cast<QAbstractButton*>(widget())->click();
        }
    }
};

// Qt may ask about any object in the application, so only widgets carrying a marker get an
// interface here. Null leaves the rest to Qt's other factories.
QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (widget->property(kSegmentProperty).toBool()) {
        return new SegmentAccessible(widget);
    }
    if (widget->property(kGroupProperty).toBool()) {
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    return nullptr;
}

void installAccessibleFactory() {
    // The static makes the installation happen once, however many controls are built.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

class SegmentedControl::Segment : public QAbstractButton {
public:
    Segment(SegmentedControl* control, const QString& label)
        : QAbstractButton(control)
        , m_control(control)
        , m_label(label) {
        // First: the first accessibility event (a change of name or state) makes and keeps the interface.
        setProperty(kSegmentProperty, true);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(label);
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

    void setLabel(const QString& label) {
        if (label == m_label) {
            return;
        }
        m_label = label;
        setAccessibleName(label);
        updateGeometry();
        update();
    }

    // Measured with the same flags whether checked or not, so choosing a segment does not shift
    // its neighbours.
    QSize sizeHint() const override { return ChipStyle{true, false}.sizeFor(m_label); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF bounds(rect());
        ChipStyle{isChecked(), false}.paint(painter, bounds, m_label, isDown());
        // The ring shows for keyboard focus only, as the platform's own buttons do.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(DesignTokens::shared().color(ColorRole::accent), 1.5));
            // The 1.5 line is inset by half its width to stay inside the widget, and the radius
            // shrinks with it: a height of 24 gives 11.25.
            const qreal radius = bounds.height() / 2 - 0.75;
            painter.drawRoundedRect(bounds.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
        }
    }

    // Arrow keys are taken before `QAbstractButton` can apply its own focus movement; other keys,
    // such as Space, still go to it. In a right-to-left layout Left moves forward and Right back,
    // to follow the eye, while Up and Down keep their direction.
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            m_control->step(layoutDirection() == Qt::RightToLeft && event->key() == Qt::Key_Left ? 1 : -1);
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            m_control->step(layoutDirection() == Qt::RightToLeft && event->key() == Qt::Key_Right ? -1 : 1);
            return;
        case Qt::Key_Home:
            m_control->selectAndFocus(0);
            return;
        case Qt::Key_End:
            m_control->selectAndFocus(m_control->count() - 1);
            return;
        default:
            QAbstractButton::keyPressEvent(event);
        }
    }

private:
    SegmentedControl* m_control;
    QString m_label;
};

SegmentedControl::SegmentedControl(const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
    , m_row(new QHBoxLayout(this)) {
    // The factory and the marker come before the name, because setting a name can already create
    // the accessible interface.
    installAccessibleFactory();
    setProperty(kGroupProperty, true);
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_group->setExclusive(true);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(spacing);
    // One change toggles two buttons, the old one off and the new one on. Listening to the second
    // alone is enough, as the group's checked id already names the new one.
    connect(m_group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked) {
            checkedChanged();
        }
    });
}

void SegmentedControl::addSegment(const QString& key, const QString& label) {
    auto* segment = new Segment(this, label);
    // The id is the index the segment is about to get, so it has to be read before the append
    // below.
    m_group->addButton(segment, int(m_segments.size()));
    m_segments.append(segment);
    m_keys.append(key);
    m_row->addWidget(segment);
    // Checking the segment runs `checkedChanged` through the group, which loops over `m_segments`;
    // the lists must therefore be filled by now.
    if (m_current < 0) {
        segment->setChecked(true); // the first choice: no change to announce
    }
    // Later segments toggle nothing when added, so this call is what gives them their focus
    // policy.
    checkedChanged();
}

void SegmentedControl::setSegmentLabel(int index, const QString& label) {
    if (index >= 0 && index < m_segments.size()) {
        m_segments[index]->setLabel(label);
    }
}

int SegmentedControl::count() const {
    return int(m_segments.size());
}

int SegmentedControl::currentIndex() const {
    return m_current;
}

QString SegmentedControl::currentKey() const {
    return m_current >= 0 ? m_keys.at(m_current) : QString();
}

// Checking from code also emits `currentIndexChanged` if the choice changes, but the segment emits
// no `clicked`. An index out of range is ignored.
void SegmentedControl::setCurrentIndex(int index) {
    if (index >= 0 && index < count()) {
        m_segments.at(index)->setChecked(true);
    }
}

void SegmentedControl::setCurrentKey(const QString& key) {
    // An unknown key gives -1, which leaves the choice as it is. With duplicate keys the first one
    // is found.
    setCurrentIndex(indexOf(key));
}

int SegmentedControl::indexOf(const QString& key) const {
    return int(m_keys.indexOf(key));
}

QAbstractButton* SegmentedControl::segment(int index) const {
    return index >= 0 && index < count() ? m_segments.at(index) : nullptr;
}

void SegmentedControl::step(int offset) {
    if (count() == 0) {
        return;
    }
    const int from = std::max(m_current, 0);
    // Wraps at both ends. The count is added because `%` keeps the sign in C++: with three
    // segments, one step back from 0 gives -1, then 2, and one step on from 2 gives 0.
    selectAndFocus(((from + offset) % count() + count()) % count());
}

void SegmentedControl::selectAndFocus(int index) {
    if (index < 0 || index >= count()) {
        return;
    }
    // A click, so the segment reports the change as a user's choice would (clicked, toggled).
    if (!m_segments.at(index)->isChecked()) {
        m_segments.at(index)->click();
    }
    // The focus moves even when the segment was already chosen, for instance on Home at the first
    // one.
    m_segments.at(index)->setFocus(Qt::TabFocusReason);
}

// Reached after a toggle and after each added segment, so it must cope with an unchanged choice:
// the focus policies are refreshed first, and only then does it return early.
void SegmentedControl::checkedChanged() {
    const int checked = m_group->checkedId();
    // Only the checked segment is a Tab stop; the others still take the focus when clicked.
    for (int i = 0; i < count(); ++i) {
        m_segments.at(i)->setFocusPolicy(i == checked ? Qt::StrongFocus : Qt::ClickFocus);
        m_segments.at(i)->update();
    }
    if (checked == m_current) {
        return;
    }
    // The initial choice is recorded silently; going from -1 to 0 emits nothing.
    const bool first = m_current < 0;
    // Stored before the signal, so a listener that reads `currentIndex` or `currentKey` gets the
    // new choice.
    m_current = checked;
    if (!first) {
        emit currentIndexChanged(m_current);
    }
}

} // namespace parlane
