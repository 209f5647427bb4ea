// The wheel guard: a slider, spin box or combo box in an area that scrolls changes under the wheel
// only while it has the focus, and the wheel scrolls the area otherwise; the wheel no longer focuses
// such a control; a control in no scrolling area (or in one whose bars are off) takes the wheel as
// before. Wheel events go the window system's way (support/WheelInput.h).
#include "design/DesignTokens.h"
#include "support/WheelInput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace parlane;
using namespace parlane::test;

namespace {

// A control made in `parent` with a value in the middle of its range, and how to read the value.
struct WheelControl {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
    std::function<int(QWidget*)> value;
};

QWidget* wheelGuardCombo(QWidget* parent, bool editable) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(editable);
    combo->addItems({QStringLiteral("un"), QStringLiteral("deux"), QStringLiteral("trois")});
    combo->setCurrentIndex(1);
    return combo;
}

int wheelGuardComboIndex(QWidget* widget) {
    return static_cast<QComboBox*>(widget)->currentIndex();
}

const WheelControl wheelGuardControls[] = {
    {"slider",
     [](QWidget* parent) {
         auto* slider = new QSlider(Qt::Horizontal, parent);
         slider->setRange(0, 20);
         slider->setValue(14);
         return slider;
     },
     [](QWidget* widget) { return static_cast<QSlider*>(widget)->value(); }},
    {"spin box",
     [](QWidget* parent) {
         auto* spin = new QSpinBox(parent);
         spin->setRange(0, 100);
         spin->setValue(50);
         return spin;
     },
     [](QWidget* widget) { return static_cast<QSpinBox*>(widget)->value(); }},
    {"date edit", [](QWidget* parent) { return new QDateEdit(QDate(2024, 5, 15), parent); },
     [](QWidget* widget) { return int(static_cast<QDateEdit*>(widget)->date().toJulianDay()); }},
    {"combo box", [](QWidget* parent) { return wheelGuardCombo(parent, false); }, wheelGuardComboIndex},
    {"editable combo box", [](QWidget* parent) { return wheelGuardCombo(parent, true); },
     wheelGuardComboIndex},
};

enum class WheelHolder { window, scrollArea, scrollAreaWithoutBars };

// A window holding one control below a focused field, alone or in a tall scrolling form.
struct WheelForm {
    std::unique_ptr<QWidget> window;
    QScrollArea* area = nullptr;
    QLineEdit* field = nullptr;
    QWidget* control = nullptr;

    WheelForm(const WheelControl& kind, WheelHolder holder) {
        if (holder == WheelHolder::window) {
            window = std::make_unique<QWidget>();
            auto* column = new QVBoxLayout(window.get());
            field = new QLineEdit(window.get());
            column->addWidget(field);
            control = kind.make(window.get());
            column->addWidget(control);
        } else {
            auto* scroller = new QScrollArea;
            window.reset(scroller);
            area = scroller;
            if (holder == WheelHolder::scrollAreaWithoutBars) {
                area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            }
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            field = new QLineEdit(content);
            column->addWidget(field);
            control = kind.make(content);
            column->addWidget(control);
            column->addSpacing(2000);
            area->setWidget(content);
            area->setWidgetResizable(true);
        }
        window->resize(320, 300);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        field->setFocus();
    }
    int scrolled() const { return area != nullptr ? area->verticalScrollBar()->value() : 0; }
};

class WheelGuardTest : public ::testing::TestWithParam<WheelControl> {
protected:
    // Where the application installs it.
    void SetUp() override { DesignTokens::shared().applyToApplication(); }
};

TEST_P(WheelGuardTest, TakesTheWheelOnlyWhenFocusedInAScrollingForm) {
    const WheelControl& kind = GetParam();
    WheelForm form(kind, WheelHolder::scrollArea);
    const int before = kind.value(form.control);
    turnWheel(*form.control);
    EXPECT_EQ(kind.value(form.control), before);
    EXPECT_GT(form.scrolled(), 0) << "the form scrolls instead";
    EXPECT_FALSE(form.control->hasFocus()) << "the wheel gives no focus";
    EXPECT_EQ(form.control->focusPolicy(), Qt::StrongFocus) << "a click or Tab still does";

    form.area->verticalScrollBar()->setValue(0);
    form.control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.control->hasFocus(); }));
    turnWheel(*form.control);
    EXPECT_NE(kind.value(form.control), before) << "focused, it takes the wheel";
    EXPECT_EQ(form.scrolled(), 0);
}

TEST_P(WheelGuardTest, OutsideAScrollingAreaTheWheelChangesItAsBefore) {
    const WheelControl& kind = GetParam();
    for (const WheelHolder holder : {WheelHolder::window, WheelHolder::scrollAreaWithoutBars}) {
        SCOPED_TRACE(holder == WheelHolder::window ? "alone in a window" : "in an area that never scrolls");
        WheelForm form(kind, holder);
        const int before = kind.value(form.control);
        turnWheel(*form.control);
        EXPECT_NE(kind.value(form.control), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, WheelGuardTest, ::testing::ValuesIn(wheelGuardControls),
                         [](const ::testing::TestParamInfo<WheelControl>& row) {
                             std::string name = row.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
