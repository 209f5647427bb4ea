// A focus ring shows where the keyboard is, so it is drawn only for focus reached with the keyboard:
// a control clicked with the mouse looks as it did before, the same control reached with Tab shows
// its ring, and a click after keyboard navigation ends it.
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "support/TestSupport.h"
#include "support/ThemeLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace parlane;
using parlane::test::patience;

namespace {

struct FocusCase {
    const char* name;
    std::function<QWidget*()> make;
};

QImage look(QWidget* widget) {
    QApplication::processEvents();
    return widget->grab().toImage();
}

class FocusRing : public ::testing::TestWithParam<FocusCase> {
protected:
    void SetUp() override { DesignTokens::shared().applyToApplication(); }
};

TEST_P(FocusRing, ShowsForTheKeyboardOnlyNeverAfterAClick) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    QWidget* first = GetParam().make();
    QWidget* second = GetParam().make();
    auto* elsewhere = new QLabel(QStringLiteral("Ailleurs"));
    row->addWidget(first);
    row->addWidget(second);
    row->addWidget(elsewhere);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QImage firstAtRest = look(first);
    const QImage secondAtRest = look(second);

    // A click gives the focus without a ring (once the pointer has left the control).
    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    ASSERT_TRUE(first->hasFocus());
    QTest::mouseMove(elsewhere);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return test::sameLook(look(first), firstAtRest, *first); }, patience(5000)))
        << test::sameLook(look(first), firstAtRest, *first).message();

    // Tab and back: the same control, reached with the keyboard, shows its ring.
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Backtab);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_FALSE(test::sameLook(look(first), firstAtRest, *first));

    // A click after keyboard navigation: the clicked control shows no ring.
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    ASSERT_TRUE(second->hasFocus());
    QTest::mouseMove(elsewhere);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return test::sameLook(look(second), secondAtRest, *second); }, patience(5000)))
        << test::sameLook(look(second), secondAtRest, *second).message();
    EXPECT_TRUE(test::sameLook(look(first), firstAtRest, *first));
}

const FocusCase cases[] = {
    {"PushButton", [] { return new QPushButton(QStringLiteral("Enregistrer")); }},
    {"FormButton",
     [] {
         auto* button = new QPushButton(QStringLiteral("Continuer"));
         FormControls::styleSecondaryButton(button);
         return button;
     }},
    {"CheckBox",
     [] {
         // A click would also tick the box, whose filled indicator differs from the empty one: the
         // box stays empty so that only the ring can tell the pictures apart.
         auto* box = new QCheckBox(QStringLiteral("Épingler"));
         QObject::connect(box, &QCheckBox::clicked, box, [box] { box->setChecked(false); });
         return box;
     }},
};

INSTANTIATE_TEST_SUITE_P(Controls, FocusRing, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<FocusCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
