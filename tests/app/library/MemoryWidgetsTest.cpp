// The memory row and the editor sheet on real widgets, without a server: what a row shows and offers
// by status and source, the switch that only asks, the busy look, the editor's counter, limits,
// categories and submission.
#include "design/ActivityIndicator.h"
#include "design/ElidedLabel.h"
#include "design/FigureLabel.h"
#include "design/IconButton.h"
#include "design/PlainText.h"
#include "design/StatusPill.h"
#include "library/EditorSheetBar.h"
#include "library/MemoryEditorSheet.h"
#include "library/MemoryRow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// The blanks and the line break around the content are deliberate: the row must show and copy them
// as stored, while the editor must trim them on submission.
Memory memoryWith(const QString& status, const QString& source = u"manual"_s) {
    Memory memory;
    memory.id = u"mem_x"_s;
    memory.status = status;
    memory.source = source;
    memory.category = u"writing"_s;
    memory.content = u"  Écrit en français.\n"_s;
    return memory;
}

// Counts the calls of each row action.
struct MemoryRowCalls {
    int approve = 0;
    int toggle = 0;
    int edit = 0;
    int remove = 0;

    // The order is fixed by the Actions fields: approve, toggle, edit, remove. The lambdas hold a
    // pointer to this object, so it has to outlive the rows it is given to; the tests declare it
    // before them.
    MemoryRow::Actions actions() {
        return {[this] { ++approve; }, [this] { ++toggle; }, [this] { ++edit; }, [this] { ++remove; }};
    }
};

// Called with no parent, makeMenu leaves the menu to the caller, so the unique_ptr deletes it
// after the titles are read. Separators have no text and are shown as a dash, which lets the tests
// check their position too.
QStringList memoryMenuTitles(const MemoryRow& row) {
    std::unique_ptr<QMenu> menu(row.makeMenu(nullptr));
    QStringList titles;
    for (QAction* action : menu->actions()) {
        titles.append(action->isSeparator() ? u"—"_s : action->text());
    }
    return titles;
}

} // namespace

