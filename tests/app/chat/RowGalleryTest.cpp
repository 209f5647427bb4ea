// Renders message rows in every state, in light and dark, to <build>/gallery/rows-*.png, so a person
// can look at them. It fails when a row cannot render, not on pixel differences.
#include "RowFixture.h"
#include "catalog/CatalogIdentity.h"
#include "chat/AssistantActionBar.h"
#include "chat/AssistantMessageView.h"
#include "chat/DetailsButton.h"
#include "chat/MessageDetails.h"
#include "chat/MessageEditor.h"
#include "chat/MessageRow.h"
#include "chat/ReasoningView.h"
#include "chat/ToolCallGroup.h"
#include "chat/ToolCallView.h"
#include "chat/UserMessageView.h"
#include "design/DesignTokens.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <functional>

using namespace parlane;

namespace {

// Builds message rows from fixture files and hand-made messages, lays them out on a page shown as
// a window and writes that page as a PNG. A test composes the inputs and may pass a callback that
// unfolds, edits or hovers a row; `render` makes the rows, measures the page, runs the callback,
// waits, measures again, checks the layout and saves. The details panel is drawn on a page of its
// own, outside `render`. The colour scheme is the test parameter and lives in the shared design
// tokens, so it is set before a test's rows are made and put back to light afterwards.
class RowPage : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The colour is read at each paint, so the page follows the scheme chosen in `SetUp`.
        // Without this fill the rows would stand on the plain widget background instead of the
        // theme's.
        painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
    }
};

AIModel catalogueModel(const QString& id, const QString& name, const QString& route) {
    AIModel fields;
    fields.id = id;
    // The provider is what stands before the first slash: `anthropic/claude-sonnet-4` gives
    // `anthropic`. An id without a slash would be taken whole.
    fields.provider = id.section(u'/', 0, 0);
    fields.displayName = name;
    fields.available = true;
    fields.status = QStringLiteral("verified");
    return AIModel::make(fields, {.route = route, .creator = std::nullopt, .creatorName = std::nullopt});
}

// The page's height at `width`, as a layout gives it (a page of rows whose heights all follow their
// width, or one holding an open editor, which does not).
int heightAt(const QLayout* layout, int width) {
    // Height for width is asked for when the layout says that it has one; in the other branch
    // `width` plays no part in the result.
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                       : layout->totalSizeHint().height();
}

class RowGallery : public test::RowFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        // The live messages of the streaming gallery name `anthropic/claude-sonnet-4` as their
        // model, so the id must stay the same in both places for the store to know it.
        applyModels({catalogueModel(QStringLiteral("anthropic/claude-sonnet-4"),
                                    QStringLiteral("Claude Sonnet 4"), QStringLiteral("direct")),
                     catalogueModel(QStringLiteral("openai/gpt-5"), QStringLiteral("GPT-5"),
                                    QStringLiteral("direct")),
                     catalogueModel(QStringLiteral("mistral/mistral-large"), QStringLiteral("Mistral Large"),
                                    QStringLiteral("openrouter"))});
    }
    // The tokens are one object for the whole process: without this, a dark run would leave the
    // tests after it dark.
    void TearDown() override { DesignTokens::shared().setColorScheme(ColorScheme::light); }

    // Rows stacked as the transcript stacks them (22 px apart) on a 760 px column, each row adjusted
    // after its input by `prepare`, then saved as rows-<name>-<scheme>.png.
    void render(const QString& name, const QList<RowInput>& inputs,
                const std::function<void(int, MessageRow*)>& prepare = {}) {
        // The page is a local and the parent of the rows, so they are destroyed with it when
        // `render` returns; `rows` merely points at them.
        RowPage page;
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(22);
        QList<MessageRow*> rows;
        for (const RowInput& shown : inputs) {
            auto* row = new MessageRow(store, toasts, &page);
            row->setInput(shown);
            column->addWidget(row);
            rows.append(row);
        }
        // Takes up whatever height is left over, so that the rows keep their own heights and the
        // 22 px between them.
        column->addStretch(1);
        const int width = 800;
        // 800 less the two side margins of 20 leaves the 760 px column. Sizing the page before
        // `show` gives the rows their final width from the first layout on.
        page.resize(width, heightAt(column, width));
        page.show();
        QApplication::processEvents();
        // As in a chat window, where the composer holds the focus, no bar is raised by it.
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        // An empty function tests false, so a gallery without `prepare` is saved as first laid
        // out, with no wait.
        if (prepare) {
            for (int index = 0; index < rows.size(); ++index) {
                prepare(index, rows[index]);
            }
            // Let the fades and folds reach their ends.
            QTest::qWait(400);
            // An unfolded part or an open editor changes the height of its row, so the first
            // measure no longer holds: at the old height the rows would be squeezed or followed by
            // a gap.
            page.resize(width, heightAt(column, width));
            QApplication::processEvents();
        }
        // An expectation rather than an assertion, so that the picture of an unsound layout is
        // still written and can be looked at.
        EXPECT_TRUE(test::soundLayout(page));
        const QImage image = page.grab().toImage();
        ASSERT_FALSE(image.isNull());
        // Saving an image does not create its folder, and `mkpath` succeeds when the folder is
        // already there.
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        // The conversation in dark gives rows-conversation-dark.png. Without the scheme in the
        // name, the second run of a test would overwrite the picture of the first.
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/rows-%1-%2.png")
                                 .arg(name, GetParam() == ColorScheme::dark ? "dark" : "light");
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }

    // Raises the action bar through its own switch, with no pointer over the page. A row without
    // an assistant view is left as it is, so a callback may pass a row of either kind.
    static void hover(MessageRow* row) {
        if (row->assistantView() != nullptr) {
            row->assistantView()->actionBar()->setHovering(true);
        }
    }
};

