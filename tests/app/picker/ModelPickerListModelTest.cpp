// The picker's list rows and its keyboard walk. A model listed twice (under "Récents" and under its
// route's group) must not trap the highlight: every row stays reachable with ↓ and ↑.
#include "picker/ModelPickerListModel.h"
#include "PickerTestModels.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::pickerModel;

namespace {

// Passes the id as the second field too, so a header row's text can be compared with a plain id
// such as "recent". Models keep the order of modelIds.
ModelPickerGroup group(const QString& id, const QStringList& modelIds) {
    ModelPickerGroup result{id, id, std::nullopt, {}};
    for (const QString& modelId : modelIds) {
        result.models.append(pickerModel({.id = modelId}));
    }
    return result;
}

// "Récents" holds bravo, which "direct" lists again before charlie and delta.
QList<ModelPickerGroup> duplicatedGroups() {
    return {group(QStringLiteral("recent"), {"bravo"}),
            group(QStringLiteral("direct"), {"alpha", "bravo", "charlie", "delta"})};
}

// Empty when nothing is highlighted, so callers dereference it just after a move on a filled list.
// The id cannot tell bravo's two rows apart; tests that care also compare the row or the walk
// position.
std::optional<QString> highlightedId(const ModelPickerListModel& list) {
    const auto model = list.highlightedModel();
    return model ? std::optional<QString>(model->id) : std::nullopt;
}

// Asks row by row, headers included, so a second lit row would show up as an extra entry.
QList<int> highlightedRows(const ModelPickerListModel& list) {
    QList<int> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.isHighlighted(row)) {
            rows.append(row);
        }
    }
    return rows;
}

} // namespace

TEST(ModelPickerListModel, RowsAreHeadersFollowedByTheirModels) {
    ModelPickerListModel list;
    list.setGroups(duplicatedGroups());
    // Two headers, one model under "recent" and four under "direct" make 7. A mismatch is fatal
    // because the loop below indexes expected by row.
    ASSERT_EQ(list.rowCount(), 7);
    const QStringList expected = {"recent", "bravo", "direct", "alpha", "bravo", "charlie", "delta"};
    for (int row = 0; row < list.rowCount(); ++row) {
        EXPECT_EQ(list.index(row).data().toString(), expected[row]) << row;
    }
    EXPECT_EQ(list.modelAt(0), nullptr);
    EXPECT_EQ(list.flags(list.index(0)) & Qt::ItemIsSelectable, Qt::NoItemFlags);
    // Walk positions count model rows without the headers: 7 - 2 = 5. Position 0 is row 1;
    // position 1 skips the header at row 2 and is row 3.
    EXPECT_EQ(list.walkCount(), 5);
    EXPECT_EQ(list.rowOfWalkPosition(0), 1);
    EXPECT_EQ(list.rowOfWalkPosition(1), 3);
}

TEST(ModelPickerListModel, DownPassesBothOccurrencesOfAModelListedTwice) {
    ModelPickerListModel list;
    list.setGroups(duplicatedGroups());
    QStringList visited;
    QList<int> rows;
    // With no highlight the first press lands on position 0, so five presses reach delta and the
    // sixth tests the lower end.
    for (int press = 0; press < 6; ++press) {
        list.moveHighlight(+1);
        visited.append(*highlightedId(list));
        rows.append(highlightedRows(list));
    }
    // The last press stays on the last row: no wrap-around.
    EXPECT_EQ(visited, QStringList({"bravo", "alpha", "bravo", "charlie", "delta", "delta"}));
    // One row lights up at a time, even for the model listed twice.
    EXPECT_EQ(rows, QList<int>({1, 3, 4, 5, 6, 6}));

    QStringList back;
    // From delta at position 4, four presses climb to position 0; the fifth checks that the upper
    // end holds too.
    for (int press = 0; press < 5; ++press) {
        list.moveHighlight(-1);
        back.append(*highlightedId(list));
    }
    EXPECT_EQ(back, QStringList({"charlie", "bravo", "alpha", "bravo", "bravo"}));
    EXPECT_EQ(list.highlightedPosition(), 0);
}

TEST(ModelPickerListModel, FirstMoveStartsAtAnEnd) {
    struct Case {
        int step;
        qsizetype position;
    };
    // Each case needs a list of its own, since the rule applies while nothing is highlighted: down
    // enters at position 0, up at the last of the five positions, 4.
    for (const Case& row : {Case{+1, 0}, Case{-1, 4}}) {
        ModelPickerListModel list;
        list.setGroups(duplicatedGroups());
        list.moveHighlight(row.step);
        EXPECT_EQ(list.highlightedPosition(), row.position) << row.step;
    }
}

