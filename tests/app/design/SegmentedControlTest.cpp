// The segmented control: one checked segment from the first added on, changes announced once (by the
// user or in code), the arrow keys moving choice and focus with the checked segment the only Tab stop,
// and a group of radio buttons for assistive technologies.
#include "design/SegmentedControl.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

struct Periods : ::testing::Test {
    // Runs before each test body, so a spy created there does not see any signal sent while the
    // segments are added.
    void SetUp() override {
        for (const char* key : {"week", "month30", "quarter"}) {
            control.addSegment(QString::fromLatin1(key),
                               QStringLiteral("Libellé ") + QString::fromLatin1(key));
        }
    }
    // The key goes to whichever widget has the focus, not to a chosen segment, so a run of presses
    // works only if the control moves the focus along. Some widget must have the focus beforehand.
    void press(int key) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QApplication::processEvents();
    }

    // Declared before the control, which is its child: members are destroyed in reverse order, so
    // the control goes first and detaches itself. The other way round, the window would delete a
    // member it did not allocate.
    QWidget window;
    SegmentedControl control{QStringLiteral("Période"), &window};
};

TEST_F(Periods, TheFirstSegmentIsCheckedAndChangesAreAnnouncedOnce) {
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);
    EXPECT_EQ(control.currentIndex(), 0);
    EXPECT_EQ(control.currentKey(), QStringLiteral("week"));

    // Of these four calls the first alone changes anything. The repeat, the unknown key and index
    // 7, out of range for three segments, leave the choice at 2 and send no signal.
    control.setCurrentKey(QStringLiteral("quarter"));
    control.setCurrentKey(QStringLiteral("quarter"));
    control.setCurrentKey(QStringLiteral("inconnue"));
    control.setCurrentIndex(7);
    EXPECT_EQ(control.currentIndex(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);

    // A click on the checked segment leaves it checked; a click elsewhere moves the choice.
    control.segment(2)->click();
    EXPECT_TRUE(control.segment(2)->isChecked());
    control.segment(1)->click();
    EXPECT_EQ(control.currentKey(), QStringLiteral("month30"));
    // One change in code and one click on another segment make two; the click on the checked
    // segment added none.
    EXPECT_EQ(changed.count(), 2);
    int checked = 0;
    for (int i = 0; i < control.count(); ++i) {
        checked += control.segment(i)->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(checked, 1);
}

TEST_F(Periods, ArrowKeysMoveTheChoiceAndTheFocusThroughOneTabStop) {
    window.show();
    // Keyboard focus needs a window that is really on screen; without it focusWidget() could be
    // null in press().
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    control.segment(0)->setFocus(Qt::TabFocusReason);
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);

    struct Step {
        int key;
        int expected;
    };
    // Each step starts from where the last one ended. Right from 2 wraps to 0 and Left from 0
    // wraps to 2, and every step lands on a new index, hence the seven signals counted at the end.
    const Step steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_Right, 0}, {Qt::Key_Left, 2},
                          {Qt::Key_Up, 1},    {Qt::Key_Home, 0}, {Qt::Key_End, 2}};
    for (const Step& step : steps) {
        press(step.key);
        EXPECT_EQ(control.currentIndex(), step.expected) << step.key;
        EXPECT_EQ(QApplication::focusWidget(), control.segment(step.expected)) << step.key;
        for (int i = 0; i < control.count(); ++i) {
            EXPECT_EQ(bool(control.segment(i)->focusPolicy() & Qt::TabFocus), i == step.expected) << step.key;
        }
    }
    EXPECT_EQ(changed.count(), 7);
}

TEST_F(Periods, ReadsAsAGroupOfRadioButtons) {
    // Moves the choice off the default, so the checked state read below cannot be right merely
    // because the first segment starts checked.
    control.setCurrentIndex(1);
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&control);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Période"));
    ASSERT_EQ(group->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* segment = group->child(i);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->role(), QAccessible::RadioButton);
        EXPECT_TRUE(segment->state().checkable);
        EXPECT_EQ(bool(segment->state().checked), i == 1);
    }
    EXPECT_EQ(group->child(2)->text(QAccessible::Name), QStringLiteral("Libellé quarter"));
    // An assistive technology's press must change the choice just as a click does, not merely the
    // state of the button.
    group->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(control.currentIndex(), 2);
}

} // namespace
