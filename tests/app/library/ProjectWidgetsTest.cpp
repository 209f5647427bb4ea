// The project colour picker and the keyed list of projects, on real widgets.
#include "design/DesignTokens.h"
#include "design/PlainText.h"
#include "library/ProjectColorPicker.h"
#include "library/ProjectListModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Collects the states in button order, so one comparison also catches a second button left
// checked.
QList<bool> checks(const ProjectColorPicker& picker) {
    QList<bool> states;
    for (const QToolButton* button : picker.buttons()) {
        states.append(button->isChecked());
    }
    return states;
}

TEST(ProjectColorPickerTest, WritesAbsentOrAPaletteTextAndKeepsAForeignColour) {
    ProjectColorPicker picker;
    picker.show();
    QSignalSpy picked(&picker, &ProjectColorPicker::colorPicked);
    // One button for no colour, at index 0, followed by eight palette colours.
    ASSERT_EQ(picker.buttons().size(), 9);
    EXPECT_EQ(picker.buttons().first()->accessibleName(), QStringLiteral("Aucune couleur"));
    EXPECT_EQ(picker.buttons().at(7)->toolTip(), PlainText::toolTip(QStringLiteral("Turquoise")));
    EXPECT_EQ(checks(picker), (QList<bool>{true, false, false, false, false, false, false, false, false}));

    QTest::mouseClick(picker.buttons().at(3), Qt::LeftButton);
    EXPECT_EQ(picker.color(), QStringLiteral("#4fd1a5"));
    EXPECT_EQ(picker.buttons().at(3)->accessibleName(), QStringLiteral("Couleur Vert"));
    EXPECT_EQ(checks(picker), (QList<bool>{false, false, false, true, false, false, false, false, false}));
    QTest::mouseClick(picker.buttons().first(), Qt::LeftButton);
    // No colour is an absent value and not an empty text.
    EXPECT_EQ(picker.color(), std::nullopt);
    // One signal per click, each carrying the colour as an optional, so clearing is announced too.
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(0).at(0).value<std::optional<QString>>(), QStringLiteral("#4fd1a5"));

    // A colour from elsewhere selects nothing and stays until the owner picks one.
    picker.setColor(QStringLiteral("#4FD1A5"));
    // The same colour as button 3 but in capitals: selection compares the exact text, so no button
    // is checked, the text is kept unchanged, and setting it emits no signal.
    EXPECT_EQ(checks(picker), QList<bool>(9, false));
    EXPECT_EQ(picker.color(), QStringLiteral("#4FD1A5"));
    EXPECT_EQ(picked.count(), 2);
}

TEST(ProjectColorPickerTest, DrawsMalformedColoursInTheAccent) {
    const QColor accent = DesignTokens::shared().color(ColorRole::accent);
    EXPECT_EQ(ProjectColorPicker::displayColor(std::nullopt), accent);
    EXPECT_EQ(ProjectColorPicker::displayColor(QStringLiteral("blue")), accent);
    // Five hex digits instead of six count as malformed.
    EXPECT_EQ(ProjectColorPicker::displayColor(QStringLiteral("#4fd1a")), accent);
    // Drawing ignores the case of the digits, although selection in the picker does not.
    EXPECT_EQ(ProjectColorPicker::displayColor(QStringLiteral("#4FD1A5")), QColor(0x4f, 0xd1, 0xa5));
}

TEST(ProjectListModelTest, ANewValueOfTheSameRowsChangesOnlyThoseRows) {
    Project a;
    a.id = QStringLiteral("a");
    Project b;
    b.id = QStringLiteral("b");
    ProjectListModel model;
    model.setProjects({a, b});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    b.name = QStringLiteral("Renommé");
    // The ids and their order are unchanged, so only the row whose content differs is announced,
    // which is row 1.
    model.setProjects({a, b});
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    // A different set of ids resets the model; b moves from row 1 to row 0, and the removed id is
    // then reported as -1.
    model.setProjects({b});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowOf(QStringLiteral("b")), 0);
    EXPECT_EQ(model.rowOf(QStringLiteral("a")), -1);
}

} // namespace