TEST(ModelPickerListModel, EmptyListIgnoresKeysAndChoosesNothing) {
    ModelPickerListModel list;
    list.setGroups({});
    list.moveHighlight(+1);
    list.moveHighlight(-1);
    EXPECT_EQ(list.highlightedPosition(), std::nullopt);
    EXPECT_EQ(list.modelToChoose(), std::nullopt);
}

TEST(ModelPickerListModel, ReturnChoosesTheHighlightElseTheFirstRow) {
    ModelPickerListModel list;
    list.setGroups(duplicatedGroups());
    // Nothing is highlighted yet, so the choice falls back to the first model row, row 1.
    ASSERT_TRUE(list.modelToChoose());
    EXPECT_EQ(list.modelToChoose()->id, "bravo");
    list.moveHighlight(-1);
    EXPECT_EQ(list.modelToChoose()->id, "delta");
    list.clearHighlight();
    EXPECT_EQ(list.modelToChoose()->id, "bravo");
}

TEST(ModelPickerListModel, NewGroupsKeepTheHighlightOnItsModel) {
    ModelPickerListModel list;
    list.setGroups(duplicatedGroups());
    for (int press = 0; press < 3; ++press) {
        list.moveHighlight(+1); // bravo's second occurrence
    }
    ASSERT_EQ(list.highlightedPosition(), 2);

    // The same lists again (a flag changed elsewhere): the highlight stays on the same row.
    list.setGroups(duplicatedGroups());
    // A lookup by id alone would stop at bravo's first row, position 0. Staying at 2 shows that
    // the occurrence counts as well.
    EXPECT_EQ(list.highlightedPosition(), 2);

    // "Récents" gone: bravo moved up; the highlight follows it.
    QSignalSpy moved(&list, &ModelPickerListModel::highlightChanged);
    // Without "recent", alpha is at 0 and bravo at 1, so the position goes from 2 to 1, reported
    // by a single signal.
    list.setGroups({group(QStringLiteral("direct"), {"alpha", "bravo", "charlie"})});
    EXPECT_EQ(list.highlightedPosition(), 1);
    EXPECT_EQ(moved.count(), 1);

    // bravo gone altogether: no highlight.
    list.setGroups({group(QStringLiteral("direct"), {"alpha", "charlie"})});
    EXPECT_EQ(list.highlightedPosition(), std::nullopt);
}

TEST(ModelPickerListModel, RowMarksFollowSelectionDefaultAndDock) {
    ModelPickerListModel list;
    list.setGroups(duplicatedGroups());
    list.setSelection(QStringLiteral("bravo"));
    list.setDefaultModel(QStringLiteral("charlie"));
    list.setDock({QStringLiteral("alpha"), QStringLiteral("bravo")});
    struct Case {
        int row;
        bool selected;
        bool isDefault;
        bool inDock;
    };
    // Marks go by model id, so both bravo rows must carry the same ones.
    const Case cases[] = {
        {0, false, false, false}, // header
        {1, true, false, true},   // bravo under "Récents"
        {3, false, false, true},  // alpha
        {4, true, false, true},   // bravo again
        {5, false, true, false},  // charlie
        {6, false, false, false}, // delta
    };
    for (const Case& row : cases) {
        EXPECT_EQ(list.isSelected(row.row), row.selected) << row.row;
        EXPECT_EQ(list.isDefault(row.row), row.isDefault) << row.row;
        EXPECT_EQ(list.isInDock(row.row), row.inDock) << row.row;
    }
    EXPECT_TRUE(list.index(1).data(Qt::AccessibleTextRole).toString().endsWith(", sélectionné"));
}

TEST(ModelPickerListModel, HighlightMoveRepaintsOnlyTheTwoRows) {
    ModelPickerListModel list;
    list.setGroups(duplicatedGroups());
    // This move lights row 1 before the spy is attached, so the spy sees just the next one.
    list.moveHighlight(+1);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.moveHighlight(+1);
    // One signal for the row left, then one for the row entered. Argument 0 is the top-left index;
    // the header at row 2 is skipped.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[1][0].toModelIndex().row(), 3);
}