TEST_P(RowGallery, Conversation) {
    const QList<Message> versions = messages(QStringLiteral("user-versions.json"));
    Message question =
        textMessage(QStringLiteral("msg_question"), MessageRole::User,
                    QStringLiteral("Peux-tu résumer le rapport trimestriel et me donner un graphique des "
                                   "ventes par région ? J'ai besoin des chiffres clés pour la réunion de "
                                   "demain matin."));
    RowInput answer = input(message(QStringLiteral("answer-every-part.json")));
    answer.isLast = true;
    // The third row is given the whole list of versions with the second one shown, while the other
    // rows go through `input` without a list and get one that holds just their own message.
    render(QStringLiteral("conversation"),
           {input(textMessage(QStringLiteral("msg_hi"), MessageRole::User, QStringLiteral("Bonjour !"))),
            input(question), input(versions[1], versions), answer},
           [](int index, MessageRow* row) {
               // Indexes follow the order of the inputs from 0, so the answer, fourth in the list,
               // is 3. A row added before it must move this number.
               if (index == 3) {
                   // The first reasoning unfolded.
                   if (auto* reasoning = row->findChild<ReasoningView*>()) {
                       reasoning->toggle();
                   }
                   hover(row);
               }
           });
}

TEST_P(RowGallery, StreamingAndThinking) {
    Message thinking = textMessage(QStringLiteral("live"), MessageRole::Assistant, QString());
    thinking.modelId = QStringLiteral("anthropic/claude-sonnet-4");
    // `textMessage` puts in a text part even for an empty string. Clearing the list makes the
    // first row an answer with no part at all, which is a different state.
    thinking.parts.clear();
    thinking.status = MessageStatus(MessageStatus::Kind::Streaming);
    Message reasoning = thinking;
    reasoning.parts = {MessagePart(MessagePart::Reasoning{QStringLiteral("Je compare les deux approches…")})};
    Message writing = thinking;
    // The text stops inside a code fence that is never closed, as a stream does halfway through a
    // block, so the row has to render unfinished Markdown.
    writing.parts = {reasoning.parts[0], MessagePart(MessagePart::Text{QStringLiteral(
                                             "## Deux approches\n\nLa première approche consiste "
                                             "à **mesurer** avant d'optimiser :\n\n- profiler\n- "
                                             "comparer\n\n```python\ndef mesure(x):\n    return")})};
    QList<RowInput> inputs;
    for (const Message& live : {thinking, reasoning, writing}) {
        RowInput row = input(live);
        row.isBusy = true;
        inputs.append(row);
    }
    render(QStringLiteral("streaming"), inputs);
}

TEST_P(RowGallery, ToolRunsAndVersions) {
    const QList<Message> answers = {
        message(QStringLiteral("answer-tool-runs.json")),
        message(QStringLiteral("answer-statuses.json"), QStringLiteral("msg_paused"))};
    // The first answer gets both messages as its versions, although they come from two fixture
    // files; the second stands alone.
    render(QStringLiteral("tools-versions"), {input(answers[0], answers), input(answers[1])});
}