TEST(MemoryRowTest, ControlsByStatus) {
    struct Case {
        QString status;
        bool approveAndReject;
        std::optional<QString> switchLabel; // absent: no switch
        bool switchOn;
        bool trash;
        qreal opacity;
        ColorRole pill;
        QStringList menu;
    };
    // A candidate has approve and reject instead of the switch and the trash. An unknown status
    // such as "archived" gets no switch and no status entry in its menu, but can still be edited
    // and deleted. Only a disabled row is faded, and only a candidate's pill takes the warning
    // color.
    const QList<Case> cases{
        {u"candidate"_s,
         true,
         std::nullopt,
         false,
         false,
         1.0,
         ColorRole::warn,
         {u"Approuver"_s, u"Modifier…"_s, u"Copier le texte"_s, u"—"_s, u"Rejeter…"_s}},
        {u"active"_s,
         false,
         u"Actif"_s,
         true,
         true,
         1.0,
         ColorRole::accent,
         {u"Désactiver"_s, u"Modifier…"_s, u"Copier le texte"_s, u"—"_s, u"Supprimer…"_s}},
        {u"disabled"_s,
         false,
         u"Désactivé"_s,
         false,
         true,
         0.6,
         ColorRole::accent,
         {u"Réactiver"_s, u"Modifier…"_s, u"Copier le texte"_s, u"—"_s, u"Supprimer…"_s}},
        {u"archived"_s,
         false,
         std::nullopt,
         false,
         true,
         1.0,
         ColorRole::accent,
         {u"Modifier…"_s, u"Copier le texte"_s, u"—"_s, u"Supprimer…"_s}},
    };
    for (const Case& test : cases) {
        // Adds the status to each failure message, as all four cases share the same checks.
        SCOPED_TRACE(test.status.toStdString());
        MemoryRowCalls calls;
        MemoryRow row(memoryWith(test.status), false, calls.actions());
        EXPECT_EQ(row.approveButton() != nullptr, test.approveAndReject);
        EXPECT_EQ(row.rejectButton() != nullptr, test.approveAndReject);
        // Fatal on a mismatch, because the checks below would otherwise go through a null switch.
        ASSERT_EQ(row.statusSwitch() != nullptr, test.switchLabel.has_value());
        if (test.switchLabel) {
            EXPECT_EQ(row.statusSwitch()->text(), *test.switchLabel);
            EXPECT_EQ(row.statusSwitch()->isChecked(), test.switchOn);
        }
        EXPECT_EQ(row.deleteButton() != nullptr, test.trash);
        ASSERT_NE(row.editButton(), nullptr);
        EXPECT_EQ(row.editButton()->label(), u"Modifier ce souvenir"_s);
        EXPECT_DOUBLE_EQ(row.opacity(), test.opacity);
        EXPECT_EQ(row.categoryPill()->text(), u"Rédaction"_s);
        EXPECT_EQ(row.categoryPill()->color(), DesignTokens::shared().color(test.pill));
        EXPECT_EQ(memoryMenuTitles(row), test.menu);
        // The whole text as stored, selectable.
        EXPECT_EQ(row.contentLabel()->text(), u"  Écrit en français.\n"_s);
        EXPECT_TRUE(row.contentLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(row.contentLabel()->textFormat(), Qt::PlainText);
    }
}

TEST(MemoryRowTest, TheRowsButtonsAndMenuCallTheirActions) {
    MemoryRowCalls calls;
    MemoryRow candidate(memoryWith(u"candidate"_s), false, calls.actions());
    candidate.approveButton()->click();
    candidate.rejectButton()->click();
    candidate.editButton()->click();
    EXPECT_EQ(calls.approve, 1);
    EXPECT_EQ(calls.remove, 1);
    EXPECT_EQ(calls.edit, 1);

    // The switch asks for the change and keeps showing the memory's status.
    MemoryRow active(memoryWith(u"active"_s), false, calls.actions());
    active.show();
    // Sent as mouse events rather than through click(), so that the switch's own handling of a
    // press is what gets tested.
    QTest::mouseClick(active.statusSwitch(), Qt::LeftButton, {}, active.statusSwitch()->rect().center());
    EXPECT_EQ(calls.toggle, 1);
    // A plain checkbox would now be unchecked. The row leaves the switch on because the memory has
    // not changed; only a new status from the model may move it.
    EXPECT_TRUE(active.statusSwitch()->isChecked());
    active.deleteButton()->click();
    // The counter is shared by all the rows in this test: one rejected candidate and one deletion.
    EXPECT_EQ(calls.remove, 2);

    // While busy the line's controls wait and a spinner turns; the menu still works.
    MemoryRow busy(memoryWith(u"disabled"_s), true, calls.actions());
    EXPECT_FALSE(busy.statusSwitch()->isEnabled());
    EXPECT_FALSE(busy.editButton()->isEnabled());
    EXPECT_FALSE(busy.deleteButton()->isEnabled());
    ASSERT_NE(busy.spinner(), nullptr);
    // The same kind of row without the busy flag has no spinner at all, rather than a hidden one.
    EXPECT_EQ(MemoryRow(memoryWith(u"active"_s), false, calls.actions()).spinner(), nullptr);
    std::unique_ptr<QMenu> menu(busy.makeMenu(nullptr));
    for (QAction* action : menu->actions()) {
        EXPECT_TRUE(action->isEnabled());
    }
    // Entries are picked by position: 0 is the status change and 2 the copy, after "Modifier…" at
    // 1.
    menu->actions()[0]->trigger(); // "Réactiver"
    menu->actions()[2]->trigger(); // "Copier le texte"
    // One call from the switch of the active row and one from this menu. The copied text keeps its
    // outer blanks.
    EXPECT_EQ(calls.toggle, 2);
    EXPECT_EQ(QApplication::clipboard()->text(), u"  Écrit en français.\n"_s);
}

TEST(MemoryRowTest, HeaderByMemory) {
    // Passed to the rows as their present time, so the age is exact: three hours before it reads
    // "3 h".
    const QDateTime now(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
    Memory memory = memoryWith(u"active"_s, u"extracted"_s);
    memory.sourceTitle = u"<b>Plan</b> & thèse"_s;
    memory.useCount = 1;
    memory.updatedAt = now.addSecs(-3 * 3600);
    // The actions are left empty, since this test only reads labels and triggers nothing.
    MemoryRow full(memory, false, {}, now);
    EXPECT_EQ(full.originLabel()->text(), u"extrait automatiquement"_s);
    ASSERT_NE(full.sourceTitleLabel(), nullptr);
    EXPECT_EQ(full.sourceTitleLabel()->text(), u"<b>Plan</b> & thèse"_s);
    // The tooltip shows the title verbatim, never as markup.
    EXPECT_EQ(full.sourceTitleLabel()->toolTip(),
              PlainText::toolTip(u"Conversation source\u00A0: <b>Plan</b> & thèse"_s));
    // The angle brackets are escaped, so a tooltip that reads rich text shows the tags as
    // characters.
    EXPECT_TRUE(full.sourceTitleLabel()->toolTip().contains(u"&lt;b&gt;Plan"_s));
    EXPECT_EQ(full.useLabel()->text(), u"utilisé 1×"_s);
    EXPECT_EQ(full.ageLabel()->text(), u"3 h"_s);

    // The same memory with its optional parts removed: an empty title, a count of zero and no
    // date. Each then has no label, instead of an empty one taking up room.
    memory.source = u"imported"_s;
    memory.sourceTitle = u""_s;
    memory.useCount = 0;
    memory.updatedAt.reset();
    MemoryRow bare(memory, false, {}, now);
    EXPECT_EQ(bare.originLabel()->text(), u"importé"_s);
    EXPECT_EQ(bare.sourceTitleLabel(), nullptr);
    EXPECT_EQ(bare.useLabel(), nullptr);
    EXPECT_EQ(bare.ageLabel(), nullptr);
}

namespace {

// The editor with a submission that answers when told.
struct MemoryEditorHarness {
    // The sheet's submission captures this, so a harness must stay where it was built and not be
    // copied or moved.
    explicit MemoryEditorHarness(std::optional<Memory> memory)
        : sheet(std::move(memory),
                [this](const QString& content, const QString& category, std::function<void(bool)> done) {
                    // Records what was sent and keeps the answer function, so the sheet stays in
                    // its saving state until the test calls pending with true or false.
                    submitted.append({content, category});
                    pending = std::move(done);
                }) {}

    void type(const QString& text) { sheet.editor()->setPlainText(text); }
    bool canSubmit() const { return sheet.bar()->primaryButton()->isEnabled(); }

    // Declared first and therefore built before the two members its submission writes to, so the
    // submission must not be called during the sheet's construction.
    MemoryEditorSheet sheet;
    QList<std::pair<QString, QString>> submitted;
    std::function<void(bool)> pending;
};

} // namespace

TEST(MemoryEditorSheetTest, CounterLimitsAndNewMemory) {
    MemoryEditorHarness editor(std::nullopt);
    MemoryEditorSheet& sheet = editor.sheet;
    EXPECT_EQ(sheet.width(), 480);
    EXPECT_EQ(sheet.titleLabel()->text(), u"Ajouter un souvenir"_s);
    EXPECT_EQ(sheet.bar()->primaryButton()->text(), u"Ajouter"_s);
    EXPECT_EQ(sheet.editor()->toPlainText(), u""_s);
    EXPECT_FALSE(sheet.editor()->placeholderText().isEmpty());
    EXPECT_EQ(sheet.categoryPicker()->count(), 8);
    // A new memory starts in "context", which the picker selects although "preference" is its
    // first entry.
    EXPECT_EQ(sheet.categoryPicker()->currentText(), u"Contexte"_s);
    EXPECT_EQ(sheet.category(), u"context"_s);
    EXPECT_FALSE(editor.canSubmit());

    struct Case {
        QString typed;
        QString counter;
        QString message;
        ColorRole counterColor;
        bool submittable;
    };
    // The cases run one after another in the same sheet, so each also checks that the previous
    // message and color are gone. Too short and empty keep the neutral counter color; only a text
    // over the limit turns it to the danger color.
    const QList<Case> cases{
        {u"  ab  "_s, u"2 / 2000"_s, u"3 caractères au minimum."_s, ColorRole::text2, false},
        {u"abc"_s, u"3 / 2000"_s, u""_s, ColorRole::text2, true},
        {u" \n "_s, u"0 / 2000"_s, u""_s, ColorRole::text2, false},
        {u"x"_s.repeated(2000), u"2000 / 2000"_s, u""_s, ColorRole::text2, true},
        {u"x"_s.repeated(2001), u"2001 / 2000"_s, u"2000 caractères au maximum."_s, ColorRole::danger, false},
    };
    for (const Case& test : cases) {
        editor.type(test.typed);
        EXPECT_EQ(sheet.counter()->text(), test.counter);
        EXPECT_EQ(sheet.counter()->colorRole(), test.counterColor) << test.counter.toStdString();
        // Asks whether the message would be visible in its sheet, since the sheet itself is not
        // shown in this test.
        EXPECT_EQ(sheet.limitMessage()->isVisibleTo(&sheet), !test.message.isEmpty());
        if (!test.message.isEmpty()) {
            EXPECT_EQ(sheet.limitMessage()->text(), test.message);
        }
        EXPECT_EQ(editor.canSubmit(), test.submittable) << test.counter.toStdString();
    }
    // Typing is never cut.
    EXPECT_EQ(sheet.editor()->toPlainText().size(), 2001);

    sheet.categoryPicker()->setCurrentIndex(0);
    editor.type(u"\n\n  Une ligne\n\nUne autre  \n\n"_s);
    sheet.submit();
    ASSERT_EQ(editor.submitted.size(), 1);
    // Outer blanks and blank lines are removed, the empty line inside stays, and the category is
    // the id of the first entry rather than its label.
    EXPECT_EQ(editor.submitted[0], (std::pair{u"Une ligne\n\nUne autre"_s, u"preference"_s}));
    EXPECT_TRUE(sheet.saving());
    EXPECT_FALSE(editor.canSubmit());
    // No answer has come, yet the sheet can still be cancelled during a save.
    EXPECT_TRUE(sheet.bar()->cancelButton()->isEnabled());
    sheet.submit(); // one submission at a time
    // pending was never called, so the first save is still open and the second submit() is ignored
    // rather than queued.
    EXPECT_EQ(editor.submitted.size(), 1);
}

TEST(MemoryEditorSheetTest, AFailedSaveKeepsTheSheetAndASuccessfulOneClosesIt) {
    Memory memory = memoryWith(u"active"_s);
    memory.category = u"fact"_s;
    // Passing a memory instead of nullopt is what turns the sheet into an edit, with its own title
    // and button text.
    MemoryEditorHarness editor(memory);
    MemoryEditorSheet& sheet = editor.sheet;
    sheet.show();
    EXPECT_EQ(sheet.titleLabel()->text(), u"Modifier le souvenir"_s);
    EXPECT_EQ(sheet.bar()->primaryButton()->text(), u"Enregistrer"_s);
    // The stored text, untrimmed; the unknown category as a ninth entry, chosen.
    EXPECT_EQ(sheet.editor()->toPlainText(), u"  Écrit en français.\n"_s);
    ASSERT_EQ(sheet.categoryPicker()->count(), 9);
    EXPECT_EQ(sheet.categoryPicker()->itemText(8), u"Faits"_s);
    EXPECT_EQ(sheet.categoryPicker()->currentIndex(), 8);

    sheet.submit();
    // Checked first because calling an empty std::function throws.
    ASSERT_TRUE(editor.pending);
    // The exchange empties pending before the answer runs, so each answer is used once and the
    // next save has to supply a new one.
    std::exchange(editor.pending, {})(false);
    EXPECT_FALSE(sheet.saving());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.editor()->toPlainText(), u"  Écrit en français.\n"_s);
    // After a failure the same text can be sent again without being retyped.
    EXPECT_TRUE(editor.canSubmit());

    sheet.submit();
    ASSERT_EQ(editor.submitted.size(), 2);
    // Trimming happens only in what is submitted; the editor above still shows the text with its
    // blanks. The unknown category goes back under its stored id.
    EXPECT_EQ(editor.submitted[1], (std::pair{u"Écrit en français."_s, u"fact"_s}));
    std::exchange(editor.pending, {})(true);
    // Only a successful answer closes the sheet, and it does so as accepted, which tells it apart
    // from a cancelled one.
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}