TEST_P(RowGallery, EndStates) {
    const QList<Message> ended = messages(QStringLiteral("answer-statuses.json"));
    QList<RowInput> inputs;
    for (const Message& answer : ended) {
        // `msg_paused` has its place in the tools-versions gallery.
        if (answer.id != u"msg_incomplete_note" && answer.id != u"msg_paused") {
            inputs.append(input(answer));
        }
    }
    // The same failure while another turn runs: its button waits.
    RowInput busy = input(ended[4]);
    busy.isBusy = true;
    inputs.append(busy);
    // Inserted last, it moves the rows from position 2 on down by one and leaves the busy one at
    // the bottom.
    inputs.insert(2, input(ended[2]));
    render(QStringLiteral("end-states"), inputs);
}

TEST_P(RowGallery, EditingAndHighlight) {
    RowInput editing = input(textMessage(QStringLiteral("msg_edit"), MessageRole::User,
                                         QStringLiteral("Résume le rapport en trois points.")));
    // A copy, so the new id and the busy flag leave `editing` as it was, and the picture has the
    // same editor idle and busy.
    RowInput busyEditing = editing;
    busyEditing.message.id = QStringLiteral("msg_edit_busy");
    busyEditing.isBusy = true;
    RowInput temporary = input(textMessage(QStringLiteral("tmp_0001"), MessageRole::User,
                                           QStringLiteral("Message en cours d'envoi")));
    // A long address has no place to wrap but must stay inside its bubble.
    RowInput longWord =
        input(textMessage(QStringLiteral("msg_link"), MessageRole::User,
                          QStringLiteral("Voici le lien : https://exemple.ca/rapports/2025/trimestre-3/"
                                         "annexe-ventes-par-region-et-par-produit-version-finale.pdf")));
    RowInput highlightedUser = input(textMessage(QStringLiteral("msg_found"), MessageRole::User,
                                                 QStringLiteral("Le message retrouvé par la recherche")));
    highlightedUser.highlighted = true;
    RowInput highlightedAnswer = input(message(QStringLiteral("answer-tool-runs.json")));
    highlightedAnswer.highlighted = true;
    render(QStringLiteral("editing-highlight"),
           {editing, busyEditing, temporary, longWord, highlightedUser, highlightedAnswer},
           [](int index, MessageRow* row) {
               // The first two inputs are the ones to edit. Editing starts before the editor is
               // reached for, and the longer text then replaces the message's own, so the picture
               // shows a changed draft.
               if (index <= 1) {
                   row->userView()->startEditing(false);
                   row->userView()->editor()->textEdit()->setPlainText(QStringLiteral(
                       "Résume le rapport en trois points, puis propose un titre accrocheur."));
               }
           });
}

TEST_P(RowGallery, ToolsAndSources) {
    const QList<Message> answers = messages(QStringLiteral("answer-tools-gallery.json"));
    // The indexes below need both messages, so a fixture of another size ends the test here.
    ASSERT_EQ(answers.size(), 2);
    RowInput pending = input(answers[1]);
    pending.isLast = true;
    // The group as it arrives (folded), then unfolded with a card open; the pending call at rest.
    render(QStringLiteral("tools"), {input(answers[0]), input(answers[0]), pending},
           [](int index, MessageRow* row) {
               if (index == 1) {
                   if (auto* group = row->findChild<ToolCallGroup*>()) {
                       group->toggle();
                       if (!group->cards().isEmpty()) {
                           group->cards()[1]->toggle();
                       }
                   }
               }
               // Outside the index test, so it runs for the three rows, folded, unfolded and
               // pending alike.
               hover(row);
           });
}

TEST_P(RowGallery, DetailsPopover) {
    const Message answer = message(QStringLiteral("answer-tools-gallery.json"), QStringLiteral("msg_group"));
    RowPage page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(20, 20, 20, 20);
    // The model's identity is looked up in the store, so it rests on the catalogue applied in
    // `SetUp`.
    auto* details = new MessageDetails(answer, CatalogIdentity::identity(store, answer.modelId), &page);
    column->addWidget(details);
    // The 340 px include the 20 px margins, which leaves 300 for the panel. A positive height for
    // that width is used; otherwise the size hint decides.
    page.resize(340, column->totalHeightForWidth(340) > 0 ? column->totalHeightForWidth(340)
                                                          : column->totalSizeHint().height());
    page.show();
    QApplication::processEvents();
    EXPECT_TRUE(test::soundLayout(page));
    const QImage image = page.grab().toImage();
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    ASSERT_TRUE(image.save(QStringLiteral(PARLANE_GALLERY_DIR "/rows-details-%1.png")
                               .arg(GetParam() == ColorScheme::dark ? "dark" : "light")));
}

// The last function names the runs, as in Schemes/RowGallery.DetailsPopover/dark, in place of a
// bare index. Such names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, RowGallery, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& param) {
                             return param.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace
